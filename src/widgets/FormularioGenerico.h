#pragma once

#include <functional>

#include <QDialog>
#include <QHash>
#include <QJsonObject>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QStringList>

#include "CampoForm.h"
#include "Tema.h"

class QFormLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace kr {

// Diálogo de cadastro montado a partir de uma lista de CampoForm: cada campo vira
// o editor do seu tipo, e os valores saem num objeto JSON pronto para o servidor.
class FormularioGenerico : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormularioGenerico)

public:
    using Acao = std::function<void()>;
    using Validador = std::function<QString(const QJsonObject&)>;

    FormularioGenerico(const QString& titulo, const QList<CampoForm>& campos, const Tema& tema, QWidget* parent);

    QJsonObject valores() const;
    QStringList validar() const;

    void mostrarErro(const QString& mensagem);
    void definirSomenteLeitura(bool somenteLeitura);
    bool somenteLeitura() const { return m_somenteLeitura; }
    void definirTextosConfirmar(const QString& texto, const QString& textoOcupado);
    void definirSubtitulo(const QString& texto);
    void definirRodape(const QString& texto);
    void definirRotulo(const QString& chave, const QString& rotulo);
    void adicionarLink(const QString& texto, const QString& textoLink, const QString& dica, const Acao& aoClicar);
    void ajustarAltura();
    void definirValidador(const Validador& validador);
    QWidget* editorDoCampo(const QString& chave) const;
    void mostrarCampo(const QString& chave, bool visivel);
    void definirAjuda(const QString& chave, const QString& texto);

    // Botão "Mostrar" ao lado de um campo secreto; buscar pede o valor guardado e
    // responde com revelarValor (ou mostrarErro).
    void adicionarRevelar(const QString& chave, const Acao& buscar);
    void revelarValor(const QString& chave, const QString& valor);

Q_SIGNALS:
    void campoMudou(const QString& chave);
    void confirmado(const QJsonObject& valores);

public Q_SLOTS:
    void aoConfirmar();

private:
    struct EstadoRevelar {
        bool revelado = false;
        QString textoAntes;
        QLineEdit::EchoMode ecoAntes = QLineEdit::Normal;
    };

    QWidget* criarEditor(const CampoForm& campo);
    QWidget* criarBarra(const CampoForm& campo);
    QWidget* criarPaleta(const CampoForm& campo);
    void aoClicarCor(QPushButton* botao);
    void aoEscolherAmostra(QWidget* paleta, const QString& cor, const QString& chave);
    void aoAlternarRevelar(const QString& chave);
    // A caixa do segredo e o seu botão Mostrar/Ocultar; false quando falta um deles.
    bool segredoComBotao(const QString& chave, QLineEdit** linha, QPushButton** botao) const;
    int indiceDoCampo(const QString& chave, bool comEditor) const;
    QString textoDoRotulo(const CampoForm& campo) const;
    QString estilo() const;

    Tema m_tema;
    QList<CampoForm> m_campos;
    QList<QWidget*> m_editores;
    QList<QLabel*> m_ajudas;
    QList<QLabel*> m_rotulos; // rótulo da linha de cada campo (nulo para Marcar)
    QFormLayout* m_form = nullptr;
    QScrollArea* m_rolagem = nullptr;
    QLabel* m_subtitulo = nullptr;
    QLabel* m_rodape = nullptr;
    QLabel* m_mensagem = nullptr;
    QPushButton* m_botaoCancelar = nullptr;
    QPushButton* m_botaoConfirmar = nullptr;
    QVBoxLayout* m_layoutLinks = nullptr;
    QString m_textoConfirmar;
    QString m_textoOcupado;
    bool m_somenteLeitura = false;
    Validador m_validador;
    QHash<QString, QPushButton*> m_botoesRevelar;
    QHash<QString, Acao> m_buscas;
    QHash<QString, EstadoRevelar> m_estadosRevelar;
    QHash<QString, QString> m_valoresRevelados;
};

} // namespace kr
