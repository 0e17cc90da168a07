// Rotas de sessão, credenciais e cópias de segurança do servidor simulado.
#include "ServidorSimulado.h"

#include <QDateTime>
#include <QJsonArray>

namespace kr {

namespace {

QString s(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Direito exigido para ver cada tipo de credencial, pelo prefixo do contexto.
QPair<QString, QString> direitoDaCredencial(const QString& contexto)
{
    if (contexto.startsWith(QLatin1String("dispositivo.")))
        return {s("dispositivos"), s("editar")};
    if (contexto.startsWith(QLatin1String("usuario.")))
        return {s("usuarios"), s("editar")};
    return {s("configuracoes"), s("editar")};
}

// A senha das contas de e-mail e o token dos gateways do WhatsApp só se
// mostram ao perfil de administração.
bool soAdministrador(const QString& contexto)
{
    return contexto == QLatin1String("email.senha") || contexto == QLatin1String("whatsapp.token");
}

} // namespace

void registrarRotasBase(ServidorSimulado& srv)
{
    ServidorSimulado* servidor = &srv;

    srv.registrar({s("POST"), s("/autenticacao.php"), false, {}, {}, [servidor](const ServidorSimulado::Contexto& c) {
        const QJsonObject corpo = c.requisicao.json();
        const QString usuario = corpo.value(QLatin1String("usuario")).toString();
        const ContaSimulada* conta = servidor->contaPorUsuario(usuario);
        if (!conta || conta->senha.isEmpty() || conta->senha != corpo.value(QLatin1String("senha")).toString())
            return RespostaSimulada::json(401, {{s("ok"), false}});
        const QString token = servidor->abrirSessao(usuario);
        return RespostaSimulada::ok({
            {s("token"), token},
            {s("expira_em"), QDateTime::currentDateTimeUtc().addDays(30).toString(Qt::ISODate)},
            {s("usuario"), conta->comoJson()},
        });
    }});

    srv.registrar({s("GET"), s("/sessao.php"), true, {}, {}, [](const ServidorSimulado::Contexto& c) {
        return RespostaSimulada::ok({
            {s("expira_em"), QDateTime::currentDateTimeUtc().addDays(30).toString(Qt::ISODate)},
            {s("usuario"), c.conta->comoJson()},
        });
    }});

    srv.registrar({s("POST"), s("/app/logout.php"), true, {}, {}, [servidor](const ServidorSimulado::Contexto& c) {
        servidor->revogarToken(c.requisicao.token);
        return RespostaSimulada::ok();
    }});

    srv.registrar({s("GET"), s("/app/credencial_ver.php"), true, {}, {}, [servidor](const ServidorSimulado::Contexto& c) {
        const QString contexto = c.requisicao.consulta.queryItemValue(s("contexto"), QUrl::FullyDecoded);
        const int codigo = c.requisicao.consulta.queryItemValue(s("codigo")).toInt();
        const auto direito = direitoDaCredencial(contexto);
        if (!c.conta->pode(direito.first, direito.second) ||
            (soAdministrador(contexto) && c.conta->permissao != QLatin1String("ADMINISTRADOR")))
            return RespostaSimulada::erro(403, s("Sem permissão para ver esta credencial."));
        const QString chave = contexto + QLatin1Char('|') + QString::number(codigo);
        const auto it = servidor->m_credenciais.constFind(chave);
        const bool configurado = it != servidor->m_credenciais.constEnd();
        return RespostaSimulada::ok({{s("configurado"), configurado}, {s("valor"), configurado ? *it : QString()}});
    }});

    srv.registrar({s("GET"), s("/app/backup_baixar.php"), true, s("configuracoes"), s("ver"),
                   [servidor](const ServidorSimulado::Contexto& c) {
                       const QString nome = c.requisicao.consulta.queryItemValue(s("arquivo"), QUrl::FullyDecoded);
                       const auto it = servidor->m_arquivos.constFind(nome);
                       if (it == servidor->m_arquivos.constEnd())
                           return RespostaSimulada::json(404, {{s("ok"), false}, {s("erro"), s("arquivo não encontrado")}});
                       return RespostaSimulada::bruta(200, *it, "application/octet-stream");
                   }});

    srv.registrar({s("POST"), s("/app/backup_enviar.php"), true, s("configuracoes"), s("editar"),
                   [servidor](const ServidorSimulado::Contexto& c) {
                       for (const ParteMultipart& p : c.requisicao.partes) {
                           if (p.nome != QLatin1String("arquivo"))
                               continue;
                           if (!p.conteudo.startsWith("KRMBKP"))
                               return RespostaSimulada::json(
                                   400, {{s("ok"), false}, {s("erro"), s("o arquivo não é uma cópia de segurança")}});
                           const QString nome = p.arquivo.isEmpty() ? s("enviado.KRM") : p.arquivo;
                           servidor->m_arquivos.insert(nome, p.conteudo);
                           return RespostaSimulada::ok(
                               {{s("arquivo"), nome}, {s("comando"), s("restaurar-backup %1").arg(nome)}});
                       }
                       return RespostaSimulada::json(400, {{s("ok"), false}, {s("erros"), QJsonArray{s("falta o arquivo")}}});
                   }});
}

} // namespace kr
