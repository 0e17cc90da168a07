#pragma once

#include <QDialog>
#include <QJsonObject>

class QCheckBox;
class QColor;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace kr {

// Diálogo de uma política da IA: para qual dispositivo, a condição com o seu
// limiar, a ação e o parâmetro dela. As escolhas vêm dos catálogos do
// servidor. "Salvar" pede a gravação e espera a resposta com o botão
// desligado; quem grava chama `accept()` ou `mostrarErro`.
class DialogoPolitica : public QDialog
{
    Q_OBJECT

public:
    DialogoPolitica(const QJsonObject& politica, const QJsonObject& catalogos, const QColor& corErro, QWidget* parent);

    // O corpo do pedido de gravação com o que está nos campos.
    QJsonObject corpo() const;
    // A gravação falhou: o texto aparece no diálogo e "Salvar" volta.
    void mostrarErro(const QString& texto);

Q_SIGNALS:
    void salvar(const QJsonObject& corpo);

private:
    void atualizarCampos();
    void aoSalvar();

    QJsonObject m_politica;
    QJsonObject m_catalogos;
    QFormLayout* m_formulario = nullptr;
    QComboBox* m_caixaDispositivo = nullptr;
    QComboBox* m_caixaCondicao = nullptr;
    QSpinBox* m_campoLimiar = nullptr;
    QLabel* m_rotuloDica = nullptr;
    QComboBox* m_caixaAcao = nullptr;
    QLineEdit* m_campoParametro = nullptr;
    QCheckBox* m_marcaAtiva = nullptr;
    QLabel* m_rotuloErro = nullptr;
    QDialogButtonBox* m_botoes = nullptr;
};

} // namespace kr
