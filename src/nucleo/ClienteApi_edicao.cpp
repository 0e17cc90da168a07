// Edições do mapa: cada uma posta um corpo JSON no seu endereço da raiz e, no
// sucesso, avisa por gravou (e, em três delas, por um sinal próprio).
#include "ClienteApi.h"

#include "LeituraJson.h"
#include "LeituraMapa.h"

namespace kr {

namespace {

// The node type as the server expects it, shared by moving a node and relinking so that both send
// the same words.
QString tipoDoNo(bool objeto)
{
    return objeto ? QStringLiteral("OBJETO") : QStringLiteral("DISPOSITIVO");
}

} // namespace

// oQue names the action in a failure, as in "salvar o objeto: ...", and oQueOk is the name given
// to gravou on success. The success signal sits inside the guarded callback, so it is not emitted
// once retorno.contexto is gone, while gravou(false) still is.
void ClienteApi::salvarComRetorno(const QString& caminho, const QJsonObject& corpo, const QString& oQue,
                                  const QString& oQueOk, const RetornoApi& retorno)
{
    requisitar(
        QStringLiteral("POST"), caminho, corpo,
        [this, oQueOk, aoOk = retorno.aoOk](const QJsonObject&) {
            Q_EMIT gravou(true, oQueOk, QString());
            if (aoOk)
                aoOk();
        },
        oQue, retorno.contexto, retorno.aoErro);
}

// Success is announced as "mover" and failure as "mover o nó", so a listener that compares the
// text has to know both. aoErro lets the caller put the node back where it was.
void ClienteApi::salvarPosicao(int codigo, bool objeto, int x, int y, const QObject* contexto, const AoErro& aoErro)
{
    const QJsonObject corpo{
        {QStringLiteral("tipo"), tipoDoNo(objeto)},
        {QStringLiteral("codigo"), codigo},
        {QStringLiteral("x"), x},
        {QStringLiteral("y"), y},
    };
    requisitar(
        QStringLiteral("POST"), QStringLiteral("/posicao_salvar.php"), corpo,
        [this](const QJsonObject&) { Q_EMIT gravou(true, tr("mover"), QString()); }, tr("mover o nó"), contexto,
        aoErro);
}

// Uses the same address as salvarPosicao; only the type "REDE" tells the server that the code
// belongs to a network.
void ClienteApi::salvarPosicaoRede(int codigo, int x, int y, const QObject* contexto, const AoErro& aoErro)
{
    const QJsonObject corpo{
        {QStringLiteral("tipo"), QStringLiteral("REDE")},
        {QStringLiteral("codigo"), codigo},
        {QStringLiteral("x"), x},
        {QStringLiteral("y"), y},
    };
    requisitar(
        QStringLiteral("POST"), QStringLiteral("/posicao_salvar.php"), corpo,
        [this](const QJsonObject&) { Q_EMIT gravou(true, tr("mover a rede"), QString()); }, tr("mover a rede"),
        contexto, aoErro);
}

// The body goes out as the caller built it, with no check here; the same holds for the other save
// methods that take a corpo.
void ClienteApi::salvarDispositivo(const QJsonObject& corpo, const RetornoApi& retorno)
{
    salvarComRetorno(QStringLiteral("/dispositivo_salvar.php"), corpo, tr("salvar o dispositivo"), tr("dispositivo"),
                     retorno);
}

void ClienteApi::salvarObjeto(const QJsonObject& corpo, const RetornoApi& retorno)
{
    salvarComRetorno(QStringLiteral("/objeto_salvar.php"), corpo, tr("salvar o objeto"), tr("objeto"), retorno);
}

void ClienteApi::salvarEnlace(const QJsonObject& corpo, const RetornoApi& retorno)
{
    salvarComRetorno(QStringLiteral("/enlace_salvar.php"), corpo, tr("salvar o enlace"), tr("enlace"), retorno);
}

void ClienteApi::salvarAparenciaDispositivo(const QJsonObject& corpo, const RetornoApi& retorno)
{
    salvarComRetorno(QStringLiteral("/dispositivo_aparencia_salvar.php"), corpo, tr("salvar a aparência"),
                     tr("salvar a aparência"), retorno);
}

// Shares its failure name with salvarEnlace, so a gravou(false) does not tell the two apart. On
// success they differ: "enlace" there, "salvar o enlace" here.
void ClienteApi::salvarAparenciaEnlace(const QJsonObject& corpo, const RetornoApi& retorno)
{
    salvarComRetorno(QStringLiteral("/enlace_aparencia_salvar.php"), corpo, tr("salvar o enlace"),
                     tr("salvar o enlace"), retorno);
}

// qual is sent as received and picks the end of the link to change; objeto and novo describe the
// node it will be tied to.
void ClienteApi::religarEnlace(int codigo, const QString& qual, bool objeto, int novo, const RetornoApi& retorno)
{
    const QJsonObject corpo{
        {QStringLiteral("codigo"), codigo},
        {QStringLiteral("qual"), qual},
        {QStringLiteral("novo_tipo"), tipoDoNo(objeto)},
        {QStringLiteral("novo"), novo},
    };
    requisitar(
        QStringLiteral("POST"), QStringLiteral("/enlace_religar.php"), corpo,
        [this, codigo, aoOk = retorno.aoOk](const QJsonObject& r) {
            // The count comes inside "enlace", not at the top of the reply as in excluirEnlace. If
            // the member is missing, toObject() gives an empty object and lerInteiro receives an
            // undefined value.
            const QJsonObject enlace = r.value(QLatin1String("enlace")).toObject();
            // The specific signal goes first, then gravou, then the caller's aoOk, so listeners
            // have already reacted when the caller continues.
            Q_EMIT enlaceReligado(codigo, lerInteiro(enlace.value(QLatin1String("amostras_preservadas"))));
            Q_EMIT gravou(true, tr("religar o enlace"), QString());
            if (aoOk)
                aoOk();
        },
        tr("religar o enlace"), retorno.contexto, retorno.aoErro);
}

// Takes the number of deleted samples from the reply and passes it on by enlaceExcluido, before
// gravou and aoOk.
void ClienteApi::excluirEnlace(int codigo, const RetornoApi& retorno)
{
    const QJsonObject corpo{{QStringLiteral("codigo"), codigo}};
    requisitar(
        QStringLiteral("POST"), QStringLiteral("/enlace_excluir.php"), corpo,
        [this, codigo, aoOk = retorno.aoOk](const QJsonObject& r) {
            Q_EMIT enlaceExcluido(codigo, lerInteiro(r.value(QLatin1String("amostras_apagadas"))));
            Q_EMIT gravou(true, tr("excluir o enlace"), QString());
            if (aoOk)
                aoOk();
        },
        tr("excluir o enlace"), retorno.contexto, retorno.aoErro);
}

// The only edit here that changes the client's own state. There is no success callback: the result
// arrives by prefsMapaSalvas. If contexto is gone when the reply comes, m_prefsMapa stays as it
// was, even though the server accepted the change.
void ClienteApi::salvarPrefsMapa(const QJsonObject& corpo, const QObject* contexto,
                                 std::function<void(const QString&)> aoErro)
{
    requisitar(
        QStringLiteral("POST"), QStringLiteral("/prefs_mapa_salvar.php"), corpo,
        [this](const QJsonObject& r) {
            // Sempre aplica: uma resposta sem "prefs" volta tudo ao padrão.
            m_prefsMapa = lerPrefsMapa(r.value(QLatin1String("prefs")).toObject());
            // Emitted after the assignment, so a slot that calls prefsMapa() finds the same values
            // it received.
            Q_EMIT prefsMapaSalvas(m_prefsMapa);
            Q_EMIT gravou(true, tr("salvar a aparência do mapa"), QString());
        },
        tr("salvar a aparência do mapa"), contexto, aoErro);
}

} // namespace kr
