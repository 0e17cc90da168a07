#include "MaquinaServidorDemo.h"

#include <cmath>

#include <QDateTime>
#include <QJsonArray>

#include "ContaSimulada.h"
#include "RotasDados.h"

namespace kr {

namespace {

QString s(const char* texto)
{
    return QString::fromUtf8(texto);
}

constexpr double gib = 1024.0 * 1024 * 1024;
const QString contextoSenha = QStringLiteral("servidor.senha");

// Uma onda entre `base - amplitude` e `base + amplitude`, que anda com o passo.
double onda(int passo, double base, double amplitude, double fase)
{
    return base + amplitude * std::sin(passo * 0.7 + fase);
}

struct Servico {
    const char* unidade;
    const char* rotuloDaemon; // vazio: procura em "servicos"
    const char* rotuloServico;
    const char* estado;
    const char* subestado;
    int reinicios;
};

// Os nove serviços do sistema; o "vigia" para de dar sinal de vida de tempos em tempos.
const Servico servicos[] = {
    {"kr_riruradorovir-coletor.service", "Coletor SNMP", "", "active", "running", 0},
    {"kr_riruradorovir-ssh.service", "Coletor SSH", "", "active", "running", 1},
    {"kr_riruradorovir-routeros.service", "", "Coletor RouterOS", "active", "running", 0},
    {"kr_riruradorovir-series.service", "Gravador de séries", "", "active", "running", 0},
    {"kr_riruradorovir-alertas.service", "", "Alertas", "active", "running", 2},
    {"kr_riruradorovir-vigia.service", "Vigia de IA", "", "active", "running", 0},
    {"kr_riruradorovir-email.service", "", "", "active", "running", 0},
    {"kr_riruradorovir-whatsapp.service", "Ponte do WhatsApp", "", "activating", "auto-restart", 7},
    {"kr_riruradorovir-backup.timer", "", "Cópias de segurança", "active", "waiting", 0},
};

} // namespace

MaquinaServidorDemo& MaquinaServidorDemo::de(ServidorSimulado& servidor)
{
    auto* maquina = servidor.findChild<MaquinaServidorDemo*>(QString(), Qt::FindDirectChildrenOnly);
    if (!maquina)
        maquina = new MaquinaServidorDemo(&servidor);
    return *maquina;
}

MaquinaServidorDemo::MaquinaServidorDemo(ServidorSimulado* servidor)
    : QObject(servidor)
    , m_servidor(servidor)
{
    m_cadastro = {
        {s("nome"), s("Servidor de monitoramento")},
        {s("endereco"), s("127.0.0.1")},
        {s("porta_ssh"), 22},
        {s("usuario"), s("root")},
        {s("intervalo_seg"), 15},
        {s("ativo"), true},
        {s("permite_energia"), true},
        {s("descricao"), s("Máquina de demonstração.")},
    };
    connect(&m_relogio, &QTimer::timeout, this, &MaquinaServidorDemo::avancar);
}

void MaquinaServidorDemo::definirIntervalo(int ms)
{
    if (ms <= 0) {
        m_relogio.stop();
        return;
    }
    m_relogio.start(ms);
}

void MaquinaServidorDemo::avancar()
{
    ++m_passo;
    m_bancoBytes += 1.5 * 1024 * 1024; // o banco cresce a cada passo
    if (m_ultimoPedido.value(QLatin1String("status")).toString() == QLatin1String("PENDENTE")) {
        m_ultimoPedido.insert(s("status"), s("CONCLUÍDO"));
        m_ultimoPedido.insert(s("resultado"), s("simulado: a máquina não foi tocada"));
    }
}

QString MaquinaServidorDemo::nomeDaMaquina() const
{
    return marcar(nomeServidorDemo());
}

QString MaquinaServidorDemo::marcar(const QString& texto) const
{
    if (m_variante != Variante::Marcacao || texto.isEmpty())
        return texto;
    return texto + s(" <b>&amp; x</b> &");
}

bool MaquinaServidorDemo::podeEnergia(const ContaSimulada& conta) const
{
    return conta.pode(s("servidor"), s("editar")) && permiteEnergia();
}

QJsonObject MaquinaServidorDemo::painelJson(const ContaSimulada& conta) const
{
    const bool podeEditar = conta.pode(s("servidor"), s("editar"));
    QJsonObject painel{
        {s("pode_editar"), podeEditar},
        {s("pode_energia"), podeEnergia(conta)},
        {s("confirmacao_esperada"), nomeDaMaquina()},
    };
    if (!m_ultimoPedido.isEmpty())
        painel.insert(s("ultimo_pedido"), m_ultimoPedido);
    if (podeEditar) {
        QJsonObject cadastro = m_cadastro;
        for (const char* chave : {"nome", "endereco", "usuario", "descricao"})
            cadastro.insert(s(chave), marcar(cadastro.value(QLatin1String(chave)).toString()));
        cadastro.insert(s("tem_senha"), m_servidor->temCredencial(contextoSenha, 0));
        cadastro.insert(
            s("ultima_coleta"),
            QDateTime(QDate(2026, 3, 14), QTime(9, 30)).addSecs(15 * m_passo).toString(s("dd/MM/yyyy HH:mm:ss")));
        cadastro.insert(s("ultimo_erro"),
                        m_passo % 20 == 19 ? marcar(s("tempo esgotado ao ler <journal> & cia")) : QString());
        painel.insert(s("cadastro"), cadastro);
    }
    if (m_variante == Variante::Vazio)
        return painel;

    const bool privilegiada = m_variante != Variante::SemPrivilegio;
    painel.insert(s("origem"), privilegiada ? s("SSH") : s("LOCAL"));
    painel.insert(
        s("coletado_em"),
        marcar(QDateTime(QDate(2026, 3, 14), QTime(9, 30)).addSecs(10 * m_passo).toString(s("dd/MM/yyyy HH:mm:ss"))));
    painel.insert(s("aviso"),
                  privilegiada ? QString()
                               : s("Sem a credencial de root, só o que o servidor web enxerga: sem "
                                   "serviços nem sessões."));
    painel.insert(s("dados"), dadosJson());
    return painel;
}

QJsonObject MaquinaServidorDemo::dadosJson() const
{
    const int p = m_passo;
    const double memTotal = 32 * gib;
    const double memUsada = onda(p, 18 * gib, 3 * gib, 1);
    QJsonObject dados{
        {s("identidade"),
         QJsonObject{{s("hostname"), nomeDaMaquina()},
                     {s("sistema"), marcar(s("Debian GNU/Linux 12 (bookworm)"))},
                     {s("kernel"), marcar(s("6.1.0-18-amd64"))},
                     {s("cpu_modelo"), marcar(s("Processador genérico de 8 núcleos"))},
                     {s("nucleos"), 8}}},
        {s("uptime_seg"), 1'000'000 + 10 * p},
        {s("cpu"),
         QJsonObject{{s("total"), onda(p, 55, 40, 0)},
                     {s("detalhe"),
                      QJsonObject{{s("usuario"), onda(p, 30, 20, 0)},
                                  {s("sistema"), onda(p, 12, 6, 1)},
                                  {s("espera_disco"), onda(p, 3, 2.5, 2)}}}}},
        {s("carga"),
         QJsonObject{{s("1min"), onda(p, 4, 3, 0)},
                     {s("5min"), onda(p, 3.5, 1.5, 0.5)},
                     {s("15min"), onda(p, 3, 0.5, 1)},
                     {s("por_nucleo"), onda(p, 4, 3, 0) / 8}}},
        {s("memoria"),
         QJsonObject{{s("total"), memTotal},
                     {s("usada"), memUsada},
                     {s("disponivel"), memTotal - memUsada},
                     {s("cache"), 6 * gib},
                     {s("swap_total"), 4 * gib},
                     {s("swap_usada"), 0.3 * gib},
                     {s("percentual"), 100 * memUsada / memTotal}}},
        {s("discos"), discosJson()},
    };

    QJsonObject rotulos;
    QJsonArray sinais;
    if (m_variante != Variante::SemPrivilegio) {
        dados.insert(s("daemons"), servicosJson(&rotulos, &sinais));
        dados.insert(s("rotulos"), rotulos);
        dados.insert(s("heartbeats"), sinais);
        dados.insert(s("sessoes"),
                     QJsonArray{
                         QJsonObject{{s("usuario"), marcar(s("root"))},
                                     {s("tty"), s("pts/0")},
                                     {s("origem"), s("10.0.0.15")},
                                     {s("desde"), s("14/03 08:02")}},
                         QJsonObject{{s("usuario"), s("operacao")},
                                     {s("tty"), s("tty1")},
                                     {s("origem"), QString()},
                                     {s("desde"), s("13/03 22:40")}},
                     });
        dados.insert(s("reinicios"),
                     QJsonArray{marcar(s("02/03/2026 04:10 — reinício pedido pelo painel")),
                                s("15/01/2026 23:58 — queda de energia <no-break>")});
    }

    dados.insert(s("rede"),
                 QJsonArray{
                     QJsonObject{{s("nome"), marcar(s("eth0"))},
                                 {s("enderecos"), QJsonArray{s("192.0.2.10/24"), s("2001:db8::10/64")}},
                                 {s("rx_bps"), onda(p, 80e6, 60e6, 0)},
                                 {s("tx_bps"), onda(p, 20e6, 15e6, 1)},
                                 {s("rx_total"), 9.1e12 + 1e8 * p},
                                 {s("tx_total"), 2.3e12 + 3e7 * p},
                                 {s("rx_erros"), p % 7 == 3 ? 3 : 0},
                                 {s("tx_erros"), 0}},
                     QJsonObject{{s("nome"), s("lo")},
                                 {s("enderecos"), QJsonArray{s("127.0.0.1/8")}},
                                 {s("rx_bps"), 12000},
                                 {s("tx_bps"), 12000},
                                 {s("rx_total"), 4.5e9},
                                 {s("tx_total"), 4.5e9}},
                     QJsonObject{{s("nome"), s("wg0")}, {s("enderecos"), QJsonArray{}}},
                 });
    dados.insert(s("processos_cpu"), processosJson(false));
    dados.insert(s("processos_memoria"), processosJson(true));

    const double crescimento = m_variante == Variante::DiasEnormes ? 1e-6 : 180 * 1024.0 * 1024;
    QJsonArray tabelas;
    const char* nomes[] = {"historico_metricas", "historico_interfaces", "alertas", "eventos", "auditoria"};
    double fatia = 0.5;
    for (const char* nome : nomes) {
        tabelas.append(QJsonObject{{s("nome"), marcar(s(nome))},
                                   {s("bytes"), m_bancoBytes * fatia},
                                   {s("linhas"), qint64(m_bancoBytes * fatia / 120)}});
        fatia /= 2.5;
    }
    dados.insert(s("banco"),
                 QJsonObject{{s("total_bytes"), m_bancoBytes},
                             {s("crescimento_dia_bytes"), crescimento},
                             {s("linhas_24h"), 1'234'567 + 100 * p},
                             {s("tabelas"), tabelas}});
    dados.insert(s("temperaturas"),
                 QJsonArray{
                     QJsonObject{{s("zona"), marcar(s("Pacote id 0"))}, {s("celsius"), onda(p, 52, 8, 0)}},
                     QJsonObject{{s("zona"), s("nvme <composite>")}, {s("celsius"), 41.26}},
                 });
    return dados;
}

QJsonArray MaquinaServidorDemo::discosJson() const
{
    int n = 2;
    switch (m_variante) {
    case Variante::UmDisco:
        n = 1;
        break;
    case Variante::TresDiscos:
        n = 3;
        break;
    case Variante::CincoDiscos:
        n = 5;
        break;
    default:
        break;
    }
    const char* pontos[] = {"/", "/var", "/boot", "/srv", "/home"};
    QJsonArray discos;
    for (int i = 0; i < n; ++i) {
        const double total = (i == 1 ? 400 : 100) * gib;
        // "/var" cresce com o banco; a raiz fica por volta de 80 %.
        const double usado = i == 1 ? 120 * gib + m_bancoBytes : total * (0.5 + 0.15 * i);
        QJsonObject d{{s("dispositivo"), marcar(s("/dev/nvme0n1p%1").arg(i + 1))},
                      {s("ponto"), s(pontos[i])},
                      {s("total"), total},
                      {s("usado"), usado},
                      {s("livre"), m_variante == Variante::DiasEnormes ? 1e15 : total - usado},
                      {s("percentual"), 100 * usado / total}};
        if (i != 2)
            d.insert(s("inodes_percentual"), 4.0 + i);
        discos.append(d);
    }
    return discos;
}

QJsonObject MaquinaServidorDemo::servicosJson(QJsonObject* rotulos, QJsonArray* sinais) const
{
    QJsonObject daemons, porDaemon, porServico;
    for (const Servico& sv : servicos) {
        const QString u = marcar(s(sv.unidade));
        daemons.insert(u,
                       QJsonObject{{s("ok"), QLatin1String(sv.estado) == QLatin1String("active")},
                                   {s("estado"), s(sv.estado)},
                                   {s("subestado"), s(sv.subestado)},
                                   {s("desde"), s("02/03/2026 04:12")},
                                   {s("reinicios"), sv.reinicios}});
        if (*sv.rotuloDaemon)
            porDaemon.insert(u, marcar(s(sv.rotuloDaemon)));
        if (*sv.rotuloServico)
            porServico.insert(u, marcar(s(sv.rotuloServico)));
        // O vigia fica parado do passo 6 ao 8 de cada 12 e volta depois.
        const bool vigia = QLatin1String(sv.unidade) == QLatin1String("kr_riruradorovir-vigia.service");
        const int ciclo = m_passo % 12;
        const int idade = vigia && ciclo >= 6 && ciclo <= 8 ? 290 + 30 * (ciclo - 5) : 3 + (m_passo * 7) % 20;
        if (QLatin1String(sv.unidade) != QLatin1String("kr_riruradorovir-backup.timer"))
            sinais->append(QJsonObject{{s("unidade"), u}, {s("idade_seg"), idade}});
    }
    rotulos->insert(s("daemons"), porDaemon);
    rotulos->insert(s("servicos"), porServico);
    return daemons;
}

QJsonArray MaquinaServidorDemo::processosJson(bool porMemoria) const
{
    const int n = m_variante == Variante::DoisMilProcessos ? 2000 : 8;
    const char* comandos[] = {"postgres: escrita", "php-fpm: pool www", "kr_riruradorovir-coletor",
                              "nginx: worker",     "python3 vigia.py",  "redis-server",
                              "sshd: root",        "systemd-journald"};
    QJsonArray lista;
    for (int i = 0; i < n; ++i) {
        const double cpu = porMemoria ? 2.0 + (i * 3) % 11 : onda(m_passo + i, 40.0 / (i + 1), 5.0 / (i + 1), i);
        const double rss = porMemoria ? 4 * gib / (i + 1) : 200.0 * 1024 * 1024 / (i % 5 + 1);
        lista.append(QJsonObject{{s("pid"), 1000 + i * 17},
                                 {s("usuario"), i % 3 == 0 ? s("postgres") : s("www-data")},
                                 {s("comando"), marcar(s(comandos[i % 8]))},
                                 {s("cpu"), cpu},
                                 {s("rss"), rss}});
    }
    return lista;
}

QJsonObject MaquinaServidorDemo::sobreJson() const
{
    switch (m_varianteSobre) {
    case VarianteSobre::SoProduto:
        return {{s("produto"), s("Orvel Servidor")}};
    case VarianteSobre::EmailEstranho:
        return {{s("produto"), s("Orvel")}, {s("email"), s("a&b<c>\"@exemplo.invalid")}};
    case VarianteSobre::Marcacao:
        return {{s("produto"), s("<b>Orvel</b>")},
                {s("versao"), s("2026.3.14")},
                {s("desenvolvedor"), s("<i>Equipe</i> & cia")},
                {s("empresa"), s("<a href=\"x\">Provedor</a>")},
                {s("direitos"), s("<h1>Direitos</h1>")},
                {s("licenca"), s("<script>x</script>")},
                {s("email"), s("contato@exemplo.invalid")}};
    case VarianteSobre::Completo:
        break;
    }
    return {{s("produto"), s("Orvel")},
            {s("versao"), s("2026.3.14")},
            {s("desenvolvedor"), s("Equipe de demonstração")},
            {s("empresa"), s("Provedor Demo")},
            {s("direitos"), s("© 2026 Provedor Demo. Todos os direitos reservados.")},
            {s("licenca"), s("Uso licenciado ao Provedor Demo.")},
            {s("email"), s("contato@exemplo.invalid")}};
}

RespostaSimulada MaquinaServidorDemo::salvarCadastro(const ServidorSimulado::Contexto& c)
{
    const QJsonObject corpo = c.requisicao.json();
    const int porta = corpo.value(QLatin1String("porta_ssh")).toInt(-1);
    if (porta < 1 || porta > 65535)
        return RespostaSimulada::erro(400, s("Porta SSH fora do intervalo (1 a 65535)."));
    const int intervalo = corpo.value(QLatin1String("intervalo_seg")).toInt(-1);
    if (intervalo < 5 || intervalo > 3600)
        return RespostaSimulada::erro(400, s("Tempo entre coletas fora do intervalo (5 a 3600 s)."));
    for (const char* chave : {"nome", "endereco", "usuario", "descricao"})
        m_cadastro.insert(s(chave), corpo.value(QLatin1String(chave)).toString());
    m_cadastro.insert(s("porta_ssh"), porta);
    m_cadastro.insert(s("intervalo_seg"), intervalo);
    m_cadastro.insert(s("ativo"), corpo.value(QLatin1String("ativo")).toBool());
    m_cadastro.insert(s("permite_energia"), corpo.value(QLatin1String("permite_energia")).toBool());
    // "" mantém a senha guardada, "-" apaga, qualquer outra a substitui.
    const QString senha = corpo.value(QLatin1String("senha")).toString();
    if (senha == QLatin1String("-"))
        m_servidor->removerCredencial(contextoSenha, 0);
    else if (!senha.isEmpty())
        m_servidor->definirCredencial(contextoSenha, 0, senha);
    return RespostaSimulada::ok({{s("painel"), painelJson(*c.conta)}});
}

RespostaSimulada MaquinaServidorDemo::pedirEnergia(const ServidorSimulado::Contexto& c)
{
    if (!podeEnergia(*c.conta))
        return RespostaSimulada::semDireito();
    const QJsonObject corpo = c.requisicao.json();
    const QString acao = corpo.value(QLatin1String("acao")).toString();
    if (acao != QLatin1String("REINICIAR") && acao != QLatin1String("DESLIGAR"))
        return RespostaSimulada::erro(400, s("Ação desconhecida."));
    if (corpo.value(QLatin1String("confirmacao")).toString() != nomeDaMaquina())
        return RespostaSimulada::erro(400, s("Confirmação não confere: digite o nome do servidor."));
    m_ultimoPedido = {{s("acao"), acao},
                      {s("quando"), QDateTime::currentDateTime().toString(s("dd/MM/yyyy HH:mm:ss"))},
                      {s("usuario"), c.conta->nome},
                      {s("status"), s("PENDENTE")},
                      {s("resultado"), QString()}};
    return RespostaSimulada::ok(
        {{s("mensagem"),
          acao == QLatin1String("REINICIAR") ? s("Reinício pedido; o servidor volta em alguns minutos.")
                                             : s("Desligamento pedido.")}});
}

} // namespace kr
