// "/estado.php" de 10.000 dispositivos e 20.000 enlaces: JSON para as duas tabelas.
#include "Medida.h"

#include "ContaSimulada.h"
#include "ModeloDemo.h"
#include "nucleo/LeituraEstado.h"
#include "nucleo/RegrasResposta.h"

#include <QCoreApplication>
#include <QJsonDocument>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool curto = kr::passadaCurta(argc, argv);
    QByteArray corpo;
    {
        kr::ModeloDemo modelo(10000);
        modelo.definirIntervalo(0);
        for (auto& e : modelo.enlaces())
            e.monitorar = true; // todos os 20.000 com tráfego
        QJsonObject r = modelo.estadoJson();
        r.insert(QStringLiteral("ok"), true);
        corpo = QJsonDocument(r).toJson(QJsonDocument::Compact);
    }
    // Como no programa, as tabelas anteriores seguem vivas até a nova chegar.
    kr::TabelasEstado anterior;
    const double ms = kr::medianaMs(curto ? 3 : 30, [&]() {
        kr::TabelasEstado t = kr::lerEstados(kr::objetoDoCorpo(corpo));
        std::swap(anterior, t);
    });
    QJsonObject obj = kr::objetoDoCorpo(corpo);
    const double msJson = kr::medianaMs(curto ? 3 : 30, [&]() { obj = kr::objetoDoCorpo(corpo); });
    const double msLer = kr::medianaMs(curto ? 3 : 30, [&]() {
        kr::TabelasEstado t = kr::lerEstados(obj);
        std::swap(anterior, t);
    });
    const int nos = int(anterior.porNo.size());
    const int enlaces = int(anterior.porEnlace.size());
    std::printf("resposta de %.2f MB: %d dispositivos, %d enlaces\n", corpo.size() / 1e6, nos, enlaces);
    std::printf("  das quais: JSON do transporte %.2f ms, tabelas %.2f ms\n", msJson, msLer);
    kr::relatar("/estado.php: JSON -> tabelas (mediana)", ms, 16, "ms");
    return 0;
}
