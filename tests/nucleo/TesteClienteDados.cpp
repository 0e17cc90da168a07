// Buscas e gravações do mapa, do estado, do painel e do servidor contra o
// servidor simulado, conferindo o que sai na rede pelo registro dele.
#include <functional>
#include <memory>

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "ModeloDemo.h"
#include "RotasDados.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/Versao.h"

using kr::RespostaSimulada;

namespace {

} // namespace

// Checks the data calls of kr::ClienteApi end to end: a call goes to the simulated server, which
// answers from a kr::ModeloDemo, and the result returns as typed signal arguments. Tests compare
// that result with the model and the outgoing request with the server's record. To provoke answers
// the model wouldn't give, they script a route with roteirizar() before calling. init() builds a
// new session for each test and data row, so edits to the model don't carry over. Most tests start
// with logar(), because the answers depend on the account's rights.
class TesteClienteDados : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void mapaTrazCatalogosEPrefs();
    void mapaVazioEsvaziaCatalogosEMantemPrefs();
    void mapaComErroNaoEmite();
    void edicaoApareceNoProximoMapa();
    void gravacoes_data();
    void gravacoes();
    void religarEExcluir();
    void religarEExcluirSemContagem();
    void prefsSalvas();
    void semDireitoDeEditar();
    void estadoAoVivo();
    void respostaGrandePeloCorpo_data();
    void respostaGrandePeloCorpo();
    void inventario_data();
    void inventario();
    void inventarioComContextoDestruido();
    void versao_data();
    void versao();
    void versaoSemServidorOuSemContexto();
    void energiaESobre();
    void painelAlertasESeries();

private:
    void logar(const char* usuario = "admin");
    kr::Mapa buscarMapa();

    // Owns the model, the server and the client. The three raw pointers below borrow from it and
    // are valid between init() and cleanup().
    std::unique_ptr<kr::SessaoSimulada> m_sessao;
    // The data the simulated server answers from: a change made here, as in
    // painelAlertasESeries(), shows up in the next answer.
    kr::ModeloDemo* m_modelo = nullptr;
    kr::ServidorSimulado* m_srv = nullptr;
    kr::ClienteApi* m_api = nullptr;
};

// Accounts aren't added here, unlike in TesteClienteApi; the tests log in with the names admin,
// operador and visitante.
void TesteClienteDados::init()
{
    m_sessao = std::make_unique<kr::SessaoSimulada>();
    m_modelo = &m_sessao->modelo();
    m_srv = &m_sessao->servidor();
    m_api = &m_sessao->api();
    QVERIFY(!m_srv->url().isEmpty());
}

// The session goes first and the borrowed pointers are cleared after it, so none of them outlives
// what it points to.
void TesteClienteDados::cleanup()
{
    m_sessao.reset();
    m_modelo = nullptr;
    m_srv = nullptr;
    m_api = nullptr;
}

// Logs in and fails the check if the login is refused. The login request stays in the server's
// record, which does no harm because the tests look requests up by path.
void TesteClienteDados::logar(const char* usuario)
{
    QVERIFY(m_sessao->entrar(QLatin1String(usuario)));
}

// Fetches the map and waits for the signal, returning a copy. On a timeout it returns an empty
// map, so the caller's own comparisons fail. It also has side effects: the client's catalogues and
// preferences are replaced, and a /mapa.php request is recorded.
kr::Mapa TesteClienteDados::buscarMapa()
{
    // The spy has to exist before the request; an earlier emission would be lost.
    QSignalSpy recebido(m_api, &kr::ClienteApi::mapaRecebido);
    m_api->buscarMapa();
    if (!recebido.wait(20000))
        return {};
    return qvariant_cast<kr::Mapa>(recebido.first().at(0));
}

// Compares the map with the model it was built from. Devices and objects come in a single list of
// nodes, hence the sum of the two counts.
void TesteClienteDados::mapaTrazCatalogosEPrefs()
{
    logar();
    const kr::Mapa mapa = buscarMapa();
    QCOMPARE(mapa.nos.size(), m_modelo->dispositivos().size() + m_modelo->objetos().size());
    QCOMPARE(mapa.enlaces.size(), m_modelo->enlaces().size());
    QCOMPARE(mapa.redes.size(), m_modelo->redes().size());
    QVERIFY(!mapa.salas.isEmpty());
    QVERIFY(mapa.criar && mapa.excluir && mapa.criar_objeto);
    // Objects are keyed by an "o" before their code and devices by the bare code, so "o2" and "2"
    // are different nodes that both have codigo 2.
    const kr::No* no = mapa.noPorChave(QStringLiteral("o2"));
    QVERIFY(no && no->objeto);
    QCOMPARE(no->codigo, 2);

    QVERIFY(!m_api->catalogos().tipos_enlace.isEmpty());
    QVERIFY(!m_api->catalogos().cores_mapa.isEmpty());
    QVERIFY(m_api->prefsMapa().animacao); // a demonstração liga a animação; o padrão não

    const QList<kr::RequisicaoRegistrada> log = m_srv->requisicoesPara(QStringLiteral("/mapa.php"));
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().metodo, QStringLiteral("GET"));
    // The recorded token must match the one in the client's session, which shows that the request
    // was authenticated.
    QCOMPARE(log.first().token, m_api->sessao().token);
}

// Scripts an answer with an empty prefs object and neither map nor catalogues. Missing catalogues
// mean empty ones, while empty prefs leave the current ones alone. prefsSalvas() shows the
// opposite rule for the answer to a save.
void TesteClienteDados::mapaVazioEsvaziaCatalogosEMantemPrefs()
{
    logar();
    // Fills the catalogues first, so that finding them empty later is a real change.
    buscarMapa();
    const kr::PrefsMapa antes = m_api->prefsMapa();
    QVERIFY(!m_api->catalogos().imagens.isEmpty());

    m_srv->roteirizar(QStringLiteral("/mapa.php"), RespostaSimulada::ok({{QStringLiteral("prefs"), QJsonObject()}}));
    QSignalSpy recebido(m_api, &kr::ClienteApi::mapaRecebido);
    // O ouvinte já lê os catálogos novos quando o sinal chega.
    bool vaziosNoSinal = false;
    // Samples the catalogues at the moment of the signal, not after the wait. This fixes the
    // order: the client must replace them before it emits mapaRecebido.
    connect(m_api, &kr::ClienteApi::mapaRecebido, this,
            [&]() { vaziosNoSinal = m_api->catalogos().imagens.isEmpty() && m_api->catalogos().cores_mapa.isEmpty(); });
    m_api->buscarMapa();
    QVERIFY(recebido.wait(20000));
    QVERIFY(qvariant_cast<kr::Mapa>(recebido.first().at(0)).nos.isEmpty());
    QVERIFY(vaziosNoSinal);
    QCOMPARE(m_api->prefsMapa().animacao, antes.animacao);
    QCOMPARE(m_api->prefsMapa().limiar, antes.limiar);
}

// A failed fetch must leave what the client already had: no mapaRecebido and the same catalogues.
// The number of link types is taken beforehand to compare with.
void TesteClienteDados::mapaComErroNaoEmite()
{
    logar();
    buscarMapa();
    const int tipos = m_api->catalogos().tipos_enlace.size();
    m_srv->roteirizar(
        QStringLiteral("/mapa.php"),
        RespostaSimulada::json(
            500, {{QStringLiteral("ok"), false}, {QStringLiteral("erro"), QStringLiteral("banco fora")}}));
    QSignalSpy recebido(m_api, &kr::ClienteApi::mapaRecebido);
    QSignalSpy gravou(m_api, &kr::ClienteApi::gravou);
    QSignalSpy falhou(m_api, &kr::ClienteApi::falhou);
    m_api->buscarMapa();
    QVERIFY(falhou.wait(20000));
    // The signal joins the action and the server's erro text; gravou carries the action
    // separately.
    QCOMPARE(falhou.first().at(0).toString(), QStringLiteral("carregar o mapa: banco fora"));
    QCOMPARE(gravou.size(), 1);
    QCOMPARE(gravou.first().at(0).toBool(), false);
    QCOMPARE(gravou.first().at(1).toString(), QStringLiteral("carregar o mapa"));
    QCOMPARE(recebido.size(), 0);
    QCOMPARE(m_api->catalogos().tipos_enlace.size(), tipos);
}

// Moves a device, an object and a network, checks what was sent, then fetches the map to see that
// the server kept the new positions.
void TesteClienteDados::edicaoApareceNoProximoMapa()
{
    logar();
    QSignalSpy gravou(m_api, &kr::ClienteApi::gravou);
    m_api->salvarPosicao(2, false, 300, 140);
    m_api->salvarPosicao(1, true, -20, 35);
    m_api->salvarPosicaoRede(3, 900, 10);
    QTRY_COMPARE(gravou.size(), 3);
    for (const QList<QVariant>& g : qAsConst(gravou))
        QVERIFY(g.at(0).toBool());
    // On success the action reads "mover"; a refused move reads "mover o nó", as
    // semDireitoDeEditar() expects.
    QCOMPARE(gravou.at(0).at(1).toString(), QStringLiteral("mover"));
    QCOMPARE(gravou.at(2).at(1).toString(), QStringLiteral("mover a rede"));
    QVERIFY(gravou.at(0).at(2).toString().isEmpty());

    const QList<kr::RequisicaoRegistrada> log = m_srv->requisicoesPara(QStringLiteral("/posicao_salvar.php"));
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.at(0).metodo, QStringLiteral("POST"));
    // The boolean passed to salvarPosicao() picks the type: false sends "DISPOSITIVO" and true
    // sends "OBJETO". Networks have their own method, which sends "REDE" to the same route.
    QCOMPARE(log.at(0).json(),
             (QJsonObject{{QStringLiteral("tipo"), QStringLiteral("DISPOSITIVO")},
                          {QStringLiteral("codigo"), 2},
                          {QStringLiteral("x"), 300},
                          {QStringLiteral("y"), 140}}));
    QCOMPARE(log.at(1).json().value(QLatin1String("tipo")).toString(), QStringLiteral("OBJETO"));
    QCOMPARE(log.at(2).json(),
             (QJsonObject{{QStringLiteral("tipo"), QStringLiteral("REDE")},
                          {QStringLiteral("codigo"), 3},
                          {QStringLiteral("x"), 900},
                          {QStringLiteral("y"), 10}}));
    QVERIFY(m_srv->requisicoesPara(QStringLiteral("/mapa.php")).isEmpty()); // a gravação não busca o mapa

    const kr::Mapa mapa = buscarMapa();
    const kr::No* d = mapa.noPorChave(QStringLiteral("2"));
    QVERIFY(d);
    // Sent as integers and read back as doubles, so the expected values are written as doubles to
    // match the type QCOMPARE needs.
    QCOMPARE(d->x, 300.0);
    QCOMPARE(d->y, 140.0);
    // The object was moved to x = -20, y = 35, which also exercises a negative coordinate.
    QCOMPARE(mapa.noPorChave(QStringLiteral("o1"))->y, 35.0);
    for (const kr::Rede& r : mapa.redes)
        if (r.codigo == 3)
            QCOMPARE(r.x, 900.0);
}

using Gravacao = std::function<void(kr::ClienteApi&, const kr::RetornoApi&)>;
// Lets a std::function travel through QVariant, which is how QtTest stores data columns. Without
// it addColumn<Gravacao>() and QFETCH wouldn't compile. It has to stay at file level, before both
// uses.
Q_DECLARE_METATYPE(Gravacao)

void TesteClienteDados::gravacoes_data()
{
    // This column holds the call itself, so gravacoes() can run the same checks for five different
    // methods.
    QTest::addColumn<Gravacao>("gravar");
    QTest::addColumn<QString>("caminho");
    // Success and failure may be worded differently: the first three rows use a bare noun such as
    // "enlace" for success and "salvar o enlace" for failure, while the two appearance rows use
    // one wording for both.
    QTest::addColumn<QString>("oQueOk");
    QTest::addColumn<QString>("oQueErro");
    // The bodies are captured by value in the rows, because this function has returned by the time
    // the calls run.
    const QJsonObject disp{{QStringLiteral("codigo"), 2}, {QStringLiteral("nome"), QStringLiteral("Novo nome")}};
    const QJsonObject obj{{QStringLiteral("codigo"), 1}, {QStringLiteral("nome"), QStringLiteral("Área")}};
    const QJsonObject enl{{QStringLiteral("origem"), 1},
                          {QStringLiteral("origem_tipo"), QStringLiteral("DISPOSITIVO")},
                          {QStringLiteral("destino"), 2},
                          {QStringLiteral("destino_tipo"), QStringLiteral("OBJETO")},
                          {QStringLiteral("tipo"), QStringLiteral("WIFI")}};
    const QJsonObject apDisp{{QStringLiteral("codigo"), 2},
                             {QStringLiteral("cor"), QStringLiteral("#dc2626")},
                             {QStringLiteral("larg"), QStringLiteral("90")}};
    const QJsonObject apEnl{{QStringLiteral("codigo"), 1},
                            {QStringLiteral("tipo"), QStringLiteral("FIBRA")},
                            {QStringLiteral("cor"), QStringLiteral("")}};
    QTest::newRow("dispositivo") << Gravacao([disp](kr::ClienteApi& a, const kr::RetornoApi& r) {
        a.salvarDispositivo(disp, r);
    }) << "/dispositivo_salvar.php"
                                 << "dispositivo"
                                 << "salvar o dispositivo";
    QTest::newRow("objeto") << Gravacao([obj](kr::ClienteApi& a, const kr::RetornoApi& r) { a.salvarObjeto(obj, r); })
                            << "/objeto_salvar.php"
                            << "objeto"
                            << "salvar o objeto";
    QTest::newRow("enlace") << Gravacao([enl](kr::ClienteApi& a, const kr::RetornoApi& r) { a.salvarEnlace(enl, r); })
                            << "/enlace_salvar.php"
                            << "enlace"
                            << "salvar o enlace";
    QTest::newRow("aparência do dispositivo")
        << Gravacao([apDisp](kr::ClienteApi& a, const kr::RetornoApi& r) { a.salvarAparenciaDispositivo(apDisp, r); })
        << "/dispositivo_aparencia_salvar.php"
        << "salvar a aparência"
        << "salvar a aparência";
    QTest::newRow("aparência do enlace") << Gravacao([apEnl](kr::ClienteApi& a, const kr::RetornoApi& r) {
        a.salvarAparenciaEnlace(apEnl, r);
    }) << "/enlace_aparencia_salvar.php"
                                         << "salvar o enlace"
                                         << "salvar o enlace";
}

// Runs a save three times against its route: answered normally, with a scripted failure, and with
// an empty RetornoApi.
void TesteClienteDados::gravacoes()
{
    QFETCH(Gravacao, gravar);
    QFETCH(QString, caminho);
    QFETCH(QString, oQueOk);
    QFETCH(QString, oQueErro);
    logar();

    // Sucesso: gravou(true) antes do retorno do chamador; o corpo vai como veio.
    QObject contexto;
    QStringList ordem;
    QSignalSpy gravou(m_api, &kr::ClienteApi::gravou);
    // Tied to contexto, so the connection ends with this function, before cleanup() destroys the
    // client.
    connect(m_api, &kr::ClienteApi::gravou, &contexto, [&]() { ordem << QStringLiteral("gravou"); });
    gravar(*m_api, kr::RetornoApi{&contexto, [&]() { ordem << QStringLiteral("aoOk"); }, {}});
    // Waits for both entries, and the comparison that follows is about their order.
    QTRY_COMPARE(ordem.size(), 2);
    QCOMPARE(ordem, QStringList({QStringLiteral("gravou"), QStringLiteral("aoOk")}));
    QCOMPARE(gravou.first().at(0).toBool(), true);
    QCOMPARE(gravou.first().at(1).toString(), oQueOk);
    const QList<kr::RequisicaoRegistrada> log = m_srv->requisicoesPara(caminho);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().metodo, QStringLiteral("POST"));
    QVERIFY(!log.first().json().isEmpty());

    // Falha: o texto vai a gravou(false), a falhou e ao aoErro; aoOk não roda.
    m_srv->roteirizar(
        caminho,
        RespostaSimulada::json(
            400, {{QStringLiteral("ok"), false}, {QStringLiteral("erro"), QStringLiteral("valor inválido")}}));
    // Empties the spy so that first() below is the failure and not the earlier success.
    gravou.clear();
    QSignalSpy falhou(m_api, &kr::ClienteApi::falhou);
    QString erro;
    bool chamouOk = false;
    gravar(*m_api, kr::RetornoApi{&contexto, [&]() { chamouOk = true; }, [&](const QString& t) { erro = t; }});
    QTRY_COMPARE(erro, QStringLiteral("valor inválido"));
    QVERIFY(!chamouOk);
    QCOMPARE(gravou.size(), 1);
    QCOMPARE(gravou.first().at(0).toBool(), false);
    QCOMPARE(gravou.first().at(1).toString(), oQueErro);
    // The callback got the bare text; the signal puts the failure wording in front, for instance
    // "salvar o objeto: valor inválido".
    QCOMPARE(falhou.first().at(0).toString(), oQueErro + QStringLiteral(": valor inválido"));

    // Retorno vazio: os sinais chegam mesmo assim.
    gravou.clear();
    // The scripted failure has been used up, so the server answers normally again. The null
    // context and the empty functions must be tolerated without losing the signal.
    gravar(*m_api, kr::RetornoApi{});
    QTRY_COMPARE(gravou.size(), 1);
    QCOMPARE(gravou.first().at(1).toString(), oQueOk);
}

// Moves one end of a link to an object and then deletes the link. After each step it checks the
// signal, the JSON sent and the next map.
void TesteClienteDados::religarEExcluir()
{
    logar();
    // A copy, not a reference: the link is deleted further down, and its code and sample count are
    // still needed afterwards.
    const kr::ModeloDemo::Enlace alvo = m_modelo->enlaces().first();
    // The count must be above zero, because 0 is also what the client reports when the answer has
    // no count, as religarEExcluirSemContagem() shows.
    QVERIFY(alvo.amostras > 0);
    QSignalSpy religado(m_api, &kr::ClienteApi::enlaceReligado);
    QSignalSpy gravou(m_api, &kr::ClienteApi::gravou);
    bool ok = false;
    // The arguments are link, which end, whether the new end is an object, and its code. Here true
    // and 2 become "OBJETO" and 2 in the body, and the link's destino turns into the key "o2".
    m_api->religarEnlace(alvo.codigo, QStringLiteral("destino"), true, 2,
                         kr::RetornoApi{nullptr, [&]() { ok = true; }, {}});
    QVERIFY(religado.wait(20000));
    QCOMPARE(religado.first().at(0).toInt(), alvo.codigo);
    QCOMPARE(religado.first().at(1).toInt(), alvo.amostras);
    QCOMPARE(gravou.first().at(1).toString(), QStringLiteral("religar o enlace"));
    QVERIFY(ok);
    QCOMPARE(m_srv->requisicoesPara(QStringLiteral("/enlace_religar.php")).first().json(),
             (QJsonObject{{QStringLiteral("codigo"), alvo.codigo},
                          {QStringLiteral("qual"), QStringLiteral("destino")},
                          {QStringLiteral("novo_tipo"), QStringLiteral("OBJETO")},
                          {QStringLiteral("novo"), 2}}));
    kr::Mapa mapa = buscarMapa();
    bool achou = false;
    for (const kr::Enlace& e : mapa.enlaces)
        if (e.codigo == alvo.codigo)
            achou = e.destino == QStringLiteral("o2");
    QVERIFY(achou);

    QSignalSpy excluido(m_api, &kr::ClienteApi::enlaceExcluido);
    m_api->excluirEnlace(alvo.codigo, kr::RetornoApi{});
    QVERIFY(excluido.wait(20000));
    QCOMPARE(excluido.first().at(0).toInt(), alvo.codigo);
    // The same count is expected as for the relink, so moving the end must not have altered the
    // samples.
    QCOMPARE(excluido.first().at(1).toInt(), alvo.amostras);
    QCOMPARE(m_srv->requisicoesPara(QStringLiteral("/enlace_excluir.php")).first().json(),
             (QJsonObject{{QStringLiteral("codigo"), alvo.codigo}}));
    mapa = buscarMapa();
    for (const kr::Enlace& e : mapa.enlaces)
        QVERIFY(e.codigo != alvo.codigo);
}

// The answers lack a usable count: one has none and the other has 2.5, which isn't a whole number.
// Both are reported as 0.
void TesteClienteDados::religarEExcluirSemContagem()
{
    logar();
    m_srv->roteirizar(QStringLiteral("/enlace_religar.php"),
                      RespostaSimulada::ok({{QStringLiteral("enlace"), QJsonObject{{QStringLiteral("codigo"), 9}}}}));
    m_srv->roteirizar(QStringLiteral("/enlace_excluir.php"),
                      RespostaSimulada::ok({{QStringLiteral("amostras_apagadas"), 2.5}}));
    QSignalSpy religado(m_api, &kr::ClienteApi::enlaceReligado);
    QSignalSpy excluido(m_api, &kr::ClienteApi::enlaceExcluido);
    m_api->religarEnlace(41, QStringLiteral("origem"), false, 3, kr::RetornoApi{});
    m_api->excluirEnlace(42, kr::RetornoApi{});
    // Both requests are in flight together, so the sum is awaited and no order between them is
    // assumed.
    QTRY_COMPARE(religado.size() + excluido.size(), 2);
    // The code comes from the call and not from the answer: 41 was asked for, and the 9 in the
    // scripted answer is ignored.
    QCOMPARE(religado.first(), (QList<QVariant>{41, 0}));
    QCOMPARE(excluido.first(), (QList<QVariant>{42, 0}));
}

// Saves the preferences three times: a normal answer, one without prefs, and a failure. It follows
// both the signal and the copy the client keeps.
void TesteClienteDados::prefsSalvas()
{
    logar();
    QSignalSpy salvas(m_api, &kr::ClienteApi::prefsMapaSalvas);
    QSignalSpy gravou(m_api, &kr::ClienteApi::gravou);
    // The fraction goes out untouched, but the value is read back as a whole number by truncation:
    // 1500000.9 becomes 1500000, where rounding would give 1500001.
    const QJsonObject corpo{{QStringLiteral("velocidade"), 80}, {QStringLiteral("limiar"), 1500000.9}};
    m_api->salvarPrefsMapa(corpo, nullptr, {});
    QVERIFY(salvas.wait(20000));
    QCOMPARE(m_srv->requisicoesPara(QStringLiteral("/prefs_mapa_salvar.php")).first().json(), corpo);
    const kr::PrefsMapa p = qvariant_cast<kr::PrefsMapa>(salvas.first().at(0));
    QCOMPARE(p.velocidade, 80);
    QCOMPARE(p.limiar, qint64(1500000));
    // The client's own copy must be updated too, not just the value carried by the signal.
    QCOMPARE(m_api->prefsMapa().velocidade, 80);
    QCOMPARE(gravou.last().at(1).toString(), QStringLiteral("salvar a aparência do mapa"));
    QVERIFY(gravou.last().at(0).toBool());

    // Resposta sem "prefs": tudo volta ao padrão.
    m_srv->roteirizar(QStringLiteral("/prefs_mapa_salvar.php"), RespostaSimulada::ok());
    m_api->salvarPrefsMapa({}, nullptr, {});
    QVERIFY(salvas.wait(20000));
    // A default-constructed object serves as the yardstick, so the default values aren't repeated
    // in the test.
    const kr::PrefsMapa padrao;
    QCOMPARE(m_api->prefsMapa().velocidade, padrao.velocidade);
    QCOMPARE(m_api->prefsMapa().animacao, padrao.animacao);
    QCOMPARE(m_api->prefsMapa().banda_cheia, padrao.banda_cheia);

    // Falha: preferências intactas, erro ao chamador.
    m_srv->roteirizar(QStringLiteral("/prefs_mapa_salvar.php"),
                      RespostaSimulada::erro(500, QStringLiteral("disco cheio")));
    QString erro;
    QObject contexto;
    m_api->salvarPrefsMapa({{QStringLiteral("velocidade"), 5}}, &contexto, [&](const QString& t) { erro = t; });
    QTRY_COMPARE(erro, QStringLiteral("disco cheio"));
    QCOMPARE(m_api->prefsMapa().velocidade, padrao.velocidade);
    // The two successful saves account for both signals; the failed one added none.
    QCOMPARE(salvas.size(), 2);
}

// The visitor's move goes to the server and is refused there: the client still sends it, and the
// refusal comes back through gravou(false).
void TesteClienteDados::semDireitoDeEditar()
{
    logar("visitante");
    QSignalSpy gravou(m_api, &kr::ClienteApi::gravou);
    m_api->salvarPosicao(2, false, 1, 1);
    QVERIFY(gravou.wait(20000));
    QCOMPARE(gravou.first().at(0).toBool(), false);
    QCOMPARE(gravou.first().at(1).toString(), QStringLiteral("mover o nó"));
    QCOMPARE(gravou.first().at(2).toString(), QStringLiteral("Sem permissão para esta ação."));
    // Index 1 holds the device with code 2, the one the visitor tried to move to x = 1; the model
    // must have kept its position.
    QVERIFY(m_modelo->dispositivos().at(1).x != 1.0);
    // O visitante vê o mapa, mas sem direitos de criar nem de excluir.
    const kr::Mapa mapa = buscarMapa();
    QVERIFY(!mapa.nos.isEmpty());
    QVERIFY(!mapa.criar && !mapa.excluir && !mapa.criar_objeto);
}

// Compares a live-state answer with the model, then advances the model and checks that a second
// answer differs.
void TesteClienteDados::estadoAoVivo()
{
    logar();
    QSignalSpy estado(m_api, &kr::ClienteApi::estadoRecebido);
    m_api->buscarEstado();
    QVERIFY(estado.wait(20000));
    // The state comes as two tables: nodes by their text key and links by their integer code.
    const auto porNo = qvariant_cast<QHash<QString, kr::Estado>>(estado.first().at(0));
    const auto porEnlace = qvariant_cast<QHash<int, kr::Enlace>>(estado.first().at(1));
    QCOMPARE(porNo.size(), m_modelo->dispositivos().size());
    int monitorados = 0;
    // Adds a boolean per link, giving the number of monitored links. Links without monitoring are
    // left out of the answer, unlike devices, which all appear.
    for (const auto& e : m_modelo->enlaces())
        monitorados += e.monitorar;
    QCOMPARE(porEnlace.size(), monitorados);
    const kr::ModeloDemo::Dispositivo& semDado = m_modelo->dispositivos().at(4); // i % 5 == 4: não monitorado
    QCOMPARE(porNo.value(QString::number(semDado.codigo)).status, QStringLiteral("sem_dado"));
    // -1 stands for no reading, so that it can't be mistaken for a processor at 0.
    QCOMPARE(porNo.value(QString::number(semDado.codigo)).cpu, -1.0);
    QCOMPARE(m_srv->requisicoesPara(QStringLiteral("/estado.php")).first().metodo, QStringLiteral("GET"));

    // O estado anda: depois de alguns passos as idades e o tráfego mudaram.
    for (int i = 0; i < 5; ++i)
        m_modelo->avancar();
    m_api->buscarEstado();
    QVERIFY(estado.wait(20000));
    // The spy keeps earlier emissions, so the second answer is at index 1.
    const auto depois = qvariant_cast<QHash<int, kr::Enlace>>(estado.at(1).at(1));
    bool mudou = false;
    // One differing link is enough, since advancing the model needn't change the traffic of all of
    // them.
    for (auto it = depois.constBegin(); it != depois.constEnd(); ++it)
        mudou |= it->entrada_bps != porEnlace.value(it.key()).entrada_bps;
    QVERIFY(mudou);
}

// The two accounts make the same calls; what differs is whether the request with credentials is
// granted.
void TesteClienteDados::inventario_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("recebeCredenciais");
    QTest::newRow("administração recebe as credenciais") << QStringLiteral("admin") << true;
    QTest::newRow("operador pedindo credenciais: 403") << QStringLiteral("operador") << false;
}

// Asks for the inventory with credentials and then without. The first call succeeds or fails
// according to the account, while the second must work for both.
void TesteClienteDados::inventario()
{
    QFETCH(QString, usuario);
    QFETCH(bool, recebeCredenciais);
    // The temporary byte array lives until the end of the statement, so the pointer stays valid
    // during the call.
    logar(usuario.toUtf8().constData());
    QSignalSpy recebido(m_api, &kr::ClienteApi::inventarioRecebido);
    QString erro;
    m_api->buscarInventario(true, kr::RetornoApi{nullptr, {}, [&](const QString& e) { erro = e; }});
    if (recebeCredenciais) {
        QVERIFY(recebido.wait(20000));
        const auto lista = qvariant_cast<QList<kr::DispositivoCadastro>>(recebido.first().at(0));
        QCOMPARE(lista.size(), m_modelo->dispositivos().size());
        QCOMPARE(lista.first().senha, m_modelo->dispositivos().first().senha);
        QCOMPARE(lista.first().rede, m_modelo->dispositivos().first().rede);
        QVERIFY(!lista.first().rede_nome.isEmpty());
    } else {
        // A refusal arrives through the error callback, and inventarioRecebido must not have fired
        // by then.
        QTRY_VERIFY_WITH_TIMEOUT(!erro.isEmpty(), 20000);
        QCOMPARE(recebido.size(), 0);
        QVERIFY(erro.contains(QStringLiteral("credenciais")));
    }
    QCOMPARE(m_srv->requisicoesPara(QStringLiteral("/dispositivos.php"))
                 .first()
                 .consulta.queryItemValue(QStringLiteral("credenciais")),
             QStringLiteral("1"));

    m_api->buscarInventario(false, kr::RetornoApi{});
    // The spy isn't cleared between the calls: the administrator goes from 1 to 2 emissions and
    // the operator from 0 to 1.
    QTRY_COMPARE_WITH_TIMEOUT(recebido.size(), recebeCredenciais ? 2 : 1, 20000);
    // The passwords are absent even for the administrator, who has the right to see them but
    // didn't ask for them here.
    QVERIFY(qvariant_cast<QList<kr::DispositivoCadastro>>(recebido.last().at(0)).first().senha.isEmpty());
    // When credentials aren't wanted the parameter is left out, not sent with another value.
    QVERIFY(!m_srv->requisicoesPara(QStringLiteral("/dispositivos.php"))
                 .at(1)
                 .consulta.hasQueryItem(QStringLiteral("credenciais")));
}

// Sends two requests tied to an object that is destroyed before any answer is handled. The failure
// and the success must both still reach the signals, and none of the callbacks may run.
void TesteClienteDados::inventarioComContextoDestruido()
{
    logar();
    QSignalSpy recebido(m_api, &kr::ClienteApi::inventarioRecebido);
    QSignalSpy gravou(m_api, &kr::ClienteApi::gravou);
    bool chamou = false;
    auto tela = std::make_unique<QObject>();
    // One scripted failure for two requests: one of them takes it and the other gets the normal
    // inventory, so both paths are covered.
    m_srv->roteirizar(QStringLiteral("/dispositivos.php"), RespostaSimulada::erro(500, QStringLiteral("falhou")));
    m_api->buscarInventario(
        false, kr::RetornoApi{tela.get(), [&]() { chamou = true; }, [&](const QString&) { chamou = true; }});
    m_api->buscarInventario(false, kr::RetornoApi{tela.get(), [&]() { chamou = true; }, {}});
    tela.reset();
    QTRY_COMPARE(gravou.size(), 1); // erro relatado pelos sinais
    QTRY_COMPARE(recebido.size(), 1); // sucesso emitido mesmo sem a tela
    QVERIFY(!chamou);
    QCOMPARE(gravou.first().at(1).toString(), QStringLiteral("carregar o inventário"));
}

// Lists answers to the version query with the exact error expected. Both 404 and 400 are read as a
// server without the route; other failures quote the status.
void TesteClienteDados::versao_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QString>("erro"); // vazio: sucesso
    // The empty body with status 200 is a signal to versao() to script nothing, so the simulated
    // server gives its own answer.
    QTest::newRow("200 com ok") << 200 << QByteArray() << QString();
    // Status 200 isn't enough for success; without ok true it is reported as an error that still
    // quotes HTTP 200.
    QTest::newRow("200 com ok falso") << 200 << QByteArray(R"({"ok": false})")
                                      << "O servidor respondeu HTTP 200 em /versao.php.";
    QTest::newRow("200 sem JSON") << 200 << QByteArray("<html>") << "O servidor respondeu HTTP 200 em /versao.php.";
    QTest::newRow("404") << 404 << QByteArray() << "Este servidor não informa versões (não tem /versao.php).";
    QTest::newRow("400") << 400 << QByteArray("{}") << "Este servidor não informa versões (não tem /versao.php).";
    QTest::newRow("401 não mexe na sessão")
        << 401 << QByteArray("{}") << "O servidor respondeu HTTP 401 em /versao.php.";
    // The server's mensagem is not used in this query: the text is built from the status and the
    // path.
    QTest::newRow("500") << 500 << QByteArray(R"({"ok": false, "mensagem": "x"})")
                         << "O servidor respondeu HTTP 500 em /versao.php.";
}

// The version query reports through its two callbacks alone. No failure here may emit gravou or
// falhou, and a 401 must neither emit sessaoExpirou nor end the session.
void TesteClienteDados::versao()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(QString, erro);
    logar();
    if (!corpo.isEmpty() || status != 200)
        m_srv->roteirizar(QStringLiteral("/versao.php"), RespostaSimulada::bruta(status, corpo));
    QSignalSpy gravou(m_api, &kr::ClienteApi::gravou);
    QSignalSpy falhou(m_api, &kr::ClienteApi::falhou);
    QSignalSpy expirou(m_api, &kr::ClienteApi::sessaoExpirou);
    QJsonObject recebido;
    QString erroRecebido;
    // A separate flag is needed because success leaves the error text empty, so the wait couldn't
    // rely on it.
    bool terminou = false;
    m_api->buscarVersao(
        [&](const QJsonObject& o) {
            recebido = o;
            terminou = true;
        },
        nullptr,
        [&](const QString& t) {
            erroRecebido = t;
            terminou = true;
        });
    QTRY_VERIFY(terminou);
    QCOMPARE(erroRecebido, erro);
    // In the success row the server reports the version this program was built with, read from
    // apps.versao.
    if (erro.isEmpty())
        QCOMPARE(recebido.value(QLatin1String("apps")).toObject().value(QLatin1String("versao")).toString(),
                 QString::fromLatin1(kr::versaoPrograma));
    QVERIFY(gravou.isEmpty() && falhou.isEmpty() && expirou.isEmpty());
    QVERIFY(m_api->sessao().logado());
    const kr::RequisicaoRegistrada req = m_srv->requisicoesPara(QStringLiteral("/versao.php")).first();
    QVERIFY(!req.temCabecalho("Authorization")); // o token nunca vai nesta consulta
    QVERIFY(!req.temCabecalho("Content-Type"));
}

// Covers the version query without an address and with a context destroyed before the answer.
// There is no logar(), as the query doesn't depend on a session.
void TesteClienteDados::versaoSemServidorOuSemContexto()
{
    kr::ClienteApi semEndereco;
    QString erro;
    semEndereco.buscarVersao([](const QJsonObject&) {}, nullptr, [&](const QString& t) { erro = t; });
    QCOMPARE(erro, QStringLiteral("Endereço do servidor não configurado.")); // antes de voltar

    auto tela = std::make_unique<QObject>();
    bool chamou = false;
    m_api->buscarVersao([&](const QJsonObject&) { chamou = true; }, tela.get(), [&](const QString&) { chamou = true; });
    tela.reset();
    // Shows that the request reached the server, not that its answer was processed, which is why a
    // second query follows.
    QTRY_COMPARE(m_srv->requisicoesPara(QStringLiteral("/versao.php")).size(), 1);
    // Uma segunda consulta, com retorno, prova que a primeira já foi tratada.
    bool segunda = false;
    m_api->buscarVersao([&](const QJsonObject&) { segunda = true; }, nullptr);
    QTRY_VERIFY(segunda);
    QVERIFY(!chamou);
}

// Covers the server power request and the about query, including a refusal, an answer without a
// message and a missing route.
void TesteClienteDados::energiaESobre()
{
    logar();
    QString mensagem;
    // The server's name serves as the confirmation, and both the action and the name must reach
    // the body unchanged.
    m_api->pedirEnergiaServidor(
        QStringLiteral("REINICIAR"), kr::nomeServidorDemo(), [&](const QString& m) { mensagem = m; }, nullptr);
    QTRY_VERIFY(!mensagem.isEmpty());
    QCOMPARE(m_srv->requisicoesPara(QStringLiteral("/servidor_energia.php")).first().json(),
             (QJsonObject{{QStringLiteral("acao"), QStringLiteral("REINICIAR")},
                          {QStringLiteral("confirmacao"), kr::nomeServidorDemo()}}));

    // Confirmação vazia ainda vai como texto vazio; a recusa é do servidor.
    QString erro;
    QSignalSpy falhou(m_api, &kr::ClienteApi::falhou);
    m_api->pedirEnergiaServidor(
        QStringLiteral("DESLIGAR"), QString(), [](const QString&) {}, nullptr, [&](const QString& t) { erro = t; });
    QTRY_VERIFY(!erro.isEmpty());
    // Index 1 is the second request to this route. Comparing with an empty JSON string also rules
    // out a missing key, which would be undefined and not equal.
    QCOMPARE(m_srv->requisicoesPara(QStringLiteral("/servidor_energia.php"))
                 .at(1)
                 .json()
                 .value(QLatin1String("confirmacao")),
             QJsonValue(QString()));
    // The wording is the same for restart and shutdown, so it names both.
    QVERIFY(
        falhou.first().at(0).toString().startsWith(QStringLiteral("pedir o reinício ou o desligamento do servidor: ")));

    m_srv->roteirizar(QStringLiteral("/servidor_energia.php"), RespostaSimulada::ok());
    bool semMensagem = false;
    // The callback has to run even though the answer brought no message; it then gets an empty
    // text, and that is what sets the flag.
    m_api->pedirEnergiaServidor(
        QStringLiteral("REINICIAR"), QStringLiteral("x"), [&](const QString& m) { semMensagem = m.isEmpty(); },
        nullptr);
    QTRY_VERIFY(semMensagem);

    QJsonObject sobre;
    m_api->buscarSobre([&](const QJsonObject& o) { sobre = o; }, nullptr);
    QTRY_VERIFY(!sobre.isEmpty());
    QCOMPARE(sobre.value(QLatin1String("sobre")).toObject().value(QLatin1String("produto")).toString(),
             QStringLiteral("Orvel"));
    m_srv->roteirizar(QStringLiteral("/sobre.php"), RespostaSimulada::bruta(404, {}));
    // The spy still holds the refused power request, and first() below must be the new failure.
    falhou.clear();
    m_api->buscarSobre([](const QJsonObject&) {}, nullptr);
    QVERIFY(falhou.wait(20000));
    QCOMPARE(
        falhou.first().at(0).toString(),
        QStringLiteral("consultando quem desenvolveu o sistema: este servidor não tem /sobre.php — ele é de uma versão "
                       "anterior a essa função"));
}

// Makes three independent queries at once, then compares each result with the model and the
// requests sent.
void TesteClienteDados::painelAlertasESeries()
{
    logar();
    // Changed before the requests go out, because the answers are built from the model. The
    // offline device gives the test its critical alert and is expected first in the panel.
    m_modelo->dispositivos()[0].status = QStringLiteral("offline");
    QSignalSpy painel(m_api, &kr::ClienteApi::painelRecebido);
    QSignalSpy alertas(m_api, &kr::ClienteApi::alertasRecebidos);
    QSignalSpy series(m_api, &kr::ClienteApi::seriesRecebidas);
    m_api->buscarPainel();
    m_api->buscarAlertas();
    m_api->buscarSeries(3, 6);
    // The three answers may come in any order, so the total is awaited.
    QTRY_COMPARE(painel.size() + alertas.size() + series.size(), 3);

    const auto itens = qvariant_cast<QList<kr::ItemPainel>>(painel.first().at(0));
    QVERIFY(!itens.isEmpty());
    QCOMPARE(itens.first().codigo, 1);
    const auto lista = qvariant_cast<QList<kr::Alerta>>(alertas.first().at(0));
    QVERIFY(!lista.isEmpty());
    QCOMPARE(lista.first().severidade, QStringLiteral("critico"));
    QVERIFY(lista.first().local.contains(QStringLiteral(" · ")));
    QVERIFY(lista.first().idade.startsWith(QStringLiteral("há ")));

    const kr::SeriesDispositivo sd = qvariant_cast<kr::SeriesDispositivo>(series.first().at(0));
    QCOMPARE(sd.dispositivo, 3);
    QCOMPARE(sd.horas, 6);
    // The demo devices are numbered from 1, so device 3 is at index 2.
    QCOMPARE(sd.nome, m_modelo->dispositivos().at(2).nome);
    QVERIFY(!sd.cpu.valores.isEmpty());
    // Values and times are parallel lists: a point is made of the same index in both.
    QCOMPARE(sd.cpu.valores.size(), sd.cpu.tempos.size());
    QCOMPARE(sd.trafego_saida.nome, QStringLiteral("TRAFEGO_SAIDA"));
    // Six hours at 60 samples an hour: 360.
    QCOMPARE(sd.memoria.brutos, 6 * 60);
    const kr::RequisicaoRegistrada req = m_srv->requisicoesPara(QStringLiteral("/app/metricas_series.php")).first();
    QCOMPARE(req.consulta.queryItemValue(QStringLiteral("dispositivo")), QStringLiteral("3"));
    QCOMPARE(req.consulta.queryItemValue(QStringLiteral("horas")), QStringLiteral("6"));
    QCOMPARE(m_srv->requisicoesPara(QStringLiteral("/app/dashboard.php")).size(), 1);

    QSignalSpy gravou(m_api, &kr::ClienteApi::gravou);
    // A device code the model doesn't have. The failure is reported through gravou with its own
    // wording, and no second seriesRecebidas is emitted.
    m_api->buscarSeries(999999, 1);
    QVERIFY(gravou.wait(20000));
    QCOMPARE(gravou.first().at(1).toString(), QStringLiteral("carregar os gráficos"));
    QCOMPARE(series.size(), 1);
}

void TesteClienteDados::respostaGrandePeloCorpo_data()
{
    // O mesmo corpo serve às duas rotas: cada leitor só olha as suas chaves.
    QTest::addColumn<QString>("rota");
    // Runs seven cases on both routes, 14 rows in all, so the state and the map obey the same
    // rules on status, ok and damaged bodies.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QString>("lido"); // status do nó "1" ou nome do primeiro nó; vazio: não emite
    QTest::addColumn<QString>("falha");
    const QByteArray bom =
        R"({"ok":true,"dispositivos":{"1":{"status":"X"}},"mapa":{"dispositivos":[{"codigo":1,"nome":"X"}]}})";
    // Here \t is a real tab inside a JSON string, which strict JSON wants escaped. The direct
    // reader refuses it, and the row demands that the text still arrive whole by the common path.
    const QByteArray comTab = "{\"ok\":true,\"dispositivos\":{\"1\":{\"status\":\"a\tb\"}},"
                              "\"mapa\":{\"dispositivos\":[{\"codigo\":1,\"nome\":\"a\tb\"}]}}";
    for (const QString& rota : {QStringLiteral("/estado.php"), QStringLiteral("/mapa.php")}) {
        const QString oQue = rota == QStringLiteral("/mapa.php") ? QStringLiteral("carregar o mapa")
                                                                 : QStringLiteral("atualizar o estado");
        // Puts the route in the row name, as the same seven cases run for both and would otherwise
        // share names.
        const auto linha = [&](const char* caso) { return (rota + QLatin1Char(' ') + QLatin1String(caso)).toUtf8(); };
        QTest::newRow(linha("200 lido direto").constData()) << rota << 200 << bom << QStringLiteral("X") << QString();
        QTest::newRow(linha("203 lido direto").constData()) << rota << 203 << bom << QStringLiteral("X") << QString();
        QTest::newRow(linha("200 que o leitor direto recusa vai pelo caminho comum").constData())
            << rota << 200 << comTab << QStringLiteral("a\tb") << QString();
        QTest::newRow(linha("200 com ok falso").constData())
            << rota << 200 << QByteArray(R"({"ok":false,"mensagem":"banco fora"})") << QString()
            << oQue + QStringLiteral(": banco fora");
        // With a repeated key the last one counts, so this is a failure; a reader that stopped at
        // the first ok would accept it. No message was sent, hence the fallback text.
        QTest::newRow(linha("200 com ok repetido, o último falso").constData())
            << rota << 200 << QByteArray(R"({"ok":true,"ok":false})") << QString()
            << oQue + QStringLiteral(": resposta sem ok");
        // The first 40 bytes end right after the "status" key, with ok true already read. The cut
        // body must still be refused whole.
        QTest::newRow(linha("200 cortado").constData())
            << rota << 200 << bom.left(40) << QString() << oQue + QStringLiteral(": resposta sem ok");
        // The HTTP status outranks the body: ok true doesn't turn a 500 into a success, and its
        // erro text is used.
        QTest::newRow(linha("500 com ok true").constData()) << rota << 500 << QByteArray(R"({"ok":true,"erro":"caiu"})")
                                                            << QString() << oQue + QStringLiteral(": caiu");
    }
}

// Scripts the row's body, calls the method for its route and checks that the right signal alone
// fired.
void TesteClienteDados::respostaGrandePeloCorpo()
{
    QFETCH(QString, rota);
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(QString, lido);
    QFETCH(QString, falha);
    logar();
    m_srv->roteirizar(rota, RespostaSimulada::bruta(status, corpo));
    QSignalSpy mapa(m_api, &kr::ClienteApi::mapaRecebido);
    QSignalSpy estado(m_api, &kr::ClienteApi::estadoRecebido);
    QSignalSpy falhou(m_api, &kr::ClienteApi::falhou);
    // Picks the signal this row should end with: falhou when nothing is to be read, otherwise the
    // one for the route. Waiting on any other would run into the timeout.
    QSignalSpy& esperado = lido.isEmpty() ? falhou : rota == QStringLiteral("/mapa.php") ? mapa : estado;
    if (rota == QStringLiteral("/mapa.php"))
        m_api->buscarMapa();
    else
        m_api->buscarEstado();
    QVERIFY(esperado.wait(20000));
    if (lido.isEmpty()) {
        QCOMPARE(falhou.first().at(0).toString(), falha);
        QVERIFY(mapa.isEmpty() && estado.isEmpty());
    } else if (rota == QStringLiteral("/mapa.php")) {
        // value(0) gives a default node if the list is empty, so a bad answer fails the comparison
        // instead of reading out of range.
        QCOMPARE(qvariant_cast<kr::Mapa>(mapa.first().at(0)).nos.value(0).nome, lido);
        QVERIFY(falhou.isEmpty());
    } else {
        const auto porNo = qvariant_cast<QHash<QString, kr::Estado>>(estado.first().at(0));
        // Looking up a missing node likewise gives a default state, so an absent entry shows as a
        // mismatch with the expected text.
        QCOMPARE(porNo.value(QStringLiteral("1")).status, lido);
        QVERIFY(falhou.isEmpty());
    }
}

// Expands to a main() of its own, so this file builds into a test program separate from
// TesteClienteApi.
QTEST_GUILESS_MAIN(TesteClienteDados)
#include "TesteClienteDados.moc"
