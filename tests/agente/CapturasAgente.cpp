// Capturas do painel do vigia e do painel do agente contra o servidor simulado,
// nos quatro temas (não é um teste do CTest: roda à mão, sob Xvfb).
//   xvfb-run -a build/dev/tests/agente/capturas_agente /tmp/capturas
#include <cstdio>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include "ModeloAgente.h"
#include "ModeloDemo.h"
#include "RespostasModais.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "agente/PainelAgenteIA.h"
#include "agente/TelaVigia.h"
#include "widgets/Tema.h"

using namespace kr;

namespace {

void aplicarNaAplicacao(const Tema& tema)
{
    tema.aplicarEsquemaDeCores();
    qApp->setStyleSheet(montarEstiloAplicacao(tema));
}

bool salvar(QWidget& w, const QString& pasta, const QString& nome)
{
    // Os widgets novos de um layout visível só aparecem com os eventos postados.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QString caminho = QDir(pasta).filePath(nome + QStringLiteral(".png"));
    const bool ok = w.grab().save(caminho);
    std::printf("%s %s\n", ok ? "salvo" : "FALHOU", qPrintable(caminho));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("capturas");
    QDir().mkpath(pasta);
    SessaoSimulada sessao;
    if (!sessao.entrar())
        return 1;
    ModeloAgente* agente = sessao.servidor().findChild<ModeloAgente*>(QStringLiteral("modeloAgente"));
    // Uma interação em andamento no modo detalhado, além das da demonstração.
    ModeloAgente::Interacao andando;
    andando.codigo = 90;
    andando.dispositivo = 2;
    andando.status = QStringLiteral("EXECUTANDO");
    andando.pedido = QStringLiteral("crie a VLAN 20 na ether3 <teste & escape>");
    andando.resposta = QStringLiteral("Aplicando a VLAN 20 na ether3.");
    andando.saida = QStringLiteral("Conectando ao equipamento…\n> /interface vlan add name=vlan20 vlan-id=20\n");
    andando.motor = QStringLiteral("orvel-ia-local");
    agente->interacoes().append(andando);

    const QList<QPair<QString, Tema>> temas{{QStringLiteral("escuro"), Tema()},
                                            {QStringLiteral("claro"), Tema::claro()},
                                            {QStringLiteral("oled"), Tema::escuroOled()},
                                            {QStringLiteral("noturno"), Tema::noturnoAzul()}};
    bool tudo = true;
    for (const auto& [nome, tema] : temas) {
        aplicarNaAplicacao(tema);
        TelaVigia vigia(&sessao.api(), tema, nullptr);
        vigia.resize(820, 900);
        vigia.show();
        tudo = QTest::qWaitFor(
                   [&] { return vigia.findChild<QPushButton*>(QStringLiteral("botaoNovaPolitica")) != nullptr; }, 20000)
            && tudo;
        tudo = salvar(vigia, pasta, QStringLiteral("vigia-") + nome) && tudo;

        sessao.servidor().roteirizar(QStringLiteral("/app/dispositivo.php"),
                                     RespostaSimulada::ok({{QStringLiteral("acoes"), QJsonObject{}}}));
        PainelAgenteIA painel(&sessao.api(), 2, sessao.modelo().dispositivos().at(1).nome, tema, nullptr);
        painel.resize(720, 860);
        painel.show();
        tudo = QTest::qWaitFor(
                   [&] {
                       return painel.findChild<QTextBrowser*>(QStringLiteral("conversa"))
                           ->toPlainText()
                           .contains(QStringLiteral("Alteração CRÍTICA"));
                   },
                   20000)
            && tudo;
        tudo = salvar(painel, pasta, QStringLiteral("agente-") + nome) && tudo;
    }
    // O vigia fica no tema em que foi criado: escuro, com a aplicação já no claro.
    TelaVigia vigia(&sessao.api(), Tema(), nullptr);
    aplicarNaAplicacao(Tema::claro());
    vigia.resize(820, 900);
    vigia.show();
    tudo = QTest::qWaitFor(
               [&] { return vigia.findChild<QPushButton*>(QStringLiteral("botaoNovaPolitica")) != nullptr; }, 20000)
        && tudo;
    tudo = salvar(vigia, pasta, QStringLiteral("vigia-criado-escuro-aplicacao-clara")) && tudo;
    // O diálogo de uma política, aberto pelo "Editar" do segundo cartão.
    RespostasModais modais;
    modais.responderDialogo([&](QDialog* d) {
        d->adjustSize();
        tudo = salvar(*d, pasta, QStringLiteral("politica-claro")) && tudo;
        d->reject();
    });
    const QList<QPushButton*> editar = vigia.findChildren<QPushButton*>(QStringLiteral("botaoEditarPolitica"));
    if (editar.size() > 1)
        editar.at(1)->click();
    return tudo ? 0 : 1;
}
