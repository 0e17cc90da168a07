// O cliente inteiro contra o servidor simulado (o programa, em outro processo)
// com 20.000 dispositivos (1.000 redes), pela rede local, logado e na visão geral (a vista em que a janela
// abre), com a animação ligada: a panorâmica com o botão do meio e a roda, em
// zoom 1 e com tudo ajustado; a consulta do estado a cada 5 s; e o processador
// com a tela parada. Cada quadro é o que o usuário causa: o evento de entrada, o
// que a tela faz com ele e a pintura que ele pede, até o laço de eventos ficar
// livre. Ao lado, o maior tempo em que a linha da GUI não respondeu (um
// temporizador de 2 ms que mede o próprio atraso): é ele que o usuário vê como
// janela travada. Com "--capturas PASTA" grava a janela em PNG depois de cada parte.
#include <cstdio>
#include <ctime>

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "../nucleo/Medida.h"
#include "janela/JanelaPrincipal.h"
#include "mapa/TelaMapa.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/CofreMemoria.h"
#include "widgets/CaixaMensagem.h"

using namespace kr;

namespace {

double cpuDoProcessoMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Percentis {
    double p50 = 0;
    double p90 = 0;
    double pior = 0;
};

Percentis percentis(QList<double> ms)
{
    if (ms.isEmpty())
        return {};
    std::sort(ms.begin(), ms.end());
    return {ms.at(ms.size() / 2), ms.at(std::min<qsizetype>(ms.size() - 1, ms.size() * 9 / 10)), ms.last()};
}

// O atraso de um temporizador de 2 ms: quanto a linha da GUI ficou sem responder.
class Vigia : public QObject
{
public:
    Vigia()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const double agora = m_relogio.nsecsElapsed() / 1e6;
            m_pior = std::max(m_pior, agora - m_ultimo - 2);
            m_ultimo = agora;
        });
    }
    void comecar()
    {
        m_relogio.start();
        m_ultimo = 0;
        m_pior = 0;
        m_timer.start();
    }
    double parar()
    {
        m_timer.stop();
        return std::max(m_pior, 0.0);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_relogio;
    double m_ultimo = 0;
    double m_pior = 0;
};

void mouse(QWidget* w, QEvent::Type tipo, const QPointF& p, Qt::MouseButton botao, Qt::MouseButtons botoes)
{
    QMouseEvent e(tipo, p, w->mapToGlobal(p), botao, botoes, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Um evento de entrada e o laço de eventos até ele ficar livre (a pintura pedida incluída), em ms.
double quadro(const std::function<void()>& entrada)
{
    QElapsedTimer t;
    t.start();
    entrada();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

void relatarQuadros(const char* nome, const QList<double>& ms, double travada)
{
    const Percentis p = percentis(ms);
    relatar(nome, p.p90, 16, "ms");
    std::printf("    p50 %.2f ms, p90 %.2f ms, pior %.2f ms em %lld quadros; a GUI sem responder no máximo %.1f ms\n",
                p.p50, p.p90, p.pior, qint64(ms.size()), travada);
    std::fflush(stdout);
}

// Panorâmica com o botão do meio: `n` movimentos de `passo` pixels.
QList<double> arrastar(TelaMapa* tela, int n, const QPointF& passo)
{
    const QPointF inicio(tela->width() / 2.0, tela->height() / 2.0);
    mouse(tela, QEvent::MouseButtonPress, inicio, Qt::MiddleButton, Qt::MiddleButton);
    QList<double> ms;
    QPointF p = inicio;
    for (int i = 0; i < n; ++i) {
        // Vai e volta, para não sair do mapa.
        p += (i / 30) % 2 == 0 ? passo : -passo;
        ms.append(quadro([&] { mouse(tela, QEvent::MouseMove, p, Qt::NoButton, Qt::MiddleButton); }));
    }
    mouse(tela, QEvent::MouseButtonRelease, p, Qt::MiddleButton, Qt::NoButton);
    QCoreApplication::processEvents();
    return ms;
}

QList<double> rodar(TelaMapa* tela, int n)
{
    const QPointF meio(tela->width() / 2.0, tela->height() / 2.0);
    QList<double> ms;
    for (int i = 0; i < n; ++i) {
        const int passo = (i / 10) % 2 == 0 ? 120 : -120;
        ms.append(quadro([&] {
            QWheelEvent roda(meio, tela->mapToGlobal(meio), QPoint(), QPoint(0, passo), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
            QApplication::sendEvent(tela, &roda);
        }));
    }
    // O quadro nítido quando a roda para.
    QTest::qWait(400);
    return ms;
}

void capturar(const QString& pasta, JanelaPrincipal& janela, const char* nome)
{
    if (pasta.isEmpty())
        return;
    const QString arquivo = pasta + QLatin1Char('/') + QString::fromLatin1(nome) + QStringLiteral(".png");
    if (!janela.grab().save(arquivo))
        std::printf("    não gravou %s\n", qPrintable(arquivo));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("Cliente-bench-ponta-a-ponta"));
    CofreMemoria cofre;
    CofreCredenciais::definirPadrao(&cofre);
    const bool curto = passadaCurta(argc, argv);
    QString pasta;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--capturas") == 0)
            pasta = QString::fromLocal8Bit(argv[i + 1]);
    // A passada curta (a dos testes, com sanitizadores) numa rede menor.
    const int escala = curto ? 2000 : 20000;

    // O servidor simulado no seu próprio processo, como o operador o sobe: o que ele
    // gasta para montar as respostas não cai na linha da GUI do cliente.
    QProcess servidor;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("ORVEL_SENHA_DEMO"), QStringLiteral("s"));
    servidor.setProcessEnvironment(ambiente);
    servidor.start(
        QStringLiteral(KR_SERVIDOR_SIMULADO),
        {QStringLiteral("--porta"), QStringLiteral("0"), QStringLiteral("--escala"), QString::number(escala)});
    QString url;
    const QByteArray anuncio = "servidor simulado em ";
    const bool subiu = QTest::qWaitFor(
        [&] {
            const QByteArray linha = servidor.readLine().trimmed();
            if (linha.startsWith(anuncio))
                url = QString::fromUtf8(linha.mid(anuncio.size()));
            return !url.isEmpty() || servidor.state() == QProcess::NotRunning;
        },
        60000);
    if (!subiu || url.isEmpty()) {
        std::printf("o servidor simulado não subiu: %s\n", servidor.readAllStandardError().constData());
        return 1;
    }
    ClienteApi api;
    api.definirServidor(url);
    {
        QSignalSpy entrou(&api, &ClienteApi::entrou);
        api.entrar(QStringLiteral("admin"), QStringLiteral("s"));
        if (!entrou.wait(30000) || !entrou.first().first().toBool()) {
            std::printf("não entrou no simulador\n");
            return 1;
        }
    }
    // O aviso de versão nova da partida do administrador não pode parar o benchmark.
    CaixaMensagem::definirRespondente([](const CaixaMensagem::Pedido&) { return QMessageBox::Ok; });
    JanelaPrincipal janela(&api);
    janela.resize(1920, 1080);
    janela.show();
    // Só quantas chegaram: um QSignalSpy guardaria cada tabela recebida, e o leitor do
    // estado, que reescreve a tabela de antes quando ninguém mais a segura, montaria
    // uma nova a cada consulta (o que o cliente de verdade não faz).
    qsizetype estados = 0;
    QObject::connect(&api, &ClienteApi::estadoRecebido, &api, [&estados] { ++estados; });
    if (!QTest::qWaitFor([&] { return !janela.mapa().nos.isEmpty() && estados > 0; }, 60000)) {
        std::printf("o mapa e o estado não chegaram\n");
        return 1;
    }
    TelaMapa* tela = janela.telaMapa();
    // A aba do mapa à frente.
    if (auto* abas = janela.findChild<QTabWidget*>())
        for (int i = 0; i < abas->count(); ++i)
            if (abas->widget(i)->isAncestorOf(tela))
                abas->setCurrentIndex(i);
    PrefsMapa prefs = tela->prefs();
    prefs.animacao = true;
    tela->definirPrefs(prefs);
    QTest::qWait(200);
    std::printf("simulador: %d dispositivos em %lld redes; janela %dx%d, mapa %dx%d, vista %s\n", escala,
                qint64(janela.mapa().redes.size()), janela.width(), janela.height(), tela->width(), tela->height(),
                tela->redeAtual() == codigoTodasAsRedes ? "visão geral" : "uma rede");
    capturar(pasta, janela, "1-visao-geral");

    Vigia vigia;
    const int n = curto ? 10 : 120;
    for (const bool ajustado : {false, true}) {
        if (ajustado)
            tela->ajustarTudo();
        else
            tela->centrarEm(tela->retanguloDoConteudo().center(), 1.0);
        QTest::qWait(100);
        vigia.comecar();
        const QList<double> pan4 = arrastar(tela, n, QPointF(4, 1));
        relatarQuadros(ajustado ? "visão geral ajustada: panorâmica 4 px" : "visão geral, zoom 1: panorâmica 4 px",
                       pan4, vigia.parar());
        vigia.comecar();
        const QList<double> pan40 = arrastar(tela, n, QPointF(40, 12));
        relatarQuadros(ajustado ? "visão geral ajustada: panorâmica 40 px" : "visão geral, zoom 1: panorâmica 40 px",
                       pan40, vigia.parar());
        capturar(pasta, janela, ajustado ? "2-ajustada-depois-da-panoramica" : "2-zoom-1-depois-da-panoramica");
    }
    {
        tela->ajustarTudo();
        QTest::qWait(100);
        vigia.comecar();
        const QList<double> roda = rodar(tela, curto ? 10 : 60);
        relatarQuadros("visão geral: roda, de ajustada até perto e de volta", roda, vigia.parar());
        capturar(pasta, janela, "3-depois-da-roda");
    }

    // A consulta do estado: o tempo da linha da GUI a cada uma, da resposta pronta
    // à pintura que ela causa (o vigia a cada consulta), e o processador parado.
    for (const bool ajustado : {false, true}) {
        if (ajustado)
            tela->ajustarTudo();
        else
            tela->centrarEm(tela->retanguloDoConteudo().center(), 1.0);
        QTest::qWait(300);
        const int consultas = curto ? 2 : 6;
        QList<double> travadas;
        const double antes = cpuDoProcessoMs();
        QElapsedTimer relogio;
        relogio.start();
        for (int i = 0; i < consultas; ++i) {
            vigia.comecar();
            const qsizetype vistas = estados;
            if (!QTest::qWaitFor([&] { return estados > vistas; }, 15000))
                break;
            QTest::qWait(50); // a pintura que ela pediu
            travadas.append(vigia.parar());
        }
        const double cpu = 100 * (cpuDoProcessoMs() - antes) / double(relogio.elapsed());
        const Percentis p = percentis(travadas);
        relatar(ajustado ? "visão geral ajustada: a GUI sem responder numa consulta"
                         : "visão geral, zoom 1: a GUI sem responder numa consulta",
                p.pior, 50, "ms");
        std::printf("    %lld consultas (a cada 5 s); mediana %.1f ms, pior %.1f ms\n", qint64(travadas.size()), p.p50,
                    p.pior);
        relatar(ajustado ? "visão geral ajustada, parada com animação e consultas: % de um núcleo"
                         : "visão geral, zoom 1, parada com animação e consultas: % de um núcleo",
                cpu, 30, "%");
        capturar(pasta, janela, ajustado ? "4-ajustada-parada" : "4-zoom-1-parada");
    }
    CaixaMensagem::definirRespondente({});
    servidor.terminate();
    servidor.waitForFinished(5000);
    return 0;
}
