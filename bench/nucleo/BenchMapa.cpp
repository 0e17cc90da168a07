// "/mapa.php" de ~10 MB (10.000 dispositivos, 20.000 enlaces, 500 redes): JSON para Mapa,
// com o pico de memória extra comparado ao tamanho da resposta.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include "ContaSimulada.h"
#include "Medida.h"
#include "ModeloDemo.h"
#include "nucleo/LeituraMapa.h"
#include "nucleo/RegrasResposta.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool curto = kr::passadaCurta(argc, argv);
    QByteArray corpo;
    {
        kr::ModeloDemo modelo(10000);
        modelo.definirIntervalo(0);
        // Como numa rede de produção: todo enlace monitorado (com a interface) e com
        // cor, e o nome do dispositivo com o local completo. A resposta chega aos ~10 MB.
        for (auto& e : modelo.enlaces()) {
            e.monitorar = true;
            e.if_dispositivo = e.codigo % 10000 + 1;
            e.if_indice = QString::number(e.codigo % 48 + 1);
            e.if_nome = QStringLiteral("sfp-sfpplus%1 (uplink para %2, via caixa de emenda do poste da esquina)")
                            .arg(e.if_indice, e.destino);
            if (e.cor.isEmpty())
                e.cor = QStringLiteral("#2563eb");
        }
        for (auto& d : modelo.dispositivos())
            d.nome += QStringLiteral(" — rua das Palmeiras, %1, sala técnica %2, acesso pela garagem do "
                                     "subsolo pelo portão lateral; responsável: equipe de campo %3")
                          .arg(100 + d.codigo % 900)
                          .arg(d.codigo % 12 + 1)
                          .arg(d.rede);
        kr::ContaSimulada conta;
        conta.codigo = 1;
        QJsonObject r = modelo.mapaJson(conta);
        r.insert(QStringLiteral("ok"), true);
        corpo = QJsonDocument(r).toJson(QJsonDocument::Compact);
    }

    // Pico de memória de uma leitura, medido antes das repetições.
    long extraKb = -1;
    bool direto = true;
    if (kr::zerarPico()) {
        const long antes = kr::memoriaKb("VmRSS");
        {
            kr::RespostaMapa m;
            direto = kr::lerMapaDoCorpo(corpo, m);
        }
        extraKb = kr::memoriaKb("VmHWM") - antes;
    }

    int nos = 0, enlaces = 0, redes = 0;
    const double ms = kr::medianaMs(curto ? 2 : 15, [&]() {
        kr::RespostaMapa m;
        direto = kr::lerMapaDoCorpo(corpo, m) && direto;
        nos = int(m.mapa.nos.size());
        enlaces = int(m.mapa.enlaces.size());
        redes = int(m.mapa.redes.size());
    });
    // Para comparar: o caminho comum, pela árvore do QJsonDocument.
    const double msComum = kr::medianaMs(curto ? 2 : 5, [&]() { Q_UNUSED(kr::lerMapa(kr::objetoDoCorpo(corpo))); });
    std::printf("resposta de %.2f MB: %d nós, %d enlaces, %d redes%s\n", corpo.size() / 1e6, nos, enlaces, redes,
                direto ? "" : " (LEITOR DIRETO RECUSOU O CORPO)");
    std::printf("  pelo caminho comum (QJsonDocument + lerMapa): %.2f ms\n", msComum);
    kr::relatar("/mapa.php: bytes -> Mapa (mediana)", ms, 250, "ms");
    if (extraKb >= 0)
        kr::relatar("/mapa.php: pico de memória extra / resposta", extraKb * 1024.0 / corpo.size(), 6, "x");
    else
        std::printf("/mapa.php: pico de memória não medido (sem /proc/self/clear_refs)\n");
    return 0;
}
