#pragma once

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

#include "DialogoAparencia.h"
#include "nucleo/Mapa.h"

class QLineEdit;
class QSlider;
class QToolButton;

namespace kr {

// Aparência de uma rede como hexágono na vista de todas as redes: nome,
// tamanho, cor e a imagem de fundo (o glifo).
class DialogoAparenciaRede : public DialogoAparencia
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogoAparenciaRede)

public:
    DialogoAparenciaRede(ClienteApi* api, const No& rede, const Tema& tema, QWidget* parent);

    // A figura do botão de um glifo: o hexágono azul com o glifo por cima.
    static QPixmap previaGlifo(const QString& glifo);
    // Largura e altura do hexágono para uma posição da barra, e a posição de uma largura.
    static QSize tamanhoPorBarra(int valor);
    static int posicaoPorLargura(int larg);

    No comoFicaria() const;
    void atualizarGlifos();

    QLineEdit* campoNome() const { return m_nome; }
    QSlider* barraTamanho() const { return m_tamanho; }
    const QString& glifoAtual() const { return m_glifoAtual; }
    const QList<QToolButton*>& botoesGlifo() const { return m_botoesGlifo; }

Q_SIGNALS:
    void previa(kr::No comoFicaria);

public Q_SLOTS:
    void confirmar() override;
    void reject() override;

protected:
    void emitirPrevia() override;

private:
    void montar();

    No m_rede;
    QLineEdit* m_nome = nullptr;
    QSlider* m_tamanho = nullptr;
    QLabel* m_valorTamanho = nullptr;
    QString m_glifoAtual;
    QList<QToolButton*> m_botoesGlifo;
};

} // namespace kr
