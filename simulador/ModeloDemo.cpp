/*
 * Keeps a made-up network in memory, moves its readings on a timer and turns it into the JSON
 * objects a map client needs. The constructor fills the lists once, either with a small fixed demo
 * or with a generated set of the requested size, and only then starts the timer. Each tick of
 * avancar changes status, readings and ages in place, and the JSON methods read those same lists
 * at the moment they are called. Layout and live state travel separately: mapaJson describes the
 * nodes and links, while estadoJson carries the changing values under the same codes. Random
 * values come from one seeded generator, so the order of the draws is part of the result.
 */
#include "ModeloDemo.h"

#include <utility>

#include <QtMath>

#include "ContaSimulada.h"

namespace kr {

namespace {

// One row ties together the stored type, the label shown to people and the picture file. The texts
// are UTF-8 bytes with accents, so labels are read with fromUtf8.
struct TipoDemo {
    const char* valor;
    const char* rotulo;
    const char* imagem;
};

// Devices pick a row by index modulo the table size, so adding, removing or moving a row changes
// the type and picture of generated devices. In gerar, device 12 takes row 12 % 10 = 2,
// "SERVIDOR".
constexpr TipoDemo tiposDemo[] = {
    {"ROTEADOR", "Roteador", "roteador.svg"},       {"SWITCH", "Switch", "switch.svg"},
    {"SERVIDOR", "Servidor", "servidor.svg"},       {"OLT", "OLT", "olt.svg"},
    {"RADIO", "Rádio", "antena_setorial.svg"},      {"ACCESS_POINT", "Ponto de acesso", "access_point.svg"},
    {"FIREWALL", "Firewall", "firewall.svg"},       {"CAMERA", "Câmera", "camera.svg"},
    {"IMPRESSORA", "Impressora", "impressora.svg"}, {"ESTACAO", "Estação", "computador.svg"},
};

// Todas as figuras embutidas no programa, com o rótulo do catálogo "imagens".
constexpr std::pair<const char*, const char*> figurasDemo[] = {
    {"Ponto de acesso", "access_point.svg"},
    {"Antena parabólica", "antena_dish.svg"},
    {"Antena setorial", "antena_setorial.svg"},
    {"Apple", "apple.svg"},
    {"Banco de dados", "banco_dados.svg"},
    {"Câmera", "camera.svg"},
    {"Casa", "casa.svg"},
    {"Celular", "celular.svg"},
    {"Computador", "computador.svg"},
    {"Firewall", "firewall.svg"},
    {"FreeBSD", "freebsd.svg"},
    {"Impressora", "impressora.svg"},
    {"Linux", "linux.svg"},
    {"Máquina virtual", "maquina_virtual.svg"},
    {"Roteador MikroTik", "mikrotik.svg"},
    {"Switch MikroTik", "mikrotik_switch.svg"},
    {"Modem / ONU", "modem_onu.svg"},
    {"Nobreak", "nobreak.svg"},
    {"Notebook", "notebook.svg"},
    {"Nuvem", "nuvem.svg"},
    {"OLT", "olt.svg"},
    {"OLT em rack", "olt_rack.svg"},
    {"Prédio", "predio.svg"},
    {"Rádio do cliente", "radio_cliente.svg"},
    {"Roteador", "roteador.svg"},
    {"Satélite", "satelite.svg"},
    {"Servidor", "servidor.svg"},
    {"Storage / NAS", "storage_nas.svg"},
    {"Switch", "switch.svg"},
    {"Telefone IP", "telefone_ip.svg"},
    {"Torre", "torre.svg"},
    {"TV", "tv.svg"},
    {"VPN", "vpn.svg"},
    {"Windows", "windows.svg"},
    {"Wireless", "wireless.svg"},
};

// Links pick from this list by their code modulo 6, so the order decides which link gets which
// type: code 1 gives "FIBRA" and code 6 gives "CABO".
constexpr const char* tiposEnlace[] = {"CABO", "FIBRA", "WIFI", "PTP", "CABO_100M", "VPN"};
constexpr const char* coresMapa[] = {"#1d4ed8", "#16a34a", "#dc2626", "#f59e0b", "#7c3aed", "#0891b2", "#64748b"};

// A type that is not in the table comes back unchanged, so the caller still has something to show.
QString rotuloDoTipo(const QString& tipo)
{
    for (const TipoDemo& t : tiposDemo)
        if (tipo == QLatin1String(t.valor))
            return QString::fromUtf8(t.rotulo);
    return tipo;
}

// The label comes first in each pair and the value second. The array keeps the order of the list.
QJsonArray pares(std::initializer_list<std::pair<const char*, const char*>> itens)
{
    QJsonArray a;
    for (const auto& p : itens)
        a.append(QJsonObject{{QStringLiteral("rotulo"), QString::fromUtf8(p.first)},
                             {QStringLiteral("valor"), QString::fromUtf8(p.second)}});
    return a;
}

// Rebuilt from the constant tables on each call and independent of the model's state. Most lists
// hold label and value objects, but link types and colours are plain strings, so a reader of the
// JSON must handle both shapes.
QJsonObject catalogos()
{
    QJsonArray tiposDispositivo, imagens, cores, enlaces;
    for (const TipoDemo& t : tiposDemo) {
        tiposDispositivo.append(QJsonObject{{QStringLiteral("rotulo"), QString::fromUtf8(t.rotulo)},
                                            {QStringLiteral("valor"), QString::fromUtf8(t.valor)}});
    }
    // Here the label is the first member, while TipoDemo starts with the value; swapping the two
    // names would still compile.
    for (const auto& [rotulo, valor] : figurasDemo)
        imagens.append(QJsonObject{{QStringLiteral("rotulo"), QString::fromUtf8(rotulo)},
                                   {QStringLiteral("valor"), QString::fromUtf8(valor)}});
    for (const char* c : coresMapa)
        cores.append(QString::fromUtf8(c));
    for (const char* t : tiposEnlace)
        enlaces.append(QString::fromUtf8(t)); // texto solto: rótulo e valor iguais
    return {
        {QStringLiteral("tipos_enlace"), enlaces},
        {QStringLiteral("formas_objeto"),
         pares({{"Retângulo", "RETANGULO"},
                {"Quadrado", "QUADRADO"},
                {"Círculo", "CIRCULO"},
                {"Elipse", "ELIPSE"},
                {"Nuvem", "NUVEM"},
                {"Texto", "TEXTO"}})},
        {QStringLiteral("tipos_dispositivo"), tiposDispositivo},
        {QStringLiteral("metodos_riruradorovir"),
         pares({{"SNMP", "SNMP"}, {"SSH", "SSH"}, {"API RouterOS", "ROUTEROS"}, {"Só ping", "PING"}})},
        {QStringLiteral("snmp_versoes"), pares({{"v1", "1"}, {"v2c", "2c"}, {"v3", "3"}})},
        {QStringLiteral("tipos_enlace_rede"), pares({{"Fibra", "FIBRA"}, {"Rádio", "RADIO"}, {"VPN", "VPN"}})},
        {QStringLiteral("glifos_rede"),
         pares({{"Concentrador", "HUB"},
                {"Globo", "GLOBO"},
                {"Malha", "MALHA"},
                {"Anel", "ANEL"},
                {"Wi-Fi", "WIFI"},
                {"Switch", "SWITCH"},
                {"Nenhum", "NENHUM"}})},
        {QStringLiteral("imagens"), imagens},
        {QStringLiteral("posicoes_imagem"),
         pares({{"À esquerda", "ESQ"}, {"À direita", "DIR"}, {"Acima", "CIMA"}, {"Abaixo", "BAIXO"}})},
        {QStringLiteral("cores_mapa"), cores},
    };
}

// Rounds to one decimal, or gives JSON null when there is no current reading, so that "unknown"
// differs from a real 0. For example 37.26 becomes 372.6, rounds to 373 and is sent as 37.3.
QJsonValue medida(bool conhecida, double valor)
{
    return conhecida ? QJsonValue(qRound(valor * 10) / 10.0) : QJsonValue(QJsonValue::Null);
}

// Devices are keyed by their bare number and objects by "o" plus their id, so device 2 ("2") and
// object 2 ("o2") can both be link ends without clashing.
QString chaveDispositivo(int codigo)
{
    return QString::number(codigo);
}

} // namespace

// A positive escala selects generated data with that many devices; zero or less selects the fixed
// demo. With the same semente and escala the starting values repeat, as long as the random draws
// keep their order.
ModeloDemo::ModeloDemo(int escala, quint32 semente, QObject* parent)
    : QObject(parent)
    , m_sorte(semente)
{
    if (escala > 0)
        gerar(escala);
    else
        montarDemo();
    connect(&m_relogio, &QTimer::timeout, this, &ModeloDemo::avancar);
    // Started after the lists are filled, with a tick every two seconds until a caller changes it.
    definirIntervalo(2000);
}

// Zero or a negative value freezes the model: readings, ages and status keep their last values.
// Zero has to be caught here because a QTimer with interval 0 fires on every pass of the event
// loop. Calling it with a positive value while running restarts the wait with the new interval.
void ModeloDemo::definirIntervalo(int ms)
{
    if (ms <= 0) {
        m_relogio.stop();
        return;
    }
    m_relogio.start(ms);
}

// Produces 4 networks, 36 devices (12 in network 1 and 8 in each of the others), 3 objects and 33
// links. Devices are appended network by network, and the star built further down relies on that
// order to choose its centre.
void ModeloDemo::montarDemo()
{
    // These lists are filled by position, so reordering the struct members would shift the values
    // into other members.
    m_redes = {
        {1, QStringLiteral("Centro"), QStringLiteral("Rio Claro"), QStringLiteral("#1d4ed8"), QStringLiteral("HUB"), 0,
         0, 0, 0},
        {2, QStringLiteral("Bairro Norte"), QStringLiteral("Rio Claro"), QStringLiteral(""), QStringLiteral("WIFI"),
         600, -200, 0, 0},
        {3, QStringLiteral("Filial"), QStringLiteral("Araras"), QStringLiteral("#16a34a"), QStringLiteral("SWITCH"),
         600, 300, 0, 0},
        {4, QStringLiteral("Nuvem"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("GLOBO"), -500, 150, 0, 0},
    };
    // Network 1 is the hub: the three connections all leave from it.
    m_redeConexoes = {
        {1, 1, 2, QStringLiteral("FIBRA")}, {2, 1, 3, QStringLiteral("RADIO")}, {3, 1, 4, QStringLiteral("VPN")}};
    m_salas = {{1, QStringLiteral("CPD"), QStringLiteral("Provedor Demo"), QStringLiteral("Rio Claro")},
               {2, QStringLiteral("Rack da torre"), QStringLiteral("Provedor Demo"), QStringLiteral("Rio Claro")}};
    // Codes run on across the networks, starting at 1: 1 to 12, 13 to 20, 21 to 28 and 29 to 36.
    // Zero stays free to mean "none".
    int codigo = 1;
    for (const Rede& r : qAsConst(m_redes)) {
        const int quantos = r.codigo == 1 ? 12 : 8;
        for (int i = 0; i < quantos; ++i) {
            // codigo and i rise together, so the index moves by 4 per device: device 1 takes (3 +
            // 0) % 10 = 3, an OLT, and device 2 takes (6 + 1) % 10 = 7, a camera.
            const TipoDemo& t = tiposDemo[(codigo * 3 + i) % std::size(tiposDemo)];
            Dispositivo d;
            d.codigo = codigo;
            d.tipo = QString::fromUtf8(t.valor);
            d.nome = QStringLiteral("%1 %2").arg(QString::fromUtf8(t.rotulo)).arg(codigo);
            // The last number restarts in each network and the second one is the network code, so
            // addresses do not repeat: device 13 is the first of network 2 and gets 10.2.0.1.
            d.endereco = QStringLiteral("10.%1.0.%2").arg(r.codigo).arg(i + 1);
            d.imagem = QString::fromUtf8(t.imagem);
            d.imagem_pos = i % 3 == 2 ? QStringLiteral("CIMA") : QStringLiteral("ESQ");
            d.rede = r.codigo;
            // Rooms 1 and 2 hold the devices of the networks with the same code. The others get 0,
            // which matches no room, so their room name is empty in the inventory.
            d.sala = r.codigo <= 2 ? r.codigo : 0;
            // Four columns 240 apart, with every second row pushed 90 to the right. For i = 5 this
            // gives x = 240 + 40 + 90 = 370 and y = 170 + 40 = 210.
            d.x = 240.0 * (i % 4) + 40 + 90.0 * ((i / 4) % 2);
            d.y = 170.0 * (i / 4) + 40;
            // Without a position, mapaJson sends null for x and y, whatever values were computed
            // above.
            d.temPosicao = i != quantos - 1; // um sem posição por rede
            // Leaves out i = 4 and 9, that is devices 5, 10, 17, 25 and 33.
            d.monitorado = i % 5 != 4;
            d.metodo = i % 3 == 0 ? QStringLiteral("ROUTEROS") : QStringLiteral("SNMP");
            d.comunidade = QStringLiteral("public");
            d.usuario = QStringLiteral("monitor");
            d.senha = QStringLiteral("demo-%1").arg(codigo);
            // Ownership alternates between accounts 2 and 1, starting with 2, so each of them has
            // devices of its own in each network.
            d.dono = i % 2 ? 1 : 2;
            // The first device of each network is the protected one, and it is also the centre of
            // that network's star.
            d.protegido = i == 0;
            // bounded excludes its upper limit, so CPU starts between 5 and 44.
            d.cpu = 5 + m_sorte.bounded(40);
            d.memoria = 20 + m_sorte.bounded(50);
            d.latencia = 1 + m_sorte.bounded(30);
            d.idade_seg = m_sorte.bounded(60);
            // avancar skips devices that are not monitored, so this status is not changed by the
            // timer.
            if (!d.monitorado)
                d.status = QStringLiteral("sem_dado");
            m_dispositivos.append(d);
            ++codigo;
        }
    }
    m_proximoCodigo = codigo;

    // Ids here have their own numbering and may equal device codes; the "o" prefix keeps the node
    // keys apart.
    m_objetos = {
        {1, QStringLiteral("Limite do CPD"), QStringLiteral("AREA"), QStringLiteral("RETANGULO"),
         QStringLiteral("#64748b"), QStringLiteral(""), QStringLiteral(""), 20, 20, 520, 360, 100, false, true, 1, 1},
        {2, QStringLiteral("Internet"), QStringLiteral("NUVEM"), QStringLiteral("NUVEM"), QStringLiteral("#0891b2"),
         QStringLiteral(""), QStringLiteral(""), -200, 80, 140, 80, 100, false, true, 1, 2},
        {3, QStringLiteral("Anotação"), QStringLiteral("TEXTO"), QStringLiteral("TEXTO"), QStringLiteral(""),
         QStringLiteral(""), QStringLiteral(""), 300, -60, 160, 40, 100, false, false, 2, 1},
    };

    // Cada rede em estrela a partir do seu primeiro dispositivo, com todos os tipos de enlace.
    int codigoEnlace = 1;
    // Yields 11 links in network 1 and 7 in each of the others, 32 in all.
    for (const Rede& r : qAsConst(m_redes)) {
        int raiz = 0;
        for (const Dispositivo& d : qAsConst(m_dispositivos)) {
            if (d.rede != r.codigo)
                continue;
            // 0 means that no centre has been found yet, which works because device codes start at
            // 1. The first device of the network becomes the centre and gets no link to itself.
            if (!raiz) {
                raiz = d.codigo;
                continue;
            }
            Enlace e;
            e.codigo = codigoEnlace;
            e.origem = chaveDispositivo(raiz);
            e.destino = chaveDispositivo(d.codigo);
            e.tipo = QString::fromUtf8(tiposEnlace[codigoEnlace % std::size(tiposEnlace)]);
            // Odd codes are monitored. The others carry no interface and do not appear in
            // estadoJson.
            e.monitorar = codigoEnlace % 2 == 1;
            if (e.monitorar) {
                // The interface is the one on the centre device, not on the far end. Link 1 gets
                // index 1 % 24 + 1 = 2, named "ether2".
                e.if_dispositivo = raiz;
                e.if_indice = QString::number(codigoEnlace % 24 + 1);
                e.if_nome = QStringLiteral("ether%1").arg(e.if_indice);
                // Starting rates lie between 1 and 51 Mbit/s inbound, and between 1 and 21 Mbit/s
                // outbound.
                e.entrada = 1e6 + m_sorte.bounded(50000000);
                e.saida = 1e6 + m_sorte.bounded(20000000);
                e.amostras = 1000 + codigoEnlace * 37;
            }
            m_enlaces.append(e);
            ++codigoEnlace;
        }
    }
    // The one link that ends at an object: device 1 to "o2", the Internet cloud.
    m_enlaces.append({codigoEnlace++, QStringLiteral("1"), QStringLiteral("o2"), QStringLiteral("FIBRA"),
                      QStringLiteral("#0891b2"), QStringLiteral(""), QStringLiteral(""), false, 0, 0, 0, 0, 0});
    // Leaves the counter above both device and link codes. Here that is qMax(37, 34) = 37, since
    // devices end at 36 and links at 33.
    m_proximoCodigo = qMax(m_proximoCodigo, codigoEnlace);
}

// Builds escala devices, twice as many links and about one network per 20 devices. It creates no
// map objects. Most fields follow from the code alone; only readings, ages, traffic and a small
// shift of the positions are drawn.
void ModeloDemo::gerar(int escala)
{
    // Integer division gives 0 below 20, and qMax keeps at least one network so that the modulo by
    // nRedes further down does not divide by zero.
    const int nRedes = qMax(1, escala / 20);
    m_redes.reserve(nRedes);
    // Networks sit on a grid 25 wide with steps of 300: number 26 lands at x = 300, y = 300.
    for (int r = 1; r <= nRedes; ++r)
        m_redes.append({r, QStringLiteral("Rede %1").arg(r), QStringLiteral("Cidade %1").arg(r % 37),
                        QString::fromUtf8(coresMapa[r % std::size(coresMapa)]), QStringLiteral("HUB"), 300.0 * (r % 25),
                        300.0 * (r / 25), 0, 0});
    // Joins the networks as a binary tree in which r hangs from r / 2, so all of them are
    // reachable from network 1. Network 5 hangs from network 2 through connection 4. With a single
    // network the loop does not run.
    for (int r = 2; r <= nRedes; ++r)
        m_redeConexoes.append({r - 1, r / 2, r, QStringLiteral("FIBRA")});
    m_salas = {{1, QStringLiteral("CPD"), QStringLiteral("Provedor"), QStringLiteral("Cidade 0")}};
    m_dispositivos.reserve(escala);
    for (int c = 1; c <= escala; ++c) {
        const TipoDemo& t = tiposDemo[c % std::size(tiposDemo)];
        Dispositivo d;
        d.codigo = c;
        d.tipo = QString::fromUtf8(t.valor);
        // Each arg call fills the lowest marker still open, so the calls must stay in this order:
        // label, code, network, number of the presence point.
        d.nome = QStringLiteral("%1 %2 - %3, ponto de presença %4, armário de distribuição do condomínio "
                                "empresarial da avenida principal, bloco B, segundo andar")
                     .arg(QString::fromUtf8(t.rotulo))
                     .arg(c)
                     .arg(QStringLiteral("Rede %1").arg((c - 1) % nRedes + 1))
                     .arg(c % 211);
        // Spreads the code over three address bytes so that large sets stay unique: 70000 becomes
        // 10.1.17.112.
        d.endereco = QStringLiteral("10.%1.%2.%3").arg(c / 65536).arg((c / 256) % 256).arg(c % 256);
        // % and * have equal precedence and run left to right, so this is (c % 5) * 8. Widths go
        // from 96 to 128 in steps of 8; the varied sizes depend only on the code.
        d.larg = 96 + c % 5 * 8;
        d.alt = 64 + c % 3 * 8;
        d.imagem_escala = 80 + c % 5 * 10;
        d.descricao = QStringLiteral("Equipamento gerado número %1").arg(c);
        d.imagem = QString::fromUtf8(t.imagem);
        d.imagem_pos = QStringLiteral("ESQ");
        d.cor = QString::fromUtf8(coresMapa[c % std::size(coresMapa)]);
        // Deals devices out in turn: with 50 networks, device 50 goes to network 50 and device 51
        // back to network 1. The name built above uses the same formula, so the two must change
        // together.
        d.rede = (c - 1) % nRedes + 1;
        // Every fiftieth device is in the only room; 0 means no room.
        d.sala = c % 50 == 0 ? 1 : 0;
        // A grid of 97 columns, shifted by a random fraction below 1, so coordinates are not whole
        // numbers but neighbours do not overlap in order.
        d.x = 100.0 * (c % 97) + m_sorte.generateDouble();
        d.y = 90.0 * (c / 97) + m_sorte.generateDouble();
        // Multiples of 7 are not monitored.
        d.monitorado = c % 7 != 0;
        d.cpu = m_sorte.bounded(100);
        d.memoria = m_sorte.bounded(100);
        d.latencia = m_sorte.bounded(200);
        d.idade_seg = m_sorte.bounded(120);
        d.dono = c % 3 == 0 ? 1 : 2;
        if (!d.monitorado)
            d.status = QStringLiteral("sem_dado");
        m_dispositivos.append(d);
    }
    // Reserved up front because the final size is known, which avoids repeated growth for large
    // sets.
    m_enlaces.reserve(2 * escala);
    for (int c = 1; c <= 2 * escala; ++c) {
        Enlace e;
        e.codigo = c;
        // Wraps the link code back into 1 to escala, so each device is the origin of exactly two
        // links.
        const int a = (c - 1) % escala + 1;
        // Spreads the far ends over the devices and stays within 1 to escala. With escala = 100,
        // link 1 has a = 1 and b = 8 % 100 + 1 = 9.
        const int b = (a * 7 + c) % escala + 1;
        e.origem = chaveDispositivo(a);
        // When both ends fall on the same device, the next one is used, wrapping from the last to
        // the first. With escala = 100, link 57 gives a = 57 and b = 57, so it goes to 58.
        e.destino = chaveDispositivo(b == a ? b % escala + 1 : b);
        e.tipo = QString::fromUtf8(tiposEnlace[c % std::size(tiposEnlace)]);
        // Only every fourth link has a colour of its own; the rest leave it empty.
        e.cor = c % 4 == 0 ? QString::fromUtf8(coresMapa[c % std::size(coresMapa)]) : QString();
        e.monitorar = c % 4 != 3;
        if (e.monitorar) {
            e.if_dispositivo = a;
            e.if_indice = QString::number(c % 48 + 1);
            // The two-argument form of arg replaces both markers in one pass, so the text of the
            // first value is not searched for markers.
            e.if_nome = QStringLiteral("sfp-sfpplus%1 (uplink para %2, via caixa de emenda do poste da esquina)")
                            .arg(e.if_indice, e.destino);
        }
        // Traffic is drawn for unmonitored links too. This keeps the number of draws per link
        // fixed, and estadoJson leaves those links out.
        e.entrada = m_sorte.bounded(1000000000);
        e.saida = m_sorte.bounded(1000000000);
        e.idade_seg = m_sorte.bounded(60);
        m_enlaces.append(e);
    }
    // Links hold the highest codes, up to 2 * escala, so this is above the device codes as well.
    m_proximoCodigo = 2 * escala + 1;
}

// Moves the value by a random amount of up to passo either way, then keeps it within the limits.
// For 98 with a step of 6, a draw of 0.9 gives 98 + 0.8 * 6 = 102.8, held at 100.
double ModeloDemo::variar(double valor, double passo, double minimo, double maximo)
{
    const double v = valor + (m_sorte.generateDouble() * 2 - 1) * passo;
    return qBound(minimo, v, maximo);
}

// One tick of the simulation: drifts the readings, ages them, and lets monitored devices drop out
// and come back. It draws from the shared generator, so an extra draw here shifts all later
// values.
void ModeloDemo::avancar()
{
    // Ages count in whole seconds. An interval of 500 ms would divide to 0, so at least 1 is added
    // and ages always advance.
    const int segundos = qMax(1, m_relogio.interval() / 1000);
    for (Dispositivo& d : m_dispositivos) {
        if (!d.monitorado)
            continue;
        d.cpu = variar(d.cpu, 6, 0, 100);
        d.memoria = variar(d.memoria, 2, 0, 100);
        d.latencia = variar(d.latencia, 3, 0.2, 400);
        d.idade_seg += segundos;
        // The age returns to 0 once it reaches the device's own interval, or earlier by a one in
        // four chance, so devices do not all refresh on the same tick.
        if (d.idade_seg >= d.intervalo_seg || m_sorte.bounded(4) == 0)
            d.idade_seg = 0; // coleta nova
        // A valid time marks a forced outage. Until it passes, the device is kept offline and
        // continue skips the draw below, which could otherwise bring it back early. Afterwards the
        // mark is cleared and the device returns online, then takes part in the normal draw on the
        // same tick.
        if (d.foraDoArAte.isValid()) {
            if (QDateTime::currentDateTimeUtc() < d.foraDoArAte) {
                d.status = QStringLiteral("offline");
                continue;
            }
            d.foraDoArAte = QDateTime();
            d.status = QStringLiteral("online");
        }
        // One draw serves both directions: an online device fails with a 2% chance per tick and an
        // offline one recovers with 30%. In the long run about 0.02 / 0.32, or 6%, are offline.
        // The else keeps a device that has just failed from recovering on the same tick.
        const int sorteio = m_sorte.bounded(100);
        if (d.status == QLatin1String("online") && sorteio < 2)
            d.status = QStringLiteral("offline");
        else if (d.status == QLatin1String("offline") && sorteio < 30)
            d.status = QStringLiteral("online");
    }
    for (Enlace& e : m_enlaces) {
        // Traffic moves by a factor between 0.8 and 1.2, so a rate of 0 stays 0. The cap of 1e10
        // stops it growing without limit.
        e.entrada = qBound(0.0, e.entrada * (0.8 + 0.4 * m_sorte.generateDouble()), 1e10);
        e.saida = qBound(0.0, e.saida * (0.8 + 0.4 * m_sorte.generateDouble()), 1e10);
        e.idade_seg += segundos;
        if (e.idade_seg >= 60 || m_sorte.bounded(3) == 0)
            e.idade_seg = 0;
    }
}

// Linear search by code, or null when there is none. The pointer goes straight into the list, so
// changes through it take effect at once, but it should not be kept across an insertion or
// removal, which may move the elements.
ModeloDemo::Dispositivo* ModeloDemo::dispositivo(int codigo)
{
    for (Dispositivo& d : m_dispositivos)
        if (d.codigo == codigo)
            return &d;
    return nullptr;
}

// Takes the bare numeric id, not the "o" key used in links. Returns null when there is none, and
// the same limit on keeping the pointer applies.
ModeloDemo::Objeto* ModeloDemo::objeto(int id)
{
    for (Objeto& o : m_objetos)
        if (o.id == id)
            return &o;
    return nullptr;
}

ModeloDemo::Enlace* ModeloDemo::enlace(int codigo)
{
    for (Enlace& e : m_enlaces)
        if (e.codigo == codigo)
            return &e;
    return nullptr;
}

// Accepts both kinds of link end. Keys are compared as text, so only the exact form matches: "7"
// finds device 7, but "07" does not.
bool ModeloDemo::existeNo(const QString& chave) const
{
    for (const Dispositivo& d : m_dispositivos)
        if (chaveDispositivo(d.codigo) == chave)
            return true;
    for (const Objeto& o : m_objetos)
        if (QStringLiteral("o%1").arg(o.id) == chave)
            return true;
    return false;
}

// There is a single set of preferences in the model, so all accounts receive the same values.
QJsonObject ModeloDemo::prefsJson() const
{
    return {
        {QStringLiteral("fundo"), m_prefs.fundo},           {QStringLiteral("grade"), m_prefs.grade},
        {QStringLiteral("animacao"), m_prefs.animacao},     {QStringLiteral("intensidade"), m_prefs.intensidade},
        {QStringLiteral("velocidade"), m_prefs.velocidade}, {QStringLiteral("por_dados"), m_prefs.por_dados},
        {QStringLiteral("limiar"), m_prefs.limiar},         {QStringLiteral("banda_cheia"), m_prefs.banda_cheia},
    };
}

// Builds the whole layout for one account. The nodes, links and rooms are the same for everyone;
// the account only affects the lists of its own items and the three permission flags. Live
// readings are left to estadoJson.
QJsonObject ModeloDemo::mapaJson(const ContaSimulada& conta) const
{
    QJsonArray dispositivos, objetos, conexoes, redes, redeConexoes, salas, protegidos, proprios, objetosProprios;
    for (const Dispositivo& d : m_dispositivos) {
        QJsonObject j{
            {QStringLiteral("codigo"), d.codigo},
            {QStringLiteral("nome"), d.nome},
            {QStringLiteral("tipo"), d.tipo},
            {QStringLiteral("endereco"), d.endereco},
            {QStringLiteral("monitorado"), d.monitorado},
            {QStringLiteral("cor"), d.cor},
            {QStringLiteral("larg"), d.larg},
            {QStringLiteral("alt"), d.alt},
            {QStringLiteral("imagem"), d.imagem},
            {QStringLiteral("imagem_pos"), d.imagem_pos},
            {QStringLiteral("imagem_escala"), d.imagem_escala},
            {QStringLiteral("so_imagem"), d.so_imagem},
            {QStringLiteral("rede"), d.rede},
            {QStringLiteral("sala"), d.sala},
        };
        // Both keys are always present; null tells the client that the device has not been placed
        // yet.
        j.insert(QStringLiteral("x"), d.temPosicao ? QJsonValue(d.x) : QJsonValue(QJsonValue::Null));
        j.insert(QStringLiteral("y"), d.temPosicao ? QJsonValue(d.y) : QJsonValue(QJsonValue::Null));
        dispositivos.append(j);
        // Protected devices are listed for all accounts, whoever owns them.
        if (d.protegido)
            protegidos.append(d.codigo);
        if (d.dono == conta.codigo)
            proprios.append(d.codigo);
    }
    for (const Objeto& o : m_objetos) {
        objetos.append(QJsonObject{
            {QStringLiteral("codigo"), QStringLiteral("o%1").arg(o.id)},
            {QStringLiteral("id"), o.id},
            {QStringLiteral("nome"), o.nome},
            {QStringLiteral("tipo"), o.tipo},
            {QStringLiteral("forma"), o.forma},
            {QStringLiteral("cor"), o.cor},
            {QStringLiteral("x"), o.x},
            {QStringLiteral("y"), o.y},
            {QStringLiteral("larg"), o.larg},
            {QStringLiteral("alt"), o.alt},
            {QStringLiteral("imagem"), o.imagem},
            {QStringLiteral("imagem_pos"), o.imagem_pos},
            {QStringLiteral("imagem_escala"), o.imagem_escala},
            {QStringLiteral("so_imagem"), o.so_imagem},
            {QStringLiteral("exibir_nome"), o.exibir_nome},
            {QStringLiteral("rede"), o.rede},
        });
        // Objects are listed here by numeric id, unlike their "codigo" above, which carries the
        // "o" prefix that links refer to.
        if (o.dono == conta.codigo)
            objetosProprios.append(o.id);
    }
    for (const Enlace& e : m_enlaces) {
        QJsonObject j{
            {QStringLiteral("codigo"), e.codigo},   {QStringLiteral("origem"), e.origem},
            {QStringLiteral("destino"), e.destino}, {QStringLiteral("tipo"), e.tipo},
            {QStringLiteral("cor"), e.cor},         {QStringLiteral("monitorar"), e.monitorar},
        };
        // The interface keys are left out altogether, rather than sent empty, when the link is not
        // monitored.
        if (e.monitorar) {
            j.insert(QStringLiteral("if_nome"), e.if_nome);
            j.insert(QStringLiteral("if_dispositivo"), e.if_dispositivo);
            j.insert(QStringLiteral("if_indice"), e.if_indice);
        }
        conexoes.append(j);
    }
    for (const Rede& r : m_redes)
        redes.append(QJsonObject{{QStringLiteral("codigo"), r.codigo},
                                 {QStringLiteral("nome"), r.nome},
                                 {QStringLiteral("cidade"), r.cidade},
                                 {QStringLiteral("x"), r.x},
                                 {QStringLiteral("y"), r.y},
                                 {QStringLiteral("larg"), r.larg},
                                 {QStringLiteral("alt"), r.alt},
                                 {QStringLiteral("cor"), r.cor},
                                 {QStringLiteral("glifo"), r.glifo}});
    for (const RedeConexao& c : m_redeConexoes)
        redeConexoes.append(QJsonObject{{QStringLiteral("codigo"), c.codigo},
                                        {QStringLiteral("origem"), c.origem},
                                        {QStringLiteral("destino"), c.destino},
                                        {QStringLiteral("tipo"), c.tipo}});
    for (const Sala& sala : m_salas) {
        int quantos = 0;
        // The comparison adds 1 or 0. The count is taken from the devices on each call, so there
        // is no stored total to keep in step.
        for (const Dispositivo& d : m_dispositivos)
            quantos += d.sala == sala.codigo;
        salas.append(QJsonObject{{QStringLiteral("codigo"), sala.codigo},
                                 {QStringLiteral("nome"), sala.nome},
                                 {QStringLiteral("empresa"), sala.empresa},
                                 {QStringLiteral("cidade"), sala.cidade},
                                 {QStringLiteral("dispositivos"), quantos}});
    }
    // Creating and deleting devices depends on the "dispositivos" module, while creating objects
    // needs "editar" on "mapa". The demo operator therefore gets true, false and true, and the
    // visitor gets false for all three.
    return {
        {QStringLiteral("mapa"),
         QJsonObject{{QStringLiteral("dispositivos"), dispositivos},
                     {QStringLiteral("objetos"), objetos},
                     {QStringLiteral("conexoes"), conexoes},
                     {QStringLiteral("redes"), redes},
                     {QStringLiteral("redeConexoes"), redeConexoes}}},
        {QStringLiteral("salas"), salas},
        {QStringLiteral("operador_mapa"),
         QJsonObject{{QStringLiteral("criar"), conta.pode(QStringLiteral("dispositivos"), QStringLiteral("criar"))},
                     {QStringLiteral("excluir"), conta.pode(QStringLiteral("dispositivos"), QStringLiteral("excluir"))},
                     {QStringLiteral("criar_objeto"), conta.pode(QStringLiteral("mapa"), QStringLiteral("editar"))},
                     {QStringLiteral("protegidos"), protegidos},
                     {QStringLiteral("proprios"), proprios},
                     {QStringLiteral("objetos_proprios"), objetosProprios}}},
        {QStringLiteral("catalogos"), catalogos()},
        {QStringLiteral("prefs"), prefsJson()},
    };
}

// The small, changing part of the map, meant to be matched with mapaJson by code. Both parts are
// objects keyed by the code as text, so a client can find an entry without searching.
QJsonObject ModeloDemo::estadoJson() const
{
    QJsonObject dispositivos, enlaces;
    for (const Dispositivo& d : m_dispositivos) {
        QJsonObject j{{QStringLiteral("status"), d.status}};
        // Readings count as known only while the device is monitored and online. The last numbers
        // stay in memory when it drops out, but null is sent in their place.
        const bool com = d.monitorado && d.status == QLatin1String("online");
        j.insert(QStringLiteral("cpu"), medida(com, d.cpu));
        j.insert(QStringLiteral("memoria"), medida(com, d.memoria));
        j.insert(QStringLiteral("latencia"), medida(com, d.latencia));
        // The age depends only on monitoring, so an offline device still reports one while its
        // readings are null.
        j.insert(QStringLiteral("idade_seg"), d.monitorado ? QJsonValue(d.idade_seg) : QJsonValue(QJsonValue::Null));
        dispositivos.insert(chaveDispositivo(d.codigo), j);
    }
    for (const Enlace& e : m_enlaces) {
        if (!e.monitorar)
            continue;
        // Rates can reach 1e10, beyond a 32-bit int, so they are rounded to 64 bits.
        enlaces.insert(QString::number(e.codigo),
                       QJsonObject{{QStringLiteral("entrada_bps"), qRound64(e.entrada)},
                                   {QStringLiteral("saida_bps"), qRound64(e.saida)},
                                   {QStringLiteral("idade_seg"), e.idade_seg}});
    }
    return {{QStringLiteral("dispositivos"), dispositivos}, {QStringLiteral("enlaces"), enlaces}};
}

// Lists the devices with full details, including names for their network, room and type. The
// caller decides through comCredenciais whether access data is included, so the permission check
// has to happen before this call.
QJsonObject ModeloDemo::inventarioJson(bool comCredenciais) const
{
    QJsonArray lista;
    for (const Dispositivo& d : m_dispositivos) {
        // Stays empty when no network or room has the code, as with sala 0.
        QString nomeRede, nomeSala;
        for (const Rede& r : m_redes)
            if (r.codigo == d.rede)
                nomeRede = r.nome;
        for (const Sala& sala : m_salas)
            if (sala.codigo == d.sala)
                nomeSala = sala.nome;
        QJsonObject j{
            {QStringLiteral("codigo"), d.codigo},
            {QStringLiteral("nome"), d.nome},
            {QStringLiteral("tipo"), d.tipo},
            {QStringLiteral("tipo_rotulo"), rotuloDoTipo(d.tipo)},
            {QStringLiteral("endereco"), d.endereco},
            {QStringLiteral("descricao"), d.descricao},
            {QStringLiteral("rede"),
             QJsonObject{{QStringLiteral("codigo"), d.rede}, {QStringLiteral("nome"), nomeRede}}},
            {QStringLiteral("sala"),
             QJsonObject{{QStringLiteral("codigo"), d.sala}, {QStringLiteral("nome"), nomeSala}}},
            {QStringLiteral("monitorado"), d.monitorado},
            {QStringLiteral("coleta"),
             QJsonObject{{QStringLiteral("metodo"), d.metodo},
                         {QStringLiteral("snmp_versao"), d.snmp_versao},
                         {QStringLiteral("ssh_porta"), d.ssh_porta},
                         {QStringLiteral("acesso_ssh"), d.acesso_ssh},
                         {QStringLiteral("routeros_porta"), d.routeros_porta},
                         {QStringLiteral("routeros_ssl"), d.routeros_ssl},
                         {QStringLiteral("intervalo_seg"), d.intervalo_seg}}},
            {QStringLiteral("reconhecimento"), QStringLiteral("Reconhecido como %1.").arg(rotuloDoTipo(d.tipo))},
            {QStringLiteral("memoria_ia"), QString()},
        };
        const bool com = d.monitorado && d.status == QLatin1String("online");
        j.insert(QStringLiteral("estado"),
                 QJsonObject{{QStringLiteral("status"), d.status},
                             {QStringLiteral("cpu"), medida(com, d.cpu)},
                             {QStringLiteral("memoria"), medida(com, d.memoria)},
                             {QStringLiteral("latencia"), medida(com, d.latencia)},
                             {QStringLiteral("idade_seg"), d.idade_seg}});
        // Without permission the whole "credenciais" key is absent, not merely blank, so its
        // presence shows whether the data was granted.
        if (comCredenciais)
            j.insert(QStringLiteral("credenciais"),
                     QJsonObject{{QStringLiteral("usuario"), d.usuario},
                                 {QStringLiteral("senha"), d.senha},
                                 {QStringLiteral("comunidade_snmp"), d.comunidade}});
        lista.append(j);
    }
    return {{QStringLiteral("dispositivos"), lista}};
}

// A shorter list of monitored devices only, without latency, network or room.
QJsonObject ModeloDemo::painelJson() const
{
    QJsonArray lista;
    for (const Dispositivo& d : m_dispositivos) {
        if (!d.monitorado)
            continue;
        // Monitoring was already checked above, so the status alone decides whether readings are
        // known.
        const bool com = d.status == QLatin1String("online");
        lista.append(QJsonObject{{QStringLiteral("codigo"), d.codigo},
                                 {QStringLiteral("nome"), d.nome},
                                 {QStringLiteral("tipo"), d.tipo},
                                 {QStringLiteral("tipo_rotulo"), rotuloDoTipo(d.tipo)},
                                 {QStringLiteral("endereco"), d.endereco},
                                 {QStringLiteral("status"), d.status},
                                 {QStringLiteral("cpu"), medida(com, d.cpu)},
                                 {QStringLiteral("memoria"), medida(com, d.memoria)},
                                 {QStringLiteral("idade_seg"), d.idade_seg}});
    }
    return {{QStringLiteral("dispositivos"), lista}};
}

// Alerts are worked out from the current state and not stored, so one disappears as soon as its
// condition ends.
QJsonObject ModeloDemo::alertasJson() const
{
    QJsonArray lista;
    for (const Dispositivo& d : m_dispositivos) {
        QString mensagem, severidade;
        // Offline is tested first, so a device gives at most one alert and an old CPU value is not
        // reported for one that does not answer.
        if (d.status == QLatin1String("offline")) {
            mensagem = QStringLiteral("Dispositivo sem resposta");
            severidade = QStringLiteral("critico");
        } else if (d.monitorado && d.cpu > 85) {
            // The limit is tested before rounding, so 85.4 raises an alert that reads "CPU em
            // 85%".
            mensagem = QStringLiteral("CPU em %1%").arg(qRound(d.cpu));
            severidade = QStringLiteral("aviso");
        } else {
            continue;
        }
        QString sala;
        for (const Sala& sl : m_salas)
            if (sl.codigo == d.sala)
                sala = sl.nome;
        // The age gets a fixed offset of up to 89 minutes taken from the code, which spreads the
        // alerts out in time: device 3 adds 180 seconds and device 95 adds 300.
        lista.append(QJsonObject{{QStringLiteral("dispositivo_codigo"), d.codigo},
                                 {QStringLiteral("mensagem"), mensagem},
                                 {QStringLiteral("severidade"), severidade},
                                 {QStringLiteral("dispositivo"), d.nome},
                                 {QStringLiteral("endereco"), d.endereco},
                                 {QStringLiteral("sala"), sala},
                                 {QStringLiteral("idade_seg"), d.idade_seg + 60 * (d.codigo % 90)}});
    }
    return {{QStringLiteral("alertas"), lista}};
}

} // namespace kr
