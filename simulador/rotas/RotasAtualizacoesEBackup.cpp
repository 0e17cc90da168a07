// Rotas das atualizações do próprio servidor e das cópias de segurança no
// servidor simulado.
#include "RotasAdministracao.h"

#include "ServidorSimulado.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

namespace kr {

namespace {

QString s(const char* texto)
{
    return QString::fromUtf8(texto);
}

QString agoraTexto()
{
    return QDateTime::currentDateTimeUtc().toString(s("yyyy-MM-dd HH:mm:ss"));
}

bool horaValida(const QString& texto)
{
    return QTime::fromString(texto, s("HH:mm")).isValid();
}

} // namespace

AtualizacoesSimuladas::AtualizacoesSimuladas(QObject* pai)
    : QObject(pai)
{
    setObjectName(s("atualizacoesSimuladas"));
    m_config = {
        {s("versao_instalada"), s("3.8.1")},
        {s("versao_disponivel"), s("3.9.0")},
        {s("verificada_em"), agoraTexto()},
        {s("url"), s("https://versoes.example.org/orvel/versao.json")},
        {s("mudancas"), QJsonArray{s("Coleta SNMP mais rápida em redes grandes."), s("Correção no expurgo do histórico.")}},
        {s("ultimo_erro"), QString()},
        {s("automatica"), true},
        {s("janela_inicio"), s("03:00")},
        {s("janela_fim"), s("05:00")},
        {s("daemon_ativo"), true},
        {s("instalacao_fonte"), false},
        {s("migracao_pendente"), false},
    };
    m_historico.append(QJsonObject{{s("criado_em"), s("2026-11-02 03:10:00")},
                                   {s("versao_de"), s("3.8.0")},
                                   {s("versao_para"), s("3.8.1")},
                                   {s("origem"), s("AUTOMATICA")},
                                   {s("status"), s("CONCLUIDA")},
                                   {s("etapa"), s("saude")},
                                   {s("mensagem"), s("Teste de saúde aprovado.")},
                                   {s("solicitado_por"), QString()}});
    m_desde.start();
}

void AtualizacoesSimuladas::gravarNoHistorico()
{
    const int codigo = m_andamento.value(QLatin1String("codigo")).toInt();
    for (int i = 0; i < m_historico.size(); ++i) {
        QJsonObject h = m_historico.at(i).toObject();
        if (h.value(QLatin1String("codigo")).toInt() != codigo)
            continue;
        for (const char* k : {"status", "etapa", "mensagem"})
            h.insert(s(k), m_andamento.value(QLatin1String(k)));
        m_historico.replace(i, h);
    }
}

void AtualizacoesSimuladas::avancar()
{
    m_desde.restart();
    if (m_andamento.isEmpty())
        return;
    const QString status = m_andamento.value(QLatin1String("status")).toString();
    if (status == QLatin1String("AGENDADA")) {
        m_andamento.insert(s("status"), s("BAIXANDO"));
        m_andamento.insert(s("etapa"), s("download"));
        m_andamento.insert(s("mensagem"), s("Baixando e conferindo a assinatura."));
    } else if (status == QLatin1String("BAIXANDO")) {
        m_andamento.insert(s("status"), s("APLICANDO"));
        m_andamento.insert(s("etapa"), s("aplicação"));
        m_andamento.insert(s("mensagem"), s("Cópia de segurança feita; trocando os arquivos."));
    } else {
        m_andamento.insert(s("status"), m_desfecho);
        m_andamento.insert(s("etapa"), s("saude"));
        if (m_desfecho == QLatin1String("CONCLUIDA")) {
            m_andamento.insert(s("mensagem"), s("Teste de saúde aprovado."));
            m_config.insert(s("versao_instalada"), m_andamento.value(QLatin1String("versao_para")));
            m_config.insert(s("versao_disponivel"), QJsonValue());
            m_config.insert(s("mudancas"), QJsonArray());
        } else if (m_desfecho == QLatin1String("REVERTIDA")) {
            m_andamento.insert(s("mensagem"), s("O teste de saúde falhou; a versão anterior voltou."));
        } else {
            m_andamento.insert(s("mensagem"), s("A assinatura do pacote não confere."));
            m_config.insert(s("ultimo_erro"), s("A assinatura do pacote não confere."));
        }
        gravarNoHistorico();
        m_andamento = QJsonObject();
        return;
    }
    gravarNoHistorico();
}

QJsonObject AtualizacoesSimuladas::estado()
{
    if (!m_andamento.isEmpty() && m_desde.elapsed() >= m_passoMs)
        avancar();
    QJsonObject a = m_config;
    a.insert(s("em_andamento"), m_andamento.isEmpty() ? QJsonValue() : QJsonValue(m_andamento));
    QJsonArray historico;
    for (auto it = m_historico.constEnd(); it != m_historico.constBegin();) {
        --it;
        historico.append(*it); // o mais novo primeiro
    }
    a.insert(s("historico"), historico);
    return a;
}

BackupsSimulados::BackupsSimulados(QObject* pai)
    : QObject(pai)
{
    setObjectName(s("backupsSimulados"));
}

void registrarRotasAtualizacoesEBackup(ServidorSimulado& srv)
{
    ServidorSimulado* servidor = &srv;
    auto* atu = new AtualizacoesSimuladas(&srv);
    srv.definirFonteAtualizacoes([atu]() { return atu->estado(); });

    srv.registrar({s("POST"), s("/app/atualizacoes_verificar.php"), true, s("configuracoes"), s("editar"),
                   [atu](const ServidorSimulado::Contexto&) {
                       atu->m_config.insert(s("verificada_em"), agoraTexto());
                       return RespostaSimulada::ok({{s("atualizacoes"), atu->estado()}});
                   }});

    srv.registrar({s("POST"), s("/app/atualizacoes_aplicar.php"), true, s("configuracoes"), s("editar"),
                   [atu](const ServidorSimulado::Contexto& c) {
                       const QJsonValue para = atu->m_config.value(QLatin1String("versao_disponivel"));
                       if (!para.isString() || para.toString().isEmpty())
                           return RespostaSimulada::erro(409, s("Não há versão nova para aplicar."));
                       if (!atu->m_andamento.isEmpty())
                           return RespostaSimulada::erro(409, s("Já há uma atualização em andamento."));
                       const int codigo = atu->m_proximoCodigo++;
                       atu->m_andamento = {{s("codigo"), codigo},
                                           {s("status"), s("AGENDADA")},
                                           {s("versao_para"), para},
                                           {s("etapa"), QString()},
                                           {s("mensagem"), s("Na fila do serviço.")}};
                       atu->m_historico.append(QJsonObject{
                           {s("codigo"), codigo},
                           {s("criado_em"), agoraTexto()},
                           {s("versao_de"), atu->m_config.value(QLatin1String("versao_instalada"))},
                           {s("versao_para"), para},
                           {s("origem"), s("MANUAL")},
                           {s("status"), s("AGENDADA")},
                           {s("etapa"), QString()},
                           {s("mensagem"), s("Na fila do serviço.")},
                           {s("solicitado_por"), c.conta->usuario},
                       });
                       atu->m_desde.restart();
                       return RespostaSimulada::ok({{s("atualizacoes"), atu->estado()}});
                   }});

    srv.registrar({s("POST"), s("/app/atualizacoes_cancelar.php"), true, s("configuracoes"), s("editar"),
                   [atu](const ServidorSimulado::Contexto& c) {
                       const int codigo = c.requisicao.json().value(QLatin1String("codigo")).toInt();
                       if (atu->m_andamento.value(QLatin1String("codigo")).toInt() != codigo || codigo <= 0
                           || atu->m_andamento.value(QLatin1String("status")).toString() != QLatin1String("AGENDADA"))
                           return RespostaSimulada::json(
                               409, {{s("ok"), false}, {s("erro"), s("Só uma atualização ainda agendada pode ser cancelada.")}});
                       atu->m_andamento.insert(s("status"), s("CANCELADA"));
                       atu->m_andamento.insert(s("mensagem"), s("Cancelada antes de começar."));
                       atu->gravarNoHistorico();
                       atu->m_andamento = QJsonObject();
                       return RespostaSimulada::ok({{s("atualizacoes"), atu->estado()}});
                   }});

    srv.registrar({s("POST"), s("/app/atualizacoes_salvar.php"), true, s("configuracoes"), s("editar"),
                   [atu](const ServidorSimulado::Contexto& c) {
                       const QJsonObject corpo = c.requisicao.json();
                       const QString url = corpo.value(QLatin1String("url")).toString();
                       QStringList erros;
                       if (!url.isEmpty() && !url.startsWith(QLatin1String("https://")))
                           erros << s("O endereço das versões precisa começar com https://.");
                       const QString inicio = corpo.value(QLatin1String("janela_inicio")).toString();
                       const QString fim = corpo.value(QLatin1String("janela_fim")).toString();
                       if (!horaValida(inicio) || !horaValida(fim))
                           erros << s("A janela precisa de horas no formato HH:mm.");
                       if (!erros.isEmpty())
                           return RespostaSimulada::json(
                               422, {{s("ok"), false}, {s("erros"), QJsonArray::fromStringList(erros)}});
                       atu->m_config.insert(s("url"), url);
                       atu->m_config.insert(s("automatica"), corpo.value(QLatin1String("automatica")).toBool());
                       atu->m_config.insert(s("janela_inicio"), inicio);
                       atu->m_config.insert(s("janela_fim"), fim);
                       return RespostaSimulada::ok({{s("atualizacoes"), atu->estado()}});
                   }});

    auto* bkp = new BackupsSimulados(&srv);

    srv.registrar({s("GET"), s("/app/backup.php"), true, s("configuracoes"), s("editar"),
                   [servidor, bkp](const ServidorSimulado::Contexto&) {
                       // Cada leitura anda um passo da geração pedida.
                       if (bkp->m_status == QLatin1String("PENDENTE")) {
                           bkp->m_status = s("PROCESSANDO");
                       } else if (bkp->m_status == QLatin1String("PROCESSANDO")) {
                           if (!bkp->m_erroProxima.isEmpty()) {
                               bkp->m_status = s("ERRO");
                               bkp->m_erro = bkp->m_erroProxima;
                               bkp->m_erroProxima.clear();
                           } else {
                               const QDateTime agora = QDateTime::currentDateTimeUtc();
                               const QString nome =
                                   s("orvel_%1.KRM").arg(agora.toString(s("yyyyMMdd_HHmmss_zzz")));
                               QByteArray conteudo = QByteArrayLiteral("KRMBKP");
                               conteudo += QByteArray(bkp->m_comHistorico ? 96 * 1024 : 12 * 1024, '\x5a');
                               servidor->arquivos().insert(nome, conteudo);
                               bkp->m_meta.insert(nome, {{s("gerado_em"), agora.toString(Qt::ISODate)},
                                                         {s("com_historico"), bkp->m_comHistorico},
                                                         {s("com_senha"), bkp->m_comSenha}});
                               bkp->m_status = s("CONCLUIDO");
                           }
                       }
                       QStringList nomes = servidor->nomesDosArquivos();
                       std::sort(nomes.begin(), nomes.end(), std::greater<QString>());
                       QJsonArray lista;
                       for (const QString& nome : nomes) {
                           const QJsonObject meta = bkp->m_meta.value(nome);
                           QJsonObject item{
                               {s("arquivo"), nome},
                               {s("bytes"), double(servidor->tamanhoDoArquivo(nome))},
                               {s("gerado_em"), meta.value(QLatin1String("gerado_em")).toString()},
                               {s("modificado_em"), double(QDateTime::currentSecsSinceEpoch())},
                               {s("servidor"), meta.isEmpty() ? QString() : s("monitor-demo")},
                               {s("com_historico"), meta.value(QLatin1String("com_historico")).toBool()},
                               {s("com_senha"), meta.value(QLatin1String("com_senha")).toBool()},
                           };
                           if (!servidor->inicioDoArquivo(nome, 6).startsWith("KRMBKP"))
                               item.insert(s("invalido"), true);
                           lista.append(item);
                       }
                       return RespostaSimulada::ok({
                           {s("pasta_gravavel"), bkp->m_pastaGravavel},
                           {s("pasta"), s("/var/lib/orvel/backups")},
                           {s("estado"), QJsonObject{{s("status"), bkp->m_status}, {s("erro"), bkp->m_erro}}},
                           {s("backups"), lista},
                       });
                   }});

    srv.registrar({s("POST"), s("/app/backup_gerar.php"), true, s("configuracoes"), s("editar"),
                   [bkp](const ServidorSimulado::Contexto& c) {
                       if (bkp->m_status == QLatin1String("PENDENTE") || bkp->m_status == QLatin1String("PROCESSANDO"))
                           return RespostaSimulada::erro(409, s("Já há um backup sendo gerado."));
                       const QJsonObject corpo = c.requisicao.json();
                       bkp->m_comHistorico = corpo.value(QLatin1String("com_historico")).toBool();
                       bkp->m_comSenha = !corpo.value(QLatin1String("senha")).toString().isEmpty();
                       bkp->m_status = s("PENDENTE");
                       bkp->m_erro.clear();
                       return RespostaSimulada::ok();
                   }});

    srv.registrar({s("POST"), s("/app/backup_excluir.php"), true, s("configuracoes"), s("editar"),
                   [servidor, bkp](const ServidorSimulado::Contexto& c) {
                       if (!bkp->m_pastaGravavel)
                           return RespostaSimulada::erro(500, s("A pasta de backups não aceita escrita."));
                       const QString nome = c.requisicao.json().value(QLatin1String("arquivo")).toString();
                       const qint64 bytes = servidor->removerArquivo(nome);
                       if (bytes < 0)
                           return RespostaSimulada::json(404, {{s("ok"), false}, {s("erro"), s("Arquivo não encontrado.")}});
                       bkp->m_meta.remove(nome);
                       return RespostaSimulada::ok({{s("bytes"), double(bytes)}});
                   }});
}

} // namespace kr
