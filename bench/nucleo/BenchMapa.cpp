// "/mapa.php" de ~10 MB (10.000 dispositivos, 20.000 enlaces, 500 redes): JSON para Mapa,
// com o pico de memória extra comparado ao tamanho da resposta.
#include "Medida.h"

#include "ContaSimulada.h"
#include "ModeloDemo.h"
#include "nucleo/LeituraMapa.h"
#include "nucleo/RegrasResposta.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool curto = kr::passadaCurta(argc, argv);
    QByteArray corpo;
    {
        kr::ModeloDemo modelo(10000);
        modelo.definirIntervalo(0);
        kr::ContaSimulada conta;
        conta.codigo = 1;
        QJsonObject r = modelo.mapaJson(conta);
        r.insert(QStringLiteral("ok"), true);
        corpo = QJsonDocument(r).toJson(QJsonDocument::Compact);
    }

    // Pico de memória de uma leitura, medido antes das repetições.
    long extraKb = -1;
    if (kr::zerarPico()) {
        const long antes = kr::memoriaKb("VmRSS");
        {
            const kr::RespostaMapa m = kr::lerMapa(kr::objetoDoCorpo(corpo));
            Q_UNUSED(m);
        }
        extraKb = kr::memoriaKb("VmHWM") - antes;
    }

    int nos = 0, enlaces = 0, redes = 0;
    const double ms = kr::medianaMs(curto ? 2 : 15, [&]() {
        const kr::RespostaMapa m = kr::lerMapa(kr::objetoDoCorpo(corpo));
        nos = int(m.mapa.nos.size());
        enlaces = int(m.mapa.enlaces.size());
        redes = int(m.mapa.redes.size());
    });
    std::printf("resposta de %.2f MB: %d nós, %d enlaces, %d redes\n", corpo.size() / 1e6, nos, enlaces, redes);
    kr::relatar("/mapa.php: JSON -> Mapa (mediana)", ms, 250, "ms");
    if (extraKb >= 0)
        kr::relatar("/mapa.php: pico de memória extra / resposta", extraKb * 1024.0 / corpo.size(), 6, "x");
    else
        std::printf("/mapa.php: pico de memória não medido (sem /proc/self/clear_refs)\n");
    return 0;
}
