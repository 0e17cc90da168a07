// "/estado.php" de 10.000 dispositivos e 20.000 enlaces: JSON para as duas tabelas.
#include <QCoreApplication>
#include <QJsonDocument>

#include "ContaSimulada.h"
#include "Medida.h"
#include "ModeloDemo.h"
#include "nucleo/LeituraEstado.h"
#include "nucleo/RegrasResposta.h"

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
    bool direto = true;
    const double ms = kr::medianaMs(curto ? 3 : 30, [&]() {
        kr::TabelasEstado t;
        direto = kr::lerEstadosDoCorpo(corpo, t) && direto;
        std::swap(anterior, t);
    });
    // Para comparar: o caminho comum, pela árvore do QJsonDocument.
    const double msComum = kr::medianaMs(curto ? 3 : 30, [&]() {
        kr::TabelasEstado t = kr::lerEstados(kr::objetoDoCorpo(corpo));
        std::swap(anterior, t);
    });
    const int nos = int(anterior.porNo.size());
    const int enlaces = int(anterior.porEnlace.size());
    std::printf("resposta de %.2f MB: %d dispositivos, %d enlaces%s\n", corpo.size() / 1e6, nos, enlaces,
                direto ? "" : " (LEITOR DIRETO RECUSOU O CORPO)");
    std::printf("  pelo caminho comum (QJsonDocument + lerEstados): %.2f ms\n", msComum);
    kr::relatar("/estado.php: bytes -> tabelas (mediana)", ms, 16, "ms");
    return 0;
}
