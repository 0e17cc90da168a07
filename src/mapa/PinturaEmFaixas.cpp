/*
 * Splits the painting of one QImage into horizontal bands that run on a thread pool and on the
 * calling thread. The pixel buffer is taken once with bits(), and each band wraps it in its own
 * QImage, so bands share memory but write to disjoint rows. The area variants cut the given
 * rectangles to the bands' rows before calling the painter. Both scheduling functions block on a
 * semaphore until the pool's bands finish, so the callback and the image need only outlive the
 * call.
 */
#include "PinturaEmFaixas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include <QSemaphore>
#include <QThreadPool>

namespace kr {

namespace {

std::atomic<int> g_faixas{0};

// Faixa mais baixa que isto não paga o que custa repartir.
constexpr int kMinimoDeLinhas = 32;

} // namespace

void PinturaEmFaixas::definirFaixas(int faixas)
{
    // Negative requests become 0, which faixas() treats as automatic.
    g_faixas = std::max(faixas, 0);
}

int PinturaEmFaixas::faixas(const QThreadPool* conjunto)
{
    // Read once, so the test and the returned value agree even if another thread changes the
    // setting. An explicit request skips the limit of 8 below; the painting functions cap it at
    // 64.
    const int pedido = g_faixas;
    if (pedido > 0)
        return pedido;
    // As linhas do conjunto e a de quem chama.
    return std::clamp(conjunto ? conjunto->maxThreadCount() + 1 : 1, 1, 8);
}

QImage PinturaEmFaixas::mesmaMemoria(uchar* bits, const QImage& outra)
{
    // This constructor does not copy or own the buffer, so bits must outlive the returned image.
    // Passing the stride keeps rows aligned with the source even when they are padded.
    QImage imagem(bits, outra.width(), outra.height(), outra.bytesPerLine(), outra.format());
    imagem.setDevicePixelRatio(outra.devicePixelRatio());
    return imagem;
}

QRectF PinturaEmFaixas::recorte(const QImage& imagem, const QRect& linhas)
{
    const qreal dpr = imagem.devicePixelRatio();
    return QRectF(linhas.x() / dpr, linhas.y() / dpr, linhas.width() / dpr, linhas.height() / dpr);
}

void PinturaEmFaixas::limpar(QImage& imagem, const QRect& linhas)
{
    uchar* bits = imagem.bits();
    // Full-width rows are contiguous, so one memset covers them, padding included. Rows are not
    // clipped here: they must lie inside the image.
    if (linhas.left() <= 0 && linhas.right() >= imagem.width() - 1) {
        std::memset(bits + imagem.bytesPerLine() * linhas.top(), 0,
                    size_t(imagem.bytesPerLine()) * size_t(linhas.height()));
        return;
    }
    const int bytes = imagem.depth() / 8;
    for (int y = linhas.top(); y <= linhas.bottom(); ++y)
        std::memset(bits + imagem.bytesPerLine() * y + bytes * linhas.left(), 0, size_t(bytes) * linhas.width());
}

void PinturaEmFaixas::pintarAreas(QThreadPool* conjunto, QImage& alvo, const QVector<QRect>& areas,
                                  const std::function<void(QImage& imagem, const QRect& area)>& pintar)
{
    if (alvo.isNull() || areas.isEmpty())
        return;
    // As faixas de sempre; cada uma pinta o pedaço de cada área que cai nas suas linhas.
    PinturaEmFaixas::pintar(conjunto, alvo, [&](QImage& imagem, const QRect& linhas) {
        for (const QRect& area : areas) {
            const QRect pedaco = area.intersected(linhas);
            if (!pedaco.isEmpty())
                pintar(imagem, pedaco);
        }
    });
}

void PinturaEmFaixas::pintarAreasPorFaixa(
    QThreadPool* conjunto, QImage& alvo, const QVector<QRect>& areas,
    const std::function<void(QImage& imagem, const QVector<QRect>& pedacos)>& pintar, int maximo)
{
    if (alvo.isNull() || areas.isEmpty())
        return;
    const int altura = alvo.height();
    const int pedidas = maximo > 0 ? std::min(faixas(conjunto), maximo) : faixas(conjunto);
    // A height of 100 with 8 bands requested gives 100 / 32 = 3 bands; a height of 20 gives 0,
    // raised to 1.
    const int n = std::clamp(std::min(pedidas, altura / kMinimoDeLinhas), 1, 64);
    const qreal dpr = alvo.devicePixelRatio();
    const int passo = dpr >= 1 && dpr == std::round(dpr) ? int(dpr) : 1;
    QVector<QVector<QRect>> porFaixa(n);
    for (int k = 0; k < n; ++k) {
        // Each band's end uses the same formula as the next one's start, leaving no gap or
        // overlap. Height 101, 3 bands and step 2 give edges 0, 32, 66 and 101.
        const int y0 = k == 0 ? 0 : int(qint64(altura) * k / n) / passo * passo;
        const int y1 = k + 1 == n ? altura : int(qint64(altura) * (k + 1) / n) / passo * passo;
        const QRect linhas(0, y0, alvo.width(), y1 - y0);
        for (const QRect& area : areas) {
            const QRect pedaco = area.intersected(linhas);
            if (!pedaco.isEmpty())
                porFaixa[k].append(pedaco);
        }
    }
    QVector<int> cheias;
    for (int k = 0; k < n; ++k)
        if (!porFaixa.at(k).isEmpty())
            cheias.append(k);
    if (cheias.isEmpty())
        return;
    // Taken only once there is something to paint, so an empty result never detaches a shared
    // image.
    uchar* bits = alvo.bits();
    const auto faixa = [&, bits](int k) {
        QImage imagem = mesmaMemoria(bits, alvo);
        pintar(imagem, porFaixa.at(k));
    };
    if (!conjunto || cheias.size() == 1) {
        for (int k : std::as_const(cheias))
            faixa(k);
        return;
    }
    QSemaphore prontas;
    for (int i = 0; i + 1 < cheias.size(); ++i)
        conjunto->start([&, i]() {
            faixa(cheias.at(i));
            prontas.release();
        });
    faixa(cheias.last());
    // The tasks hold references to locals of this function, so it must not return before every
    // release.
    prontas.acquire(int(cheias.size()) - 1);
}

void PinturaEmFaixas::pintar(QThreadPool* conjunto, QImage& alvo,
                             const std::function<void(QImage& imagem, const QRect& linhas)>& pintar, int maximo)
{
    if (alvo.isNull())
        return;
    const int altura = alvo.height();
    const int pedidas = maximo > 0 ? std::min(faixas(conjunto), maximo) : faixas(conjunto);
    const int n = std::clamp(std::min(pedidas, altura / kMinimoDeLinhas), 1, 64);
    // bits() antes de repartir: separa a imagem de cópias rasas uma vez só, aqui.
    uchar* bits = alvo.bits();
    const auto faixa = [&, bits](int k) {
        const int y0 = int(qint64(altura) * k / n);
        const int y1 = int(qint64(altura) * (k + 1) / n);
        QImage imagem = mesmaMemoria(bits, alvo);
        pintar(imagem, QRect(0, y0, alvo.width(), y1 - y0));
    };
    // Without a pool the bands still run one by one, in order, from top to bottom.
    if (pedidas == 1 || n == 1 || !conjunto) {
        for (int k = 0; k < n; ++k)
            faixa(k);
        return;
    }
    QSemaphore prontas;
    for (int k = 0; k + 1 < n; ++k)
        conjunto->start([&, k]() {
            faixa(k);
            prontas.release();
        });
    faixa(n - 1);
    prontas.acquire(n - 1);
}

} // namespace kr
