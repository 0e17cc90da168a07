// GraficoSerie com duas séries de 100 000 amostras a 1200 × 400: quanto custa repintar,
// ao lado da polilinha antialiasing direta dos mesmos dados.
#include <cmath>
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "widgets/CalculoGrafico.h"
#include "widgets/GraficoSerie.h"

namespace {

// Compares three costs of drawing the same two series: repainting the chart while the mouse moves,
// redrawing it after a theme is applied, and drawing every sample as one antialiased polyline.
// gerar supplies the data, medir times each case and desenharDireto is the reference that bypasses
// the widget. The chart is rendered once before timing, so the repaint figure leaves out the first
// build. The budget is printed beside the first two results and does not affect the exit code.
const double orcamentoMs = 5.0;

kr::Serie gerar(int n, double fase)
{
    kr::Serie s;
    s.tempos.reserve(n);
    s.valores.reserve(n);
    for (int i = 0; i < n; ++i) {
        s.tempos.append(i * 5.0);
        // The two waves add at most 3.8e8 around 4e8, so the values stay between 2e7 and 7.8e8,
        // always positive.
        s.valores.append(4e8 + 3e8 * std::sin(i * 0.013 + fase) + 8e7 * std::sin(i * 0.71 + fase));
    }
    s.brutos = n;
    return s;
}

double medir(int vezes, const std::function<void()>& passo)
{
    QElapsedTimer relogio;
    relogio.start();
    for (int i = 0; i < vezes; ++i)
        passo();
    // This is the mean and not the median, so one slow pass weighs on the result; vezes must be
    // above zero.
    return relogio.nsecsElapsed() / 1e6 / vezes;
}

// O caminho direto: todas as amostras numa polilinha com antialiasing.
void desenharDireto(QImage& imagem, const kr::Serie& a, const kr::Serie& b)
{
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(imagem.rect(), QColor(30, 41, 59));
    kr::EscalaGrafico e;
    e.area = QRectF(60, 26, imagem.width() - 72, imagem.height() - 48);
    e.t0 = a.tempos.constFirst();
    e.tFim = a.tempos.constLast();
    // Leaves 15 % of headroom above the higher of the two peaks. The time range comes from a
    // alone, which is enough because both series are generated with the same times.
    e.teto = 1.15 * std::max(a.maximo(), b.maximo());
    for (const kr::Serie* s : {&a, &b}) {
        QPolygonF linha;
        linha.reserve(s->valores.size());
        for (qsizetype i = 0; i < s->valores.size(); ++i)
            linha.append(e.ponto(s->tempos.at(i), s->valores.at(i)));
        p.setPen(QPen(Qt::green, 1.8));
        p.drawPolyline(linha);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool curto = QCoreApplication::arguments().contains(QStringLiteral("--curto"));
    const int vezes = curto ? 10 : 200;

    const kr::Serie a = gerar(100000, 0);
    const kr::Serie b = gerar(100000, 1.3);

    kr::GraficoSerie grafico;
    grafico.resize(1200, 400);
    grafico.definirSeries(a, QStringLiteral("Entrada"), QColor(0x22, 0xc5, 0x5e), b, QStringLiteral("Saída"),
                          QColor(0xf5, 0x9e, 0x0b), QStringLiteral("Tráfego"), 1);
    QImage alvo(grafico.size(), QImage::Format_ARGB32_Premultiplied);
    grafico.render(&alvo); // primeira pintura monta a camada

    // Repintura com o mouse andando sobre o gráfico (a camada já está pronta).
    int x = 100;
    const double repintura = medir(vezes, [&] {
        // Keeps x between 100 and 1099 and moves it on every pass: 237, 374, 511 and so on up to
        // 1059, then 196.
        x = 100 + (x + 37) % 1000;
        QMouseEvent mov(QEvent::MouseMove, QPointF(x, 200), QPointF(x, 200), Qt::NoButton, Qt::NoButton,
                        Qt::NoModifier);
        // sendEvent delivers the event at once, so the chart has handled the new position before
        // render.
        QCoreApplication::sendEvent(&grafico, &mov);
        grafico.render(&alvo);
    });

    // Dados novos a cada vez: redução por coluna e camada desenhadas de novo.
    const double redesenho = medir(curto ? 3 : 40, [&] {
        grafico.aplicarTema(kr::Tema());
        grafico.render(&alvo);
    });

    QImage direto(1200, 400, QImage::Format_ARGB32_Premultiplied);
    const double ingenuo = medir(1, [&] { desenharDireto(direto, a, b); });

    std::printf("GraficoSerie 2 x 100000 amostras, 1200x400 (%s)\n", curto ? "curto" : "completo");
    std::printf("  repintura (mouse sobre o gráfico): %8.3f ms   orçamento %.1f ms\n", repintura, orcamentoMs);
    std::printf("  redesenho completo (dados/tema):   %8.3f ms   orçamento %.1f ms\n", redesenho, orcamentoMs);
    std::printf("  polilinha direta com antialiasing: %8.3f ms\n", ingenuo);
    return 0;
}
