// O colar do mapa sobre o modelo: "/app/objeto_salvar.php" (sempre um objeto
// novo) e "/app/dispositivo_duplicar.php" (o clone do cadastro).
#include "RotasColar.h"

#include <QJsonObject>
#include <QRegularExpression>

#include "ContaSimulada.h"
#include "ModeloDemo.h"
#include "RotasDados.h"
#include "ServidorSimulado.h"

namespace kr {

namespace {

// Accepts only a JSON number with a whole value that fits an int: 3.0 passes, while 2.5, the
// string "3" and a missing key fail. On failure *saida stays untouched.
bool inteiro(const QJsonObject& corpo, const char* chave, int* saida)
{
    const QJsonValue v = corpo.value(QLatin1String(chave));
    // toInt() gives 0 for a fraction or an out-of-range number, so 2.5 is compared with 0 and
    // rejected instead of being cut to 2.
    if (!v.isDouble() || v.toDouble() != double(v.toInt()))
        return false;
    *saida = v.toInt();
    return true;
}

} // namespace

// Drops one trailing " (n)" from the name, then takes the first free number from 2 up. With "Sala
// (2)" and "Sala (3)" taken, cloning "Sala (2)" gives "Sala (4)", not "Sala (2) (2)". Gaps are
// reused, and the match is exact, including case.
QString nomeDoClone(const QString& original, const QList<QString>& existentes)
{
    static const QRegularExpression sufixo(QStringLiteral("\\s\\(\\d+\\)$"));
    QString base = original;
    base.remove(sufixo);
    for (int n = 2;; ++n) {
        const QString nome = QStringLiteral("%1 (%2)").arg(base).arg(n);
        if (!existentes.contains(nome))
            return nome;
    }
}

void registrarRotasColar(ServidorSimulado& srv, ModeloDemo& modelo)
{
    using Contexto = ServidorSimulado::Contexto;
    // The handlers run after this function returns and hold this pointer, so the model must
    // outlive them.
    ModeloDemo* m = &modelo;

    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/objeto_salvar.php"), true, QStringLiteral("mapa"),
                   QStringLiteral("editar"), [m](const Contexto& c) {
                       QJsonObject corpo = c.requisicao.json();
                       int x = 0, y = 0;
                       // x and y serve only as a check here; the model receives the body itself.
                       if (!inteiro(corpo, "x", &x) || !inteiro(corpo, "y", &y))
                           return RespostaSimulada::erro(400, QStringLiteral("Informe a posição do objeto."));
                       // Colar sempre cria: um código no corpo não edita outro objeto.
                       corpo.remove(QStringLiteral("codigo"));
                       return respostaDoModelo(m->salvarObjeto(corpo, *c.conta));
                   }});

    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/app/dispositivo_duplicar.php"), true, QStringLiteral("dispositivos"),
         QStringLiteral("criar"), [m](const Contexto& c) {
             const QJsonObject corpo = c.requisicao.json();
             int codigo = 0, x = 0, y = 0, rede = 0;
             if (!inteiro(corpo, "codigo", &codigo) || !inteiro(corpo, "x", &x) || !inteiro(corpo, "y", &y)
                 || !inteiro(corpo, "rede", &rede))
                 return RespostaSimulada::erro(400, QStringLiteral("Informe o dispositivo, a posição e a rede."));
             QList<ModeloDemo::Dispositivo>& lista = m->dispositivos();
             const ModeloDemo::Dispositivo* original = nullptr;
             QList<QString> nomes;
             // No early exit on a match: nomeDoClone needs the names of the whole list.
             for (const ModeloDemo::Dispositivo& d : lista) {
                 nomes << d.nome;
                 if (d.codigo == codigo)
                     original = &d;
             }
             if (!original)
                 return RespostaSimulada::erro(404, QStringLiteral("Dispositivo não encontrado."));
             // original points into lista, and append may move the elements, so everything read
             // through it must come before the append. Fields not reassigned below keep the
             // original's values.
             ModeloDemo::Dispositivo clone = *original;
             clone.codigo = m->reservarCodigo();
             clone.nome = nomeDoClone(original->nome, nomes);
             clone.x = x;
             clone.y = y;
             clone.temPosicao = true;
             clone.rede = rede;
             // The clone belongs to the requesting account, not to the original's owner, and
             // starts unprotected even if the original was protected.
             clone.dono = c.conta->codigo;
             clone.protegido = false;
             lista.append(clone);
             return RespostaSimulada::ok(
                 {{QStringLiteral("dispositivo"),
                   QJsonObject{{QStringLiteral("codigo"), clone.codigo}, {QStringLiteral("nome"), clone.nome}}}});
         }});
}

} // namespace kr
