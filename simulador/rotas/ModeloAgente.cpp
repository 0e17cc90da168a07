/*
 * Plays an AI agent that receives requests about network devices, without contacting equipment:
 * the commands are only text and the results are canned. A request enters through `enviar` as
 * PENDENTE, and each `avancar` moves it along. The words of the request, together with the right
 * recorded at submission, decide whether it ends as RESPONDIDA, ERRO or AGUARDA_APROVACAO. From
 * there only `decidir` can release it, and later ticks carry an approved one through EXECUTANDO to
 * EXECUTADA or ERRO. `m_interacoes` is the state these methods share, and `historico` renders it
 * per device.
 */
#include "ModeloAgente.h"

#include <QJsonArray>
#include <QRegularExpression>

#include "ContaSimulada.h"
#include "ModeloDemo.h"

namespace kr {

namespace {

const char* const motorDemo = "orvel-ia-local";

// Compares whole lower-case words, so "desative" does not count as "ative". Without the Unicode
// option `\w` covers ASCII only, so an accented letter also splits a word; entries in the lists
// must be lower-case and unaccented to be found.
bool temPalavra(const QString& pedido, std::initializer_list<const char*> palavras)
{
    const QStringList tokens =
        pedido.toLower().split(QRegularExpression(QStringLiteral("[^\\w]+")), Qt::SkipEmptyParts);
    for (const char* p : palavras)
        if (tokens.contains(QString::fromUtf8(p)))
            return true;
    return false;
}

bool pedeMudanca(const QString& pedido)
{
    return temPalavra(pedido,
                      {"crie", "configure", "altere", "mude", "adicione", "remova", "apague", "reinicie", "desligue",
                       "habilite", "desabilite", "ative", "desative", "troque", "defina"});
}

// Grades a request that `pedeMudanca` has already accepted; the result selects the class, and
// through it whether `decidir` asks for the device name.
bool mudancaCritica(const QString& pedido)
{
    return temPalavra(pedido, {"reinicie", "desligue", "apague", "remova", "formate", "resete"});
}

// Comandos de RouterOS plausíveis para o pedido.
QStringList comandosPara(const QString& pedido)
{
    // The backup goes first so that it precedes every change. "crie a VLAN 10 na ether2" then
    // yields a second command, with name=vlan10, vlan-id=10 and interface=ether2.
    QStringList comandos{QStringLiteral("/system backup save name=antes-da-ia")};
    const QRegularExpressionMatch vlan =
        QRegularExpression(QStringLiteral("vlan\\s*(\\d+)"), QRegularExpression::CaseInsensitiveOption).match(pedido);
    const QRegularExpressionMatch porta = QRegularExpression(QStringLiteral("(ether\\d+|sfp\\d+)")).match(pedido);
    // The first port named in the text is the target; without one, ether2 is assumed. This match
    // is case-sensitive, unlike the VLAN one.
    const QString interfaceAlvo = porta.hasMatch() ? porta.captured(1) : QStringLiteral("ether2");
    if (vlan.hasMatch())
        comandos << QStringLiteral("/interface vlan add name=vlan%1 vlan-id=%1 interface=%2")
                        .arg(vlan.captured(1), interfaceAlvo);
    if (temPalavra(pedido, {"reinicie"}))
        comandos << QStringLiteral("/system reboot");
    if (temPalavra(pedido, {"desligue", "desabilite", "desative"}))
        comandos << QStringLiteral("/interface disable %1").arg(interfaceAlvo);
    if (temPalavra(pedido, {"apague", "remova"}))
        comandos << QStringLiteral("/ip address remove [find interface=%1]").arg(interfaceAlvo);
    // A size of 1 means that only the backup is there, so no rule matched. A harmless interface
    // comment is added so that the proposal still has a change to show.
    if (comandos.size() == 1)
        comandos << QStringLiteral("/interface set %1 comment=\"ajustado pela IA\"").arg(interfaceAlvo);
    return comandos;
}

} // namespace

ModeloAgente::ModeloAgente(ModeloDemo& demo, QObject* pai)
    : QObject(pai)
    , m_demo(demo)
{
    setObjectName(QStringLiteral("modeloAgente"));
    // Connecting does not start the clock: nothing advances until `definirIntervalo` gets a
    // positive value or someone calls `avancar`.
    connect(&m_relogio, &QTimer::timeout, this, &ModeloAgente::avancar);
    montarDemo();
}

void ModeloAgente::definirIntervalo(int ms)
{
    if (ms <= 0)
        m_relogio.stop();
    else
        m_relogio.start(ms);
}

bool ModeloAgente::podeAprovar(const ContaSimulada& conta)
{
    return conta.permissao == QLatin1String("ADMINISTRADOR");
}

bool ModeloAgente::podeAlterar(const ContaSimulada& conta, int dispositivo) const
{
    // Administrators pass before the lookup, so neither `protegido` nor an unknown device code
    // stops them. Other accounts need an unprotected device plus the edit right, and an unknown
    // code gives false.
    if (podeAprovar(conta))
        return true;
    for (const ModeloDemo::Dispositivo& d : m_demo.dispositivos())
        if (d.codigo == dispositivo)
            return !d.protegido && conta.pode(QStringLiteral("dispositivos"), QStringLiteral("editar"));
    return false;
}

// The empty result doubles as the existence test in `historico` and `enviar`, so each device needs
// a non-empty name.
QString ModeloAgente::nomeDispositivo(int dispositivo) const
{
    for (const ModeloDemo::Dispositivo& d : m_demo.dispositivos())
        if (d.codigo == dispositivo)
            return d.nome;
    return {};
}

void ModeloAgente::montarDemo()
{
    const int alvo = 2; // o segundo dispositivo da demonstração
    Interacao consulta;
    consulta.dispositivo = alvo;
    consulta.status = QStringLiteral("RESPONDIDA");
    consulta.pedido = QStringLiteral("qual o uso de CPU agora?");
    consulta.resposta = QStringLiteral("A CPU está em 23% na média do último minuto; nada fora do normal.");
    consulta.saida =
        QStringLiteral("/system resource print\n  cpu-load: 23%\n  free-memory: 412.3MiB\n  uptime: 12d4h31m");
    consulta.motor = QString::fromUtf8(motorDemo);
    Interacao aplicada;
    aplicada.dispositivo = alvo;
    aplicada.status = QStringLiteral("EXECUTADA");
    aplicada.pedido = QStringLiteral("crie a VLAN 10 na ether2");
    aplicada.resposta = QStringLiteral("Vou criar a VLAN 10 sobre a ether2, guardando antes um backup.");
    aplicada.classe = QStringLiteral("MODERADO");
    // Built by the same rule as live requests, so the sample commands agree with what
    // `concluirAnalise` would propose.
    aplicada.comandos = comandosPara(aplicada.pedido);
    aplicada.explicacao = QStringLiteral("Cria a interface vlan10 (id 10) sobre a ether2; nada mais muda.");
    aplicada.saida = QStringLiteral("> /system backup save name=antes-da-ia\nConfiguration backup saved\n"
                                    "> /interface vlan add name=vlan10 vlan-id=10 interface=ether2\nok");
    aplicada.motor = QString::fromUtf8(motorDemo);
    Interacao critica;
    critica.dispositivo = alvo;
    critica.status = QStringLiteral("AGUARDA_APROVACAO");
    critica.pedido = QStringLiteral("reinicie o equipamento para limpar a fila da ether1");
    critica.resposta = QStringLiteral("Reiniciar derruba todos os clientes deste equipamento por uns 2 minutos.");
    critica.classe = QStringLiteral("CATASTROFICO");
    critica.comandos = comandosPara(critica.pedido);
    critica.explicacao = QStringLiteral("Salva um backup e reinicia o equipamento.");
    critica.motor = QString::fromUtf8(motorDemo);
    // The list holds copies, so the codes are set on `i` just before it is stored. They become 1,
    // 2 and 3, leaving 4 for the first real request.
    for (Interacao i : {consulta, aplicada, critica}) {
        i.codigo = m_proximo++;
        m_interacoes.append(i);
    }
}

void ModeloAgente::concluirAnalise(Interacao& i) const
{
    i.motor = QString::fromUtf8(motorDemo);
    // Tested first, so "quebre" forces an error even in a request that also asks for a change.
    if (temPalavra(i.pedido, {"quebre"})) {
        i.status = QStringLiteral("ERRO");
        i.resposta = QStringLiteral("Não consegui falar com o equipamento para analisar o pedido.");
        return;
    }
    // Uses the right stored by `enviar`, since no account is available during a tick. "reinicie o
    // roteador" becomes CATASTROFICO and "crie a vlan 10" MODERADO; without the right, the same
    // text falls through to a plain answer and gets no commands.
    if (pedeMudanca(i.pedido) && i.podeAlterar) {
        i.status = QStringLiteral("AGUARDA_APROVACAO");
        i.classe = mudancaCritica(i.pedido) ? QStringLiteral("CATASTROFICO") : QStringLiteral("MODERADO");
        i.comandos = comandosPara(i.pedido);
        i.resposta = QStringLiteral("Preparei a alteração pedida em %1.").arg(nomeDispositivo(i.dispositivo));
        i.explicacao = i.classe == QLatin1String("CATASTROFICO")
            ? QStringLiteral("Esta alteração pode derrubar o equipamento ou apagar configuração.")
            : QStringLiteral("Guarda um backup antes e aplica só o que foi pedido.");
        return;
    }
    i.status = QStringLiteral("RESPONDIDA");
    i.resposta = pedeMudanca(i.pedido)
        ? QStringLiteral("Você tem só leitura neste dispositivo: posso explicar, mas não vou propor a mudança.")
        : QStringLiteral("Consultei %1: está tudo dentro do normal.").arg(nomeDispositivo(i.dispositivo));
}

void ModeloAgente::aplicar(Interacao& i) const
{
    for (const QString& c : qAsConst(i.comandos))
        i.saida += QStringLiteral("> %1\nok\n").arg(c);
}

// Each interaction makes at most one transition per call. A new request needs two ticks to be
// analysed, and an approved one needs two more to finish.
void ModeloAgente::avancar()
{
    for (Interacao& i : m_interacoes) {
        // Branching on this copy keeps a status changed in this tick from being handled again, and
        // lets the end of the loop detect the change.
        const QString status = i.status;
        ++i.passos;
        if (status == QLatin1String("PENDENTE")) {
            // The first tick only reports progress; the second, with `passos` at 2, reaches the
            // analysis.
            if (i.passos == 1) {
                i.saida += QStringLiteral("Lendo a configuração do equipamento…\n");
                continue;
            }
            i.saida += QStringLiteral("Analisando o pedido…\n");
            concluirAnalise(i);
        } else if (status == QLatin1String("APROVADA")) {
            i.status = QStringLiteral("EXECUTANDO");
            // Assigned rather than appended: the analysis text is dropped and the output restarts
            // with the execution.
            i.saida = QStringLiteral("Conectando ao equipamento…\n");
        } else if (status == QLatin1String("EXECUTANDO")) {
            if (temPalavra(i.pedido, {"falhe"})) {
                i.status = QStringLiteral("ERRO");
                i.saida += QStringLiteral("erro: o equipamento recusou o comando\n");
            } else {
                aplicar(i);
                i.status = QStringLiteral("EXECUTADA");
            }
        }
        if (i.status != status)
            i.passos = 0;
    }
}

RespostaSimulada ModeloAgente::historico(int dispositivo, const ContaSimulada& conta) const
{
    if (nomeDispositivo(dispositivo).isEmpty())
        return RespostaSimulada::erro(404, QStringLiteral("Dispositivo não encontrado."));
    QJsonArray itens;
    for (const Interacao& i : m_interacoes) {
        if (i.dispositivo != dispositivo)
            continue;
        QJsonObject o{{QStringLiteral("codigo"), i.codigo},
                      {QStringLiteral("status"), i.status},
                      {QStringLiteral("pedido"), i.pedido},
                      {QStringLiteral("resposta"), i.resposta},
                      {QStringLiteral("saida"), i.saida},
                      {QStringLiteral("classe"), i.classe},
                      {QStringLiteral("motor"), i.motor},
                      {QStringLiteral("explicacao"), i.explicacao},
                      {QStringLiteral("comandos"), QJsonArray::fromStringList(i.comandos)}};
        itens.append(o);
    }
    // Both flags describe the account that is reading, not the one that sent each request. A known
    // device without interactions returns an empty list.
    return RespostaSimulada::ok({{QStringLiteral("pode_aprovar"), podeAprovar(conta)},
                                 {QStringLiteral("pode_alterar"), podeAlterar(conta, dispositivo)},
                                 {QStringLiteral("itens"), itens}});
}

RespostaSimulada ModeloAgente::enviar(const QJsonObject& corpo, const ContaSimulada& conta)
{
    const int dispositivo = corpo.value(QStringLiteral("dispositivo")).toInt();
    if (nomeDispositivo(dispositivo).isEmpty())
        return RespostaSimulada::erro(404, QStringLiteral("Dispositivo não encontrado."));
    const QString pedido = corpo.value(QStringLiteral("pedido")).toString().trimmed();
    if (pedido.isEmpty())
        return RespostaSimulada::erro(400, QStringLiteral("Escreva o pedido."));
    // Measured after trimming, in UTF-16 units: 2000 pass and 2001 are refused. Refused requests
    // use up no code, because numbering comes after the checks.
    if (pedido.size() > limitePedido)
        return RespostaSimulada::erro(
            400, QStringLiteral("Pedido muito longo (máximo de %1 caracteres).").arg(limitePedido));
    Interacao i;
    i.codigo = m_proximo++;
    i.dispositivo = dispositivo;
    i.status = QStringLiteral("PENDENTE");
    i.pedido = pedido;
    // Frozen here, so a later change in the account's rights does not affect an analysis already
    // queued.
    i.podeAlterar = podeAlterar(conta, dispositivo);
    m_interacoes.append(i);
    return RespostaSimulada::ok({{QStringLiteral("interacao"), i.codigo}});
}

RespostaSimulada ModeloAgente::decidir(const QJsonObject& corpo, const ContaSimulada& conta)
{
    if (!podeAprovar(conta))
        return RespostaSimulada::semDireito();
    const int codigo = corpo.value(QStringLiteral("interacao")).toInt();
    const QString acao = corpo.value(QStringLiteral("acao")).toString();
    if (acao != QLatin1String("aprovar") && acao != QLatin1String("recusar"))
        return RespostaSimulada::erro(400, QStringLiteral("Ação desconhecida."));
    for (Interacao& i : m_interacoes) {
        if (i.codigo != codigo)
            continue;
        // Only a waiting interaction can be decided, so a second decision on the same one gets 409
        // instead of overwriting the first.
        if (i.status != QLatin1String("AGUARDA_APROVACAO"))
            return RespostaSimulada::erro(409, QStringLiteral("Esta interação não está esperando decisão."));
        if (acao == QLatin1String("recusar")) {
            i.status = QStringLiteral("RECUSADA");
        } else {
            // The typed name must match exactly, including case. A mismatch returns before the
            // status changes, so the approval can be tried again; refusing needs no confirmation.
            if (i.classe == QLatin1String("CATASTROFICO")
                && corpo.value(QStringLiteral("confirmacao")).toString() != nomeDispositivo(i.dispositivo))
                return RespostaSimulada::erro(
                    400, QStringLiteral("Alteração crítica: confirme digitando o nome do dispositivo."));
            i.status = QStringLiteral("APROVADA");
        }
        // The count has been growing while the interaction waited, and this transition happens
        // outside `avancar`, which resets it for its own.
        i.passos = 0;
        return RespostaSimulada::ok();
    }
    return RespostaSimulada::erro(404, QStringLiteral("Interação não encontrada."));
}

} // namespace kr
