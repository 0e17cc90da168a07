// Rotas das atualizações do próprio servidor e das cópias de segurança no
// servidor simulado.
#include <algorithm>

#include <QDateTime>
#include <QJsonArray>

#include "RotasAdministracao.h"
#include "ServidorSimulado.h"

namespace kr {

namespace {

// UTC text without a zone mark, in the same layout as the fixed date of the first history entry.
QString agoraTexto()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Empty text and impossible hours such as "24:00" fail to parse, so a missing field is refused as
// well.
bool horaValida(const QString& texto)
{
    return QTime::fromString(texto, QStringLiteral("HH:mm")).isValid();
}

} // namespace

// Starts with 3.8.1 installed and 3.9.0 on offer, so an update can be requested right away. The
// objectName lets the object be found among the server's children with findChild.
AtualizacoesSimuladas::AtualizacoesSimuladas(QObject* pai)
    : QObject(pai)
{
    setObjectName(QStringLiteral("atualizacoesSimuladas"));
    m_config = {
        {QStringLiteral("versao_instalada"), QStringLiteral("3.8.1")},
        {QStringLiteral("versao_disponivel"), QStringLiteral("3.9.0")},
        {QStringLiteral("verificada_em"), agoraTexto()},
        {QStringLiteral("url"), QStringLiteral("https://versoes.example.org/orvel/versao.json")},
        {QStringLiteral("mudancas"),
         QJsonArray{QStringLiteral("Coleta SNMP mais rápida em redes grandes."),
                    QStringLiteral("Correção no expurgo do histórico.")}},
        {QStringLiteral("ultimo_erro"), QString()},
        {QStringLiteral("automatica"), true},
        {QStringLiteral("janela_inicio"), QStringLiteral("03:00")},
        {QStringLiteral("janela_fim"), QStringLiteral("05:00")},
        {QStringLiteral("daemon_ativo"), true},
        {QStringLiteral("instalacao_fonte"), false},
        {QStringLiteral("migracao_pendente"), false},
    };
    // This entry has no "codigo", which reads as 0. Codes given to requests start at 1, so
    // gravarNoHistorico() does not overwrite it.
    m_historico.append(QJsonObject{{QStringLiteral("criado_em"), QStringLiteral("2026-11-02 03:10:00")},
                                   {QStringLiteral("versao_de"), QStringLiteral("3.8.0")},
                                   {QStringLiteral("versao_para"), QStringLiteral("3.8.1")},
                                   {QStringLiteral("origem"), QStringLiteral("AUTOMATICA")},
                                   {QStringLiteral("status"), QStringLiteral("CONCLUIDA")},
                                   {QStringLiteral("etapa"), QStringLiteral("saude")},
                                   {QStringLiteral("mensagem"), QStringLiteral("Teste de saúde aprovado.")},
                                   {QStringLiteral("solicitado_por"), QString()}});
    // The timer must be running before estado() asks for elapsed(), which is undefined on a timer
    // that was not started.
    m_desde.start();
}

// Copies the progress of m_andamento into the history entry with the same code. It must run while
// m_andamento is still filled: once emptied, the code reads as 0 and would match the initial entry
// that has none.
void AtualizacoesSimuladas::gravarNoHistorico()
{
    const int codigo = m_andamento.value(QLatin1String("codigo")).toInt();
    for (int i = 0; i < m_historico.size(); ++i) {
        QJsonObject h = m_historico.at(i).toObject();
        if (h.value(QLatin1String("codigo")).toInt() != codigo)
            continue;
        // Only these three fields change during an update; versions, origin, date and requester
        // stay as written when it was requested.
        for (const char* k : {"status", "etapa", "mensagem"})
            h.insert(QString::fromUtf8(k), m_andamento.value(QLatin1String(k)));
        // at() and toObject() gave a copy, so the changed object has to be put back in the array.
        m_historico.replace(i, h);
    }
}

// Moves the update exactly one step, whatever time has passed; the waiting is done in estado(). A
// direct call therefore skips the wait.
void AtualizacoesSimuladas::avancar()
{
    // Restarting first gives the new step its full m_passoMs, counted from now.
    m_desde.restart();
    // Without this exit an empty status would fall into the last branch and record an outcome for
    // an update that does not exist.
    if (m_andamento.isEmpty())
        return;
    const QString status = m_andamento.value(QLatin1String("status")).toString();
    if (status == QLatin1String("AGENDADA")) {
        m_andamento.insert(QStringLiteral("status"), QStringLiteral("BAIXANDO"));
        m_andamento.insert(QStringLiteral("etapa"), QStringLiteral("download"));
        m_andamento.insert(QStringLiteral("mensagem"), QStringLiteral("Baixando e conferindo a assinatura."));
    } else if (status == QLatin1String("BAIXANDO")) {
        m_andamento.insert(QStringLiteral("status"), QStringLiteral("APLICANDO"));
        m_andamento.insert(QStringLiteral("etapa"), QStringLiteral("aplicação"));
        m_andamento.insert(QStringLiteral("mensagem"),
                           QStringLiteral("Cópia de segurança feita; trocando os arquivos."));
    } else {
        // m_desfecho is read only at this last step, so a change made while the update is
        // downloading or applying still decides how it ends.
        m_andamento.insert(QStringLiteral("status"), m_desfecho);
        m_andamento.insert(QStringLiteral("etapa"), QStringLiteral("saude"));
        if (m_desfecho == QLatin1String("CONCLUIDA")) {
            m_andamento.insert(QStringLiteral("mensagem"), QStringLiteral("Teste de saúde aprovado."));
            m_config.insert(QStringLiteral("versao_instalada"), m_andamento.value(QLatin1String("versao_para")));
            // Null means nothing on offer: the apply route accepts only non-empty text here, so a
            // further request gets 409. The other outcomes leave the version on offer and it can
            // be requested again.
            m_config.insert(QStringLiteral("versao_disponivel"), QJsonValue());
            m_config.insert(QStringLiteral("mudancas"), QJsonArray());
        } else if (m_desfecho == QLatin1String("REVERTIDA")) {
            m_andamento.insert(QStringLiteral("mensagem"),
                               QStringLiteral("O teste de saúde falhou; a versão anterior voltou."));
        } else {
            // Reached by "FALHOU" and by any outcome text other than the two above.
            m_andamento.insert(QStringLiteral("mensagem"), QStringLiteral("A assinatura do pacote não confere."));
            m_config.insert(QStringLiteral("ultimo_erro"), QStringLiteral("A assinatura do pacote não confere."));
        }
        // Write the history before emptying m_andamento, since the code and the final status are
        // read from it.
        gravarNoHistorico();
        m_andamento = QJsonObject();
        return;
    }
    gravarNoHistorico();
}

// Reading the state also drives it. One call takes at most one step: with m_passoMs at 4000, a
// first read after 13 seconds still moves only from AGENDADA to BAIXANDO, and the next step waits
// another 4 seconds. With 0, each call takes a step.
QJsonObject AtualizacoesSimuladas::estado()
{
    if (!m_andamento.isEmpty() && m_desde.elapsed() >= m_passoMs)
        avancar();
    QJsonObject a = m_config;
    // The key is present even when idle, with null as its value. The step that ends an update also
    // empties m_andamento, so the outcome is visible only in the history.
    a.insert(QStringLiteral("em_andamento"), m_andamento.isEmpty() ? QJsonValue() : QJsonValue(m_andamento));
    QJsonArray historico;
    // m_historico grows at the end, so it is walked backwards; the iterator steps back before
    // being read because constEnd() points past the last entry.
    for (auto it = m_historico.constEnd(); it != m_historico.constBegin();) {
        --it;
        historico.append(*it); // o mais novo primeiro
    }
    a.insert(QStringLiteral("historico"), historico);
    return a;
}

BackupsSimulados::BackupsSimulados(QObject* pai)
    : QObject(pai)
{
    setObjectName(QStringLiteral("backupsSimulados"));
}

// Creates the two state objects as children of the server, which owns and deletes them; the
// handlers hold plain pointers to them. All these routes ask for the right to edit settings,
// including the one that only lists backups.
void registrarRotasAtualizacoesEBackup(ServidorSimulado& srv)
{
    ServidorSimulado* servidor = &srv;
    auto* atu = new AtualizacoesSimuladas(&srv);
    // Each use of this source goes through estado(), so it can advance the update just as the
    // replies below do.
    srv.definirFonteAtualizacoes([atu]() { return atu->estado(); });

    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/atualizacoes_verificar.php"), true,
                   QStringLiteral("configuracoes"), QStringLiteral("editar"), [atu](const ServidorSimulado::Contexto&) {
                       // Only the time of the check changes; the version on offer stays as it was,
                       // so after a completed update this does not bring a new one.
                       atu->m_config.insert(QStringLiteral("verificada_em"), agoraTexto());
                       return RespostaSimulada::ok({{QStringLiteral("atualizacoes"), atu->estado()}});
                   }});

    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/atualizacoes_aplicar.php"), true,
                   QStringLiteral("configuracoes"), QStringLiteral("editar"),
                   [atu](const ServidorSimulado::Contexto& c) {
                       // Checked first, but an update in progress keeps its version on offer until
                       // it succeeds, so a second request passes here and stops at the next test.
                       const QJsonValue para = atu->m_config.value(QLatin1String("versao_disponivel"));
                       if (!para.isString() || para.toString().isEmpty())
                           return RespostaSimulada::erro(409, QStringLiteral("Não há versão nova para aplicar."));
                       if (!atu->m_andamento.isEmpty())
                           return RespostaSimulada::erro(409, QStringLiteral("Já há uma atualização em andamento."));
                       // The code ties m_andamento to its history entry and is what the cancel
                       // route expects; it is used up even if the update is later cancelled.
                       const int codigo = atu->m_proximoCodigo++;
                       atu->m_andamento = {{QStringLiteral("codigo"), codigo},
                                           {QStringLiteral("status"), QStringLiteral("AGENDADA")},
                                           {QStringLiteral("versao_para"), para},
                                           {QStringLiteral("etapa"), QString()},
                                           {QStringLiteral("mensagem"), QStringLiteral("Na fila do serviço.")}};
                       // The entry must exist from the start, because gravarNoHistorico() only
                       // updates entries and does not add them.
                       atu->m_historico.append(QJsonObject{
                           {QStringLiteral("codigo"), codigo},
                           {QStringLiteral("criado_em"), agoraTexto()},
                           {QStringLiteral("versao_de"), atu->m_config.value(QLatin1String("versao_instalada"))},
                           {QStringLiteral("versao_para"), para},
                           {QStringLiteral("origem"), QStringLiteral("MANUAL")},
                           {QStringLiteral("status"), QStringLiteral("AGENDADA")},
                           {QStringLiteral("etapa"), QString()},
                           {QStringLiteral("mensagem"), QStringLiteral("Na fila do serviço.")},
                           {QStringLiteral("solicitado_por"), c.conta->usuario},
                       });
                       // Time spent idle must not count: without the restart, the estado() call in
                       // the reply would see an old clock and leave AGENDADA at once. With
                       // m_passoMs at 0 that happens anyway, and the reply already shows BAIXANDO.
                       atu->m_desde.restart();
                       return RespostaSimulada::ok({{QStringLiteral("atualizacoes"), atu->estado()}});
                   }});

    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/app/atualizacoes_cancelar.php"), true,
         QStringLiteral("configuracoes"), QStringLiteral("editar"), [atu](const ServidorSimulado::Contexto& c) {
             const int codigo = c.requisicao.json().value(QLatin1String("codigo")).toInt();
             // With nothing in progress, a body without a code gives 0 on both sides; the test for
             // codigo <= 0 refuses that match. Past AGENDADA it is too late to cancel.
             if (atu->m_andamento.value(QLatin1String("codigo")).toInt() != codigo || codigo <= 0
                 || atu->m_andamento.value(QLatin1String("status")).toString() != QLatin1String("AGENDADA"))
                 return RespostaSimulada::json(
                     409,
                     {{QStringLiteral("ok"), false},
                      {QStringLiteral("erro"),
                       QStringLiteral("Só uma atualização ainda agendada pode ser cancelada.")}});
             atu->m_andamento.insert(QStringLiteral("status"), QStringLiteral("CANCELADA"));
             atu->m_andamento.insert(QStringLiteral("mensagem"), QStringLiteral("Cancelada antes de começar."));
             // Same order as in avancar(): record first, then empty, as the history entry is found
             // through m_andamento.
             atu->gravarNoHistorico();
             atu->m_andamento = QJsonObject();
             return RespostaSimulada::ok({{QStringLiteral("atualizacoes"), atu->estado()}});
         }});

    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/app/atualizacoes_salvar.php"), true, QStringLiteral("configuracoes"),
         QStringLiteral("editar"), [atu](const ServidorSimulado::Contexto& c) {
             const QJsonObject corpo = c.requisicao.json();
             const QString url = corpo.value(QLatin1String("url")).toString();
             // Problems are collected so that one reply reports them all, and m_config is
             // untouched unless the list stays empty.
             QStringList erros;
             // An empty address is accepted and stored as such.
             if (!url.isEmpty() && !url.startsWith(QLatin1String("https://")))
                 erros << QStringLiteral("O endereço das versões precisa começar com https://.");
             const QString inicio = corpo.value(QLatin1String("janela_inicio")).toString();
             const QString fim = corpo.value(QLatin1String("janela_fim")).toString();
             // Each hour is checked alone and the two are not compared, so a window from 23:00 to
             // 01:00 is accepted.
             if (!horaValida(inicio) || !horaValida(fim))
                 erros << QStringLiteral("A janela precisa de horas no formato HH:mm.");
             if (!erros.isEmpty())
                 return RespostaSimulada::json(
                     422,
                     {{QStringLiteral("ok"), false}, {QStringLiteral("erros"), QJsonArray::fromStringList(erros)}});
             atu->m_config.insert(QStringLiteral("url"), url);
             // A missing or non-boolean value is stored as false.
             atu->m_config.insert(QStringLiteral("automatica"), corpo.value(QLatin1String("automatica")).toBool());
             atu->m_config.insert(QStringLiteral("janela_inicio"), inicio);
             atu->m_config.insert(QStringLiteral("janela_fim"), fim);
             return RespostaSimulada::ok({{QStringLiteral("atualizacoes"), atu->estado()}});
         }});

    auto* bkp = new BackupsSimulados(&srv);

    srv.registrar(
        {QStringLiteral("GET"), QStringLiteral("/app/backup.php"), true, QStringLiteral("configuracoes"),
         QStringLiteral("editar"), [servidor, bkp](const ServidorSimulado::Contexto&) {
             // Cada leitura anda um passo da geração pedida.
             if (bkp->m_status == QLatin1String("PENDENTE")) {
                 // The step happens before the reply is built, so the first read after a request
                 // already shows PROCESSANDO and the second shows CONCLUIDO or ERRO.
                 bkp->m_status = QStringLiteral("PROCESSANDO");
             } else if (bkp->m_status == QLatin1String("PROCESSANDO")) {
                 // A prepared error is used once: it waits for the next generation to get this
                 // far, moves to m_erro and is cleared, so the following backup succeeds.
                 if (!bkp->m_erroProxima.isEmpty()) {
                     bkp->m_status = QStringLiteral("ERRO");
                     bkp->m_erro = bkp->m_erroProxima;
                     bkp->m_erroProxima.clear();
                 } else {
                     const QDateTime agora = QDateTime::currentDateTimeUtc();
                     // Date parts of fixed width make alphabetical order match time order, and the
                     // milliseconds keep apart two backups made within the same second.
                     const QString nome =
                         QStringLiteral("orvel_%1.KRM").arg(agora.toString(QStringLiteral("yyyyMMdd_HHmmss_zzz")));
                     // The same six bytes are what the listing below looks for to tell a backup
                     // from another file.
                     QByteArray conteudo = QByteArrayLiteral("KRMBKP");
                     // The size shows whether history was included: 96 * 1024 + 6 = 98310 bytes
                     // with it, 12 * 1024 + 6 = 12294 without.
                     conteudo += QByteArray(bkp->m_comHistorico ? 96 * 1024 : 12 * 1024, '\x5a');
                     servidor->arquivos().insert(nome, conteudo);
                     bkp->m_meta.insert(nome,
                                        {{QStringLiteral("gerado_em"), agora.toString(Qt::ISODate)},
                                         {QStringLiteral("com_historico"), bkp->m_comHistorico},
                                         {QStringLiteral("com_senha"), bkp->m_comSenha}});
                     bkp->m_status = QStringLiteral("CONCLUIDO");
                 }
             }
             // Built after the step above, so the read that finishes a generation already lists
             // its file.
             QStringList nomes = servidor->nomesDosArquivos();
             // Descending names put the newest generated backup first.
             std::sort(nomes.begin(), nomes.end(), std::greater<QString>());
             QJsonArray lista;
             for (const QString& nome : nomes) {
                 // A file that was not generated here has no entry, so it is still listed, with
                 // empty texts and false flags.
                 const QJsonObject meta = bkp->m_meta.value(nome);
                 QJsonObject item{
                     {QStringLiteral("arquivo"), nome},
                     {QStringLiteral("bytes"), double(servidor->tamanhoDoArquivo(nome))},
                     {QStringLiteral("gerado_em"), meta.value(QLatin1String("gerado_em")).toString()},
                     {QStringLiteral("modificado_em"), double(QDateTime::currentSecsSinceEpoch())},
                     {QStringLiteral("servidor"), meta.isEmpty() ? QString() : QStringLiteral("monitor-demo")},
                     {QStringLiteral("com_historico"), meta.value(QLatin1String("com_historico")).toBool()},
                     {QStringLiteral("com_senha"), meta.value(QLatin1String("com_senha")).toBool()},
                 };
                 // The key is added only to files without the signature; its absence means the
                 // start of the file matched.
                 if (!servidor->inicioDoArquivo(nome, 6).startsWith("KRMBKP"))
                     item.insert(QStringLiteral("invalido"), true);
                 lista.append(item);
             }
             return RespostaSimulada::ok({
                 {QStringLiteral("pasta_gravavel"), bkp->m_pastaGravavel},
                 {QStringLiteral("pasta"), QStringLiteral("/var/lib/orvel/backups")},
                 {QStringLiteral("estado"),
                  QJsonObject{{QStringLiteral("status"), bkp->m_status}, {QStringLiteral("erro"), bkp->m_erro}}},
                 {QStringLiteral("backups"), lista},
             });
         }});

    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/backup_gerar.php"), true,
                   QStringLiteral("configuracoes"), QStringLiteral("editar"),
                   [bkp](const ServidorSimulado::Contexto& c) {
                       // One generation at a time, since the options and status are single members
                       // that a second request would overwrite midway. After CONCLUIDO or ERRO a
                       // new one may start.
                       if (bkp->m_status == QLatin1String("PENDENTE") || bkp->m_status == QLatin1String("PROCESSANDO"))
                           return RespostaSimulada::erro(409, QStringLiteral("Já há um backup sendo gerado."));
                       const QJsonObject corpo = c.requisicao.json();
                       bkp->m_comHistorico = corpo.value(QLatin1String("com_historico")).toBool();
                       // Only the fact that a password was given is kept, not its text.
                       bkp->m_comSenha = !corpo.value(QLatin1String("senha")).toString().isEmpty();
                       bkp->m_status = QStringLiteral("PENDENTE");
                       // Removes the error of the previous attempt, which was still being shown in
                       // the listing until now.
                       bkp->m_erro.clear();
                       return RespostaSimulada::ok();
                   }});

    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/app/backup_excluir.php"), true, QStringLiteral("configuracoes"),
         QStringLiteral("editar"), [servidor, bkp](const ServidorSimulado::Contexto& c) {
             // Tested before the name, so with the folder closed to writing even an unknown file
             // gets 500 and not 404.
             if (!bkp->m_pastaGravavel)
                 return RespostaSimulada::erro(500, QStringLiteral("A pasta de backups não aceita escrita."));
             const QString nome = c.requisicao.json().value(QLatin1String("arquivo")).toString();
             const qint64 bytes = servidor->removerArquivo(nome);
             // Negative means no such file; 0 is a valid size, so removing an empty file counts as
             // success.
             if (bytes < 0)
                 return RespostaSimulada::json(404,
                                               {{QStringLiteral("ok"), false},
                                                {QStringLiteral("erro"), QStringLiteral("Arquivo não encontrado.")}});
             // Otherwise a later file with the same name would be listed with the details of the
             // deleted one.
             bkp->m_meta.remove(nome);
             return RespostaSimulada::ok({{QStringLiteral("bytes"), double(bytes)}});
         }});
}

} // namespace kr
