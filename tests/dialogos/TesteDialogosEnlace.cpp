// Diálogo de criar enlace e diálogo de propriedades do enlace contra o servidor
// simulado: corpos como saem (chaves opcionais fora), a lista de interfaces,
// respostas velhas descartadas, quem pode salvar e o pedido de religar.
#include <memory>

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

#include "ApoioDialogos.h"
#include "ConfiguracoesTemporarias.h"
#include "ModeloDemo.h"
#include "dialogos/DialogoAparenciaEnlace.h"
#include "dialogos/DialogoEnlace.h"
#include "dialogos/EstiloDialogo.h"
#include "widgets/Tema.h"

using namespace kr;

namespace {

// Address the dialogs ask for a device's interfaces. Tests script its replies and count its
// requests, so one constant keeps both on the same path.
const QString interfaces = QStringLiteral("/app/interfaces_ao_vivo.php");

// Device whose key is its code as text. Links refer to their ends by this key, so enlace(2, "1",
// "5") joins devices 1 and 5.
No dispositivo(int codigo, const QString& nome, int rede = 1)
{
    No n;
    n.chave = QString::number(codigo);
    n.codigo = codigo;
    n.nome = nome;
    n.tipo = QStringLiteral("roteador");
    n.rede = rede;
    return n;
}

// Object whose key is "o" plus its code: object 2 is "o2" and stays distinct from device 2.
// Objects have no interfaces to monitor, and several tests below turn on that difference.
No objeto(int id, const QString& nome, int rede = 1)
{
    No n;
    n.chave = QStringLiteral("o%1").arg(id);
    n.codigo = id;
    n.objeto = true;
    n.nome = nome;
    n.rede = rede;
    return n;
}

// Link with its ends and type filled in and nothing monitored; tests that need a monitored
// interface set monitorar and the if_ fields themselves.
Enlace enlace(int codigo, const QString& origem, const QString& destino)
{
    Enlace e;
    e.codigo = codigo;
    e.origem = origem;
    e.destino = destino;
    e.tipo = QStringLiteral("CABO");
    return e;
}

// Small local map, separate from the one the simulated server holds. reindexar() has to come after
// nos is filled, since it works on the nodes already there. The link dialog receives a pointer to
// the map, so the tests declare the map before the dialog and it is destroyed after it.
Mapa mapaDe(const QList<No>& nos)
{
    Mapa m;
    m.nos = nos;
    m.reindexar();
    return m;
}

// Scripted reply with the given interfaces. The delay in milliseconds lets a test decide what
// happens first, for instance a save answered before the list arrives.
RespostaSimulada listaDeInterfaces(const QJsonArray& lista, int atrasoMs = 0)
{
    RespostaSimulada r = RespostaSimulada::ok({{QStringLiteral("interfaces"), lista}});
    r.atrasoMs = atrasoMs;
    return r;
}

// One interface as the server would send it. indice accepts any JSON value because the tests use
// both a number (7) and a text ("12"). Undefined as the default means the key is left out, which
// is different from sending it as null or as an empty string.
QJsonObject interface(const QJsonValue& indice, const QString& nome,
                      const QJsonValue& descricao = QJsonValue::Undefined,
                      const QJsonValue& velocidade = QJsonValue::Undefined)
{
    QJsonObject o{{QStringLiteral("indice"), indice}, {QStringLiteral("nome"), nome}};
    if (!descricao.isUndefined())
        o.insert(QStringLiteral("descricao"), descricao);
    if (!velocidade.isUndefined())
        o.insert(QStringLiteral("velocidade"), velocidade);
    return o;
}

// Item texts in their order on screen, so a single comparison checks both content and order.
QStringList textos(const QComboBox* combo)
{
    QStringList t;
    for (int i = 0; i < combo->count(); ++i)
        t << combo->itemText(i);
    return t;
}

// Finds the button that swaps one end of the link by its "ponta" property ("origem" or "destino"),
// not by its caption, which includes the node's name. Null means the dialog does not offer the
// swap for that end, and tests rely on that result.
QPushButton* botaoDaPonta(QDialog& d, const QString& ponta)
{
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->property("ponta").toString() == ponta)
            return b;
    return nullptr;
}

} // namespace

// Covers two dialogs: DialogoEnlace, which creates a link and may monitor an interface of its
// origin, and DialogoAparenciaEnlace, which edits an existing one. Both load interfaces in the
// background, so the order between that reply, the user's choices and the save matters. Replies
// are scripted before the dialog is built, because the loading starts without waiting for show().
class TesteDialogosEnlace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void criarComOrigemObjeto();
    void criarAntesDasInterfacesChegarem();
    void textoDasInterfaces_data();
    void textoDasInterfaces();
    void criarMonitorandoInterface();
    void listaDepoisDeUmaRecusa();
    void listaVaziaAvisa();

    void propriedadesEntreObjetos();
    void propriedadesDispositivoEObjeto_data();
    void propriedadesDispositivoEObjeto();
    void respostaDeOutroDispositivoDescartada();
    void interfaceMonitoradaForaDaLista();
    void quemPodeSalvar_data();
    void quemPodeSalvar();
    void religarPelaPontaLivre();
    void corForaDoCatalogoGanhaAmostra();

private:
    // Shared by the dialogs of a test through a raw api() pointer; replaced in init and released
    // in cleanup, once the test's local dialogs are gone.
    std::unique_ptr<SessaoSimulada> m_sessao;
    Tema m_tema = Tema::escuroOled();
};

void TesteDialogosEnlace::initTestCase()
{
    usarConfiguracoesTemporarias(QStringLiteral("dialogos-enlace"));
}

// Besides the fresh session, registers "vigia", an account that can view the map and the devices
// but not edit them. The default login is used here; quemPodeSalvar later logs in again with the
// account of its row.
void TesteDialogosEnlace::init()
{
    m_sessao = std::make_unique<SessaoSimulada>();
    m_sessao->adicionarConta(50, QStringLiteral("vigia"), QStringLiteral("OPERADOR"),
                             {{"mapa", {QStringLiteral("ver")}}, {"dispositivos", {QStringLiteral("ver")}}});
    QVERIFY(m_sessao->entrar());
    QVERIFY(!buscarMapaDemo(*m_sessao).nos.isEmpty());
}

void TesteDialogosEnlace::cleanup()
{
    m_sessao.reset();
}

// When the origin is an object there is nothing to monitor: no interface box, no warning and no
// request for interfaces. The exact comparison of the body also proves that the monitoring keys
// are left out.
void TesteDialogosEnlace::criarComOrigemObjeto()
{
    DialogoEnlace d(&m_sessao->api(), objeto(2, QStringLiteral("Internet")), dispositivo(5, QStringLiteral("Rádio 5")),
                    m_tema, nullptr);
    // isVisible() is false for any child of a window that is not shown, so without show() the
    // check on the warning would pass for the wrong reason.
    d.show();
    QVERIFY(!d.comboInterface());
    QVERIFY(!d.rotuloAviso()->isVisible());
    QCOMPARE(d.interfaceMonitorada(), QString());
    QSignalSpy gravou(&d, &DialogoEnlace::gravou);
    d.botaoSalvar()->click();
    QVERIFY(gravou.wait(20000));
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(m_sessao->contar(interfaces), 0);
    const QJsonObject corpo = ultimoCorpo(*m_sessao, QStringLiteral("/enlace_salvar.php"));
    QJsonObject esperado =
        json(R"({"origem": 2, "origem_tipo": "OBJETO", "destino": 5, "destino_tipo": "DISPOSITIVO"})");
    // The type selected at the start is the first of the catalogue, so it is read from there
    // instead of being written into the expected JSON.
    esperado.insert(QStringLiteral("tipo"), m_sessao->api().catalogos().tipos_enlace.first().valor);
    QCOMPARE(corpo, esperado);
    // O enlace novo está no mapa seguinte.
    const Mapa m = buscarMapaDemo(*m_sessao);
    // The body sent code and type separately (2 and "OBJETO"); in the map the same end appears as
    // the key "o2".
    QVERIFY(std::any_of(m.enlaces.cbegin(), m.enlaces.cend(), [](const Enlace& e) {
        return e.origem == QLatin1String("o2") && e.destino == QLatin1String("5");
    }));
}

// Saving does not wait for the interface list. The 1500 ms delay keeps the list pending during the
// click, and the link must then go out without any monitoring key, as the warning told the user.
void TesteDialogosEnlace::criarAntesDasInterfacesChegarem()
{
    m_sessao->servidor().roteirizar(interfaces, listaDeInterfaces({interface(7, QStringLiteral("ether7"))}, 1500));
    DialogoEnlace d(&m_sessao->api(), dispositivo(1, QStringLiteral("Roteador 1")),
                    dispositivo(5, QStringLiteral("Rádio 5")), m_tema, nullptr);
    d.show();
    QVERIFY(!d.comboInterface()->isEnabled());
    QCOMPARE(d.rotuloAviso()->text(),
             QStringLiteral("As interfaces de Roteador 1 ainda estão chegando — salvar agora liga sem monitorar o "
                            "consumo."));
    QSignalSpy gravou(&d, &DialogoEnlace::gravou);
    d.botaoSalvar()->click();
    QCOMPARE(d.rotuloAviso()->text(), QStringLiteral("Ligando…"));
    QVERIFY(gravou.wait(20000));
    const QJsonObject corpo = ultimoCorpo(*m_sessao, QStringLiteral("/enlace_salvar.php"));
    QVERIFY(!corpo.contains(QStringLiteral("monitorar")));
    QVERIFY(!corpo.contains(QStringLiteral("interface_dispositivo")));
    QVERIFY(!corpo.contains(QStringLiteral("interface_indice")));
}

// The description is shown when it is not empty, and the speed when it is a number above zero.
// Zero, null and a speed sent as text are ignored. 100000000 bits per second becomes "100 Mbps".
void TesteDialogosEnlace::textoDasInterfaces_data()
{
    QTest::addColumn<QJsonObject>("interface");
    QTest::addColumn<QString>("texto");
    QTest::newRow("só o nome") << json(R"({"indice": 1, "nome": "ether1"})") << "ether1";
    QTest::newRow("descrição vazia, velocidade 0")
        << json(R"({"indice": 1, "nome": "ether1", "descricao": "", "velocidade": 0})") << "ether1";
    QTest::newRow("velocidade nula") << json(R"({"indice": 1, "nome": "ether1", "velocidade": null})") << "ether1";
    QTest::newRow("velocidade em texto") << json(R"({"indice": 1, "nome": "ether1", "velocidade": "100000000"})")
                                         << "ether1";
    QTest::newRow("descrição e 100 Mbps")
        << json(R"({"indice": 1, "nome": "ether1", "descricao": "uplink", "velocidade": 100000000})")
        << "ether1 (uplink) — 100 Mbps";
}

void TesteDialogosEnlace::textoDasInterfaces()
{
    // This local variable hides the helper function of the same name for the rest of the body.
    QFETCH(QJsonObject, interface);
    QFETCH(QString, texto);
    QCOMPARE(textoDaInterface(interface), texto);
}

// Item 0 is always "— Não monitorar —" and is the initial choice, so monitoring is something the
// user asks for. Choosing item 1 adds three keys to the body: monitorar, the origin's code as a
// number and the interface's index.
void TesteDialogosEnlace::criarMonitorandoInterface()
{
    m_sessao->servidor().roteirizar(
        interfaces,
        listaDeInterfaces({interface(7, QStringLiteral("ether7")),
                           interface(QStringLiteral("12"), QStringLiteral("sfp1"), QStringLiteral("fibra"), 1e9)}));
    DialogoEnlace d(&m_sessao->api(), dispositivo(1, QStringLiteral("Roteador 1")),
                    dispositivo(5, QStringLiteral("Rádio 5")), m_tema, nullptr);
    d.show();
    QTRY_VERIFY_WITH_TIMEOUT(d.comboInterface()->isEnabled(), 20000);
    // The extra parentheses around lista({...}) are needed: the preprocessor does not treat braces
    // as grouping, so the commas inside would be read as further arguments of QCOMPARE.
    QCOMPARE(textos(d.comboInterface()), (lista({"— Não monitorar —", "ether7", "sfp1 (fibra) — 1 Gbps"})));
    QVERIFY(!d.rotuloAviso()->isVisible());
    QCOMPARE(d.interfaceMonitorada(), QString());
    d.comboInterface()->setCurrentIndex(1);
    QCOMPARE(d.interfaceMonitorada(), QStringLiteral("ether7"));
    QSignalSpy gravou(&d, &DialogoEnlace::gravou);
    d.botaoSalvar()->click();
    QVERIFY(gravou.wait(20000));
    const QJsonObject corpo = ultimoCorpo(*m_sessao, QStringLiteral("/enlace_salvar.php"));
    QCOMPARE(corpo.value(QStringLiteral("monitorar")), QJsonValue(true));
    QCOMPARE(corpo.value(QStringLiteral("interface_dispositivo")), QJsonValue(1));
    QCOMPARE(corpo.value(QStringLiteral("interface_indice")), QJsonValue(QStringLiteral("7"))); // o índice vai em texto
}

// Two replies cross here: the refusal of the save arrives first and the interface list about 800
// ms later. Filling the box must not wipe the error message, which the user may not have read yet.
void TesteDialogosEnlace::listaDepoisDeUmaRecusa()
{
    m_sessao->servidor().roteirizar(interfaces, listaDeInterfaces({interface(7, QStringLiteral("ether7"))}, 800));
    m_sessao->servidor().roteirizar(QStringLiteral("/enlace_salvar.php"),
                                    RespostaSimulada::erro(409, QStringLiteral("Esse enlace já existe.")));
    DialogoEnlace d(&m_sessao->api(), dispositivo(1, QStringLiteral("Roteador 1")),
                    dispositivo(5, QStringLiteral("Rádio 5")), m_tema, nullptr);
    d.show();
    d.botaoSalvar()->click();
    // Taken while the save is still pending, to follow this attempt's context until the next click
    // replaces it.
    QObject* primeiro = d.contexto();
    QTRY_VERIFY_WITH_TIMEOUT(d.botaoSalvar()->isEnabled(), 20000);
    QCOMPARE(d.rotuloAviso()->text(), QStringLiteral("Esse enlace já existe."));
    QCOMPARE(d.rotuloAviso()->styleSheet(), estiloErroDialogo(m_tema));
    QTRY_VERIFY_WITH_TIMEOUT(d.comboInterface()->isEnabled(), 20000);
    // "— Não monitorar —" plus ether7: the late list was really loaded, so the message checked
    // next survived that update.
    QCOMPARE(d.comboInterface()->count(), 2);
    QCOMPARE(d.rotuloAviso()->text(), QStringLiteral("Esse enlace já existe."));
    // Nova tentativa: contexto novo; esta o servidor aceita.
    QPointer<QObject> vigia(primeiro);
    QSignalSpy gravou(&d, &DialogoEnlace::gravou);
    d.botaoSalvar()->click();
    QVERIFY(vigia.isNull());
    QVERIFY(gravou.wait(20000));
    QCOMPARE(gravou.size(), 1);
}

// The reply has no "interfaces" key at all and is treated as an empty list. The box is still
// enabled, with the single option of not monitoring, and the text explains why nothing else is
// offered.
void TesteDialogosEnlace::listaVaziaAvisa()
{
    m_sessao->servidor().roteirizar(interfaces, RespostaSimulada::ok({}));
    DialogoEnlace d(&m_sessao->api(), dispositivo(1, QStringLiteral("Roteador 1")),
                    dispositivo(5, QStringLiteral("Rádio 5")), m_tema, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(d.comboInterface()->isEnabled(), 20000);
    QCOMPARE(textos(d.comboInterface()), lista({"— Não monitorar —"}));
    QCOMPARE(d.rotuloAviso()->text(),
             QStringLiteral("Nenhuma interface descoberta ainda para Roteador 1. O Coletor precisa tê-lo coletado ao "
                            "menos uma vez. Você pode ligar sem monitorar."));
}

// Between two objects neither end has interfaces, so both boxes are missing and nothing is
// requested. The body then has just codigo, cor and tipo; no monitoring key is sent, not even an
// empty one.
void TesteDialogosEnlace::propriedadesEntreObjetos()
{
    const Mapa m = mapaDe({objeto(1, QStringLiteral("Limite")), objeto(2, QStringLiteral("Internet"))});
    Enlace e = enlace(40, QStringLiteral("o1"), QStringLiteral("o2"));
    // The link is added to the server's own data under the same code 40, so the save refers to a
    // link the server knows.
    m_sessao->modelo().enlaces().append({40, QStringLiteral("o1"), QStringLiteral("o2"), QStringLiteral("CABO"),
                                         QString(), QString(), QString(), false, 0, 0, 0, 0, 0});
    DialogoAparenciaEnlace d(&m_sessao->api(), &m, e, m_tema, nullptr);
    QCOMPARE(d.windowTitle(), QStringLiteral("Enlace Limite ↔ Internet"));
    QVERIFY(!d.comboInterface());
    QVERIFY(!d.comboDispositivo());
    QSignalSpy gravou(&d, &DialogoAparenciaEnlace::gravou);
    d.botaoSalvar()->click();
    QVERIFY(gravou.wait(20000));
    QCOMPARE(chavesOrdenadas(ultimoCorpo(*m_sessao, QStringLiteral("/enlace_aparencia_salvar.php"))),
             (lista({"codigo", "cor", "tipo"})));
    QCOMPARE(m_sessao->contar(interfaces), 0);
}

// Not monitoring is sent as an empty interface_indice with no interface_dispositivo. This differs
// from the creation dialog, which leaves out both keys: here there may be an earlier choice to
// undo.
void TesteDialogosEnlace::propriedadesDispositivoEObjeto_data()
{
    QTest::addColumn<int>("escolha");
    QTest::addColumn<QJsonValue>("indice");
    QTest::addColumn<bool>("comDispositivo");
    QTest::newRow("uma interface") << 1 << QJsonValue(QStringLiteral("3")) << true;
    QTest::newRow("não monitorar") << 0 << QJsonValue(QString()) << false;
}

// With a device at just one end there is no device to choose, so only the interface box exists and
// the request goes straight to device 1.
void TesteDialogosEnlace::propriedadesDispositivoEObjeto()
{
    QFETCH(int, escolha);
    QFETCH(QJsonValue, indice);
    QFETCH(bool, comDispositivo);
    m_sessao->servidor().roteirizar(interfaces, listaDeInterfaces({interface(3, QStringLiteral("ether3"))}));
    const Mapa m = mapaDe({dispositivo(1, QStringLiteral("Roteador 1")), objeto(2, QStringLiteral("Internet"))});
    // The code comes from a link that exists on the server so that the save can find it; the ends
    // come from the local map.
    const Enlace e = enlace(m_sessao->modelo().enlaces().last().codigo, QStringLiteral("1"), QStringLiteral("o2"));
    DialogoAparenciaEnlace d(&m_sessao->api(), &m, e, m_tema, nullptr);
    QVERIFY(!d.comboDispositivo());
    QVERIFY(d.comboInterface());
    QCOMPARE(d.rotuloInterfaces()->text(), QStringLiteral("Carregando interfaces…"));
    QTRY_VERIFY_WITH_TIMEOUT(d.comboInterface()->isEnabled(), 20000);
    QCOMPARE(m_sessao->pedidos(interfaces).last().consulta.queryItemValue(QStringLiteral("dispositivo")),
             QStringLiteral("1"));
    QSignalSpy previas(&d, &DialogoAparenciaEnlace::previa);
    d.comboInterface()->setCurrentIndex(escolha);
    QCOMPARE(previas.size(), 0); // a interface não faz parte da prévia
    QSignalSpy gravou(&d, &DialogoAparenciaEnlace::gravou);
    d.botaoSalvar()->click();
    QVERIFY(gravou.wait(20000));
    const QJsonObject corpo = ultimoCorpo(*m_sessao, QStringLiteral("/enlace_aparencia_salvar.php"));
    QCOMPARE(corpo.value(QStringLiteral("interface_indice")), indice);
    QCOMPARE(corpo.contains(QStringLiteral("interface_dispositivo")), comDispositivo);
    if (comDispositivo)
        QCOMPARE(corpo.value(QStringLiteral("interface_dispositivo")), QJsonValue(1));
}

// After the user changes device, a slow reply for the earlier one must not overwrite the newer
// list. Scripted replies are used in the order of the requests: ethA, delayed by 700 ms, for
// device 1, and ethB, with no delay, for device 5.
void TesteDialogosEnlace::respostaDeOutroDispositivoDescartada()
{
    // A lista do primeiro dispositivo demora; a do segundo chega antes e fica.
    m_sessao->servidor().roteirizar(interfaces, listaDeInterfaces({interface(1, QStringLiteral("ethA"))}, 700));
    m_sessao->servidor().roteirizar(interfaces, listaDeInterfaces({interface(2, QStringLiteral("ethB"))}));
    const Mapa m = mapaDe({dispositivo(1, QStringLiteral("Roteador 1")), dispositivo(5, QStringLiteral("Rádio 5"))});
    DialogoAparenciaEnlace d(&m_sessao->api(), &m, enlace(2, QStringLiteral("1"), QStringLiteral("5")), m_tema,
                             nullptr);
    QVERIFY(d.comboDispositivo());
    QCOMPARE(d.comboDispositivo()->currentData().toInt(), 1);
    d.comboDispositivo()->setCurrentIndex(1);
    QVERIFY(m_sessao->esperarPedidos(interfaces, 2));
    // Waits until no request is pending. Checking as soon as ethB appears would prove nothing,
    // since the delayed reply could still replace it.
    QTRY_COMPARE_WITH_TIMEOUT(m_sessao->api().pedidosEmAndamento(), 0, 20000);
    QCOMPARE(textos(d.comboInterface()), (lista({"— Não monitorar —", "ethB"})));
    QVERIFY(d.comboInterface()->isEnabled());
}

// The stored choice must not be lost because the equipment's list lacks it. Index "9" is not in
// the reply, which has just index 1, so the dialog adds "sfp9 (atual)" at the end, keeps it
// selected and tells the user.
void TesteDialogosEnlace::interfaceMonitoradaForaDaLista()
{
    m_sessao->servidor().roteirizar(interfaces, listaDeInterfaces({interface(1, QStringLiteral("ether1"))}));
    const Mapa m = mapaDe({dispositivo(1, QStringLiteral("Roteador 1")), dispositivo(5, QStringLiteral("Rádio 5"))});
    Enlace e = enlace(1, QStringLiteral("1"), QStringLiteral("5"));
    e.monitorar = true;
    e.if_dispositivo = 1;
    e.if_indice = QStringLiteral("9");
    e.if_nome = QStringLiteral("sfp9");
    DialogoAparenciaEnlace d(&m_sessao->api(), &m, e, m_tema, nullptr);
    // Enquanto carrega, a interface atual já está escolhida.
    QCOMPARE(d.comboInterface()->currentText(), QStringLiteral("sfp9 (atual)"));
    QTRY_VERIFY_WITH_TIMEOUT(d.comboInterface()->isEnabled(), 20000);
    QCOMPARE(textos(d.comboInterface()), (lista({"— Não monitorar —", "ether1", "sfp9 (atual)"})));
    QCOMPARE(d.comboInterface()->currentText(), QStringLiteral("sfp9 (atual)"));
    QCOMPARE(d.rotuloInterfaces()->text(),
             QStringLiteral("A interface monitorada (sfp9) não apareceu na lista atual do equipamento — mantida "
                            "como está."));

    // Troca de dispositivo e volta com as duas listas falhando: a interface guardada fica.
    m_sessao->servidor().roteirizar(interfaces, RespostaSimulada::erro(500, QStringLiteral("Falhou.")));
    // Two errors are queued because each of the two device changes below makes its own request;
    // with the first load that adds up to the 3 requests awaited.
    m_sessao->servidor().roteirizar(interfaces, RespostaSimulada::erro(500, QStringLiteral("Falhou.")));
    d.comboDispositivo()->setCurrentIndex(1);
    d.comboDispositivo()->setCurrentIndex(0);
    QVERIFY(m_sessao->esperarPedidos(interfaces, 3));
    QTRY_COMPARE_WITH_TIMEOUT(m_sessao->api().pedidosEmAndamento(), 0, 20000);
    QCOMPARE(d.rotuloInterfaces()->text(),
             QStringLiteral("Não foi possível carregar as interfaces (a sessão pode ter expirado). A interface "
                            "monitorada foi mantida."));
    QVERIFY(d.comboInterface()->isEnabled());
    // ether1 came from the earlier successful list and is gone after the failure; what remains is
    // the option not to monitor and the interface stored in the link.
    QCOMPARE(textos(d.comboInterface()), (lista({"— Não monitorar —", "sfp9 (atual)"})));
    QCOMPARE(d.comboInterface()->currentText(), QStringLiteral("sfp9 (atual)"));
}

// Two separate permissions are combined here. Saving takes either the right to edit the map or a
// device of one's own at one end of the link; swapping an end takes the right to edit the map, so
// owning a device is not enough.
void TesteDialogosEnlace::quemPodeSalvar_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("proprioNaPonta");
    QTest::addColumn<bool>("podeSalvar");
    QTest::addColumn<bool>("religar");
    QTest::newRow("edita o mapa") << "admin" << false << true << true;
    QTest::newRow("só vê, nenhum dispositivo dele") << "vigia" << false << false << false;
    QTest::newRow("só vê, dispositivo dele numa ponta") << "vigia" << true << true << false;
}

void TesteDialogosEnlace::quemPodeSalvar()
{
    QFETCH(QString, usuario);
    QFETCH(bool, proprioNaPonta);
    QFETCH(bool, podeSalvar);
    QFETCH(bool, religar);
    QVERIFY(m_sessao->entrar(usuario));
    Mapa m = mapaDe({dispositivo(1, QStringLiteral("Roteador 1")), dispositivo(5, QStringLiteral("Rádio 5"))});
    // Device 5 is the destination, so this row also shows that owning the far end is sufficient.
    // It has to be set before the dialog is built, since the dialog is checked right after
    // construction.
    if (proprioNaPonta)
        m.proprios.insert(5);
    DialogoAparenciaEnlace d(&m_sessao->api(), &m, enlace(2, QStringLiteral("1"), QStringLiteral("5")), m_tema,
                             nullptr);
    QCOMPARE(d.botaoSalvar()->isEnabled(), podeSalvar);
    QCOMPARE(d.botaoSalvar()->toolTip(),
             podeSalvar ? QString() : QStringLiteral("Alterar o enlace é alterar o mapa — seu perfil só visualiza."));
    QCOMPARE(botaoDaPonta(d, QStringLiteral("origem")) != nullptr, religar);
    QCOMPARE(botaoDaPonta(d, QStringLiteral("destino")) != nullptr, religar);
    // As prévias seguem valendo para quem não pode salvar.
    QSignalSpy previas(&d, &DialogoAparenciaEnlace::previa);
    d.amostras().at(2)->click();
    // Exactly one preview per click on a swatch; being unable to save does not block trying
    // colours on the map.
    QCOMPARE(previas.size(), 1);
}

// The end that owns the monitored interface cannot be swapped, since the interface would no longer
// belong to the link. Here if_dispositivo is 1, the origin, so that end shows an explanation and
// just the destination has a button.
void TesteDialogosEnlace::religarPelaPontaLivre()
{
    const Mapa m = mapaDe({dispositivo(1, QStringLiteral("Roteador 1")), dispositivo(5, QStringLiteral("Rádio 5"))});
    Enlace e = enlace(1, QStringLiteral("1"), QStringLiteral("5"));
    e.monitorar = true;
    e.if_dispositivo = 1;
    e.if_indice = QStringLiteral("2");
    e.if_nome = QStringLiteral("ether2");
    DialogoAparenciaEnlace d(&m_sessao->api(), &m, e, m_tema, nullptr);
    d.show();
    QVERIFY(!botaoDaPonta(d, QStringLiteral("origem")));
    const QList<QLabel*> rotulos = d.findChildren<QLabel*>();
    QVERIFY(std::any_of(rotulos.cbegin(), rotulos.cend(), [](const QLabel* l) {
        return l->text().startsWith(QStringLiteral("📈 “Roteador 1” fica: a placa monitorada (ether2) é dele."));
    }));
    QPushButton* trocar = botaoDaPonta(d, QStringLiteral("destino"));
    QVERIFY(trocar);
    QCOMPARE(trocar->text(), QStringLiteral("🔀 Trocar “Rádio 5” por outro…"));
    // Changed before the listeners are connected, so the recorded order holds just what the swap
    // button causes. The new colour is the unsaved change that must be undone.
    d.amostras().at(3)->click();
    QStringList ordem;
    Enlace ultimaPrevia;
    connect(&d, &DialogoAparenciaEnlace::previa, this, [&](const Enlace& x) {
        ordem << QStringLiteral("previa");
        ultimaPrevia = x;
    });
    QString ponta;
    connect(&d, &DialogoAparenciaEnlace::religarPedido, this, [&](const Enlace&, const QString& p) {
        ordem << QStringLiteral("religar");
        ponta = p;
    });
    trocar->click();
    // Order matters: the first signal puts the original look back on the map, the second starts
    // the swap. Reversed, the swap would begin with an unsaved colour still on display.
    QCOMPARE(ordem, (lista({"previa", "religar"})));
    QCOMPARE(ponta, QStringLiteral("destino"));
    QCOMPARE(ultimaPrevia.cor, e.cor);
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(!d.isVisible());
}

// A link colour missing from the catalogue gets its own swatch, last and already checked, so the
// user can see the current choice. The second colour is a catalogue one in capitals: it must be
// recognised regardless of case and add nothing.
void TesteDialogosEnlace::corForaDoCatalogoGanhaAmostra()
{
    const Mapa m = mapaDe({objeto(1, QStringLiteral("Limite")), objeto(2, QStringLiteral("Internet"))});
    const QStringList catalogo = m_sessao->api().catalogos().cores_mapa;
    for (const QString& cor : {QStringLiteral("#ABCDEF"), catalogo.first().toUpper()}) {
        Enlace e = enlace(40, QStringLiteral("o1"), QStringLiteral("o2"));
        e.cor = QColor(cor);
        DialogoAparenciaEnlace d(&m_sessao->api(), &m, e, m_tema, nullptr);
        const bool fora = !catalogo.contains(cor, Qt::CaseInsensitive);
        // The fixed + 1 is the swatch that exists besides the catalogue colours; the other one
        // appears only for a foreign colour.
        QCOMPARE(d.amostras().size(), catalogo.size() + 1 + (fora ? 1 : 0));
        if (fora) {
            // The property holds the colour in lower case, even though the link was given
            // "#ABCDEF".
            QCOMPARE(d.amostras().last()->property("cor").toString(), QStringLiteral("#abcdef"));
            QVERIFY(d.amostras().last()->isChecked());
        }
    }
}

QTEST_MAIN(TesteDialogosEnlace)
#include "TesteDialogosEnlace.moc"
