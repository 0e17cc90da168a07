#include "ModeloVigia.h"

#include <QDateTime>

#include "ContaSimulada.h"
#include "ModeloDemo.h"

namespace kr {

namespace {

QString s(const char* texto)
{
    return QString::fromUtf8(texto);
}

struct CondicaoDemo {
    const char* chave;
    const char* rotulo;
    int min, max, padrao; // padrao < 0: o catálogo não traz
    const char* unidade;
};

const CondicaoDemo condicoesDemo[] = {
    {"cpu_alta", "CPU acima de", 50, 100, 90, "%"},
    {"memoria_alta", "Memória acima de", 50, 100, 85, "%"},
    {"fora_do_ar", "Fora do ar há mais de", 1, 1440, 10, "min"},
    {"latencia_alta", "Latência acima de", 5, 2000, -1, "ms"},
};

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

const CondicaoDemo* condicao(const QString& chave)
{
    for (const CondicaoDemo& c : condicoesDemo)
        if (chave == QLatin1String(c.chave))
            return &c;
    return nullptr;
}

const AcaoDemo* acao(const QString& chave)
{
    for (const AcaoDemo& a : acoesDemo)
        if (chave == QLatin1String(a.chave))
            return &a;
    return nullptr;
}

QString agora()
{
    return QDateTime::currentDateTime().toString(s("dd/MM/yyyy HH:mm"));
}

} // namespace

ModeloVigia::ModeloVigia(ModeloDemo& demo, QObject* pai)
    : QObject(pai)
    , m_demo(demo)
{
    setObjectName(s("modeloVigia"));
    montarDemo();
}

bool ModeloVigia::administrador(const ContaSimulada& conta)
{
    return conta.permissao == QLatin1String("ADMINISTRADOR");
}

QString ModeloVigia::nome(int dispositivo) const
{
    for (const ModeloDemo::Dispositivo& d : m_demo.dispositivos())
        if (d.codigo == dispositivo)
            return d.nome;
    return {};
}

int ModeloVigia::intervaloAtual(int dispositivo) const
{
    for (const ModeloDemo::Dispositivo& d : m_demo.dispositivos())
        if (d.codigo == dispositivo)
            return d.intervalo_seg;
    return 0;
}

void ModeloVigia::montarDemo()
{
    configuracoes = {{s("ativo"), true}, {s("intervalo_min"), 5}, {s("pode_agir"), true}, {s("pode_reiniciar"), false}};
    relatorio = {{s("periodo_em"), s("15/12/2026")},
                 {s("texto"),
                  s("Dia tranquilo: 3 quedas curtas no Bairro Norte, todas voltaram sozinhas em menos de "
                    "5 minutos. O link da Filial passou de 80% entre 19h e 22h.")},
                 {s("gerado_em"), s("16/12/2026 06:00")}};
    abertos = {
        QJsonObject{{s("nome_dispositivo"), nome(3)},
                    {s("tipo_rotulo"), s("CPU alta")},
                    {s("severidade_rotulo"), s("Alta")},
                    {s("diagnostico"), s("A CPU está acima de 90% há 20 minutos; o processo de firewall domina.")},
                    {s("aberto_em"), s("16/12/2026 05:12")}},
        QJsonObject{{s("nome_dispositivo"), nome(14)},
                    {s("tipo_rotulo"), s("Perda de pacotes")},
                    {s("severidade_rotulo"), s("Média")},
                    {s("diagnostico"), s("4% de perda no rádio para a torre; chuva na região.")},
                    {s("aberto_em"), s("16/12/2026 04:40")}},
    };
    diario = {QJsonObject{{s("nome_dispositivo"), nome(5)},
                          {s("acao"), s("Forçar uma coleta")},
                          {s("resultado"), s("OK")},
                          {s("condicao"), s("Fora do ar há mais de 10 min")},
                          {s("detalhe"), s("voltou a responder na segunda coleta")},
                          {s("criada_em"), s("16/12/2026 03:02")}},
              QJsonObject{{s("nome_dispositivo"), nome(9)},
                          {s("acao"), s("Avisar a equipe")},
                          {s("resultado"), s("Enviado")},
                          {s("condicao"), s("CPU acima de 90%")},
                          {s("detalhe"), QString()},
                          {s("criada_em"), s("15/12/2026 22:47")}}};
    propostas = {
        {17, 3, 30, s("A CPU oscila rápido: coletar a cada 30 s mostra os picos que hoje passam despercebidos.")},
        {18, 7, 300, s("Equipamento estável há 30 dias; coletar a cada 5 minutos alivia o servidor.")}};
    politicas = {{m_proximaPolitica++, 0, s("fora_do_ar"), s("coletar"), QString(), 10, true},
                 {m_proximaPolitica++, 3, s("cpu_alta"), s("ping"), s("10.1.0.1"), 95, false}};
}

QJsonObject ModeloVigia::painelJson() const
{
    QJsonArray listaPropostas;
    for (const Proposta& p : propostas)
        listaPropostas.append(QJsonObject{{s("codigo"), p.codigo},
                                          {s("nome_dispositivo"), nome(p.dispositivo)},
                                          {s("atual"), QString::number(intervaloAtual(p.dispositivo))},
                                          {s("proposto"), QString::number(p.proposto)},
                                          {s("justificativa"), p.justificativa}});
    QJsonObject o{
        {s("relatorio"), relatorio}, {s("abertos"), abertos}, {s("propostas"), listaPropostas}, {s("diario"), diario}};
    if (!configuracoes.isEmpty())
        o.insert(s("configuracoes"), configuracoes);
    return o;
}

RespostaSimulada ModeloVigia::decidirProposta(const QJsonObject& corpo, const ContaSimulada& conta)
{
    const int codigo = corpo.value(s("codigo")).toInt();
    const QString decisao = corpo.value(s("decisao")).toString();
    if (decisao != QLatin1String("aprovar") && decisao != QLatin1String("recusar"))
        return RespostaSimulada::erro(400, s("Decisão desconhecida."));
    for (qsizetype i = 0; i < propostas.size(); ++i) {
        const Proposta p = propostas.at(i);
        if (p.codigo != codigo)
            continue;
        propostas.removeAt(i);
        if (decisao == QLatin1String("aprovar")) {
            const int antes = intervaloAtual(p.dispositivo);
            for (ModeloDemo::Dispositivo& d : m_demo.dispositivos())
                if (d.codigo == p.dispositivo)
                    d.intervalo_seg = p.proposto;
            diario.prepend(QJsonObject{{s("nome_dispositivo"), nome(p.dispositivo)},
                                       {s("acao"), s("Intervalo de coleta ajustado")},
                                       {s("resultado"), s("OK")},
                                       {s("condicao"), QStringLiteral("Proposta aprovada por %1").arg(conta.nome)},
                                       {s("detalhe"), QStringLiteral("de %1 s para %2 s").arg(antes).arg(p.proposto)},
                                       {s("criada_em"), agora()}});
        }
        return RespostaSimulada::ok();
    }
    return RespostaSimulada::erro(409, s("Esta proposta já foi decidida ou não existe mais."));
}

QJsonObject ModeloVigia::catalogos() const
{
    QJsonArray dispositivos, condicoes, acoes;
    for (const ModeloDemo::Dispositivo& d : m_demo.dispositivos())
        if (d.monitorado)
            dispositivos.append(QJsonObject{{s("codigo"), d.codigo}, {s("nome"), d.nome}});
    for (const CondicaoDemo& c : condicoesDemo) {
        QJsonObject o{{s("chave"), s(c.chave)},
                      {s("rotulo"), s(c.rotulo)},
                      {s("min"), c.min},
                      {s("max"), c.max},
                      {s("unidade"), s(c.unidade)}};
        if (c.padrao >= 0)
            o.insert(s("padrao"), c.padrao);
        condicoes.append(o);
    }
    for (const AcaoDemo& a : acoesDemo)
        acoes.append(QJsonObject{{s("chave"), s(a.chave)}, {s("rotulo"), s(a.rotulo)}, {s("parametro"), a.parametro}});
    return {{s("dispositivos"), dispositivos}, {s("condicoes"), condicoes}, {s("acoes"), acoes}};
}

QJsonObject ModeloVigia::politicasJson() const
{
    QJsonArray lista;
    for (const Politica& p : politicas) {
        const CondicaoDemo* c = condicao(p.condicao);
        const AcaoDemo* a = acao(p.acao);
        lista.append(
            QJsonObject{{s("codigo"), p.codigo},
                        {s("dispositivo"), p.dispositivo ? QJsonValue(p.dispositivo) : QJsonValue(QJsonValue::Null)},
                        {s("nome_dispositivo"), p.dispositivo ? nome(p.dispositivo) : s("Todos os monitorados")},
                        {s("condicao"), p.condicao},
                        {s("condicao_rotulo"), c ? s(c->rotulo) : p.condicao},
                        {s("limiar"), p.limiar},
                        {s("unidade"), c ? s(c->unidade) : QString()},
                        {s("acao"), p.acao},
                        {s("acao_rotulo"), a ? s(a->rotulo) : p.acao},
                        {s("parametro"), p.parametro},
                        {s("ativo"), p.ativo}});
    }
    return {{s("politicas"), lista}, {s("catalogos"), catalogos()}};
}

RespostaSimulada ModeloVigia::gravarPolitica(const QJsonObject& corpo)
{
    const int codigo = corpo.value(s("codigo")).toInt();
    if (corpo.value(s("excluir")).toInt() == 1) {
        for (qsizetype i = 0; i < politicas.size(); ++i)
            if (politicas.at(i).codigo == codigo) {
                politicas.removeAt(i);
                return RespostaSimulada::ok();
            }
        return RespostaSimulada::erro(404, s("Política não encontrada."));
    }
    Politica p;
    p.codigo = codigo;
    p.condicao = corpo.value(s("condicao")).toString();
    p.acao = corpo.value(s("acao")).toString();
    p.parametro = corpo.value(s("parametro")).toString().trimmed();
    p.limiar = corpo.value(s("limiar")).toInt();
    p.ativo = corpo.value(s("ativo")).toInt() == 1;
    const QString dispositivo = corpo.value(s("dispositivo")).toString();
    p.dispositivo = dispositivo.toInt();
    QStringList erros;
    const CondicaoDemo* c = condicao(p.condicao);
    if (!c)
        erros << s("Condição desconhecida.");
    else if (p.limiar < c->min || p.limiar > c->max)
        erros << QStringLiteral("Limiar fora da faixa (de %1 a %2 %3).").arg(c->min).arg(c->max).arg(s(c->unidade));
    if (!acao(p.acao))
        erros << s("Ação desconhecida.");
    if (!dispositivo.isEmpty() && nome(p.dispositivo).isEmpty())
        erros << s("Dispositivo desconhecido.");
    if (!erros.isEmpty())
        return RespostaSimulada::json(400, {{s("ok"), false}, {s("erros"), QJsonArray::fromStringList(erros)}});
    if (codigo == 0) {
        p.codigo = m_proximaPolitica++;
        politicas.append(p);
        return RespostaSimulada::ok({{s("codigo"), p.codigo}});
    }
    for (Politica& existente : politicas)
        if (existente.codigo == codigo) {
            existente = p;
            return RespostaSimulada::ok({{s("codigo"), p.codigo}});
        }
    return RespostaSimulada::erro(404, s("Política não encontrada."));
}

} // namespace kr
