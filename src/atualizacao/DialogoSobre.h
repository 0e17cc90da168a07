#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QString>

class QLabel;
class QPushButton;

namespace kr {

class AmbienteAtualizacao;
class ClienteApi;

// O nome do sistema com a versão: "%1 — versão %2".
QString tituloComVersao(const QString& produto, const QString& versao);

// A caixa "Sobre": nome e versão do sistema, versão do programa, quem
// desenvolveu, empresa, e-mail, direitos e licença — textos embutidos que o
// servidor pode trocar por "/sobre.php" —, e a verificação de atualizações
// sob pedido. Sem cliente do servidor, só os textos embutidos.
class DialogoSobre : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogoSobre)

public:
    explicit DialogoSobre(ClienteApi* api, QWidget* parent = nullptr);
    ~DialogoSobre() override;

    void aplicarSobre(const QJsonObject& sobre);
    // A camada de sistema de cada atualizador criado por uma verificação (não
    // toma posse); sem ela, o sistema de verdade.
    void definirAmbiente(AmbienteAtualizacao* ambiente) { m_ambiente = ambiente; }

    // Leitura dos testes e das capturas.
    const QLabel* rotuloSistema() const { return m_rotuloSistema; }
    const QLabel* rotuloDesenvolvedor() const { return m_rotuloDesenvolvedor; }
    const QLabel* rotuloEmpresa() const { return m_rotuloEmpresa; }
    const QLabel* rotuloEmail() const { return m_rotuloEmail; }
    const QLabel* rotuloDireitos() const { return m_rotuloDireitos; }
    const QLabel* rotuloLicenca() const { return m_rotuloLicenca; }
    const QLabel* rotuloStatus() const { return m_rotuloStatus; }
    QPushButton* botaoVerificar() const { return m_botaoVerificar; }

public Q_SLOTS:
    void verificarAtualizacoes();

private:
    void restaurarBotao();

    ClienteApi* m_api;
    QLabel* m_rotuloSistema;
    QLabel* m_rotuloVersao;
    QLabel* m_rotuloDesenvolvedor;
    QLabel* m_rotuloEmail;
    QLabel* m_rotuloEmpresa;
    QLabel* m_rotuloDireitos;
    QLabel* m_rotuloLicenca;
    QPushButton* m_botaoVerificar;
    QLabel* m_rotuloStatus;
    QString m_produto;
    AmbienteAtualizacao* m_ambiente = nullptr;
};

} // namespace kr
