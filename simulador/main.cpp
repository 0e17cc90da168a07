// servidor-simulado: o servidor de monitoramento de mentira, em 127.0.0.1.
#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>

#include "ContasDemo.h"
#include "ModeloDemo.h"
#include "RotasDados.h"
#include "RotasTelas.h"
#include "ServidorSimulado.h"

namespace {

// Draws 12 characters from the system random source. The alphabet leaves out look-alikes such as 0
// and O or 1, l and I. bounded() excludes its upper limit and sizeof counts the closing null, so
// the minus 1 keeps that null from being picked.
QString senhaAleatoria()
{
    static const char alfabeto[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString s;
    for (int i = 0; i < 12; ++i)
        s += QLatin1Char(alfabeto[QRandomGenerator::system()->bounded(int(sizeof alfabeto) - 1)]);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser opcoes;
    opcoes.setApplicationDescription(QStringLiteral("Servidor de monitoramento simulado (só 127.0.0.1)."));
    opcoes.addHelpOption();
    opcoes.addOption({QStringLiteral("porta"), QStringLiteral("Porta TCP (padrão 8090)."), QStringLiteral("porta"),
                      QStringLiteral("8090")});
    opcoes.addOption({QStringLiteral("senha"),
                      QStringLiteral("Senha das contas de demonstração (ou ORVEL_SENHA_DEMO; sem ela, uma aleatória)."),
                      QStringLiteral("senha")});
    opcoes.addOption(
        {QStringLiteral("escala"),
         QStringLiteral("Gera uma rede de N dispositivos (2N enlaces, N/20 redes) no lugar da demonstração."),
         QStringLiteral("N"), QStringLiteral("0")});
    opcoes.addOption({QStringLiteral("relogio"),
                      QStringLiteral("Intervalo em ms entre os passos do estado ao vivo (0 para)."),
                      QStringLiteral("ms"), QStringLiteral("2000")});
    opcoes.process(app);

    QString senha = opcoes.value(QStringLiteral("senha"));
    // The option wins over the environment variable, and a random password is the last resort.
    if (senha.isEmpty())
        senha = qEnvironmentVariable("ORVEL_SENHA_DEMO");
    const bool aleatoria = senha.isEmpty();
    if (aleatoria)
        senha = senhaAleatoria();

    kr::ServidorSimulado servidor;
    kr::adicionarContasDemo(servidor, senha);
    // Text that is not a number becomes 0 and a negative value is raised to 0, the same as the
    // option's default.
    kr::ModeloDemo modelo(qMax(0, opcoes.value(QStringLiteral("escala")).toInt()));
    modelo.definirIntervalo(opcoes.value(QStringLiteral("relogio")).toInt());
    kr::registrarRotasDasTelas(servidor, modelo);
    // Accounts and routes are registered before listening starts, so the first request already
    // finds them. Port 0 as a result signals failure.
    const quint16 porta = servidor.escutar(quint16(opcoes.value(QStringLiteral("porta")).toUInt()));
    if (porta == 0) {
        std::fprintf(stderr, "não foi possível escutar em 127.0.0.1:%s\n",
                     qPrintable(opcoes.value(QStringLiteral("porta"))));
        return 1;
    }
    std::printf("servidor simulado em %s\n", qPrintable(servidor.url()));
    // The password is printed only when it was generated here; one supplied by the user is not
    // echoed.
    std::printf("contas: admin, operador, visitante%s%s\n", aleatoria ? "; senha: " : "",
                aleatoria ? qPrintable(senha) : "");
    // Piped output is usually held in a buffer, and app.exec() blocks from here on, so a waiting
    // reader would not see these lines without the flush.
    std::fflush(stdout);
    return app.exec();
}
