#include "PinturaEmFaixas.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace kr {

namespace {

std::atomic<int> g_faixas{0};

// A faixa que esta linha de execução pinta agora.
struct FaixaAtual {
    const uchar* bits = nullptr;
    QRect quadro;
};
thread_local FaixaAtual t_faixa;

// Faixa mais baixa que isto não paga o que custa repartir.
constexpr int kMinimoDeLinhas = 32;

} // namespace

void PinturaEmFaixas::definirFaixas(int faixas)
{
    g_faixas = std::max(faixas, 0);
}

int PinturaEmFaixas::faixas()
{
    const int pedido = g_faixas;
    if (pedido > 0)
        return pedido;
    return std::clamp(QThreadPool::globalInstance()->maxThreadCount(), 1, 8);
}

bool PinturaEmFaixas::quadroDaFaixa(const QPaintDevice* dispositivo, QRect* quadro)
{
    if (!t_faixa.bits || !dispositivo || dispositivo->devType() != QInternal::Image
        || static_cast<const QImage*>(dispositivo)->constBits() != t_faixa.bits)
        return false;
    *quadro = t_faixa.quadro;
    return true;
}

void PinturaEmFaixas::pintar(QImage& alvo, const std::function<void(QImage& faixa, int y0)>& pintar,
                             const std::function<void()>& aoLado)
{
    const int altura = alvo.height();
    const int n = alvo.isNull() ? 0 : std::clamp(std::min(faixas(), altura / kMinimoDeLinhas), 1, 64);
    // bits() antes de repartir: separa a imagem de cópias rasas uma vez só, aqui.
    uchar* bits = alvo.isNull() ? nullptr : alvo.bits();
    const qsizetype passo = alvo.bytesPerLine();
    const auto faixa = [&, bits, passo](int k) {
        const int y0 = int(qint64(altura) * k / n);
        const int y1 = int(qint64(altura) * (k + 1) / n);
        QImage parte(bits + passo * y0, alvo.width(), y1 - y0, passo, alvo.format());
        parte.setDevicePixelRatio(alvo.devicePixelRatio());
        const FaixaAtual antes = t_faixa;
        t_faixa = {parte.constBits(), QRect(0, -y0, alvo.width(), altura)};
        pintar(parte, y0);
        t_faixa = antes;
    };
    if (faixas() == 1) {
        if (aoLado)
            aoLado();
        for (int k = 0; k < n; ++k)
            faixa(k);
        return;
    }
    QSemaphore prontas;
    QThreadPool* conjunto = QThreadPool::globalInstance();
    int tarefas = n;
    if (aoLado) {
        ++tarefas;
        conjunto->start([&]() {
            aoLado();
            prontas.release();
        });
    }
    for (int k = 0; k < n; ++k)
        conjunto->start([&, k]() {
            faixa(k);
            prontas.release();
        });
    prontas.acquire(tarefas);
}

} // namespace kr
