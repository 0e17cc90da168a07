/*
 * Simulates an AI watchdog over the demo devices: it serves a panel, takes decisions on interval
 * proposals, and lists and saves policies. The constructor fills the public state once through
 * montarDemo; the request methods then read and change that state in memory. Device names and
 * intervals are looked up in the ModeloDemo at each call instead of being copied here, and
 * approving a proposal changes the device and adds a diary entry. Two constant tables of
 * conditions and actions feed both the catalogues sent out and the checks on a saved policy, so
 * what is offered and what is accepted stay in step.
 */
#include "ModeloVigia.h"

#include <QDateTime>

#include "ContaSimulada.h"
#include "ModeloDemo.h"

namespace kr {

namespace {

// min and max are inclusive bounds that gravarPolitica enforces on limiar; padrao is only a
// suggestion passed on in the catalogue.
struct CondicaoDemo {
    const char* chave;
    const char* rotulo;
    int min, max, padrao; // padrao < 0: o catálogo não traz
    const char* unidade;
};

// The keys are what a policy stores in condicao, so renaming one leaves existing policies without
// their label and unit. Every min is above 0, so a missing limiar, which reads as 0, is refused
// for each condition.
const CondicaoDemo condicoesDemo[] = {
    {"cpu_alta", "CPU acima de", 50, 100, 90, "%"},
    {"memoria_alta", "Memória acima de", 50, 100, 85, "%"},
    {"fora_do_ar", "Fora do ar há mais de", 1, 1440, 10, "min"},
    {"latencia_alta", "Latência acima de", 5, 2000, -1, "ms"},
};

// The parametro flag is only passed on by catalogos; the argument itself is stored in each
// Politica.
struct AcaoDemo {
    const char* chave;
    const char* rotulo;
    bool parametro;
};

const AcaoDemo acoesDemo[] = {
    {"avisar", "Avisar a equipe", false},
    {"ping", "Testar com ping", true},
    {"coletar", "Forçar uma coleta", false},
    {"reiniciar", "Reiniciar o equipamento", false},
};

// Exact, case-sensitive search. The pointer refers to a constant array, so it stays valid for the
// whole run; nullptr means an unknown key, and callers must test for it.
const CondicaoDemo* condicao(const QString& chave)
{
    for (const CondicaoDemo& c : condicoesDemo)
        if (chave == QLatin1String(c.chave))
            return &c;
    return nullptr;
}

// An empty key matches nothing either, which is how gravarPolitica turns a missing acao into an
// error.
const AcaoDemo* acao(const QString& chave)
{
    for (const AcaoDemo& a : acoesDemo)
        if (chave == QLatin1String(a.chave))
            return &a;
    return nullptr;
}

// Local time to the minute, in the same layout as the fixed demo texts, so that old and new diary
// entries read alike.
QString agora()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace

// demo is kept as a reference, so it must outlive this object. Its devices must already be loaded
// too, because montarDemo looks up their names right away.
ModeloVigia::ModeloVigia(ModeloDemo& demo, QObject* pai)
    : QObject(pai)
    , m_demo(demo)
{
    setObjectName(QStringLiteral("modeloVigia"));
    montarDemo();
}

bool ModeloVigia::administrador(const ContaSimulada& conta)
{
    return conta.permissao == QLatin1String("ADMINISTRADOR");
}

// An empty result means that no device has this code; gravarPolitica uses that as its existence
// test.
QString ModeloVigia::nome(int dispositivo) const
{
    for (const ModeloDemo::Dispositivo& d : m_demo.dispositivos())
        if (d.codigo == dispositivo)
            return d.nome;
    return {};
}

// 0 stands for an unknown device, so the panel would show "0" for a proposal whose device is gone.
int ModeloVigia::intervaloAtual(int dispositivo) const
{
    for (const ModeloDemo::Dispositivo& d : m_demo.dispositivos())
        if (d.codigo == dispositivo)
            return d.intervalo_seg;
    return 0;
}

void ModeloVigia::montarDemo()
{
    configuracoes = {{QStringLiteral("ativo"), true},
                     {QStringLiteral("intervalo_min"), 5},
                     {QStringLiteral("pode_agir"), true},
                     {QStringLiteral("pode_reiniciar"), false}};
    relatorio = {{QStringLiteral("periodo_em"), QStringLiteral("15/12/2026")},
                 {QStringLiteral("texto"),
                  QStringLiteral("Dia tranquilo: 3 quedas curtas no Bairro Norte, todas voltaram sozinhas em menos de "
                                 "5 minutos. O link da Filial passou de 80% entre 19h e 22h.")},
                 {QStringLiteral("gerado_em"), QStringLiteral("16/12/2026 06:00")}};
    abertos = {
        QJsonObject{{QStringLiteral("nome_dispositivo"), nome(3)},
                    {QStringLiteral("tipo_rotulo"), QStringLiteral("CPU alta")},
                    {QStringLiteral("severidade_rotulo"), QStringLiteral("Alta")},
                    {QStringLiteral("diagnostico"),
                     QStringLiteral("A CPU está acima de 90% há 20 minutos; o processo de firewall domina.")},
                    {QStringLiteral("aberto_em"), QStringLiteral("16/12/2026 05:12")}},
        QJsonObject{
            {QStringLiteral("nome_dispositivo"), nome(14)},
            {QStringLiteral("tipo_rotulo"), QStringLiteral("Perda de pacotes")},
            {QStringLiteral("severidade_rotulo"), QStringLiteral("Média")},
            {QStringLiteral("diagnostico"), QStringLiteral("4% de perda no rádio para a torre; chuva na região.")},
            {QStringLiteral("aberto_em"), QStringLiteral("16/12/2026 04:40")}},
    };
    diario = {QJsonObject{{QStringLiteral("nome_dispositivo"), nome(5)},
                          {QStringLiteral("acao"), QStringLiteral("Forçar uma coleta")},
                          {QStringLiteral("resultado"), QStringLiteral("OK")},
                          {QStringLiteral("condicao"), QStringLiteral("Fora do ar há mais de 10 min")},
                          {QStringLiteral("detalhe"), QStringLiteral("voltou a responder na segunda coleta")},
                          {QStringLiteral("criada_em"), QStringLiteral("16/12/2026 03:02")}},
              QJsonObject{{QStringLiteral("nome_dispositivo"), nome(9)},
                          {QStringLiteral("acao"), QStringLiteral("Avisar a equipe")},
                          {QStringLiteral("resultado"), QStringLiteral("Enviado")},
                          {QStringLiteral("condicao"), QStringLiteral("CPU acima de 90%")},
                          {QStringLiteral("detalhe"), QString()},
                          {QStringLiteral("criada_em"), QStringLiteral("15/12/2026 22:47")}}};
    // Positional fields: codigo, dispositivo, proposto in seconds. The second entry asks for 300 s
    // on device 7, the 5 minutes named in its text.
    propostas = {
        {17, 3, 30,
         QStringLiteral("A CPU oscila rápido: coletar a cada 30 s mostra os picos que hoje passam despercebidos.")},
        {18, 7, 300, QStringLiteral("Equipamento estável há 30 dias; coletar a cada 5 minutos alivia o servidor.")}};
    // Braced lists are evaluated from left to right, so these policies get codes 1 and 2 and the
    // first one created later gets 3. Device 0 in the first entry means all monitored devices.
    politicas = {{m_proximaPolitica++, 0, QStringLiteral("fora_do_ar"), QStringLiteral("coletar"), QString(), 10, true},
                 {m_proximaPolitica++, 3, QStringLiteral("cpu_alta"), QStringLiteral("ping"),
                  QStringLiteral("10.1.0.1"), 95, false}};
}

QJsonObject ModeloVigia::painelJson() const
{
    QJsonArray listaPropostas;
    // Name and current interval are resolved on each request, so they follow changes to the
    // device. Both intervals leave as text: a proposto of 30 becomes "30".
    for (const Proposta& p : propostas)
        listaPropostas.append(QJsonObject{{QStringLiteral("codigo"), p.codigo},
                                          {QStringLiteral("nome_dispositivo"), nome(p.dispositivo)},
                                          {QStringLiteral("atual"), QString::number(intervaloAtual(p.dispositivo))},
                                          {QStringLiteral("proposto"), QString::number(p.proposto)},
                                          {QStringLiteral("justificativa"), p.justificativa}});
    QJsonObject o{{QStringLiteral("relatorio"), relatorio},
                  {QStringLiteral("abertos"), abertos},
                  {QStringLiteral("propostas"), listaPropostas},
                  {QStringLiteral("diario"), diario}};
    // The key is left out altogether when there is no watchdog; a watchdog that is merely switched
    // off still sends it, with "ativo" false.
    if (!configuracoes.isEmpty())
        o.insert(QStringLiteral("configuracoes"), configuracoes);
    return o;
}

// A proposal can be decided once: either decision removes it from the list, so repeating the
// request ends in the 409 below. Only an approval touches the device and the diary; a refusal
// leaves no trace.
RespostaSimulada ModeloVigia::decidirProposta(const QJsonObject& corpo, const ContaSimulada& conta)
{
    const int codigo = corpo.value(QStringLiteral("codigo")).toInt();
    const QString decisao = corpo.value(QStringLiteral("decisao")).toString();
    // Checked before the search, so that a misspelt decision does not use up the proposal.
    if (decisao != QLatin1String("aprovar") && decisao != QLatin1String("recusar"))
        return RespostaSimulada::erro(400, QStringLiteral("Decisão desconhecida."));
    for (qsizetype i = 0; i < propostas.size(); ++i) {
        // Must be a copy: removeAt destroys the element, and p is still needed for the device, the
        // interval and the diary text.
        const Proposta p = propostas.at(i);
        if (p.codigo != codigo)
            continue;
        propostas.removeAt(i);
        if (decisao == QLatin1String("aprovar")) {
            // Read before the loop below overwrites it; afterwards the diary would show the new
            // value on both sides of "de ... para ...".
            const int antes = intervaloAtual(p.dispositivo);
            // d has to be a non-const reference, otherwise only a copy would receive the new
            // interval.
            for (ModeloDemo::Dispositivo& d : m_demo.dispositivos())
                if (d.codigo == p.dispositivo)
                    d.intervalo_seg = p.proposto;
            // Prepended because diario is kept newest first.
            diario.prepend(
                QJsonObject{{QStringLiteral("nome_dispositivo"), nome(p.dispositivo)},
                            {QStringLiteral("acao"), QStringLiteral("Intervalo de coleta ajustado")},
                            {QStringLiteral("resultado"), QStringLiteral("OK")},
                            {QStringLiteral("condicao"), QStringLiteral("Proposta aprovada por %1").arg(conta.nome)},
                            {QStringLiteral("detalhe"), QStringLiteral("de %1 s para %2 s").arg(antes).arg(p.proposto)},
                            {QStringLiteral("criada_em"), agora()}});
        }
        return RespostaSimulada::ok();
    }
    return RespostaSimulada::erro(409, QStringLiteral("Esta proposta já foi decidida ou não existe mais."));
}

QJsonObject ModeloVigia::catalogos() const
{
    QJsonArray dispositivos, condicoes, acoes;
    // Unmonitored devices are not offered for new policies.
    for (const ModeloDemo::Dispositivo& d : m_demo.dispositivos())
        if (d.monitorado)
            dispositivos.append(QJsonObject{{QStringLiteral("codigo"), d.codigo}, {QStringLiteral("nome"), d.nome}});
    for (const CondicaoDemo& c : condicoesDemo) {
        QJsonObject o{{QStringLiteral("chave"), QString::fromUtf8(c.chave)},
                      {QStringLiteral("rotulo"), QString::fromUtf8(c.rotulo)},
                      {QStringLiteral("min"), c.min},
                      {QStringLiteral("max"), c.max},
                      {QStringLiteral("unidade"), QString::fromUtf8(c.unidade)}};
        // A negative padrao means no default, so the key is omitted: latencia_alta carries -1 and
        // goes out with only its range, 5 to 2000.
        if (c.padrao >= 0)
            o.insert(QStringLiteral("padrao"), c.padrao);
        condicoes.append(o);
    }
    for (const AcaoDemo& a : acoesDemo)
        acoes.append(QJsonObject{{QStringLiteral("chave"), QString::fromUtf8(a.chave)},
                                 {QStringLiteral("rotulo"), QString::fromUtf8(a.rotulo)},
                                 {QStringLiteral("parametro"), a.parametro}});
    return {{QStringLiteral("dispositivos"), dispositivos},
            {QStringLiteral("condicoes"), condicoes},
            {QStringLiteral("acoes"), acoes}};
}

QJsonObject ModeloVigia::politicasJson() const
{
    QJsonArray lista;
    // The policy list is public, so an entry may hold a key absent from the tables. In that case
    // the raw key serves as its own label and the unit stays empty, instead of a null pointer
    // being read.
    for (const Politica& p : politicas) {
        const CondicaoDemo* c = condicao(p.condicao);
        const AcaoDemo* a = acao(p.acao);
        lista.append(QJsonObject{
            {QStringLiteral("codigo"), p.codigo},
            {QStringLiteral("dispositivo"), p.dispositivo ? QJsonValue(p.dispositivo) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("nome_dispositivo"),
             p.dispositivo ? nome(p.dispositivo) : QStringLiteral("Todos os monitorados")},
            {QStringLiteral("condicao"), p.condicao},
            {QStringLiteral("condicao_rotulo"), c ? QString::fromUtf8(c->rotulo) : p.condicao},
            {QStringLiteral("limiar"), p.limiar},
            {QStringLiteral("unidade"), c ? QString::fromUtf8(c->unidade) : QString()},
            {QStringLiteral("acao"), p.acao},
            {QStringLiteral("acao_rotulo"), a ? QString::fromUtf8(a->rotulo) : p.acao},
            {QStringLiteral("parametro"), p.parametro},
            {QStringLiteral("ativo"), p.ativo}});
    }
    return {{QStringLiteral("politicas"), lista}, {QStringLiteral("catalogos"), catalogos()}};
}

// One entry point for three operations: excluir equal to 1 deletes, codigo 0 creates, and another
// codigo replaces. Nothing is stored until the whole policy has passed the checks.
RespostaSimulada ModeloVigia::gravarPolitica(const QJsonObject& corpo)
{
    const int codigo = corpo.value(QStringLiteral("codigo")).toInt();
    // Deletion comes before validation because such a request needs only codigo; the other fields
    // would fail the checks below.
    if (corpo.value(QStringLiteral("excluir")).toInt() == 1) {
        for (qsizetype i = 0; i < politicas.size(); ++i)
            if (politicas.at(i).codigo == codigo) {
                politicas.removeAt(i);
                return RespostaSimulada::ok();
            }
        return RespostaSimulada::erro(404, QStringLiteral("Política não encontrada."));
    }
    Politica p;
    p.codigo = codigo;
    p.condicao = corpo.value(QStringLiteral("condicao")).toString();
    p.acao = corpo.value(QStringLiteral("acao")).toString();
    p.parametro = corpo.value(QStringLiteral("parametro")).toString().trimmed();
    p.limiar = corpo.value(QStringLiteral("limiar")).toInt();
    p.ativo = corpo.value(QStringLiteral("ativo")).toInt() == 1;
    // The device is read as text so that an empty value, meaning all monitored devices, can be
    // told from a wrong code. Both may convert to 0, but only the non-empty text is checked
    // further down.
    const QString dispositivo = corpo.value(QStringLiteral("dispositivo")).toString();
    p.dispositivo = dispositivo.toInt();
    // Errors are gathered rather than returned one by one, so a single reply lists them all. For
    // cpu_alta a limiar of 40 gives "de 50 a 100 %", while 50 and 100 themselves pass.
    QStringList erros;
    const CondicaoDemo* c = condicao(p.condicao);
    if (!c)
        erros << QStringLiteral("Condição desconhecida.");
    else if (p.limiar < c->min || p.limiar > c->max)
        erros << QStringLiteral("Limiar fora da faixa (de %1 a %2 %3).")
                     .arg(c->min)
                     .arg(c->max)
                     .arg(QString::fromUtf8(c->unidade));
    if (!acao(p.acao))
        erros << QStringLiteral("Ação desconhecida.");
    if (!dispositivo.isEmpty() && nome(p.dispositivo).isEmpty())
        erros << QStringLiteral("Dispositivo desconhecido.");
    if (!erros.isEmpty())
        return RespostaSimulada::json(
            400, {{QStringLiteral("ok"), false}, {QStringLiteral("erros"), QJsonArray::fromStringList(erros)}});
    // The counter only grows, so the code of a deleted policy is not handed out again.
    if (codigo == 0) {
        p.codigo = m_proximaPolitica++;
        politicas.append(p);
        return RespostaSimulada::ok({{QStringLiteral("codigo"), p.codigo}});
    }
    // Replaced in place, which keeps the policy's position in the list. The whole record is
    // overwritten, so a field missing from the request falls back to its empty value instead of
    // keeping the old one.
    for (Politica& existente : politicas)
        if (existente.codigo == codigo) {
            existente = p;
            return RespostaSimulada::ok({{QStringLiteral("codigo"), p.codigo}});
        }
    return RespostaSimulada::erro(404, QStringLiteral("Política não encontrada."));
}

} // namespace kr
