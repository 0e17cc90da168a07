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

QString s(const char* texto)
{
    return QString::fromUtf8(texto);
}

ModeloDemo::Dispositivo* acharDispositivo(ModeloDemo& m, int codigo)
{
    for (ModeloDemo::Dispositivo& d : m.dispositivos())
        if (d.codigo == codigo)
            return &d;
    return nullptr;
}

int numero(const Contexto& c, const char* chave)
{
    return c.requisicao.consulta.queryItemValue(QLatin1String(chave)).toInt();
}

bool temWifi(const ModeloDemo::Dispositivo& d)
{
    return d.tipo == QLatin1String("RADIO") || d.tipo == QLatin1String("ACCESS_POINT");
}

// Um número que anda devagar com o relógio: séries e contadores que se movem.
double onda(int semente, double base, double amplitude)
{
    const double t = double(QDateTime::currentSecsSinceEpoch() % 100000) / 7.0;
    return base + amplitude * std::sin(t + semente * 1.7);
}

QJsonValue medida(bool tem, double valor)
{
    return tem ? QJsonValue(std::round(valor * 10) / 10) : QJsonValue(QJsonValue::Null);
}

QJsonObject estadoAoVivo(const ModeloDemo& m, const ModeloDemo::Dispositivo& d, const EstadoRotasFicha::Dispositivo& e)
{
    const bool com = d.monitorado && d.status == QLatin1String("online");
    const double armazenamento = 20 + (d.codigo * 7) % 60;
    QJsonObject estado{{s("status"), d.monitorado ? d.status : s("sem_dado")},
                       {s("latencia"), medida(com, d.latencia)},
                       {s("cpu"), medida(com, d.cpu)},
                       {s("memoria"), medida(com, d.memoria)},
                       {s("armazenamento"), medida(com, armazenamento)}};
    if (d.monitorado)
        estado.insert(s("atualizado"), QDateTime::currentDateTimeUtc()
                                           .addSecs(-qMax(0, d.idade_seg))
                                           .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    QJsonObject series;
    if (com) {
        const std::pair<const char*, double> metricas[] = {
            {"cpu", d.cpu}, {"memoria", d.memoria}, {"armazenamento", armazenamento}, {"latencia", d.latencia}};
        int semente = d.codigo;
        for (const auto& [chave, valor] : metricas) {
            QJsonArray a;
            for (int i = 0; i < 40; ++i)
                a.append(std::round(qMax(0.0, valor + valor * 0.25 * std::sin(i / 4.0 + semente)) * 10) / 10);
            a.append(valor);
            series.insert(s(chave), a);
            semente += 3;
        }
    }
    QString rede, sala;
    for (const ModeloDemo::Rede& r : m.redes())
        if (r.codigo == d.rede)
            rede = r.nome;
    for (const ModeloDemo::Sala& x : m.salas())
        if (x.codigo == d.sala)
            sala = x.nome;
    const QJsonObject cadastro{{s("tipo"), d.tipo},
                               {s("endereco"), d.endereco},
                               {s("rede"), rede},
                               {s("sala"), sala},
                               {s("metodo"), d.metodo},
                               {s("snmp_versao"), d.snmp_versao},
                               {s("reconhecimento"), e.reconhecimento},
                               {s("ssh"), e.temSsh},
                               {s("monitorado"), d.monitorado},
                               {s("ssh_porta"), d.ssh_porta},
                               {s("intervalo_seg"), d.intervalo_seg},
                               {s("interfaces"), temWifi(d) ? 9 : 8}};
    return {{s("estado"), estado}, {s("series"), series}, {s("cadastro"), cadastro}};
}

QJsonArray interfacesDe(const ModeloDemo::Dispositivo& d)
{
    struct Modelo {
        const char* nome;
        const char* categoria;
        const char* descricao;
        double velocidade;
    };
    static const Modelo modelos[] = {
        {"ether1", "ETHERNET", "uplink", 1e9},      {"ether2", "ETHERNET", "clientes", 1e9},
        {"ether3", "ETHERNET", "", 1e8},            {"sfp1", "ETHERNET", "fibra da torre", 1e10},
        {"vlan10", "VLAN", "gerência", 0},          {"pppoe-out1", "PPPOE", "operadora", 0},
        {"wg0", "VPN", "matriz", 0},                {"lo", "LOOPBACK", "", 0},
        {"bridge1", "VIRTUAL", "ponte local", 0},
    };
    QJsonArray lista;
    int i = 0;
    const bool vivo = d.monitorado && d.status == QLatin1String("online");
    for (const Modelo& mo : modelos) {
        QJsonObject o{{s("nome"), s(mo.nome)}, {s("categoria"), s(mo.categoria)}, {s("descricao"), s(mo.descricao)}};
        if (mo.velocidade > 0)
            o.insert(s("velocidade"), mo.velocidade);
        if (vivo) {
            o.insert(s("entrada"), std::round(qMax(0.0, onda(d.codigo + i, 2e6 * (i + 1), 1.5e6 * (i + 1)))));
            o.insert(s("saida"), std::round(qMax(0.0, onda(d.codigo + i + 5, 8e5 * (i + 1), 6e5 * (i + 1)))));
        } else {
            o.insert(s("entrada"), QJsonValue::Null);
            o.insert(s("saida"), QJsonValue::Null);
        }
        lista.append(o);
        ++i;
    }
    if (temWifi(d))
        lista.append(QJsonObject{{s("nome"), s("wlan1")}, {s("categoria"), s("wireless")},
                                 {s("descricao"), s("setor norte")}, {s("velocidade"), 3e8},
                                 {s("entrada"), vivo ? QJsonValue(std::round(onda(d.codigo, 3e7, 2e7))) : QJsonValue()},
                                 {s("saida"), vivo ? QJsonValue(std::round(onda(d.codigo + 2, 1e7, 8e6))) : QJsonValue()}});
    return lista;
}

QJsonObject inventarioDe(const ModeloDemo::Dispositivo& d, EstadoRotasFicha::Dispositivo& e)
{
    const int teto = 500;
    QJsonArray ips, rotas, wifi;
    const QString rede = d.endereco.section(QLatin1Char('.'), 0, 2);
    ips.append(QJsonObject{{s("ip"), d.endereco}, {s("prefixo"), 24}, {s("interface"), s("ether1")}, {s("dinamico"), false}});
    for (int i = 1; i <= 10; ++i)
        ips.append(QJsonObject{{s("ip"), QStringLiteral("192.168.%1.%2").arg(d.codigo % 250).arg(i * 10)},
                               {s("prefixo"), i % 3 == 0 ? 30 : 24},
                               {s("interface"), i % 4 == 0 ? QString() : QStringLiteral("vlan%1").arg(i * 10)},
                               {s("indice"), 10 + i},
                               {s("dinamico"), i % 5 == 0}});
    ips.append(QJsonObject{{s("ip"), s("fe80::1")}, {s("prefixo"), 64}, {s("interface"), s("ether1")}});
    // O roteador central tem mais rotas do que o servidor manda.
    const int quantasRotas = d.codigo == 1 ? 620 : 14;
    for (int i = 0; i < quantasRotas && rotas.size() < teto; ++i) {
        QJsonObject r{{s("destino"), QStringLiteral("10.%1.%2.0/24").arg(i / 250).arg(i % 250)},
                      {s("gateway"), QStringLiteral("%1.1").arg(rede)},
                      {s("interface"), i % 3 == 0 ? s("ether1") : s("sfp1")},
                      {s("origem"), i % 4 == 0 ? s("ospf") : s("static")},
                      {s("ativa"), i % 6 != 5}};
        if (i % 7 != 3)
            r.insert(s("distancia"), i % 4 == 0 ? 110 : 1);
        rotas.append(r);
    }
    if (temWifi(d)) {
        const char* nomes[] = {"Casa Silva", "", "Mercado Central", "Escola", "Torre Leste", ""};
        for (int i = 0; i < 6; ++i) {
            QJsonObject c{{s("mac"), QStringLiteral("4C:5E:0C:%1:%2:%3").arg(d.codigo, 2, 16, QLatin1Char('0')).arg(i, 2, 10, QLatin1Char('0')).arg(17 * i + 3, 2, 16, QLatin1Char('0')).toUpper()},
                          {s("identificacao"), s(nomes[i])},
                          {s("ip"), i % 2 == 0 ? QStringLiteral("100.64.%1.%2").arg(d.codigo).arg(i + 10) : QString()},
                          {s("interface"), s("wlan1")},
                          {s("sinal"), std::round(onda(d.codigo + i, -58.0 - 5 * i, 2) * 2) / 2},
                          {s("sinal_ch0"), -59 - 5 * i},
                          {s("sinal_ch1"), -62 - 5 * i},
                          {s("snr"), 40 - 4 * i},
                          {s("ccq_tx"), 95 - 11 * i},
                          {s("ccq_rx"), 90 - 9 * i},
                          {s("throughput_tx"), std::round(qMax(0.0, onda(i, 4e6, 3e6)))},
                          {s("throughput_rx"), std::round(qMax(0.0, onda(i + 3, 1.5e7, 1e7)))},
                          {s("taxa_tx_texto"), i % 3 == 0 ? s("300Mbps-40MHz/2S") : s("144.4Mbps")},
                          {s("taxa_rx_texto"), i % 3 == 0 ? s("270Mbps-40MHz/2S") : s("144.4Mbps")},
                          {s("bytes_tx"), 1.5e9 / (i + 1)},
                          {s("bytes_rx"), 6.2e9 / (i + 1)},
                          {s("distancia"), 1 + i},
                          {s("retx"), i * 3},
                          {s("versao"), i % 2 == 0 ? s("7.12") : QString()},
                          {s("tempo"), 3600 * (i + 1) + 61 * i}};
            if (i == 4)
                c.remove(s("sinal_remoto"));
            else
                c.insert(s("sinal_remoto"), -60 - 4 * i);
            wifi.append(c);
        }
    }
    QJsonArray truncado;
    if (d.codigo == 1)
        truncado.append(s("rotas"));
    QJsonObject r{{s("ips"), ips},
                  {s("rotas"), rotas},
                  {s("wifi"), wifi},
                  {s("tem_wifi"), temWifi(d)},
                  {s("truncado"), truncado},
                  {s("teto"), teto}};
    if (d.monitorado)
        r.insert(s("idade_seg"), 40 + d.codigo);
    else
        r.insert(s("idade_seg"), QJsonValue::Null);
    // A leitura forçada fica pendente por algumas leituras e termina bem ou com erro.
    if (e.leiturasPendentes > 0) {
        --e.leiturasPendentes;
        r.insert(s("forcado_pendente"), true);
        if (e.leiturasPendentes == 0)
            e.erroColeta = e.forcadoFalha ? s("timeout SNMP após 3 tentativas") : QString();
    } else {
        r.insert(s("forcado_pendente"), false);
    }
    if (!e.erroColeta.isEmpty())
        r.insert(s("erro_coleta"), e.erroColeta);
    return r;
}

} // namespace

EstadoRotasFicha::EstadoRotasFicha(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("estadoRotasFicha"));
}

EstadoRotasFicha* estadoRotasFicha(ServidorSimulado& servidor)
{
    return servidor.findChild<EstadoRotasFicha*>(QStringLiteral("estadoRotasFicha"), Qt::FindDirectChildrenOnly);
}

void registrarRotasFicha(ServidorSimulado& srv, ModeloDemo& modelo)
{
    auto* estado = new EstadoRotasFicha(&srv);
    ModeloDemo* m = &modelo;
    const QString dispositivos = s("dispositivos");
    const QString ver = s("ver");
    const QString editar = s("editar");
    auto naoEncontrado = [] { return RespostaSimulada::erro(404, s("Dispositivo não encontrado.")); };

    srv.registrar({s("GET"), s("/app/estado_ao_vivo.php"), true, dispositivos, ver, [=](const Contexto& c) {
                       const int codigo = numero(c, "dispositivo");
                       ModeloDemo::Dispositivo* d = acharDispositivo(*m, codigo);
                       if (!d)
                           return naoEncontrado();
                       return RespostaSimulada::ok(estadoAoVivo(*m, *d, estado->dispositivo(codigo)));
                   }});
    // "/app/dispositivo_cadastro.php" (a identificação lê dele) mora com o formulário do
    // dispositivo, em RotasDispositivosObjetos.cpp.
    srv.registrar({s("POST"), s("/app/dispositivo_basico_salvar.php"), true, dispositivos, editar,
                   [=](const Contexto& c) {
                       const QJsonObject corpo = c.requisicao.json();
                       ModeloDemo::Dispositivo* d = acharDispositivo(*m, corpo.value(s("codigo")).toInt());
                       if (!d)
                           return naoEncontrado();
                       const QString nome = corpo.value(s("nome")).toString().trimmed();
                       const QString endereco = corpo.value(s("endereco")).toString().trimmed();
                       if (nome.isEmpty())
                           return RespostaSimulada::json(
                               200, {{s("ok"), false}, {s("mensagem"), s("Informe o nome do dispositivo.")}});
                       d->nome = nome.left(80);
                       d->endereco = endereco.left(255);
                       return RespostaSimulada::ok({{s("nome"), d->nome}, {s("endereco"), d->endereco}});
                   }});
    srv.registrar({s("GET"), s("/app/interfaces_ao_vivo.php"), true, dispositivos, ver, [=](const Contexto& c) {
                       ModeloDemo::Dispositivo* d = acharDispositivo(*m, numero(c, "dispositivo"));
                       if (!d)
                           return naoEncontrado();
                       return RespostaSimulada::ok({{s("interfaces"), interfacesDe(*d)}});
                   }});
    srv.registrar({s("GET"), s("/app/inventario_ao_vivo.php"), true, dispositivos, ver, [=](const Contexto& c) {
                       const int codigo = numero(c, "dispositivo");
                       ModeloDemo::Dispositivo* d = acharDispositivo(*m, codigo);
                       if (!d)
                           return naoEncontrado();
                       return RespostaSimulada::ok(
                           inventarioDe(*d, estado->dispositivo(codigo)));
                   }});
    srv.registrar({s("POST"), s("/app/inventario_forcar.php"), true, {}, {}, [=](const Contexto& c) {
                       if (!c.conta->pode(dispositivos, editar))
                           return RespostaSimulada::json(403, {{s("ok"), false}, {s("erro"), s("sem_permissao")}});
                       const int codigo = c.requisicao.json().value(s("dispositivo")).toInt();
                       if (!acharDispositivo(*m, codigo))
                           return RespostaSimulada::json(404, {{s("ok"), false}, {s("erro"), s("nao_encontrado")}});
                       EstadoRotasFicha::Dispositivo& e = estado->dispositivo(codigo);
                       e.leiturasPendentes = estado->leiturasAteTerminar;
                       e.erroColeta.clear();
                       return RespostaSimulada::ok({{s("mensagem"), s("Leitura pedida.")}});
                   }});
    srv.registrar({s("GET"), s("/app/dispositivo.php"), true, dispositivos, ver, [=](const Contexto& c) {
                       const int codigo = numero(c, "codigo");
                       ModeloDemo::Dispositivo* d = acharDispositivo(*m, codigo);
                       if (!d)
                           return naoEncontrado();
                       EstadoRotasFicha::Dispositivo& e = estado->dispositivo(codigo);
                       if (e.reconhecimento == QLatin1String("EM_ANDAMENTO") && --e.leiturasReconhecendo <= 0) {
                           if (e.reconhecimentoFalha) {
                               e.reconhecimento = s("ERRO");
                               e.reconhecimentoErro = s("SSH recusou a senha (porta %1).").arg(d->ssh_porta);
                           } else {
                               e.reconhecimento = s("OK");
                               e.reconhecimentoErro.clear();
                               e.memoriaIa = s("%1 (%2), endereço %3.\nInterfaces: ether1 (uplink), sfp1 (fibra da "
                                               "torre), vlan10 (gerência).\nRotas: padrão por ether1; OSPF na área 0.")
                                                 .arg(d->nome, d->tipo, d->endereco);
                           }
                       }
                       const bool podeEditar = c.conta->pode(dispositivos, editar);
                       QJsonObject acoes{{s("motivo_reconhecer"), e.motivoReconhecer},
                                         {s("assistente_ia"), e.assistenteIa && podeEditar},
                                         {s("motivo_ia"), podeEditar ? e.motivoIa
                                                                     : s("Seu perfil não pode usar a IA no equipamento.")}};
                       acoes.insert(s("reconhecer"), e.reconhecer);
                       return RespostaSimulada::ok(
                           {{s("dispositivo"), QJsonObject{{s("codigo"), d->codigo},
                                                           {s("nome"), d->nome},
                                                           {s("endereco"), d->endereco},
                                                           {s("tem_ssh"), e.temSsh},
                                                           {s("reconhecimento"), e.reconhecimento},
                                                           {s("memoria_ia"), e.memoriaIa},
                                                           {s("reconhecimento_erro"), e.reconhecimentoErro}}},
                            {s("acoes"), acoes}});
                   }});
    srv.registrar({s("POST"), s("/app/reconhecer.php"), true, dispositivos, editar, [=](const Contexto& c) {
                       const int codigo = c.requisicao.json().value(s("codigo")).toInt();
                       ModeloDemo::Dispositivo* d = acharDispositivo(*m, codigo);
                       if (!d)
                           return naoEncontrado();
                       EstadoRotasFicha::Dispositivo& e = estado->dispositivo(codigo);
                       if (!e.temSsh || d->endereco.trimmed().isEmpty())
                           return RespostaSimulada::erro(400, s("O dispositivo precisa de SSH e endereço."));
                       if (e.reconhecimento == QLatin1String("EM_ANDAMENTO"))
                           return RespostaSimulada::erro(409, s("Já há um reconhecimento em andamento."));
                       e.reconhecimento = s("EM_ANDAMENTO");
                       e.leiturasReconhecendo = estado->leiturasAteTerminar;
                       return RespostaSimulada::ok({{s("mensagem"), s("Reconhecimento na fila.")}});
                   }});
    srv.registrar({s("GET"), s("/app/enlaces_dispositivo.php"), true, dispositivos, ver, [=](const Contexto& c) {
                       const int codigo = numero(c, "dispositivo");
                       if (!acharDispositivo(*m, codigo))
                           return naoEncontrado();
                       const QString chave = QString::number(codigo);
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
                           if (e.origem != chave && e.destino != chave)
                               continue;
                           lista.append(QJsonObject{{s("codigo"), e.codigo},
                                                    {s("origem"), nomeDe(e.origem)},
                                                    {s("destino"), nomeDe(e.destino)},
                                                    {s("tipo_rotulo"), e.tipo},
                                                    {s("interface"), e.monitorar ? e.if_nome : QString()},
                                                    {s("descricao"), QString()}});
                       }
                       return RespostaSimulada::ok({{s("enlaces"), lista}});
                   }});
}

} // namespace kr
