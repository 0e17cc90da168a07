#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kr {

class ClienteApi;

// Um anel da animação do painel da marca, na fase dada.
struct AnelMarca {
    double raio;
    double alfa;
};
QList<AnelMarca> aneisDaMarca(double fase);

// Olho do botão de mostrar a senha.
QIcon iconeOlho();

// Diálogo de entrada: endereço do servidor, usuário e senha, e a sessão lembrada.
class DialogoLogin : public QDialog
{
    Q_OBJECT

public:
    explicit DialogoLogin(ClienteApi* api, QWidget* parent = nullptr);

    QString urlServidor() const;
    // Esquece o token lembrado; servidor, usuário e "lembrar" continuam.
    static void esquecerSessaoGuardada();

public Q_SLOTS:
    void tentarEntrar();
    void aoEntrar(bool ok, const QString& erro);
    void desmontarCampoIp();
    void tentarRetomar();
    void aoRetomar(bool ok, bool tokenRecusado, const QString& erro);
    void travarCampos(bool travar);

private:
    void mostrarErro(const QString& texto);
    void aoAlternarSenha(bool mostrar);

    ClienteApi* m_api;
    QLineEdit* m_campoIp = nullptr;
    QSpinBox* m_campoPorta = nullptr;
    QString m_esquema = QStringLiteral("http");
    QLineEdit* m_campoUsuario = nullptr;
    QLineEdit* m_campoSenha = nullptr;
    QCheckBox* m_caixaLembrar = nullptr;
    QLabel* m_rotuloErro = nullptr;
    QPushButton* m_botaoEntrar = nullptr;
    QAction* m_acaoMostrarSenha = nullptr;
};

} // namespace kr
