// Rotas da ficha do dispositivo no servidor simulado, sobre o modelo de
// demonstração (os valores batem com "/estado.php").
#include "RotasFicha.h"

#include <cmath>

#include <QDateTime>
#include <QJsonArray>

#include "ModeloDemo.h"
#include "ServidorSimulado.h"

namespace kr {

namespace {

using Contexto = ServidorSimulado::Contexto;

// Scans the model's list and gives null when no device has the code, so each caller tests the
// result before using it. The pointer leads to the model's own entry, which is how the basic save
// below changes a name for the other routes too.
ModeloDemo::Dispositivo* acharDispositivo(ModeloDemo& m, int codigo)
{
    for (ModeloDemo::Dispositivo& d : m.dispositivos())
        if (d.codigo == codigo)
            return &d;
    return nullptr;
}

// A missing or non-numeric parameter becomes 0 through toInt, with no error of its own. The
// handlers then look up code 0 and answer 404 as long as no device has that code.
int numero(const Contexto& c, const char* chave)
{
    return c.requisicao.consulta.queryItemValue(QLatin1String(chave)).toInt();
}

// The one test behind the wlan1 entry, the wireless client list and tem_wifi, so the replies agree
// on which devices have a radio. The type must match exactly, in capitals.
bool temWifi(const ModeloDemo::Dispositivo& d)
{
    return d.tipo == QLatin1String("RADIO") || d.tipo == QLatin1String("ACCESS_POINT");
}

// Um número que anda devagar com o relógio: séries e contadores que se movem.
double onda(int semente, double base, double amplitude)
{
    // The phase grows by 1/7 radian per second, so a full swing takes about 44 seconds (2 pi times
    // 7). The modulo keeps the number small, at the price of one jump in phase every 100000
    // seconds.
    const double t = double(QDateTime::currentSecsSinceEpoch() % 100000) / 7.0;
    // Each unit of seed shifts the phase by 1.7 radians, so neighbouring seeds do not move
    // together. The result stays within base plus or minus amplitude: 2e6 with 1.5e6 gives 5e5 to
    // 3.5e6.
    return base + amplitude * std::sin(t + semente * 1.7);
}

// Rounds to one decimal by scaling: 12.34 becomes 123.4, then 123, then 12.3. Without a reading it
// gives JSON null, which keeps the key in the reply and cannot be taken for a measured 0.
QJsonValue medida(bool tem, double valor)
{
    return tem ? QJsonValue(std::round(valor * 10) / 10) : QJsonValue(QJsonValue::Null);
}

// Joins the current values, their curves and the registration data in one reply. Nearly everything
// comes from the model; the route state adds only the recognition status and whether there is SSH.
QJsonObject estadoAoVivo(const ModeloDemo& m, const ModeloDemo::Dispositivo& d, const EstadoRotasFicha::Dispositivo& e)
{
    // Readings need a device that is both monitored and online. Otherwise the measures are null
    // and the series object stays empty.
    const bool com = d.monitorado && d.status == QLatin1String("online");
    // Worked out from the code, so it is the same at each read: code 10 gives 20 + 70 % 60 = 30.
    // For positive codes it lies between 20 and 79.
    const double armazenamento = 20 + (d.codigo * 7) % 60;
    // An unmonitored device reports "sem_dado" whatever status the model holds for it.
    QJsonObject estado{{QStringLiteral("status"), d.monitorado ? d.status : QStringLiteral("sem_dado")},
                       {QStringLiteral("latencia"), medida(com, d.latencia)},
                       {QStringLiteral("cpu"), medida(com, d.cpu)},
                       {QStringLiteral("memoria"), medida(com, d.memoria)},
                       {QStringLiteral("armazenamento"), medida(com, armazenamento)}};
    // The stamp is the present time minus the age of the reading, in UTC but with no zone in the
    // text, so the reader has to know that. A negative age counts as 0, which keeps the stamp out
    // of the future.
    if (d.monitorado)
        estado.insert(QStringLiteral("atualizado"),
                      QDateTime::currentDateTimeUtc()
                          .addSecs(-qMax(0, d.idade_seg))
                          .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    QJsonObject series;
    if (com) {
        const std::pair<const char*, double> metricas[] = {
            {"cpu", d.cpu}, {"memoria", d.memoria}, {"armazenamento", armazenamento}, {"latencia", d.latencia}};
        // Starts at the device code and rises by 3 per metric, so the curves of one device are out
        // of phase with each other.
        int semente = d.codigo;
        for (const auto& [chave, valor] : metricas) {
            QJsonArray a;
            // Forty points of a sine that swings 25% around the value, cut off at 0: a cpu of 40
            // moves between 30 and 50. The clock plays no part, so the curve stays the same until
            // the value changes.
            for (int i = 0; i < 40; ++i)
                a.append(std::round(qMax(0.0, valor + valor * 0.25 * std::sin(i / 4.0 + semente)) * 10) / 10);
            // The last point is the value itself, so the curve ends on the current reading and not
            // wherever the sine happens to be.
            a.append(valor);
            series.insert(QString::fromUtf8(chave), a);
            semente += 3;
        }
    }
    // The names stay empty when no network or room has the code stored in the device; the keys are
    // sent all the same.
    QString rede, sala;
    for (const ModeloDemo::Rede& r : m.redes())
        if (r.codigo == d.rede)
            rede = r.nome;
    for (const ModeloDemo::Sala& x : m.salas())
        if (x.codigo == d.sala)
            sala = x.nome;
    const QJsonObject cadastro{{QStringLiteral("tipo"), d.tipo},
                               {QStringLiteral("endereco"), d.endereco},
                               {QStringLiteral("rede"), rede},
                               {QStringLiteral("sala"), sala},
                               {QStringLiteral("metodo"), d.metodo},
                               {QStringLiteral("snmp_versao"), d.snmp_versao},
                               {QStringLiteral("reconhecimento"), e.reconhecimento},
                               {QStringLiteral("ssh"), e.temSsh},
                               {QStringLiteral("monitorado"), d.monitorado},
                               {QStringLiteral("ssh_porta"), d.ssh_porta},
                               {QStringLiteral("intervalo_seg"), d.intervalo_seg},
                               {QStringLiteral("interfaces"), temWifi(d) ? 9 : 8}};
    return {
        {QStringLiteral("estado"), estado}, {QStringLiteral("series"), series}, {QStringLiteral("cadastro"), cadastro}};
}

// The names, categories and speeds are fixed; only the traffic depends on the device and on the
// clock. Wireless devices get wlan1 as an extra entry at the end.
QJsonArray interfacesDe(const ModeloDemo::Dispositivo& d)
{
    struct Modelo {
        const char* nome;
        const char* categoria;
        const char* descricao;
        double velocidade;
    };
    static const Modelo modelos[] = {
        {"ether1", "ETHERNET", "uplink", 1e9},
        {"ether2", "ETHERNET", "clientes", 1e9},
        {"ether3", "ETHERNET", "", 1e8},
        {"sfp1", "ETHERNET", "fibra da torre", 1e10},
        {"vlan10", "VLAN", "gerência", 0},
        {"pppoe-out1", "PPPOE", "operadora", 0},
        {"wg0", "VPN", "matriz", 0},
        {"lo", "LOOPBACK", "", 0},
        {"bridge1", "VIRTUAL", "ponte local", 0},
    };
    QJsonArray lista;
    int i = 0;
    const bool vivo = d.monitorado && d.status == QLatin1String("online");
    for (const Modelo& mo : modelos) {
        QJsonObject o{{QStringLiteral("nome"), QString::fromUtf8(mo.nome)},
                      {QStringLiteral("categoria"), QString::fromUtf8(mo.categoria)},
                      {QStringLiteral("descricao"), QString::fromUtf8(mo.descricao)}};
        // A speed of 0 in the table means there is none to report: vlan10 or lo go out without the
        // key.
        if (mo.velocidade > 0)
            o.insert(QStringLiteral("velocidade"), mo.velocidade);
        if (vivo) {
            // The position sets the scale: for i = 2 the input moves around 6e6 by up to 4.5e6.
            // The output uses a seed 5 higher, so the two directions do not rise and fall
            // together.
            o.insert(QStringLiteral("entrada"),
                     std::round(qMax(0.0, onda(d.codigo + i, 2e6 * (i + 1), 1.5e6 * (i + 1)))));
            o.insert(QStringLiteral("saida"),
                     std::round(qMax(0.0, onda(d.codigo + i + 5, 8e5 * (i + 1), 6e5 * (i + 1)))));
        } else {
            // The keys remain with null, so "no reading" differs from zero traffic. The empty
            // QJsonValue() used for wlan1 is null as well.
            o.insert(QStringLiteral("entrada"), QJsonValue::Null);
            o.insert(QStringLiteral("saida"), QJsonValue::Null);
        }
        lista.append(o);
        // The position feeds both seed and scale, so reordering the table changes the traffic each
        // interface shows.
        ++i;
    }
    if (temWifi(d))
        lista.append(QJsonObject{
            {QStringLiteral("nome"), QStringLiteral("wlan1")},
            {QStringLiteral("categoria"), QStringLiteral("wireless")},
            {QStringLiteral("descricao"), QStringLiteral("setor norte")},
            {QStringLiteral("velocidade"), 3e8},
            {QStringLiteral("entrada"), vivo ? QJsonValue(std::round(onda(d.codigo, 3e7, 2e7))) : QJsonValue()},
            {QStringLiteral("saida"), vivo ? QJsonValue(std::round(onda(d.codigo + 2, 1e7, 8e6))) : QJsonValue()}});
    return lista;
}

// More than a read: each call uses up one pending read of a forced collection in `e`, so the
// number of calls decides when that collection ends.
QJsonObject inventarioDe(const ModeloDemo::Dispositivo& d, EstadoRotasFicha::Dispositivo& e)
{
    const int teto = 500;
    QJsonArray ips, rotas, wifi;
    const QString rede = d.endereco.section(QLatin1Char('.'), 0, 2);
    ips.append(QJsonObject{{QStringLiteral("ip"), d.endereco},
                           {QStringLiteral("prefixo"), 24},
                           {QStringLiteral("interface"), QStringLiteral("ether1")},
                           {QStringLiteral("dinamico"), false}});
    // The remainders spread the cases over ten addresses: 3, 6 and 9 have prefix 30, 4 and 8 have
    // no interface name, 5 and 10 are dynamic. The index runs from 11 to 20.
    for (int i = 1; i <= 10; ++i)
        ips.append(
            QJsonObject{{QStringLiteral("ip"), QStringLiteral("192.168.%1.%2").arg(d.codigo % 250).arg(i * 10)},
                        {QStringLiteral("prefixo"), i % 3 == 0 ? 30 : 24},
                        {QStringLiteral("interface"), i % 4 == 0 ? QString() : QStringLiteral("vlan%1").arg(i * 10)},
                        {QStringLiteral("indice"), 10 + i},
                        {QStringLiteral("dinamico"), i % 5 == 0}});
    ips.append(QJsonObject{{QStringLiteral("ip"), QStringLiteral("fe80::1")},
                           {QStringLiteral("prefixo"), 64},
                           {QStringLiteral("interface"), QStringLiteral("ether1")}});
    // O roteador central tem mais rotas do que o servidor manda.
    const int quantasRotas = d.codigo == 1 ? 620 : 14;
    for (int i = 0; i < quantasRotas && rotas.size() < teto; ++i) {
        QJsonObject r{{QStringLiteral("destino"), QStringLiteral("10.%1.%2.0/24").arg(i / 250).arg(i % 250)},
                      {QStringLiteral("gateway"), QStringLiteral("%1.1").arg(rede)},
                      {QStringLiteral("interface"), i % 3 == 0 ? QStringLiteral("ether1") : QStringLiteral("sfp1")},
                      {QStringLiteral("origem"), i % 4 == 0 ? QStringLiteral("ospf") : QStringLiteral("static")},
                      {QStringLiteral("ativa"), i % 6 != 5}};
        // One route in seven (i = 3, 10, 17...) goes without a distance. The others carry 110 for
        // OSPF and 1 for static, the usual defaults of each origin.
        if (i % 7 != 3)
            r.insert(QStringLiteral("distancia"), i % 4 == 0 ? 110 : 1);
        rotas.append(r);
    }
    if (temWifi(d)) {
        const char* nomes[] = {"Casa Silva", "", "Mercado Central", "Escola", "Torre Leste", ""};
        // Quality falls with the position: ccq_tx goes from 95 to 40 and snr from 40 to 20.
        // Clients at odd positions have no IP or version, and two have no name, so the list also
        // covers absent data.
        for (int i = 0; i < 6; ++i) {
            // The MAC mixes device and position: code 10 with i = 2 gives 4C:5E:0C:0A:02:25, as 17
            // * 2 + 3 is 37, or 25 in hexadecimal. The signal is rounded to halves by doubling
            // first: -60.3 becomes -60.5.
            QJsonObject c{{QStringLiteral("mac"),
                           QStringLiteral("4C:5E:0C:%1:%2:%3")
                               .arg(d.codigo, 2, 16, QLatin1Char('0'))
                               .arg(i, 2, 10, QLatin1Char('0'))
                               .arg(17 * i + 3, 2, 16, QLatin1Char('0'))
                               .toUpper()},
                          {QStringLiteral("identificacao"), QString::fromUtf8(nomes[i])},
                          {QStringLiteral("ip"),
                           i % 2 == 0 ? QStringLiteral("100.64.%1.%2").arg(d.codigo).arg(i + 10) : QString()},
                          {QStringLiteral("interface"), QStringLiteral("wlan1")},
                          {QStringLiteral("sinal"), std::round(onda(d.codigo + i, -58.0 - 5 * i, 2) * 2) / 2},
                          {QStringLiteral("sinal_ch0"), -59 - 5 * i},
                          {QStringLiteral("sinal_ch1"), -62 - 5 * i},
                          {QStringLiteral("snr"), 40 - 4 * i},
                          {QStringLiteral("ccq_tx"), 95 - 11 * i},
                          {QStringLiteral("ccq_rx"), 90 - 9 * i},
                          {QStringLiteral("throughput_tx"), std::round(qMax(0.0, onda(i, 4e6, 3e6)))},
                          {QStringLiteral("throughput_rx"), std::round(qMax(0.0, onda(i + 3, 1.5e7, 1e7)))},
                          {QStringLiteral("taxa_tx_texto"),
                           i % 3 == 0 ? QStringLiteral("300Mbps-40MHz/2S") : QStringLiteral("144.4Mbps")},
                          {QStringLiteral("taxa_rx_texto"),
                           i % 3 == 0 ? QStringLiteral("270Mbps-40MHz/2S") : QStringLiteral("144.4Mbps")},
                          {QStringLiteral("bytes_tx"), 1.5e9 / (i + 1)},
                          {QStringLiteral("bytes_rx"), 6.2e9 / (i + 1)},
                          {QStringLiteral("distancia"), 1 + i},
                          {QStringLiteral("retx"), i * 3},
                          {QStringLiteral("versao"), i % 2 == 0 ? QStringLiteral("7.12") : QString()},
                          {QStringLiteral("tempo"), 3600 * (i + 1) + 61 * i}};
            // The client at position 4 goes out without the remote signal; the others run from -60
            // down to -80.
            if (i == 4)
                c.remove(QStringLiteral("sinal_remoto"));
            else
                c.insert(QStringLiteral("sinal_remoto"), -60 - 4 * i);
            wifi.append(c);
        }
    }
    QJsonArray truncado;
    // Repeats the test that picks the 620 routes instead of looking at the list. Whoever changes
    // the quantity or the ceiling must keep this in step.
    if (d.codigo == 1)
        truncado.append(QStringLiteral("rotas"));
    QJsonObject r{{QStringLiteral("ips"), ips},           {QStringLiteral("rotas"), rotas},
                  {QStringLiteral("wifi"), wifi},         {QStringLiteral("tem_wifi"), temWifi(d)},
                  {QStringLiteral("truncado"), truncado}, {QStringLiteral("teto"), teto}};
    // The age is fixed per device (code 3 gives 43) and does not grow between reads; unmonitored
    // devices get null.
    if (d.monitorado)
        r.insert(QStringLiteral("idade_seg"), 40 + d.codigo);
    else
        r.insert(QStringLiteral("idade_seg"), QJsonValue::Null);
    // A leitura forçada fica pendente por algumas leituras e termina bem ou com erro.
    if (e.leiturasPendentes > 0) {
        // With 2 pending, the first read leaves 1 and the second reaches 0 and settles the outcome
        // while still reporting it as pending. The third read is the first to say false.
        --e.leiturasPendentes;
        r.insert(QStringLiteral("forcado_pendente"), true);
        if (e.leiturasPendentes == 0)
            e.erroColeta = e.forcadoFalha ? QStringLiteral("timeout SNMP após 3 tentativas") : QString();
    } else {
        r.insert(QStringLiteral("forcado_pendente"), false);
    }
    // The error stays in the state and is repeated at each read until another forced read clears
    // it. After a success the text is empty and the key is left out.
    if (!e.erroColeta.isEmpty())
        r.insert(QStringLiteral("erro_coleta"), e.erroColeta);
    return r;
}

} // namespace

// The object name is the key `estadoRotasFicha` searches by, so the text must be the same in both
// places.
EstadoRotasFicha::EstadoRotasFicha(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("estadoRotasFicha"));
}

// Gives null until `registrarRotasFicha` has run on this server, because that call creates the
// object.
EstadoRotasFicha* estadoRotasFicha(ServidorSimulado& servidor)
{
    return servidor.findChild<EstadoRotasFicha*>(QStringLiteral("estadoRotasFicha"), Qt::FindDirectChildrenOnly);
}

// The handlers run long after this function returns, so they capture by value: the strings, the
// 404 helper and the pointers. The model itself is not copied and must outlive them.
void registrarRotasFicha(ServidorSimulado& srv, ModeloDemo& modelo)
{
    // The server is the parent and destroys it, so nothing here deletes it. All the handlers below
    // that need state between requests share this one object.
    auto* estado = new EstadoRotasFicha(&srv);
    ModeloDemo* m = &modelo;
    const QString dispositivos = QStringLiteral("dispositivos");
    const QString ver = QStringLiteral("ver");
    const QString editar = QStringLiteral("editar");
    auto naoEncontrado = [] { return RespostaSimulada::erro(404, QStringLiteral("Dispositivo não encontrado.")); };

    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/estado_ao_vivo.php"), true, dispositivos, ver,
                   [=](const Contexto& c) {
                       const int codigo = numero(c, "dispositivo");
                       ModeloDemo::Dispositivo* d = acharDispositivo(*m, codigo);
                       if (!d)
                           return naoEncontrado();
                       // `dispositivo` creates a default entry for a code it has not seen. It is
                       // called after the lookup, so codes answered with 404 leave nothing in the
                       // hash.
                       return RespostaSimulada::ok(estadoAoVivo(*m, *d, estado->dispositivo(codigo)));
                   }});
    // "/app/dispositivo_cadastro.php" (a identificação lê dele) mora com o formulário do
    // dispositivo, em RotasDispositivosObjetos.cpp.
    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/dispositivo_basico_salvar.php"), true, dispositivos,
                   editar, [=](const Contexto& c) {
                       const QJsonObject corpo = c.requisicao.json();
                       ModeloDemo::Dispositivo* d = acharDispositivo(*m, corpo.value(QStringLiteral("codigo")).toInt());
                       if (!d)
                           return naoEncontrado();
                       const QString nome = corpo.value(QStringLiteral("nome")).toString().trimmed();
                       const QString endereco = corpo.value(QStringLiteral("endereco")).toString().trimmed();
                       // The name was trimmed first, so one made of spaces is refused too. The
                       // refusal is a 200 with ok false, and nothing has been written by then.
                       if (nome.isEmpty())
                           return RespostaSimulada::json(
                               200,
                               {{QStringLiteral("ok"), false},
                                {QStringLiteral("mensagem"), QStringLiteral("Informe o nome do dispositivo.")}});
                       // Cuts to 80 and 255 characters, and the reply returns the stored text, so
                       // the caller sees what was kept. An empty address is accepted here, but
                       // recognition will refuse the device.
                       d->nome = nome.left(80);
                       d->endereco = endereco.left(255);
                       return RespostaSimulada::ok(
                           {{QStringLiteral("nome"), d->nome}, {QStringLiteral("endereco"), d->endereco}});
                   }});
    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/interfaces_ao_vivo.php"), true, dispositivos, ver,
                   [=](const Contexto& c) {
                       ModeloDemo::Dispositivo* d = acharDispositivo(*m, numero(c, "dispositivo"));
                       if (!d)
                           return naoEncontrado();
                       return RespostaSimulada::ok({{QStringLiteral("interfaces"), interfacesDe(*d)}});
                   }});
    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/inventario_ao_vivo.php"), true, dispositivos, ver,
                   [=](const Contexto& c) {
                       const int codigo = numero(c, "dispositivo");
                       ModeloDemo::Dispositivo* d = acharDispositivo(*m, codigo);
                       if (!d)
                           return naoEncontrado();
                       return RespostaSimulada::ok(inventarioDe(*d, estado->dispositivo(codigo)));
                   }});
    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/app/inventario_forcar.php"), true, {}, {}, [=](const Contexto& c) {
             // The right is checked in the handler, with the registration fields left empty, and
             // the refusal carries a short code in "erro" like the 404 below.
             if (!c.conta->pode(dispositivos, editar))
                 return RespostaSimulada::json(
                     403, {{QStringLiteral("ok"), false}, {QStringLiteral("erro"), QStringLiteral("sem_permissao")}});
             const int codigo = c.requisicao.json().value(QStringLiteral("dispositivo")).toInt();
             if (!acharDispositivo(*m, codigo))
                 return RespostaSimulada::json(
                     404, {{QStringLiteral("ok"), false}, {QStringLiteral("erro"), QStringLiteral("nao_encontrado")}});
             EstadoRotasFicha::Dispositivo& e = estado->dispositivo(codigo);
             // Asking again while a read is pending starts the count afresh. The old error is
             // cleared at once, so it does not show during the wait.
             e.leiturasPendentes = estado->leiturasAteTerminar;
             e.erroColeta.clear();
             return RespostaSimulada::ok({{QStringLiteral("mensagem"), QStringLiteral("Leitura pedida.")}});
         }});
    srv.registrar(
        {QStringLiteral("GET"), QStringLiteral("/app/dispositivo.php"), true, dispositivos, ver,
         [=](const Contexto& c) {
             const int codigo = numero(c, "codigo");
             ModeloDemo::Dispositivo* d = acharDispositivo(*m, codigo);
             if (!d)
                 return naoEncontrado();
             EstadoRotasFicha::Dispositivo& e = estado->dispositivo(codigo);
             // These reads are what moves a recognition forward; without them it never ends. With
             // 2 reads, the first leaves 1 and the second finishes and already reports the result.
             // The state test comes first, so the counter only drops during a recognition.
             if (e.reconhecimento == QLatin1String("EM_ANDAMENTO") && --e.leiturasReconhecendo <= 0) {
                 if (e.reconhecimentoFalha) {
                     e.reconhecimento = QStringLiteral("ERRO");
                     e.reconhecimentoErro = QStringLiteral("SSH recusou a senha (porta %1).").arg(d->ssh_porta);
                 } else {
                     e.reconhecimento = QStringLiteral("OK");
                     e.reconhecimentoErro.clear();
                     // Written from the model at the moment of finishing, so a later change of
                     // name shows only after another recognition. The three texts go in one `arg`
                     // call, which keeps a "%2" inside a name from being replaced. A failure
                     // leaves the earlier memory in place.
                     e.memoriaIa =
                         QStringLiteral("%1 (%2), endereço %3.\nInterfaces: ether1 (uplink), sfp1 (fibra da "
                                        "torre), vlan10 (gerência).\nRotas: padrão por ether1; OSPF na área 0.")
                             .arg(d->nome, d->tipo, d->endereco);
                 }
             }
             const bool podeEditar = c.conta->pode(dispositivos, editar);
             // The assistant needs both the device's flag and the account's right to edit. Without
             // the right, the reason about the profile replaces the one in the state.
             QJsonObject acoes{
                 {QStringLiteral("motivo_reconhecer"), e.motivoReconhecer},
                 {QStringLiteral("assistente_ia"), e.assistenteIa && podeEditar},
                 {QStringLiteral("motivo_ia"),
                  podeEditar ? e.motivoIa : QStringLiteral("Seu perfil não pode usar a IA no equipamento.")}};
             acoes.insert(QStringLiteral("reconhecer"), e.reconhecer);
             return RespostaSimulada::ok({{QStringLiteral("dispositivo"),
                                           QJsonObject{{QStringLiteral("codigo"), d->codigo},
                                                       {QStringLiteral("nome"), d->nome},
                                                       {QStringLiteral("endereco"), d->endereco},
                                                       {QStringLiteral("tem_ssh"), e.temSsh},
                                                       {QStringLiteral("reconhecimento"), e.reconhecimento},
                                                       {QStringLiteral("memoria_ia"), e.memoriaIa},
                                                       {QStringLiteral("reconhecimento_erro"), e.reconhecimentoErro}}},
                                          {QStringLiteral("acoes"), acoes}});
         }});
    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/app/reconhecer.php"), true, dispositivos, editar,
         [=](const Contexto& c) {
             const int codigo = c.requisicao.json().value(QStringLiteral("codigo")).toInt();
             ModeloDemo::Dispositivo* d = acharDispositivo(*m, codigo);
             if (!d)
                 return naoEncontrado();
             EstadoRotasFicha::Dispositivo& e = estado->dispositivo(codigo);
             if (!e.temSsh || d->endereco.trimmed().isEmpty())
                 return RespostaSimulada::erro(400, QStringLiteral("O dispositivo precisa de SSH e endereço."));
             // Unlike the forced read, a second request is refused with 409, so it cannot restart
             // the count.
             if (e.reconhecimento == QLatin1String("EM_ANDAMENTO"))
                 return RespostaSimulada::erro(409, QStringLiteral("Já há um reconhecimento em andamento."));
             e.reconhecimento = QStringLiteral("EM_ANDAMENTO");
             e.leiturasReconhecendo = estado->leiturasAteTerminar;
             return RespostaSimulada::ok({{QStringLiteral("mensagem"), QStringLiteral("Reconhecimento na fila.")}});
         }});
    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/enlaces_dispositivo.php"), true, dispositivos, ver,
                   [=](const Contexto& c) {
                       const int codigo = numero(c, "dispositivo");
                       if (!acharDispositivo(*m, codigo))
                           return naoEncontrado();
                       // Links keep their ends as text: a plain number is a device, and "o" plus a
                       // number is an object. The code is turned into text to compare with them.
                       const QString chave = QString::number(codigo);
                       // "12" is looked up as a device and "o7" as the object with id 7. An end
                       // that matches neither is returned as it stands, so the link still appears
                       // in the list.
                       auto nomeDe = [m](const QString& ponta) {
                           bool ok = false;
                           const int n = ponta.toInt(&ok);
                           ModeloDemo::Dispositivo* d = ok ? acharDispositivo(*m, n) : nullptr;
                           if (d)
                               return d->nome;
                           for (const ModeloDemo::Objeto& o : m->objetos())
                               if (ponta == QStringLiteral("o%1").arg(o.id))
                                   return o.nome;
                           return ponta;
                       };
                       QJsonArray lista;
                       for (const ModeloDemo::Enlace& e : m->enlaces()) {
                           // One matching end is enough, and a link with both ends on this device
                           // is listed once.
                           if (e.origem != chave && e.destino != chave)
                               continue;
                           lista.append(QJsonObject{{QStringLiteral("codigo"), e.codigo},
                                                    {QStringLiteral("origem"), nomeDe(e.origem)},
                                                    {QStringLiteral("destino"), nomeDe(e.destino)},
                                                    {QStringLiteral("tipo_rotulo"), e.tipo},
                                                    {QStringLiteral("interface"), e.monitorar ? e.if_nome : QString()},
                                                    {QStringLiteral("descricao"), QString()}});
                       }
                       return RespostaSimulada::ok({{QStringLiteral("enlaces"), lista}});
                   }});
}

} // namespace kr
