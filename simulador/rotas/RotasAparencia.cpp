/*
 * Registers the POST routes that change how map nodes, links and networks look or connect, with
 * the demonstration model doing the actual saving. Some routes leave the permission pair empty and
 * decide inside the handler, because owning a node can stand in for the map permission; the others
 * rely on the pair alone. Model results go back through respostaDoModelo.
 */
#include "RotasAparencia.h"

#include "ContaSimulada.h"
#include "ModeloDemo.h"
#include "RotasDados.h"
#include "ServidorSimulado.h"

namespace kr {

namespace {

using Contexto = ServidorSimulado::Contexto;

bool editaMapa(const ContaSimulada& conta)
{
    return conta.pode(QStringLiteral("mapa"), QStringLiteral("editar"));
}

// Accepts 12 and "12" alike; a missing key or unreadable text gives 0.
int numeroDe(const QJsonObject& corpo, const char* chave)
{
    const QJsonValue v = corpo.value(QLatin1String(chave));
    return v.isString() ? v.toString().toInt() : v.toInt();
}

// Builds the node key the model uses: code 7 with type "OBJETO" gives "o7", and with another type
// or none gives "7", so equal numbers do not collide.
QString chaveDaPonta(const QJsonObject& corpo, const char* codigo, const char* tipo)
{
    const int n = numeroDe(corpo, codigo);
    return corpo.value(QLatin1String(tipo)).toString() == QLatin1String("OBJETO") ? QStringLiteral("o%1").arg(n)
                                                                                  : QString::number(n);
}

RespostaSimulada semDireito()
{
    return RespostaSimulada::erro(403, QStringLiteral("Sem permissão para alterar este item do mapa."));
}

} // namespace

void registrarRotasAparencia(ServidorSimulado& srv, ModeloDemo& modelo)
{
    // The handlers keep this pointer after the function returns, so modelo must outlive the
    // routes.
    ModeloDemo* m = &modelo;
    const QString post = QStringLiteral("POST");

    // "/objeto_salvar.php" (formulário e aparência) fica em RotasDispositivosObjetos.cpp.
    srv.registrar({post, QStringLiteral("/dispositivo_aparencia_salvar.php"), true, {}, {}, [m](const Contexto& c) {
                       const QJsonObject corpo = c.requisicao.json();
                       // A device key is the bare number, without the "o" prefix.
                       if (!editaMapa(*c.conta) && !m->ehDonoDoNo(QString::number(numeroDe(corpo, "codigo")), *c.conta))
                           return semDireito();
                       return respostaDoModelo(m->salvarAparenciaDispositivo(corpo));
                   }});
    srv.registrar({post, QStringLiteral("/enlace_aparencia_salvar.php"), true, {}, {}, [m](const Contexto& c) {
                       const QJsonObject corpo = c.requisicao.json();
                       // The ends come from the model, looked up by link code, and owning either
                       // one is enough.
                       const auto [origem, destino] = m->pontasDoEnlace(numeroDe(corpo, "codigo"));
                       if (!editaMapa(*c.conta) && !m->ehDonoDoNo(origem, *c.conta)
                           && !m->ehDonoDoNo(destino, *c.conta))
                           return semDireito();
                       return respostaDoModelo(m->salvarAparenciaEnlace(corpo));
                   }});
    srv.registrar({post, QStringLiteral("/enlace_salvar.php"), true, {}, {}, [m](const Contexto& c) {
                       const QJsonObject corpo = c.requisicao.json();
                       if (!editaMapa(*c.conta)
                           && !m->ehDonoDoNo(chaveDaPonta(corpo, "origem", "origem_tipo"), *c.conta)
                           && !m->ehDonoDoNo(chaveDaPonta(corpo, "destino", "destino_tipo"), *c.conta))
                           return semDireito();
                       return respostaDoModelo(m->salvarEnlace(corpo));
                   }});
    // No ownership exception here: the permission pair is the whole rule.
    srv.registrar({post, QStringLiteral("/enlace_religar.php"), true, QStringLiteral("mapa"), QStringLiteral("editar"),
                   [m](const Contexto& c) { return respostaDoModelo(m->religarEnlace(c.requisicao.json())); }});
    srv.registrar({post, QStringLiteral("/app/rede_aparencia_salvar.php"), true, QStringLiteral("redes"),
                   QStringLiteral("editar"),
                   [m](const Contexto& c) { return respostaDoModelo(m->salvarAparenciaRede(c.requisicao.json())); }});
}

} // namespace kr
