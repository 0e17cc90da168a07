// Acerto sob o ponteiro a cada movimento (50 000 nós, 100 000 enlaces), um
// quadro de arrasto de 500 nós no mapa de 5000 e a gravação de uma vista com
// 10 000 vistas guardadas.
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>

#include "Medida.h"
#include "mapa/TelaMapa.h"

using namespace kr;

namespace {

// Lays the nodes out row by row on a near-square grid and draws the links from a fixed seed. The
// result depends only on the two counts. With enlaces at 0 it yields nodes alone, as the last
// block of main uses it.
Mapa gerar(int nos, int enlaces)
{
    Mapa m;
    const int colunas = int(std::sqrt(double(nos)));
    for (int i = 0; i < nos; ++i) {
        No n;
        n.chave = QString::number(i + 1);
        n.codigo = i + 1;
        n.nome = QStringLiteral("CPE-%1").arg(i + 1);
        n.rede = 1;
        // The step shrinks as the count grows, so the map keeps about the same extent: 50 000
        // nodes give 223 columns about 89 units apart, 5000 give 70 columns about 283 apart.
        n.x = 20 + (i % colunas) * (19800.0 / colunas);
        n.y = 20 + (i / colunas) * (19800.0 / colunas);
        n.temPosicao = true;
        m.nos.append(n);
    }
    QRandomGenerator g(3);
    for (int i = 0; i < enlaces; ++i) {
        Enlace e;
        e.codigo = i + 1;
        const int a = int(g.bounded(nos));
        // Keeps links short: up to three places either way in index order, and one row down half
        // the time. With 223 columns, a = 1000 and draws of 5 and 1 give 1000 + 5 - 3 + 223 =
        // 1225. The clamp keeps b a valid index; b may equal a.
        const int b = std::clamp(a + int(g.bounded(7)) - 3 + (g.bounded(2) ? colunas : 0), 0, nos - 1);
        e.origem = QString::number(a + 1);
        e.destino = QString::number(b + 1);
        e.tipo = QStringLiteral("WIFI");
        e.monitorar = i % 3 == 0;
        m.enlaces.append(e);
    }
    m.redes.append(Rede{1, QStringLiteral("Centro"), QString(), false, 0, 0, 0, 0, QColor(), QString()});
    return m;
}

void mover(QWidget& w, const QPointF& p, Qt::MouseButtons botoes)
{
    // A move event carries no button of its own; the ones held down go in botoes. sendEvent
    // returns only after the handler has run, so its cost falls inside the caller's timing.
    QMouseEvent e(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, botoes, {});
    QCoreApplication::sendEvent(&w, &e);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // The QSettings() objects below open the store under these two names and clear it, so set the
    // names first and never to those of settings worth keeping.
    QCoreApplication::setOrganizationName(QStringLiteral("KR_Riruradorovir"));
    QCoreApplication::setApplicationName(QStringLiteral("BenchMapa"));
    const bool curto = passadaCurta(argc, argv);

    {
        TelaMapa t;
        t.resize(1920, 1080);
        t.definirMapa(gerar(50000, 100000));
        t.mostrarRede(1);
        t.centrarEm(QPointF(10000, 10000), 1.0);
        t.noSobCursor(QPointF()); // índice pronto, como depois do primeiro movimento
        QRandomGenerator g(5);
        const int n = curto ? 200 : 3000;
        // Each sample is a batch of n moves, and dividing by n gives the time of one.
        const double ms = medianaMs(5,
                                    [&] {
                                        for (int i = 0; i < n; ++i)
                                            mover(t, QPointF(g.bounded(1920.0), g.bounded(1080.0)), Qt::NoButton);
                                    })
            / n;
        relatar("movimento com acerto, 50 000 nós / 100 000 enlaces", ms, 1.0, "ms");
    }
    {
        TelaMapa t;
        t.resize(1920, 1080);
        t.definirPodeEditarMapa(true);
        t.show();
        const Mapa m = gerar(5000, 8000);
        t.definirMapa(m);
        t.mostrarRede(1);
        t.centrarEm(QPointF(10000, 10000), 0.2);
        QStringList chaves;
        // Indices 0, 10, up to 4990: the 500 selected nodes spread over the whole grid.
        for (int i = 0; i < 500; ++i)
            chaves.append(m.nos.at(i * 10).chave);
        t.definirSelecao(chaves);
        const QPointF inicio = t.paraTela(centroDoNo(*t.mapa().noPorChave(chaves.first())));
        QMouseEvent press(QEvent::MouseButtonPress, inicio, t.mapToGlobal(inicio), Qt::LeftButton, Qt::LeftButton, {});
        // No release follows, so each timed move continues this same drag.
        QCoreApplication::sendEvent(&t, &press);
        int k = 0;
        const double ms = medianaMs(curto ? 10 : 60, [&] {
            // The x offset cycles through 10 to 49 pixels, so consecutive frames never repeat a
            // position.
            ++k;
            mover(t, inicio + QPointF(10 + (k % 40), 5), Qt::LeftButton);
            (void)t.grab();
        });
        relatar("quadro de arrasto, 500 de 5000 nós", ms, 16.0, "ms");
    }
    {
        QSettings().clear();
        TelaMapa t;
        t.resize(800, 600);
        t.definirContexto(QStringLiteral("http://srv|1"));
        t.show();
        t.definirMapa(gerar(100, 0));
        t.mostrarRede(1);
        QJsonObject vistas;
        for (int i = 0; i < 10000; ++i)
            vistas.insert(QString::number(i),
                          QJsonObject{{QStringLiteral("e"), 1.25},
                                      {QStringLiteral("cx"), 1234.5},
                                      {QStringLiteral("cy"), 987.25},
                                      {QStringLiteral("w"), 800},
                                      {QStringLiteral("h"), 600}});
        // The outer key must match the string given to definirContexto above.
        QSettings().setValue(
            QStringLiteral("mapa/vista_pos"),
            QString::fromUtf8(
                QJsonDocument(QJsonObject{{QStringLiteral("http://srv|1"), vistas}}).toJson(QJsonDocument::Compact)));
        const double ms = medianaMs(curto ? 3 : 15, [&] {
            // Changes the zoom before each save, so the view differs from the one just stored.
            t.aplicarZoom(1.01);
            t.salvarVista();
        });
        relatar("gravar uma vista com 10 000 guardadas", ms, 5.0, "ms");
        QSettings().clear();
    }
    return 0;
}
