// Exclusões de dispositivos e objetos e a prévia da perda, sobre o modelo.
#include "RotasExclusao.h"

#include "ContaSimulada.h"
#include "ModeloDemo.h"
#include "RotasDados.h"
#include "ServidorSimulado.h"

namespace kr {

void registrarRotasExclusao(ServidorSimulado& srv, ModeloDemo& modelo)
{
    using Contexto = ServidorSimulado::Contexto;
    ModeloDemo* m = &modelo;
    const QString dispositivos = QStringLiteral("dispositivos");

    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/dispositivo_perda.php"), true, dispositivos,
                   QStringLiteral("ver"), [m](const Contexto& c) {
                       bool ok = false;
                       const int codigo = c.requisicao.consulta.queryItemValue(QStringLiteral("codigo")).toInt(&ok);
                       if (!ok)
                           return RespostaSimulada::erro(400, QStringLiteral("Informe o dispositivo."));
                       return respostaDoModelo(m->perdaDispositivo(codigo));
                   }});
    // Os direitos ficam com o modelo: o do dispositivo e o do dono do objeto.
    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/app/dispositivo_excluir.php"), true, {}, {}, [m](const Contexto& c) {
             return respostaDoModelo(m->excluirDispositivo(c.requisicao.json(), *c.conta));
         }});
    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/app/objeto_excluir.php"), true, {}, {}, [m](const Contexto& c) {
             return respostaDoModelo(m->excluirObjeto(c.requisicao.json(), *c.conta));
         }});
}

} // namespace kr
