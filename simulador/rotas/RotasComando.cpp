// Comandos dos dispositivos na fila do servidor simulado: enfileirar e
// acompanhar ping, reinício e habilitar SNMP.
#include "RotasComando.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QPointer>

#include "ContaSimulada.h"
#include "ModeloDemo.h"
#include "ServidorSimulado.h"

namespace kr {

namespace {

using Contexto = ServidorSimulado::Contexto;

// O servidor confere o destino por conta própria, sem confiar no cliente: um
// IPv4 ou IPv6 literal ou um nome de máquina. O destino só aparece na saída em
// texto; nenhuma linha de comando é montada com ele.
bool destinoAceito(const QString& destino)
{
    // An empty destination is refused before any parsing; 253 characters is the usual limit for a
    // full DNS name.
    if (destino.isEmpty() || destino.size() > 253)
        return false;
    if (destino.contains(u':')) {
        QHostAddress a;
        return !destino.contains(u'%') && a.setAddress(destino) && a.protocol() == QAbstractSocket::IPv6Protocol;
    }
    // IPv4 literals take this path too, as labels made of digits. An empty label means two dots in
    // a row or a dot at either end, so "a..b" and "host." are both refused.
    for (const QString& rotulo : destino.split(u'.')) {
        if (rotulo.isEmpty() || rotulo.size() > 63 || rotulo.startsWith(u'-') || rotulo.endsWith(u'-'))
            return false;
        for (const QChar c : rotulo)
            if (!(c.isDigit() || c == u'-' || (c.unicode() < 128 && c.isLetter())))
                return false;
    }
    return true;
}

// Linear search that returns a pointer into the model's own list, or nullptr when no device has
// the code. Use the pointer at once; code that runs later keeps the number and searches again.
ModeloDemo::Dispositivo* acharDispositivo(ModeloDemo* m, int codigo)
{
    for (ModeloDemo::Dispositivo& d : m->dispositivos())
        if (d.codigo == codigo)
            return &d;
    return nullptr;
}

} // namespace

// The queue is stored as a direct child of the server, so later calls for the same server find the
// one made by the first call, and it is destroyed with the server.
FilaComandos& FilaComandos::de(ServidorSimulado& servidor)
{
    auto* fila = servidor.findChild<FilaComandos*>(QString(), Qt::FindDirectChildrenOnly);
    if (!fila)
        fila = new FilaComandos(&servidor);
    return *fila;
}

// Sets the clock up without starting it; enfileirar does that. qOverload<> picks the avancar
// without arguments, since the name alone is ambiguous.
FilaComandos::FilaComandos(ServidorSimulado* servidor)
    : QObject(servidor)
{
    m_relogio.setInterval(1500);
    connect(&m_relogio, &QTimer::timeout, this, qOverload<>(&FilaComandos::avancar));
}

// Stores its own copy of the command under the next number, starting at 1, and wakes the clock if
// it was idle. A command that joins a running clock takes its first step at the next tick, which
// may come sooner than a full interval. The model given last is the one used for the whole queue.
int FilaComandos::enfileirar(Comando comando, ModeloDemo* modelo)
{
    m_modelo = modelo;
    comando.codigo = m_proximo++;
    m_comandos.insert(comando.codigo, comando);
    if (!m_relogio.isActive())
        m_relogio.start();
    return comando.codigo;
}

// Finished commands stay in the hash, so their result can still be read. The pointer is good only
// until the next insertion, which may move the entries.
const FilaComandos::Comando* FilaComandos::comando(int codigo) const
{
    const auto it = m_comandos.constFind(codigo);
    return it == m_comandos.constEnd() ? nullptr : &it.value();
}

// falha may be set from the start, but it only shows at stage 3; until then a command that will
// fail looks like any other.
QString FilaComandos::status(const Comando& c)
{
    if (c.etapa == 0)
        return QStringLiteral("PENDENTE");
    if (c.etapa < 3)
        return QStringLiteral("PROCESSANDO");
    return c.falha ? QStringLiteral("ERRO") : QStringLiteral("CONCLUIDO");
}

void FilaComandos::avancar()
{
    bool algumAndando = false;
    for (Comando& c : m_comandos) {
        // A finished command must not be stepped again, or its stage would pass 3 and its output
        // would go on growing.
        if (c.etapa >= 3)
            continue;
        avancar(c);
        // Tested after the step, so the tick that finishes the last command also stops the clock.
        algumAndando = algumAndando || c.etapa < 3;
    }
    if (!algumAndando)
        m_relogio.stop();
}

// Moves one command to its next stage and adds the text of that stage. It relies on being called
// exactly once per stage, because lines are appended and never rewritten.
void FilaComandos::avancar(Comando& c)
{
    ++c.etapa;
    if (c.tipo == QLatin1String("PING")) {
        if (c.etapa == 1)
            c.saida << QStringLiteral("PING %1: %2 pacotes de 56 bytes").arg(c.destino).arg(c.contagem);
        if (c.falha) {
            if (c.etapa == 3)
                c.saida << QStringLiteral("ping: %1: sem resposta (100% de perda)").arg(c.destino);
            return;
        }
        // Replies are spread over the three stages. With contagem 10 the limits are 3, 6 and 10;
        // with 4 they are 1, 2 and 4. The last stage uses contagem itself, so rounding down loses
        // no reply.
        const int ate = c.etapa == 3 ? c.contagem : (c.contagem * c.etapa) / 3;
        // The heading is entry 0, so the size of the list is also the next sequence number: after
        // stage 1 with 10 packets it holds 4 lines and stage 2 resumes at icmp_seq=4. The time
        // cycles from 12 to 16 ms.
        for (int i = int(c.saida.size()); i <= ate; ++i)
            c.saida << QStringLiteral("64 bytes de %1: icmp_seq=%2 ttl=57 tempo=%3 ms")
                           .arg(c.destino)
                           .arg(i)
                           .arg(12 + i % 5);
        if (c.etapa == 3)
            c.saida << QStringLiteral("--- %1: %2 transmitidos, %2 recebidos, 0% de perda ---")
                           .arg(c.destino)
                           .arg(c.contagem);
    } else if (c.tipo == QLatin1String("REINICIAR")) {
        if (c.etapa == 1)
            c.saida << QStringLiteral("conectando a %1…").arg(c.endereco);
        else if (c.etapa == 2)
            c.saida << QStringLiteral("pedido de reinício aceito pelo equipamento");
        else
            c.saida << QStringLiteral("o equipamento saiu do ar para reiniciar");
        if (c.etapa == 3 && m_modelo) {
            if (ModeloDemo::Dispositivo* d = acharDispositivo(m_modelo, c.dispositivo)) {
                d->status = QStringLiteral("offline");
                // The deadline is stored with the device so that the timer below can tell whether
                // it still applies.
                d->foraDoArAte = QDateTime::currentDateTimeUtc().addMSecs(m_foraDoArMs);
                // The model may be destroyed before the timer fires; QPointer then reads as null
                // and the lambda does nothing. The device is captured by code because the list may
                // change meanwhile.
                QPointer<ModeloDemo> modelo(m_modelo);
                const int codigo = c.dispositivo;
                QTimer::singleShot(m_foraDoArMs, this, [modelo, codigo]() {
                    ModeloDemo::Dispositivo* x = modelo ? acharDispositivo(modelo, codigo) : nullptr;
                    // Only the latest restart counts. If two restarts of a device end at 0 s and
                    // 20 s, the first timer fires at about 45 s, finds a deadline of 65 s and
                    // leaves the device alone.
                    if (x && x->foraDoArAte.isValid() && QDateTime::currentDateTimeUtc() >= x->foraDoArAte) {
                        x->foraDoArAte = QDateTime();
                        x->status = QStringLiteral("online");
                    }
                });
            }
        }
    } else if (c.tipo == QLatin1String("HABILITAR_SNMP")) {
        if (c.etapa == 1)
            c.saida << QStringLiteral("→ conectando por SSH em %1…").arg(c.endereco);
        if (c.falha) {
            if (c.etapa == 3)
                c.saida << QStringLiteral("✗ sem acesso SSH cadastrado para este dispositivo — nada foi alterado");
            return;
        }
        if (c.etapa == 2)
            c.saida << QStringLiteral("→ configurando o agente SNMP (comunidade só de leitura, acesso só do coletor)…");
        if (c.etapa == 3)
            c.saida << QStringLiteral("✓ SNMP respondendo: sysName = %1").arg(c.nome);
    } else if (c.etapa == 3) {
        // Types without a branch of their own add a single line, at the last stage.
        c.saida << QStringLiteral("%1: feito").arg(c.tipo);
    }
}

// Registers the route that queues a command and the one that reports on it. The handlers keep raw
// pointers to the model and the queue, so both must live as long as requests can arrive.
void registrarRotasComando(ServidorSimulado& srv, ModeloDemo& modelo)
{
    ModeloDemo* m = &modelo;
    FilaComandos* fila = &FilaComandos::de(srv);
    const QString dispositivos = QStringLiteral("dispositivos");

    // O direito depende do tipo: conferido aqui dentro.
    srv.registrar(
        {QStringLiteral("POST"),
         QStringLiteral("/app/comando_enfileirar.php"),
         true,
         {},
         {},
         [m, fila, dispositivos](const Contexto& c) {
             const QJsonObject corpo = c.requisicao.json();
             const QString tipo = corpo.value(QLatin1String("tipo")).toString();
             const QString acao =
                 tipo == QLatin1String("HABILITAR_SNMP") ? QStringLiteral("excluir") : QStringLiteral("editar");
             // Checked before the device is looked up, so an account without the right gets this
             // refusal whether or not the code exists.
             if (auto recusa = recusarSemDireito(c, dispositivos, acao))
                 return *recusa;
             const QJsonValue codigo = corpo.value(QLatin1String("dispositivo"));
             ModeloDemo::Dispositivo* d = codigo.isDouble() ? acharDispositivo(m, codigo.toInt()) : nullptr;
             if (!d)
                 return RespostaSimulada::erro(404, QStringLiteral("Dispositivo não encontrado."));
             FilaComandos::Comando cmd;
             // Address and name are copied now; editing the device later does not change the text
             // of a queued command.
             cmd.dispositivo = d->codigo;
             cmd.tipo = tipo;
             cmd.endereco = d->endereco;
             cmd.nome = d->nome;
             if (tipo == QLatin1String("PING")) {
                 cmd.destino = corpo.value(QLatin1String("destino")).toString();
                 if (!destinoAceito(cmd.destino))
                     return RespostaSimulada::erro(400, QStringLiteral("Destino inválido."));
                 const QJsonValue n = corpo.value(QLatin1String("contagem"));
                 // A missing or non-numeric count becomes 0 and is refused below; the default of 4
                 // in Comando does not apply to requests.
                 cmd.contagem = n.isDouble() ? n.toInt() : 0;
                 if (cmd.contagem != 4 && cmd.contagem != 8 && cmd.contagem != 10 && cmd.contagem != 20)
                     return RespostaSimulada::erro(400, QStringLiteral("Quantidade de pacotes inválida."));
                 // Destinos de documentação (192.0.2.x) e nomes ".invalid" não respondem.
                 cmd.falha = cmd.destino.startsWith(QLatin1String("192.0.2."))
                     || cmd.destino.endsWith(QLatin1String(".invalid"));
             } else if (tipo == QLatin1String("REINICIAR")) {
                 // Only the stored name is trimmed, so the confirmation must match it exactly,
                 // including case.
                 if (corpo.value(QLatin1String("confirmacao")).toString() != d->nome.trimmed())
                     return RespostaSimulada::erro(400, QStringLiteral("Digite o nome do dispositivo para confirmar."));
             } else if (tipo == QLatin1String("HABILITAR_SNMP")) {
                 cmd.falha = !d->acesso_ssh;
             } else if (tipo.isEmpty()) {
                 return RespostaSimulada::erro(400, QStringLiteral("Informe o tipo do comando."));
             }
             // HABILITAR_SNMP is left out, so its outcome depends on acesso_ssh alone even while
             // the device is offline.
             if (d->status == QLatin1String("offline") && tipo != QLatin1String("HABILITAR_SNMP"))
                 cmd.falha = true;
             return RespostaSimulada::ok({{QStringLiteral("codigo"), fila->enfileirar(cmd, m)}});
         }});
    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/comando_status.php"), true, dispositivos,
                   QStringLiteral("ver"), [fila](const Contexto& c) {
                       bool ok = false;
                       // ok turns false when the parameter is absent or not a number, which ends
                       // in the same 404 as an unknown code.
                       const int codigo = c.requisicao.consulta.queryItemValue(QStringLiteral("codigo")).toInt(&ok);
                       const FilaComandos::Comando* cmd = ok ? fila->comando(codigo) : nullptr;
                       if (!cmd)
                           return RespostaSimulada::erro(404, QStringLiteral("Comando não encontrado."));
                       // The reply carries the whole output so far, not just the new lines, so a
                       // client replaces its text at each poll.
                       return RespostaSimulada::ok({{QStringLiteral("status"), FilaComandos::status(*cmd)},
                                                    {QStringLiteral("resultado"), cmd->saida.join(QLatin1Char('\n'))}});
                   }});
}

} // namespace kr
