// Rotas da administração no servidor simulado: configurações do sistema e da
// IA, estado do histórico, contas e perfis, matriz de permissões, a própria
// senha e a própria conta de IA.
#include "RotasAdministracao.h"

#include "ServidorSimulado.h"

#include <QDateTime>
#include <QJsonArray>
#include <QUrlQuery>

#include <memory>

namespace kr {

namespace {

QString s(const char* texto)
{
    return QString::fromUtf8(texto);
}

const QStringList perfisConhecidos{s("ADMINISTRADOR"), s("OPERADOR"), s("USUARIO"), s("SOMENTE_LEITURA"),
                                   s("VISITANTE")};
const QStringList perfisSemIa{s("SOMENTE_LEITURA"), s("VISITANTE")};
const QStringList acoes{s("ver"), s("editar"), s("criar"), s("excluir")};
const QStringList recursos{s("mapa"),          s("dispositivos"), s("redes"),    s("hierarquia"), s("configuracoes"),
                           s("usuarios"),      s("emails"),       s("whatsapp"), s("servidor")};

QHash<QString, QStringList> permissoesDoPerfil(const QString& perfil)
{
    QHash<QString, QStringList> p;
    if (perfil == QLatin1String("ADMINISTRADOR")) {
        for (const QString& r : recursos)
            p.insert(r, acoes);
    } else if (perfil == QLatin1String("OPERADOR") || perfil == QLatin1String("USUARIO")) {
        p.insert(s("mapa"), {s("ver"), s("editar")});
        p.insert(s("dispositivos"), {s("ver"), s("editar"), s("criar")});
        p.insert(s("redes"), {s("ver")});
        p.insert(s("hierarquia"), {s("ver")});
    } else if (perfil == QLatin1String("SOMENTE_LEITURA")) {
        for (const char* r : {"mapa", "dispositivos", "redes", "hierarquia"})
            p.insert(s(r), {s("ver")});
    } else {
        p.insert(s("mapa"), {s("ver")});
    }
    return p;
}

QString resumoDoPerfil(const QString& perfil)
{
    if (perfil == QLatin1String("ADMINISTRADOR"))
        return s("Tudo: cadastros, mapa, usuários, configurações e servidor.");
    if (perfil == QLatin1String("OPERADOR"))
        return s("Opera os dispositivos e ajusta o mapa; não administra.");
    if (perfil == QLatin1String("USUARIO"))
        return s("Como o operador, com o que as configurações do sistema liberarem no mapa.");
    if (perfil == QLatin1String("SOMENTE_LEITURA"))
        return s("Vê tudo o que é da operação, sem alterar nada.");
    return s("Só o mapa, para acompanhar.");
}

QJsonArray modelosDaConta(const QString& usuario)
{
    if (usuario.isEmpty())
        return {};
    return {s("quimel-grande-2"), s("quimel-medio-2"), s("quimel-rapido-1")};
}

QString rotuloAcesso(const QString& valor)
{
    if (valor == QLatin1String("CONTA_PROPRIA"))
        return s("Conta própria na quimel");
    if (valor == QLatin1String("SEM_ACESSO"))
        return s("Sem acesso à IA");
    return s("Conta padrão do sistema");
}

// O que a conta guarda além do que o login usa.
struct Administracao {
    QJsonObject configuracoes;
    QHash<int, QJsonObject> extras; // por código da conta
    QHash<int, QString> senhasGuardadas; // contas desativadas: a senha fica, o login não
};

QJsonObject extrasDe(const Administracao& adm, const ContaSimulada& c)
{
    QJsonObject e = adm.extras.value(c.codigo);
    if (!e.contains(QLatin1String("acesso_ia")))
        e.insert(s("acesso_ia"), perfisSemIa.contains(c.permissao)
                                     ? s("SEM_ACESSO")
                                     : (c.permissao == QLatin1String("ADMINISTRADOR") ? s("CONTA_PROPRIA")
                                                                                    : s("CONTA_SISTEMA")));
    if (!e.contains(QLatin1String("ativo")))
        e.insert(s("ativo"), true);
    return e;
}

const ContaSimulada* contaPorCodigo(const ServidorSimulado& srv, int codigo, ContaSimulada* copia)
{
    const auto contas = srv.contas();
    for (const ContaSimulada& c : contas)
        if (c.codigo == codigo) {
            *copia = c;
            return copia;
        }
    return nullptr;
}

RespostaSimulada erros422(const QStringList& erros)
{
    return RespostaSimulada::json(422, {{s("ok"), false}, {s("erros"), QJsonArray::fromStringList(erros)}});
}

} // namespace

void registrarRotasAdministracao(ServidorSimulado& srv)
{
    ServidorSimulado* servidor = &srv;
    auto adm = std::make_shared<Administracao>();
    adm->configuracoes = {
        {s("quimel_url"), s("https://quimel.example.net:50120/proxy/v1")},
        {s("quimel_usuario"), s("orvel-sistema")},
        {s("modelo"), s("quimel-medio-2")},
        {s("personalidade"), s("Responda em português, com calma e sem jargão.")},
        {s("resposta_numero_desconhecido"), s("Este número não está cadastrado no monitoramento.")},
        {s("timeout_sessao_min"), 120},
        {s("timeout_ia_seg"), 90},
        {s("vigia_ativo"), true},
        {s("vigia_intervalo_min"), 15},
        {s("vigia_ia_pode_agir"), false},
        {s("vigia_ia_pode_reiniciar"), false},
        {s("usuario_gerencia_dispositivo_mapa"), false},
        {s("retencao_bruto_dias"), 7},
        {s("retencao_hora_dias"), 90},
        {s("retencao_dia_dias"), 1095},
        {s("retencao_execucao_dias"), 7},
        {s("retencao_backup_dias"), 30},
        {s("expurgo_ativo"), true},
    };
    srv.definirCredencial(s("quimel.senha"), 0, s("senha-do-sistema"));

    srv.registrar({s("GET"), s("/app/configuracoes.php"), true, s("configuracoes"), s("ver"),
                   [adm](const ServidorSimulado::Contexto& c) {
                       QJsonObject conf = adm->configuracoes;
                       conf.insert(s("quimel_disponivel"), true);
                       conf.insert(s("usuario_gerencia_dispositivo_mapa_disponivel"), true);
                       const bool configurada =
                           adm->configuracoes.value(QLatin1String("quimel_senha_configurada")).toBool(true);
                       conf.insert(s("quimel_senha_configurada"), configurada);
                       return RespostaSimulada::ok({{s("configuracoes"), conf},
                                                    {s("pode_editar"), c.conta->pode(s("configuracoes"), s("editar"))}});
                   }});

    srv.registrar({s("POST"), s("/app/configuracoes_salvar.php"), true, s("configuracoes"), s("editar"),
                   [servidor, adm](const ServidorSimulado::Contexto& c) {
                       const QJsonObject corpo = c.requisicao.json();
                       if (corpo.contains(QLatin1String("quimel_url"))) {
                           const QString url = corpo.value(QLatin1String("quimel_url")).toString();
                           if (!url.isEmpty() && !url.startsWith(QLatin1String("https://")))
                               return erros422({s("O endereço da quimel precisa começar com https://.")});
                       }
                       for (auto it = corpo.constBegin(); it != corpo.constEnd(); ++it) {
                           if (it.key() == QLatin1String("quimel_senha")) {
                               if (!it.value().toString().isEmpty()) {
                                   servidor->definirCredencial(s("quimel.senha"), 0, it.value().toString());
                                   adm->configuracoes.insert(s("quimel_senha_configurada"), true);
                               }
                               continue;
                           }
                           QJsonValue v = it.value();
                           const QJsonValue antes = adm->configuracoes.value(it.key());
                           if (antes.isBool() && v.isDouble())
                               v = v.toInt() != 0;
                           adm->configuracoes.insert(it.key(), v);
                       }
                       return RespostaSimulada::ok();
                   }});

    srv.registrar({s("GET"), s("/app/modelos_motor.php"), true, {}, {}, [adm](const ServidorSimulado::Contexto&) {
        const QString usuario = adm->configuracoes.value(QLatin1String("quimel_usuario")).toString();
        const QJsonArray modelos = modelosDaConta(usuario);
        return RespostaSimulada::ok(
            {{s("modelos"), modelos},
             {s("aviso"), modelos.isEmpty() ? s("Sem usuário da quimel não há modelos para listar.") : QString()}});
    }});

    srv.registrar({s("GET"), s("/app/manutencao.php"), true, s("configuracoes"), s("ver"),
                   [](const ServidorSimulado::Contexto&) {
                       const QDateTime agora = QDateTime::currentDateTimeUtc();
                       const QString formato = s("yyyy-MM-dd HH:mm:ss");
                       const QJsonArray tabelas{
                           QJsonObject{{s("tabela"), s("HISTORICO_METRICA")},
                                       {s("rotulo"), s("Medições (detalhado)")},
                                       {s("linhas"), 1843200},
                                       {s("mb"), 412.6},
                                       {s("mais_antigo"), agora.addDays(-7).toString(formato)}},
                           QJsonObject{{s("tabela"), s("METRICA_HORA")},
                                       {s("rotulo"), s("Resumo por hora")},
                                       {s("linhas"), 96400},
                                       {s("mb"), 28.4},
                                       {s("mais_antigo"), agora.addDays(-90).toString(formato)}},
                           QJsonObject{{s("tabela"), s("METRICA_DIA")},
                                       {s("rotulo"), s("Resumo por dia")},
                                       {s("linhas"), 4100},
                                       {s("mb"), 1.2},
                                       {s("mais_antigo"), QString()}},
                       };
                       return RespostaSimulada::ok({
                           {s("total_mb"), 442.2},
                           {s("total_linhas"), 1943700},
                           {s("tabelas"), tabelas},
                           {s("ultima"), QJsonObject{{s("iniciado_em"), agora.addSecs(-3600).toString(formato)},
                                                     {s("duracao_ms"), 5321},
                                                     {s("horas_agregadas"), 24},
                                                     {s("dias_agregados"), 1},
                                                     {s("linhas_apagadas"), 250000},
                                                     {s("sucesso"), true}}},
                           {s("progresso"), QJsonObject{{s("METRICA_HORA"), agora.addSecs(-1800).toString(formato)}}},
                       });
                   }});

    srv.registrar({s("GET"), s("/app/usuarios.php"), true, s("usuarios"), s("ver"),
                   [servidor, adm](const ServidorSimulado::Contexto& c) {
                       auto contas = servidor->contas();
                       std::sort(contas.begin(), contas.end(),
                                 [](const ContaSimulada& a, const ContaSimulada& b) { return a.codigo < b.codigo; });
                       QJsonArray lista;
                       for (const ContaSimulada& conta : contas) {
                           const QJsonObject e = extrasDe(*adm, conta);
                           lista.append(QJsonObject{
                               {s("codigo"), conta.codigo},
                               {s("nome"), conta.nome},
                               {s("usuario"), conta.usuario},
                               {s("permissao"), conta.permissao},
                               {s("telefone"), e.value(QLatin1String("telefone")).toString()},
                               {s("acesso_ia_rotulo"), rotuloAcesso(e.value(QLatin1String("acesso_ia")).toString())},
                               {s("ativo"), e.value(QLatin1String("ativo")).toBool(true)},
                               {s("eu"), conta.codigo == c.conta->codigo},
                           });
                       }
                       QJsonArray acessos;
                       for (const char* v : {"CONTA_SISTEMA", "CONTA_PROPRIA", "SEM_ACESSO"})
                           acessos.append(QJsonObject{{s("rotulo"), rotuloAcesso(s(v))}, {s("valor"), s(v)}});
                       return RespostaSimulada::ok({
                           {s("usuarios"), lista},
                           {s("perfis"), QJsonArray::fromStringList(perfisConhecidos)},
                           {s("acessos_ia"), acessos},
                           {s("perfis_sem_ia"), QJsonArray::fromStringList(perfisSemIa)},
                           {s("pode"), QJsonObject{{s("criar"), c.conta->pode(s("usuarios"), s("criar"))},
                                                   {s("editar"), c.conta->pode(s("usuarios"), s("editar"))},
                                                   {s("excluir"), c.conta->pode(s("usuarios"), s("excluir"))}}},
                       });
                   }});

    srv.registrar({s("GET"), s("/app/usuario.php"), true, s("usuarios"), s("ver"),
                   [servidor, adm](const ServidorSimulado::Contexto& c) {
                       const int codigo = c.requisicao.consulta.queryItemValue(s("codigo")).toInt();
                       ContaSimulada conta;
                       if (!contaPorCodigo(*servidor, codigo, &conta))
                           return RespostaSimulada::json(404, {{s("ok"), false}, {s("erro"), s("Usuário não encontrado.")}});
                       const QJsonObject e = extrasDe(*adm, conta);
                       const QString quimelUsuario = e.value(QLatin1String("quimel_usuario")).toString();
                       const QJsonArray modelos = modelosDaConta(quimelUsuario);
                       QJsonObject u{
                           {s("nome"), conta.nome},
                           {s("usuario"), conta.usuario},
                           {s("email"), e.value(QLatin1String("email")).toString()},
                           {s("telefone"), e.value(QLatin1String("telefone")).toString()},
                           {s("permissao"), conta.permissao},
                           {s("acesso_ia"), e.value(QLatin1String("acesso_ia")).toString()},
                           {s("quimel_usuario"), quimelUsuario},
                           {s("quimel_modelo"), e.value(QLatin1String("quimel_modelo")).toString()},
                           {s("personalidade"), e.value(QLatin1String("personalidade")).toString()},
                           {s("ativo"), e.value(QLatin1String("ativo")).toBool(true)},
                           {s("quimel_senha_configurada"), e.value(QLatin1String("quimel_senha_configurada")).toBool()},
                           {s("quimel_modelos"), modelos},
                           {s("quimel_aviso"),
                            modelos.isEmpty() ? s("Informe o usuário da quimel e salve para ver os modelos.") : QString()},
                       };
                       return RespostaSimulada::ok({{s("usuario"), u}});
                   }});

    srv.registrar({s("POST"), s("/app/usuario_salvar.php"), true, s("usuarios"), s("ver"),
                   [servidor, adm](const ServidorSimulado::Contexto& c) {
                       const QJsonObject corpo = c.requisicao.json();
                       const int codigo = corpo.value(QLatin1String("codigo")).toInt();
                       if (auto recusa = recusarSemDireito(c, s("usuarios"), codigo > 0 ? s("editar") : s("criar")))
                           return *recusa;
                       const QString nome = corpo.value(QLatin1String("nome")).toString().trimmed();
                       const QString login = corpo.value(QLatin1String("usuario")).toString().trimmed();
                       const QString senha = corpo.value(QLatin1String("senha")).toString();
                       QString perfil = corpo.value(QLatin1String("permissao")).toString();
                       QStringList erros;
                       if (nome.isEmpty())
                           erros << s("Informe o nome.");
                       if (login.isEmpty())
                           erros << s("Informe o usuário.");
                       if ((codigo == 0 || !senha.isEmpty()) && senha.size() < 8)
                           erros << s("A senha precisa de pelo menos 8 caracteres.");
                       if (!perfisConhecidos.contains(perfil))
                           erros << s("Perfil desconhecido.");
                       const ContaSimulada* mesmoLogin = servidor->contaPorUsuario(login);
                       if (mesmoLogin && mesmoLogin->codigo != codigo)
                           erros << s("Já existe uma conta com esse usuário.");
                       if (!erros.isEmpty())
                           return erros422(erros);

                       ContaSimulada conta;
                       if (codigo > 0) {
                           if (!contaPorCodigo(*servidor, codigo, &conta))
                               return RespostaSimulada::json(404, {{s("ok"), false}, {s("erro"), s("Usuário não encontrado.")}});
                       } else {
                           int maior = 0;
                           for (const ContaSimulada& outra : servidor->contas())
                               maior = qMax(maior, outra.codigo);
                           conta.codigo = maior + 1;
                       }
                       if (conta.usuario != login && !conta.usuario.isEmpty())
                           servidor->removerConta(conta.usuario); // troca de login: a conta muda de chave
                       conta.nome = nome;
                       conta.usuario = login;
                       conta.permissao = perfil;
                       conta.permissoes = permissoesDoPerfil(perfil);
                       QJsonObject e = extrasDe(*adm, conta);
                       for (const char* k : {"email", "telefone", "personalidade", "acesso_ia", "quimel_usuario",
                                             "quimel_modelo"})
                           if (corpo.contains(QLatin1String(k)))
                               e.insert(s(k), corpo.value(QLatin1String(k)));
                       const bool ativo = corpo.value(QLatin1String("ativo")).toBool(true);
                       e.insert(s("ativo"), ativo);
                       if (perfisSemIa.contains(perfil))
                           e.insert(s("acesso_ia"), s("SEM_ACESSO"));
                       const QString senhaIa = corpo.value(QLatin1String("quimel_senha")).toString();
                       if (!senhaIa.isEmpty()) {
                           servidor->definirCredencial(s("usuario.quimel_senha"), conta.codigo, senhaIa);
                           e.insert(s("quimel_senha_configurada"), true);
                       }
                       adm->extras.insert(conta.codigo, e);
                       if (!senha.isEmpty())
                           conta.senha = senha;
                       if (!ativo) {
                           if (!conta.senha.isEmpty())
                               adm->senhasGuardadas.insert(conta.codigo, conta.senha);
                           conta.senha.clear();
                       } else if (conta.senha.isEmpty()) {
                           conta.senha = adm->senhasGuardadas.take(conta.codigo);
                       }
                       servidor->adicionarConta(conta);
                       return RespostaSimulada::ok({{s("codigo"), conta.codigo}});
                   }});

    srv.registrar({s("POST"), s("/app/usuario_excluir.php"), true, s("usuarios"), s("excluir"),
                   [servidor, adm](const ServidorSimulado::Contexto& c) {
                       const int codigo = c.requisicao.json().value(QLatin1String("codigo")).toInt();
                       if (codigo == c.conta->codigo)
                           return RespostaSimulada::erro(400, s("A própria conta não se desativa."));
                       ContaSimulada conta;
                       if (!contaPorCodigo(*servidor, codigo, &conta))
                           return RespostaSimulada::json(404, {{s("ok"), false}, {s("erro"), s("Usuário não encontrado.")}});
                       QJsonObject e = extrasDe(*adm, conta);
                       e.insert(s("ativo"), false);
                       adm->extras.insert(codigo, e);
                       if (!conta.senha.isEmpty())
                           adm->senhasGuardadas.insert(codigo, conta.senha);
                       conta.senha.clear();
                       servidor->adicionarConta(conta);
                       return RespostaSimulada::ok();
                   }});

    srv.registrar({s("GET"), s("/app/permissoes.php"), true, s("usuarios"), s("ver"), [](const ServidorSimulado::Contexto&) {
        QJsonArray perfis;
        for (const QString& perfil : perfisConhecidos) {
            const auto perms = permissoesDoPerfil(perfil);
            QJsonObject porRecurso;
            for (auto it = perms.constBegin(); it != perms.constEnd(); ++it) {
                QJsonObject porAcao;
                for (const QString& a : it.value())
                    porAcao.insert(a, true);
                porRecurso.insert(it.key(), porAcao);
            }
            perfis.append(QJsonObject{{s("perfil"), perfil}, {s("resumo"), resumoDoPerfil(perfil)},
                                      {s("permissoes"), porRecurso}});
        }
        return RespostaSimulada::ok({{s("origem"), s("tabela")},
                                     {s("sem_linha"), QJsonArray()},
                                     {s("acoes"), QJsonArray::fromStringList(acoes)},
                                     {s("recursos"), QJsonArray::fromStringList(recursos)},
                                     {s("perfis"), perfis}});
    }});

    srv.registrar({s("POST"), s("/app/minha_senha.php"), true, {}, {}, [servidor](const ServidorSimulado::Contexto& c) {
        const QJsonObject corpo = c.requisicao.json();
        if (corpo.value(QLatin1String("senha_atual")).toString() != c.conta->senha)
            return RespostaSimulada::json(400, {{s("ok"), false}, {s("erro"), s("A senha atual não confere.")}});
        const QString nova = corpo.value(QLatin1String("senha_nova")).toString();
        if (nova.size() < 8)
            return erros422({s("A nova senha precisa de pelo menos 8 caracteres.")});
        if (nova != corpo.value(QLatin1String("senha_confirma")).toString())
            return erros422({s("A confirmação não confere com a nova senha.")});
        ContaSimulada conta = *c.conta;
        conta.senha = nova;
        servidor->adicionarConta(conta);
        return RespostaSimulada::ok();
    }});

    auto contaIa = [adm](const ContaSimulada& conta) {
        const QJsonObject e = extrasDe(*adm, conta);
        const QString acesso = e.value(QLatin1String("acesso_ia")).toString();
        const QString usuario = e.value(QLatin1String("quimel_usuario")).toString();
        const QJsonArray modelos = modelosDaConta(usuario);
        return QJsonObject{
            {s("pode_editar"), acesso == QLatin1String("CONTA_PROPRIA")},
            {s("acesso_ia_rotulo"), rotuloAcesso(acesso)},
            {s("senha_configurada"), e.value(QLatin1String("quimel_senha_configurada")).toBool()},
            {s("usuario"), usuario},
            {s("modelo"), e.value(QLatin1String("quimel_modelo")).toString()},
            {s("modelos"), modelos},
            {s("aviso"), modelos.isEmpty() ? s("Informe o usuário da quimel e salve para ver os modelos.") : QString()},
        };
    };

    srv.registrar({s("GET"), s("/app/minha_conta_ia.php"), true, {}, {}, [contaIa](const ServidorSimulado::Contexto& c) {
        return RespostaSimulada::ok({{s("conta"), contaIa(*c.conta)}});
    }});

    srv.registrar({s("POST"), s("/app/minha_conta_ia_salvar.php"), true, {}, {},
                   [servidor, adm, contaIa](const ServidorSimulado::Contexto& c) {
                       QJsonObject e = extrasDe(*adm, *c.conta);
                       if (e.value(QLatin1String("acesso_ia")).toString() != QLatin1String("CONTA_PROPRIA"))
                           return RespostaSimulada::erro(403, s("Sua conta usa a IA do sistema."));
                       const QJsonObject corpo = c.requisicao.json();
                       e.insert(s("quimel_usuario"), corpo.value(QLatin1String("quimel_usuario")).toString());
                       e.insert(s("quimel_modelo"), corpo.value(QLatin1String("quimel_modelo")).toString());
                       const QString senha = corpo.value(QLatin1String("quimel_senha")).toString();
                       if (!senha.isEmpty()) {
                           servidor->definirCredencial(s("usuario.quimel_senha"), c.conta->codigo, senha);
                           e.insert(s("quimel_senha_configurada"), true);
                       }
                       adm->extras.insert(c.conta->codigo, e);
                       return RespostaSimulada::ok({{s("conta"), contaIa(*c.conta)}});
                   }});
}

} // namespace kr
