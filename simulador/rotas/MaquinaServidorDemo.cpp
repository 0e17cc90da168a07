/*
 * Plays the part of a monitored server machine and turns its state into the JSON of a panel.
 * Nearly all readings are computed from one step counter that a timer advances, so the same step
 * and variant give the same figures. Saving the registration and asking for a restart or shutdown
 * change the stored state, and the next panel shows it; a power request is only recorded and is
 * marked as done at the next step. The variant selects edge cases such as markup in texts, absent
 * data, many disks or huge lists.
 */
#include "MaquinaServidorDemo.h"

#include <cmath>

#include <QDateTime>
#include <QJsonArray>

#include "ContaSimulada.h"
#include "RotasDados.h"

namespace kr {

namespace {

constexpr double gib = 1024.0 * 1024 * 1024;
// Stored credentials are addressed by this context plus the id 0, so reading, saving and removing
// the password must all use the same pair.
const QString contextoSenha = QStringLiteral("servidor.senha");

// Uma onda entre `base - amplitude` e `base + amplitude`, que anda com o passo.
double onda(int passo, double base, double amplitude, double fase)
{
    // The phase shifts curves against each other so they don't rise together. One full turn takes
    // about 9 steps (2π / 0.7). With base 55 and amplitude 40, step 0 gives 55 and step 2 gives
    // about 94.4.
    return base + amplitude * std::sin(passo * 0.7 + fase);
}

// A row fills at most one of the two labels. Empty labels must be "" and not null, since
// servicosJson reads their first character.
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

// Returns the one machine tied to this server, creating it on first use. It is looked up among the
// server's direct children, so callers share the same state and it is deleted together with the
// server.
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
    // Starting values of the registration; salvarCadastro later overwrites these same keys, and
    // painelJson sends a copy of them.
    m_cadastro = {
        {QStringLiteral("nome"), QStringLiteral("Servidor de monitoramento")},
        {QStringLiteral("endereco"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("porta_ssh"), 22},
        {QStringLiteral("usuario"), QStringLiteral("root")},
        {QStringLiteral("intervalo_seg"), 15},
        {QStringLiteral("ativo"), true},
        {QStringLiteral("permite_energia"), true},
        {QStringLiteral("descricao"), QStringLiteral("Máquina de demonstração.")},
    };
    // Only connects the clock; steps begin when definirIntervalo receives a positive interval.
    connect(&m_relogio, &QTimer::timeout, this, &MaquinaServidorDemo::avancar);
}

// Zero or less stops the clock, because a QTimer started with 0 would fire on every pass of the
// event loop. Calling it while running restarts the count with the new interval.
void MaquinaServidorDemo::definirIntervalo(int ms)
{
    if (ms <= 0) {
        m_relogio.stop();
        return;
    }
    m_relogio.start(ms);
}

// One tick of the simulation; the readings change only because m_passo and m_bancoBytes change
// here.
void MaquinaServidorDemo::avancar()
{
    ++m_passo;
    m_bancoBytes += 1.5 * 1024 * 1024; // o banco cresce a cada passo
    // A power request stays PENDENTE until the first step after it, so a client can observe both
    // states. Before any request the object is empty, the status reads as an empty string and
    // nothing happens.
    if (m_ultimoPedido.value(QLatin1String("status")).toString() == QLatin1String("PENDENTE")) {
        m_ultimoPedido.insert(QStringLiteral("status"), QStringLiteral("CONCLUÍDO"));
        m_ultimoPedido.insert(QStringLiteral("resultado"), QStringLiteral("simulado: a máquina não foi tocada"));
    }
}

// The same string is shown as the expected confirmation and compared in pedirEnergia, so both must
// come from here to agree under every variant.
QString MaquinaServidorDemo::nomeDaMaquina() const
{
    return marcar(nomeServidorDemo());
}

// In the Marcacao variant appends a tag, an entity and a bare ampersand, which a reader must show
// literally. Empty text stays empty, so a field without a value does not appear to gain one.
QString MaquinaServidorDemo::marcar(const QString& texto) const
{
    if (m_variante != Variante::Marcacao || texto.isEmpty())
        return texto;
    return texto + QStringLiteral(" <b>&amp; x</b> &");
}

// Two conditions hold together: the account may edit the server and the machine itself permits
// power actions. painelJson reports this result and pedirEnergia enforces it, so the button and
// the action follow one rule.
bool MaquinaServidorDemo::podeEnergia(const ContaSimulada& conta) const
{
    return conta.pode(QStringLiteral("servidor"), QStringLiteral("editar")) && permiteEnergia();
}

// Builds the panel for one account. What depends on rights comes first, then the readings, so the
// empty variant can stop in between.
QJsonObject MaquinaServidorDemo::painelJson(const ContaSimulada& conta) const
{
    const bool podeEditar = conta.pode(QStringLiteral("servidor"), QStringLiteral("editar"));
    QJsonObject painel{
        {QStringLiteral("pode_editar"), podeEditar},
        {QStringLiteral("pode_energia"), podeEnergia(conta)},
        {QStringLiteral("confirmacao_esperada"), nomeDaMaquina()},
    };
    // The key is left out until a first request exists, instead of being sent as an empty object.
    if (!m_ultimoPedido.isEmpty())
        painel.insert(QStringLiteral("ultimo_pedido"), m_ultimoPedido);
    // Accounts without the edit right get no registration at all, not a read-only copy.
    if (podeEditar) {
        // Works on a copy, so the marks added below never enter m_cadastro.
        QJsonObject cadastro = m_cadastro;
        for (const char* chave : {"nome", "endereco", "usuario", "descricao"})
            cadastro.insert(QString::fromUtf8(chave), marcar(cadastro.value(QLatin1String(chave)).toString()));
        // Only the existence of a password is reported, never its value.
        cadastro.insert(QStringLiteral("tem_senha"), m_servidor->temCredencial(contextoSenha, 0));
        // Counts 15 seconds per step from a fixed date, independent of the real clock: step 4
        // gives 09:31:00.
        cadastro.insert(QStringLiteral("ultima_coleta"),
                        QDateTime(QDate(2026, 3, 14), QTime(9, 30))
                            .addSecs(15 * m_passo)
                            .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        // The error shows up during one step in twenty (19, 39, 59 and so on) and is empty
        // otherwise, so it comes and goes while the panel is open.
        cadastro.insert(QStringLiteral("ultimo_erro"),
                        m_passo % 20 == 19 ? marcar(QStringLiteral("tempo esgotado ao ler <journal> & cia"))
                                           : QString());
        painel.insert(QStringLiteral("cadastro"), cadastro);
    }
    // This variant stands for a machine that was never collected: rights and registration are
    // present, but source, collection time, notice and readings are missing.
    if (m_variante == Variante::Vazio)
        return painel;

    // Without privilege the source becomes LOCAL and the notice is filled in; dadosJson drops the
    // matching sections on the same test.
    const bool privilegiada = m_variante != Variante::SemPrivilegio;
    painel.insert(QStringLiteral("origem"), privilegiada ? QStringLiteral("SSH") : QStringLiteral("LOCAL"));
    // Moves 10 seconds per step, the same pace as uptime_seg, so step 6 gives 09:31:00.
    painel.insert(QStringLiteral("coletado_em"),
                  marcar(QDateTime(QDate(2026, 3, 14), QTime(9, 30))
                             .addSecs(10 * m_passo)
                             .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
    painel.insert(QStringLiteral("aviso"),
                  privilegiada ? QString()
                               : QStringLiteral("Sem a credencial de root, só o que o servidor web enxerga: sem "
                                                "serviços nem sessões."));
    painel.insert(QStringLiteral("dados"), dadosJson());
    return painel;
}

// Assembles the readings of the current step. It changes no state, so calling it twice within a
// step gives the same result.
QJsonObject MaquinaServidorDemo::dadosJson() const
{
    const int p = m_passo;
    const double memTotal = 32 * gib;
    // Swings between 15 and 21 GiB of the 32 GiB total. Available memory and the percentage (about
    // 47 to 66) are derived from this value, so the three always agree.
    const double memUsada = onda(p, 18 * gib, 3 * gib, 1);
    QJsonObject dados{
        {QStringLiteral("identidade"),
         QJsonObject{{QStringLiteral("hostname"), nomeDaMaquina()},
                     {QStringLiteral("sistema"), marcar(QStringLiteral("Debian GNU/Linux 12 (bookworm)"))},
                     {QStringLiteral("kernel"), marcar(QStringLiteral("6.1.0-18-amd64"))},
                     {QStringLiteral("cpu_modelo"), marcar(QStringLiteral("Processador genérico de 8 núcleos"))},
                     {QStringLiteral("nucleos"), 8}}},
        {QStringLiteral("uptime_seg"), 1'000'000 + 10 * p},
        {QStringLiteral("cpu"),
         QJsonObject{{QStringLiteral("total"), onda(p, 55, 40, 0)},
                     {QStringLiteral("detalhe"),
                      QJsonObject{{QStringLiteral("usuario"), onda(p, 30, 20, 0)},
                                  {QStringLiteral("sistema"), onda(p, 12, 6, 1)},
                                  {QStringLiteral("espera_disco"), onda(p, 3, 2.5, 2)}}}}},
        {QStringLiteral("carga"),
         QJsonObject{{QStringLiteral("1min"), onda(p, 4, 3, 0)},
                     {QStringLiteral("5min"), onda(p, 3.5, 1.5, 0.5)},
                     {QStringLiteral("15min"), onda(p, 3, 0.5, 1)},
                     {QStringLiteral("por_nucleo"), onda(p, 4, 3, 0) / 8}}},
        {QStringLiteral("memoria"),
         QJsonObject{{QStringLiteral("total"), memTotal},
                     {QStringLiteral("usada"), memUsada},
                     {QStringLiteral("disponivel"), memTotal - memUsada},
                     {QStringLiteral("cache"), 6 * gib},
                     {QStringLiteral("swap_total"), 4 * gib},
                     {QStringLiteral("swap_usada"), 0.3 * gib},
                     {QStringLiteral("percentual"), 100 * memUsada / memTotal}}},
        {QStringLiteral("discos"), discosJson()},
    };

    QJsonObject rotulos;
    QJsonArray sinais;
    // Without privilege these sections are absent, not empty, so a reader can tell unknown
    // services from none.
    if (m_variante != Variante::SemPrivilegio) {
        // servicosJson fills `rotulos` and `sinais` as a side effect, so it has to run before the
        // two inserts below, which would otherwise store empty values.
        dados.insert(QStringLiteral("daemons"), servicosJson(&rotulos, &sinais));
        dados.insert(QStringLiteral("rotulos"), rotulos);
        dados.insert(QStringLiteral("heartbeats"), sinais);
        // The second session has an empty origin, as a login at the local console has no remote
        // address.
        dados.insert(QStringLiteral("sessoes"),
                     QJsonArray{
                         QJsonObject{{QStringLiteral("usuario"), marcar(QStringLiteral("root"))},
                                     {QStringLiteral("tty"), QStringLiteral("pts/0")},
                                     {QStringLiteral("origem"), QStringLiteral("10.0.0.15")},
                                     {QStringLiteral("desde"), QStringLiteral("14/03 08:02")}},
                         QJsonObject{{QStringLiteral("usuario"), QStringLiteral("operacao")},
                                     {QStringLiteral("tty"), QStringLiteral("tty1")},
                                     {QStringLiteral("origem"), QString()},
                                     {QStringLiteral("desde"), QStringLiteral("13/03 22:40")}},
                     });
        // The second entry carries angle brackets in every variant, so a reader that treats it as
        // markup would lose that word.
        dados.insert(QStringLiteral("reinicios"),
                     QJsonArray{marcar(QStringLiteral("02/03/2026 04:10 — reinício pedido pelo painel")),
                                QStringLiteral("15/01/2026 23:58 — queda de energia <no-break>")});
    }

    // The three interfaces differ in what they carry: eth0 has every field and shows 3 receive
    // errors when the step modulo 7 is 3, lo has no error counters, and wg0 has no rates and an
    // empty address list. Readers must cope with missing keys.
    dados.insert(
        QStringLiteral("rede"),
        QJsonArray{
            QJsonObject{{QStringLiteral("nome"), marcar(QStringLiteral("eth0"))},
                        {QStringLiteral("enderecos"),
                         QJsonArray{QStringLiteral("192.0.2.10/24"), QStringLiteral("2001:db8::10/64")}},
                        {QStringLiteral("rx_bps"), onda(p, 80e6, 60e6, 0)},
                        {QStringLiteral("tx_bps"), onda(p, 20e6, 15e6, 1)},
                        {QStringLiteral("rx_total"), 9.1e12 + 1e8 * p},
                        {QStringLiteral("tx_total"), 2.3e12 + 3e7 * p},
                        {QStringLiteral("rx_erros"), p % 7 == 3 ? 3 : 0},
                        {QStringLiteral("tx_erros"), 0}},
            QJsonObject{{QStringLiteral("nome"), QStringLiteral("lo")},
                        {QStringLiteral("enderecos"), QJsonArray{QStringLiteral("127.0.0.1/8")}},
                        {QStringLiteral("rx_bps"), 12000},
                        {QStringLiteral("tx_bps"), 12000},
                        {QStringLiteral("rx_total"), 4.5e9},
                        {QStringLiteral("tx_total"), 4.5e9}},
            QJsonObject{{QStringLiteral("nome"), QStringLiteral("wg0")}, {QStringLiteral("enderecos"), QJsonArray{}}},
        });
    // The two lists come from the same generator but are separate rankings: the values for one pid
    // differ between them.
    dados.insert(QStringLiteral("processos_cpu"), processosJson(false));
    dados.insert(QStringLiteral("processos_memoria"), processosJson(true));

    // In the DiasEnormes variant growth is almost zero, and discosJson reports 1e15 bytes free.
    // Dividing one by the other gives 1e21 days, more than a 64-bit integer can hold. It is not
    // exactly zero, so the division itself stays defined.
    const double crescimento = m_variante == Variante::DiasEnormes ? 1e-6 : 180 * 1024.0 * 1024;
    QJsonArray tabelas;
    const char* nomes[] = {"historico_metricas", "historico_interfaces", "alertas", "eventos", "auditoria"};
    // Each table gets 2.5 times less than the one before: 0.5, 0.2, 0.08, 0.032 and 0.0128 of the
    // database. The sum is about 0.82, so the tables never exceed the total.
    double fatia = 0.5;
    for (const char* nome : nomes) {
        // The row count assumes 120 bytes per row and so grows together with the size.
        tabelas.append(QJsonObject{{QStringLiteral("nome"), marcar(QString::fromUtf8(nome))},
                                   {QStringLiteral("bytes"), m_bancoBytes * fatia},
                                   {QStringLiteral("linhas"), qint64(m_bancoBytes * fatia / 120)}});
        fatia /= 2.5;
    }
    dados.insert(QStringLiteral("banco"),
                 QJsonObject{{QStringLiteral("total_bytes"), m_bancoBytes},
                             {QStringLiteral("crescimento_dia_bytes"), crescimento},
                             {QStringLiteral("linhas_24h"), 1'234'567 + 100 * p},
                             {QStringLiteral("tabelas"), tabelas}});
    // The second sensor has a fixed value with two decimals and a name in angle brackets, in
    // contrast to the moving whole-base reading of the first.
    dados.insert(QStringLiteral("temperaturas"),
                 QJsonArray{
                     QJsonObject{{QStringLiteral("zona"), marcar(QStringLiteral("Pacote id 0"))},
                                 {QStringLiteral("celsius"), onda(p, 52, 8, 0)}},
                     QJsonObject{{QStringLiteral("zona"), QStringLiteral("nvme <composite>")},
                                 {QStringLiteral("celsius"), 41.26}},
                 });
    return dados;
}

QJsonArray MaquinaServidorDemo::discosJson() const
{
    // Variants that don't concern disks get two. The count must not exceed the five mount points
    // listed below, which are indexed by it.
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
        // The entry at index 1 is /var, with 400 GiB; the others have 100 GiB.
        const double total = (i == 1 ? 400 : 100) * gib;
        // "/var" cresce com o banco; a raiz fica por volta de 80 %.
        const double usado = i == 1 ? 120 * gib + m_bancoBytes : total * (0.5 + 0.15 * i);
        // Free space is normally total minus used. DiasEnormes replaces it with a fixed 1e15 that
        // no longer matches the total, to pair with the tiny growth in dadosJson.
        QJsonObject d{{QStringLiteral("dispositivo"), marcar(QStringLiteral("/dev/nvme0n1p%1").arg(i + 1))},
                      {QStringLiteral("ponto"), QString::fromUtf8(pontos[i])},
                      {QStringLiteral("total"), total},
                      {QStringLiteral("usado"), usado},
                      {QStringLiteral("livre"), m_variante == Variante::DiasEnormes ? 1e15 : total - usado},
                      {QStringLiteral("percentual"), 100 * usado / total}};
        // The third disk, /boot, has no inode figure, so the missing key appears only in variants
        // with three or more disks. The others report 4 plus their index, for example 5 % for
        // /var.
        if (i != 2)
            d.insert(QStringLiteral("inodes_percentual"), 4.0 + i);
        discos.append(d);
    }
    return discos;
}

// Returns the unit states and fills two companions: labels in `rotulos` and heartbeat ages in
// `sinais`. Neither pointer may be null, and `sinais` is appended to, so the caller passes an
// empty array.
QJsonObject MaquinaServidorDemo::servicosJson(QJsonObject* rotulos, QJsonArray* sinais) const
{
    QJsonObject daemons, porDaemon, porServico;
    for (const Servico& sv : servicos) {
        // The marked name is used as key in the states, the labels and the heartbeats alike;
        // marking only one of them would break the match between them.
        const QString u = marcar(QString::fromUtf8(sv.unidade));
        // Only the state "active" counts as ok, so the WhatsApp unit, in "activating", is the one
        // reported as failing.
        daemons.insert(u,
                       QJsonObject{{QStringLiteral("ok"), QLatin1String(sv.estado) == QLatin1String("active")},
                                   {QStringLiteral("estado"), QString::fromUtf8(sv.estado)},
                                   {QStringLiteral("subestado"), QString::fromUtf8(sv.subestado)},
                                   {QStringLiteral("desde"), QStringLiteral("02/03/2026 04:12")},
                                   {QStringLiteral("reinicios"), sv.reinicios}});
        // Tests the first character, so an empty label adds no key. The email unit has neither
        // label and can be shown only by its unit name.
        if (*sv.rotuloDaemon)
            porDaemon.insert(u, marcar(QString::fromUtf8(sv.rotuloDaemon)));
        if (*sv.rotuloServico)
            porServico.insert(u, marcar(QString::fromUtf8(sv.rotuloServico)));
        // O vigia fica parado do passo 6 ao 8 de cada 12 e volta depois.
        const bool vigia = QLatin1String(sv.unidade) == QLatin1String("kr_riruradorovir-vigia.service");
        // Position within a cycle of 12 steps; only the vigia uses it.
        const int ciclo = m_passo % 12;
        // The vigia's age is 320, 350 and 380 seconds at positions 6, 7 and 8, while its state
        // still says active, so only the heartbeat gives the stall away. Otherwise the age lies
        // between 3 and 22 seconds: step 5 gives 3 + 35 % 20 = 18.
        const int idade = vigia && ciclo >= 6 && ciclo <= 8 ? 290 + 30 * (ciclo - 5) : 3 + (m_passo * 7) % 20;
        // A timer unit has no process running to send a heartbeat, so it is left out instead of
        // looking stalled.
        if (QLatin1String(sv.unidade) != QLatin1String("kr_riruradorovir-backup.timer"))
            sinais->append(QJsonObject{{QStringLiteral("unidade"), u}, {QStringLiteral("idade_seg"), idade}});
    }
    // Both keys are written even if a map is empty, so the shape of `rotulos` stays constant.
    rotulos->insert(QStringLiteral("daemons"), porDaemon);
    rotulos->insert(QStringLiteral("servicos"), porServico);
    return daemons;
}

// Generates a process list weighted by memory or by CPU. The rows come out in generation order; no
// sorting is done.
QJsonArray MaquinaServidorDemo::processosJson(bool porMemoria) const
{
    // With 2000 rows the eight commands repeat through the modulo below, but pids stay unique
    // because they advance by 17, from 1000 to 34983.
    const int n = m_variante == Variante::DoisMilProcessos ? 2000 : 8;
    const char* comandos[] = {"postgres: escrita", "php-fpm: pool www", "kr_riruradorovir-coletor",
                              "nginx: worker",     "python3 vigia.py",  "redis-server",
                              "sshd: root",        "systemd-journald"};
    QJsonArray lista;
    for (int i = 0; i < n; ++i) {
        // In the CPU list base and amplitude shrink with the position: the first row moves between
        // 35 and 45, the second between 17.5 and 22.5. Rows further down lie closer together and
        // may cross at some steps. In the memory list CPU is a fixed, unordered value from 2 to
        // 12.
        const double cpu = porMemoria ? 2.0 + (i * 3) % 11 : onda(m_passo + i, 40.0 / (i + 1), 5.0 / (i + 1), i);
        // In the memory list the values fall strictly: 4 GiB, 2 GiB, about 1.33 GiB. In the CPU
        // list they repeat every five rows, from 200 MiB down to 40 MiB.
        const double rss = porMemoria ? 4 * gib / (i + 1) : 200.0 * 1024 * 1024 / (i % 5 + 1);
        lista.append(QJsonObject{
            {QStringLiteral("pid"), 1000 + i * 17},
            {QStringLiteral("usuario"), i % 3 == 0 ? QStringLiteral("postgres") : QStringLiteral("www-data")},
            {QStringLiteral("comando"), marcar(QString::fromUtf8(comandos[i % 8]))},
            {QStringLiteral("cpu"), cpu},
            {QStringLiteral("rss"), rss}});
    }
    return lista;
}

// Answers with product information chosen by m_varianteSobre, which is independent of m_variante.
// Fields a variant doesn't have are omitted, not sent empty.
QJsonObject MaquinaServidorDemo::sobreJson() const
{
    switch (m_varianteSobre) {
    case VarianteSobre::SoProduto:
        return {{QStringLiteral("produto"), QStringLiteral("Orvel Servidor")}};
    // The address contains an ampersand, angle brackets and a quote, characters that need escaping
    // both in HTML text and inside a link attribute.
    case VarianteSobre::EmailEstranho:
        return {{QStringLiteral("produto"), QStringLiteral("Orvel")},
                {QStringLiteral("email"), QStringLiteral("a&b<c>\"@exemplo.invalid")}};
    // Uses fixed tagged texts instead of marcar(), with a different kind of tag in each field;
    // version and email stay plain.
    case VarianteSobre::Marcacao:
        return {{QStringLiteral("produto"), QStringLiteral("<b>Orvel</b>")},
                {QStringLiteral("versao"), QStringLiteral("2026.3.14")},
                {QStringLiteral("desenvolvedor"), QStringLiteral("<i>Equipe</i> & cia")},
                {QStringLiteral("empresa"), QStringLiteral("<a href=\"x\">Provedor</a>")},
                {QStringLiteral("direitos"), QStringLiteral("<h1>Direitos</h1>")},
                {QStringLiteral("licenca"), QStringLiteral("<script>x</script>")},
                {QStringLiteral("email"), QStringLiteral("contato@exemplo.invalid")}};
    // Leaves the switch for the full answer below; with no default label, a compiler that checks
    // enum switches can point out a value added later.
    case VarianteSobre::Completo:
        break;
    }
    return {{QStringLiteral("produto"), QStringLiteral("Orvel")},
            {QStringLiteral("versao"), QStringLiteral("2026.3.14")},
            {QStringLiteral("desenvolvedor"), QStringLiteral("Equipe de demonstração")},
            {QStringLiteral("empresa"), QStringLiteral("Provedor Demo")},
            {QStringLiteral("direitos"), QStringLiteral("© 2026 Provedor Demo. Todos os direitos reservados.")},
            {QStringLiteral("licenca"), QStringLiteral("Uso licenciado ao Provedor Demo.")},
            {QStringLiteral("email"), QStringLiteral("contato@exemplo.invalid")}};
}

// Both numbers are validated before the first write, so a refused request leaves the whole
// registration as it was.
RespostaSimulada MaquinaServidorDemo::salvarCadastro(const ServidorSimulado::Contexto& c)
{
    const QJsonObject corpo = c.requisicao.json();
    // A missing value, a text such as "22" or a fraction becomes -1 and falls into the range error
    // below. The limits themselves, 1 and 65535, are accepted.
    const int porta = corpo.value(QLatin1String("porta_ssh")).toInt(-1);
    if (porta < 1 || porta > 65535)
        return RespostaSimulada::erro(400, QStringLiteral("Porta SSH fora do intervalo (1 a 65535)."));
    // Same conversion as the port, so an absent interval is refused and not replaced by a default.
    const int intervalo = corpo.value(QLatin1String("intervalo_seg")).toInt(-1);
    if (intervalo < 5 || intervalo > 3600)
        return RespostaSimulada::erro(400, QStringLiteral("Tempo entre coletas fora do intervalo (5 a 3600 s)."));
    // This replaces instead of merging: a text missing from the body becomes empty, and a missing
    // flag further down becomes false. Clients have to send every field, or power actions would be
    // switched off by omission.
    for (const char* chave : {"nome", "endereco", "usuario", "descricao"})
        m_cadastro.insert(QString::fromUtf8(chave), corpo.value(QLatin1String(chave)).toString());
    m_cadastro.insert(QStringLiteral("porta_ssh"), porta);
    m_cadastro.insert(QStringLiteral("intervalo_seg"), intervalo);
    m_cadastro.insert(QStringLiteral("ativo"), corpo.value(QLatin1String("ativo")).toBool());
    m_cadastro.insert(QStringLiteral("permite_energia"), corpo.value(QLatin1String("permite_energia")).toBool());
    // "" mantém a senha guardada, "-" apaga, qualquer outra a substitui.
    const QString senha = corpo.value(QLatin1String("senha")).toString();
    // The single dash is tested before the non-empty case, otherwise it would be stored as the
    // password itself. It follows that "-" can't be used as a password.
    if (senha == QLatin1String("-"))
        m_servidor->removerCredencial(contextoSenha, 0);
    else if (!senha.isEmpty())
        m_servidor->definirCredencial(contextoSenha, 0, senha);
    // Built after all the writes, so the returned panel already reflects the new password state
    // and the new power permission.
    return RespostaSimulada::ok({{QStringLiteral("painel"), painelJson(*c.conta)}});
}

// Accepts a restart or shutdown request in the order right, action, confirmation. Nothing is
// executed; the request is stored and avancar later marks it as done.
RespostaSimulada MaquinaServidorDemo::pedirEnergia(const ServidorSimulado::Contexto& c)
{
    if (!podeEnergia(*c.conta))
        return RespostaSimulada::semDireito();
    const QJsonObject corpo = c.requisicao.json();
    const QString acao = corpo.value(QLatin1String("acao")).toString();
    if (acao != QLatin1String("REINICIAR") && acao != QLatin1String("DESLIGAR"))
        return RespostaSimulada::erro(400, QStringLiteral("Ação desconhecida."));
    // The comparison is exact, with case and spaces counting, and expects the text sent in
    // confirmacao_esperada, including the marks of the Marcacao variant.
    if (corpo.value(QLatin1String("confirmacao")).toString() != nomeDaMaquina())
        return RespostaSimulada::erro(400, QStringLiteral("Confirmação não confere: digite o nome do servidor."));
    // Only the latest request is kept, so a new one replaces an earlier one even if that is still
    // pending. The time comes from the real clock, unlike the simulated dates of the panel.
    m_ultimoPedido = {
        {QStringLiteral("acao"), acao},
        {QStringLiteral("quando"), QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))},
        {QStringLiteral("usuario"), c.conta->nome},
        {QStringLiteral("status"), QStringLiteral("PENDENTE")},
        {QStringLiteral("resultado"), QString()}};
    return RespostaSimulada::ok(
        {{QStringLiteral("mensagem"),
          acao == QLatin1String("REINICIAR") ? QStringLiteral("Reinício pedido; o servidor volta em alguns minutos.")
                                             : QStringLiteral("Desligamento pedido.")}});
}

} // namespace kr
