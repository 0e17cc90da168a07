// A página do WhatsApp: o "pode" da resposta, as tabelas, os formulários de
// canal e contato, o segredo revelado e o pareamento por QR.
#include <QDialog>
#include <QLabel>

#include "ApoioComunicacao.h"
#include "ConfiguracoesTemporarias.h"
#include "LeituraTabela.h"
#include "widgets/AuxiliarTabela.h"

using namespace kr;

namespace {

// Reads the text at the moment of the call, so it can be polled inside a wait. The label must
// exist in the dialog, since the pointer is used without a test.
QString rotuloDe(QDialog* d, const char* nome)
{
    return d->findChild<QLabel*>(QLatin1String(nome))->text();
}

} // namespace

// Drives the WhatsApp page through its own buttons and tables against a simulated server. The
// usual path is to log in, load the page, queue an answer for the next modal dialog, click, and
// then compare the recorded requests, the notices and the tables. The answer has to be queued
// before the click, because the dialog blocks the click until it is closed. Replies are scripted
// for a path where a test needs an exact body, a delay or silence; otherwise they come from the
// simulated model.
class TesteWhatsappComunicacao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { usarConfiguracoesTemporarias(QStringLiteral("teste-comunicacao-whatsapp")); }
    // Qt calls init before each data row as well as before each plain test, so every row starts
    // with a new session and its request counts start from zero.
    void init() { m_cena = std::make_unique<CenaComunicacao>(); }
    void cleanup() { m_cena.reset(); }

    void podeDaResposta_data();
    void podeDaResposta();
    void tabelasDaPagina();
    void formularioDoCanal_data();
    void formularioDoCanal();
    void formularioDoContato_data();
    void formularioDoContato();
    void revelar_data();
    void revelar();
    void exclusoes();
    void pareamento_data();
    void pareamento();
    void pareamentoDepoisDaLeitura();
    void respostaDepoisDeFechar();

private:
    std::unique_ptr<CenaComunicacao> m_cena;
};

void TesteWhatsappComunicacao::podeDaResposta_data()
{
    QTest::addColumn<QJsonValue>("pode");
    QTest::addColumn<bool>("novo");
    QTest::addColumn<bool>("editar");
    QTest::addColumn<bool>("excluir");
    // An undefined value stands for a reply without the "pode" key, which is a different case from
    // an empty object, though both switch everything off.
    QTest::newRow("sem pode: tudo desligado") << QJsonValue(QJsonValue::Undefined) << false << false << false;
    QTest::newRow("pode vazio") << QJsonValue(QJsonObject{}) << false << false << false;
    QTest::newRow("só criar") << QJsonValue(QJsonObject{{QStringLiteral("criar"), true}}) << true << false << false;
    // A right has to be a JSON boolean: the text "sim" leaves editing off, while the real true
    // beside it still allows deletion.
    QTest::newRow("editar como texto não vale")
        << QJsonValue(QJsonObject{{QStringLiteral("editar"), QStringLiteral("sim")}, {QStringLiteral("excluir"), true}})
        << false << false << true;
    // The account used by the test may only view, so these rights can come from nowhere but the
    // reply.
    QTest::newRow("tudo acima do perfil") << QJsonValue(QJsonObject{
        {QStringLiteral("criar"), true}, {QStringLiteral("editar"), true}, {QStringLiteral("excluir"), true}})
                                          << true << true << true;
}

void TesteWhatsappComunicacao::podeDaResposta()
{
    QFETCH(QJsonValue, pode);
    // Fetched into a variable because it decides several checks below; "novo" and "excluir" are
    // read from the row by QTEST.
    QFETCH(bool, editar);
    // Perfil que só vê: os direitos da resposta valem até o próximo aplicarPermissoes.
    m_cena->sessao.adicionarConta(41, QStringLiteral("leitor"), QStringLiteral("OPERADOR"),
                                  {{"whatsapp", {QStringLiteral("ver")}}});
    // The account has to be registered first, otherwise there is nobody to log in as.
    QVERIFY(m_cena->iniciar(QStringLiteral("leitor")));
    CenaComunicacao& c = *m_cena;
    // One channel and one contact, so that both tables have a row to select and double-click.
    QJsonObject corpo{
        {QStringLiteral("canais"), QJsonArray{QJsonObject{{QStringLiteral("codigo"), 5}}}},
        {QStringLiteral("contatos"),
         QJsonArray{QJsonObject{{QStringLiteral("codigo"), 6}, {QStringLiteral("numero"), QStringLiteral("*")}}}}};
    // The key is left out altogether in the undefined case, so the page sees a reply that never
    // mentions rights.
    if (!pode.isUndefined())
        corpo.insert(QStringLiteral("pode"), pode);
    c.sessao.servidor().roteirizar(QStringLiteral("/app/whatsapp.php"), RespostaSimulada::ok(corpo));
    QVERIFY(c.atualizar());

    QTEST(c.botao(QStringLiteral("botaoNovoContato"))->isEnabled(), "novo");
    QTEST(c.botao(QStringLiteral("botaoEditarContato"))->isEnabled(), "editar");
    QTEST(c.perigo(QStringLiteral("paginaWhatsapp"))->isEnabled(), "excluir");
    // isHidden reads the widget's own flag, so the check works even if the window around it is not
    // on screen. The channel section and the channel label exclude nobody but those who cannot
    // edit: both follow "editar" alone.
    QCOMPARE(!c.achar<QWidget>(QStringLiteral("secaoCanais"))->isHidden(), editar);
    QCOMPARE(!c.achar<QLabel>(QStringLiteral("rotuloCanal"))->isHidden(), editar);
    for (const char* b : {"botaoNovoCanal", "botaoEditarCanal", "botaoParear"})
        QCOMPARE(c.botao(QLatin1String(b))->isEnabled(), editar);

    // Two refusals are queued, one per table. Without the right to edit no dialog opens and they
    // are not used.
    c.modais.responderDialogo([](QDialog* d) { d->reject(); });
    c.modais.responderDialogo([](QDialog* d) { d->reject(); });
    // Both rows are made current before the signals, so the missing right is the reason when no
    // dialog opens, not a missing selection.
    c.tabela(QStringLiteral("tabelaCanais"))->setCurrentCell(0, 0);
    c.tabela(QStringLiteral("tabelaContatos"))->setCurrentCell(0, 0);
    // The signal is emitted by hand, so the double click is tested without mouse coordinates.
    // Disabled buttons are not enough: this second way into the form has to respect the right too.
    Q_EMIT c.tabela(QStringLiteral("tabelaCanais"))->cellDoubleClicked(0, 0);
    Q_EMIT c.tabela(QStringLiteral("tabelaContatos"))->cellDoubleClicked(0, 0);
    QCOMPARE(c.modais.dialogos.size(), editar ? 2 : 0);

    // O próximo atualizar volta aos direitos da sessão.
    c.sessao.servidor().roteirizar(QStringLiteral("/app/whatsapp.php"), RespostaSimulada::semResposta());
    // Called on the widget itself and checked at once, without waiting. In the row with all rights
    // the buttons were on, and they must go off as soon as the refresh starts.
    c.tela->atualizar();
    QVERIFY(!c.botao(QStringLiteral("botaoNovoContato"))->isEnabled());
    QVERIFY(c.achar<QWidget>(QStringLiteral("secaoCanais"))->isHidden());
}

void TesteWhatsappComunicacao::tabelasDaPagina()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    const Tema tema = Tema::claro();
    // A known theme is applied before loading so that the cell colours can be compared with its
    // fields.
    c.tela->aplicarTema(tema);
    // The body is uneven on purpose: the second channel lacks its address, number and active flag,
    // the third entry is not an object, and the second contact has little more than a number.
    const QJsonObject corpo{
        {QStringLiteral("canal"),
         QJsonObject{{QStringLiteral("descricao"), QStringLiteral("Principal")},
                     {QStringLiteral("numero"), QStringLiteral("5528")},
                     {QStringLiteral("estado"), QStringLiteral("CONECTADO")}}},
        {QStringLiteral("canais"),
         QJsonArray{QJsonObject{{QStringLiteral("codigo"), 1},
                                {QStringLiteral("descricao"), QStringLiteral("Principal")},
                                {QStringLiteral("endpoint"), QStringLiteral("http://127.0.0.1:3000")},
                                {QStringLiteral("numero"), QStringLiteral("5528")},
                                {QStringLiteral("estado"), QStringLiteral("CONECTADO")},
                                {QStringLiteral("ativo"), true}},
                    QJsonObject{{QStringLiteral("codigo"), 2},
                                {QStringLiteral("descricao"), QStringLiteral("Reserva")},
                                {QStringLiteral("estado"), QStringLiteral("conectado")}},
                    QStringLiteral("não é objeto")}},
        {QStringLiteral("contatos"),
         QJsonArray{QJsonObject{{QStringLiteral("codigo"), 3},
                                {QStringLiteral("numero"), QStringLiteral("*")},
                                {QStringLiteral("curinga"), true},
                                {QStringLiteral("cap_alertas"), true},
                                {QStringLiteral("ativo"), true}},
                    QJsonObject{{QStringLiteral("codigo"), 4}, {QStringLiteral("numero"), QStringLiteral("5527")}}}},
        {QStringLiteral("pode"), QJsonObject{{QStringLiteral("editar"), true}}}};
    c.sessao.servidor().roteirizar(QStringLiteral("/app/whatsapp.php"), RespostaSimulada::ok(corpo));
    QVERIFY(c.atualizar());

    QCOMPARE(c.achar<QLabel>(QStringLiteral("rotuloCanal"))->text(),
             QStringLiteral("Canal: Principal · número 5528 · sessão CONECTADO"));
    QTableWidget* canais = c.tabela(QStringLiteral("tabelaCanais"));
    // Missing values are shown in different ways: a missing number becomes a dash, a missing
    // address stays empty, and a missing active flag reads "não".
    QCOMPARE(
        textosDaTabela(canais),
        (QList<QStringList>{
            {QStringLiteral("Principal"), QStringLiteral("http://127.0.0.1:3000"), QStringLiteral("5528"),
             QStringLiteral("CONECTADO"), QStringLiteral("sim")},
            {QStringLiteral("Reserva"), {}, QStringLiteral("—"), QStringLiteral("conectado"), QStringLiteral("não")},
            {{}, {}, QStringLiteral("—"), {}, QStringLiteral("não")}}));
    QCOMPARE(corDaCelula(canais, 0, 3), tema.sucesso);
    // The colour depends on the exact text: "CONECTADO" is green, while "conectado" in lower case
    // is shown as it came but in the neutral colour.
    QCOMPARE(corDaCelula(canais, 1, 3), tema.neutro);
    // The entry that is not an object still takes a row, which keeps table and list aligned, and
    // its code is 0.
    QCOMPARE(codigoDaLinha(canais, 2), 0);
    // Loading must not select a row by itself, so no channel is edited or deleted without being
    // chosen.
    QVERIFY(canais->currentRow() < 0);
    QTableWidget* contatos = c.tabela(QStringLiteral("tabelaContatos"));
    // The wildcard has alerts set and still shows a dash, as the capability rule demands. The
    // active column is written "Sim" and "Não" here, with a capital, unlike the channel table.
    QCOMPARE(textosDaTabela(contatos),
             (QList<QStringList>{{QStringLiteral("*  (curinga)"), {}, QStringLiteral("—"), QStringLiteral("Sim")},
                                 {QStringLiteral("5527"), {}, QStringLiteral("—"), QStringLiteral("Não")}}));
    QCOMPARE(corDaCelula(contatos, 0, 3), tema.sucesso);
    QCOMPARE(corDaCelula(contatos, 1, 3), tema.neutro);
    QCOMPARE(codigoDaLinha(contatos, 1), 4);
}

void TesteWhatsappComunicacao::formularioDoCanal_data()
{
    QTest::addColumn<int>("linha"); // -1: canal novo
    QTest::addColumn<QString>("token");
    QTest::addColumn<QJsonObject>("esperado");
    // The test types nothing but the description, so the local address and the active mark in the
    // expected body are the form's defaults.
    QTest::newRow("novo com o gateway local")
        << -1 << QString()
        << QJsonObject{{QStringLiteral("descricao"), QStringLiteral("Novo")},
                       {QStringLiteral("endpoint"), QStringLiteral("http://127.0.0.1:3000")},
                       {QStringLiteral("numero_proprio"), QString()},
                       {QStringLiteral("ativo"), true}};
    // An empty token field leaves the key out of the request. The whole object is compared, so
    // even an empty "token" in the body would fail this row.
    QTest::newRow("edição em branco mantém o token")
        << 0 << QString()
        << QJsonObject{{QStringLiteral("codigo"), 1},
                       {QStringLiteral("descricao"), QStringLiteral("Principal")},
                       {QStringLiteral("endpoint"), QStringLiteral("http://127.0.0.1:3000")},
                       {QStringLiteral("numero_proprio"), QStringLiteral("5528999990000")},
                       {QStringLiteral("ativo"), true}};
    // The token keeps its outer and inner spaces: a secret must not be trimmed as a phone number
    // is.
    QTest::newRow("token vai como digitado")
        << 1 << QStringLiteral(" tok en ")
        << QJsonObject{{QStringLiteral("codigo"), 2},
                       {QStringLiteral("descricao"), QStringLiteral("Reserva")},
                       {QStringLiteral("endpoint"), QStringLiteral("http://127.0.0.1:3001")},
                       {QStringLiteral("numero_proprio"), QString()},
                       {QStringLiteral("ativo"), true},
                       {QStringLiteral("token"), QStringLiteral(" tok en ")}};
}

void TesteWhatsappComunicacao::formularioDoCanal()
{
    QFETCH(int, linha);
    QFETCH(QString, token);
    QFETCH(QJsonObject, esperado);
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    // This function runs while the click further down is still blocked in the dialog, so the local
    // variables it captures by reference are alive.
    c.modais.responderDialogo([&](QDialog* d) {
        auto* f = qobject_cast<FormularioGenerico*>(d);
        QCOMPARE(f->windowTitle(),
                 linha < 0 ? QStringLiteral("Novo canal WhatsApp") : QStringLiteral("Editar canal WhatsApp"));
        auto* endpoint = qobject_cast<QLineEdit*>(f->editorDoCampo(QStringLiteral("endpoint")));
        // The placeholder is a hint and not the value; the default address sent for a new channel
        // is a separate thing.
        QCOMPARE(endpoint->placeholderText(), QStringLiteral("ex.: http://127.0.0.1:3000"));
        if (linha < 0)
            preencher(f, QStringLiteral("descricao"), QStringLiteral("Novo"));
        // Filled in even when the row has no token, so the field is certain to be empty in the
        // cases that expect the key to be absent.
        preencher(f, QStringLiteral("token"), token);
        f->aoConfirmar();
    });
    if (linha < 0) {
        c.botao(QStringLiteral("botaoNovoCanal"))->click();
    } else {
        // The form opens for the current row, so the row is chosen before the click. Row 0 is the
        // channel with code 1 and row 1 the one with code 2.
        c.tabela(QStringLiteral("tabelaCanais"))->setCurrentCell(linha, 0);
        c.botao(QStringLiteral("botaoEditarCanal"))->click();
    }
    // value(0) gives an empty request when nothing was sent, so the comparison fails instead of
    // reading past the end of the list.
    QCOMPARE(c.sessao.pedidos(QStringLiteral("/app/whatsapp_canal_salvar.php")).value(0).json(), esperado);
    QCOMPARE(c.textosDosAvisos(), QStringList{QStringLiteral("Canal gravado.")});
    QVERIFY(c.esperarOcioso());
    // Two loads: the first refresh and the one that follows a successful save.
    QCOMPARE(c.sessao.contar(QStringLiteral("/app/whatsapp.php")), 2);
}

void TesteWhatsappComunicacao::formularioDoContato_data()
{
    QTest::addColumn<int>("linha"); // -1: contato novo
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QJsonObject>("esperado"); // vazio: nada mandado
    QTest::addColumn<QString>("erro"); // o que o formulário mostra
    // The spaces around the number are removed before sending. Nothing else is typed, so
    // conversation and active are on by default and the other capabilities off.
    QTest::newRow("novo conversa e fica ativo")
        << -1 << QStringLiteral(" 5528912345678 ")
        << QJsonObject{{QStringLiteral("numero"), QStringLiteral("5528912345678")},
                       {QStringLiteral("descricao"), QString()},
                       {QStringLiteral("personalidade"), QString()},
                       {QStringLiteral("cap_conversar"), true},
                       {QStringLiteral("cap_status"), false},
                       {QStringLiteral("cap_metricas"), false},
                       {QStringLiteral("cap_alertas"), false},
                       {QStringLiteral("ativo"), true}}
        << QString();
    // Row 2 is the contact with code 3. An empty number in the row means that the field is not
    // touched, so the stored number must come back unchanged.
    QTest::newRow("edição leva o código") << 2 << QString()
                                          << QJsonObject{{QStringLiteral("codigo"), 3},
                                                         {QStringLiteral("numero"), QStringLiteral("5527988887777")},
                                                         {QStringLiteral("descricao"), QStringLiteral("Gerente")},
                                                         {QStringLiteral("personalidade"), QString()},
                                                         {QStringLiteral("cap_conversar"), true},
                                                         {QStringLiteral("cap_status"), false},
                                                         {QStringLiteral("cap_metricas"), true},
                                                         {QStringLiteral("cap_alertas"), false},
                                                         {QStringLiteral("ativo"), true}}
                                          << QString();
    // O campo guarda no máximo 20 caracteres; o servidor julga o resto.
    QTest::newRow("21 caracteres ficam em 20")
        << -1 << QStringLiteral("552891234567890123456")
        << QJsonObject{{QStringLiteral("numero"), QStringLiteral("55289123456789012345")},
                       {QStringLiteral("descricao"), QString()},
                       {QStringLiteral("personalidade"), QString()},
                       {QStringLiteral("cap_conversar"), true},
                       {QStringLiteral("cap_status"), false},
                       {QStringLiteral("cap_metricas"), false},
                       {QStringLiteral("cap_alertas"), false},
                       {QStringLiteral("ativo"), true}}
        << QStringLiteral("Número inválido: use E.164 com DDI (ex.: 5528999999999) ou * para curinga.");
    // These 16 characters fit in the field, so the text is sent as typed and the refusal comes
    // from the server. The form does not block it first.
    QTest::newRow("o servidor julga o número")
        << -1 << QStringLiteral("telefone-da-loja")
        << QJsonObject{{QStringLiteral("numero"), QStringLiteral("telefone-da-loja")},
                       {QStringLiteral("descricao"), QString()},
                       {QStringLiteral("personalidade"), QString()},
                       {QStringLiteral("cap_conversar"), true},
                       {QStringLiteral("cap_status"), false},
                       {QStringLiteral("cap_metricas"), false},
                       {QStringLiteral("cap_alertas"), false},
                       {QStringLiteral("ativo"), true}}
        << QStringLiteral("Número inválido: use E.164 com DDI (ex.: 5528999999999) ou * para curinga.");
}

void TesteWhatsappComunicacao::formularioDoContato()
{
    QFETCH(int, linha);
    QFETCH(QString, numero);
    QFETCH(QJsonObject, esperado);
    QFETCH(QString, erro);
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    QString mostrado;
    // Handles both endings: a successful save needs nothing more after the confirmation, while a
    // refused one must leave the form open with the reason in it.
    c.modais.responderDialogo([&](QDialog* d) {
        auto* f = qobject_cast<FormularioGenerico*>(d);
        QCOMPARE(f->windowTitle(), linha < 0 ? QStringLiteral("Novo contato") : QStringLiteral("Editar contato"));
        if (!numero.isEmpty())
            preencher(f, QStringLiteral("numero"), numero);
        f->aoConfirmar();
        if (erro.isEmpty())
            return;
        auto* mensagem = f->findChild<QLabel*>(QStringLiteral("mensagemDoFormulario"));
        // The refusal arrives with the server's reply, so the message is awaited while the dialog
        // is still open.
        QVERIFY(QTest::qWaitFor([&] { return !mensagem->text().isEmpty(); }, 20000));
        mostrado = mensagem->text();
        // A refused form stays open, so it has to be closed here for the click below to return.
        d->reject();
    });
    if (linha < 0) {
        c.botao(QStringLiteral("botaoNovoContato"))->click();
    } else {
        c.tabela(QStringLiteral("tabelaContatos"))->setCurrentCell(linha, 0);
        c.botao(QStringLiteral("botaoEditarContato"))->click();
    }
    // In the successful rows the text was never filled in and equals the empty "erro".
    QCOMPARE(mostrado, erro);
    // Checked in the refused rows too: the request did go out, with the number as the field held
    // it.
    QCOMPARE(c.sessao.pedidos(QStringLiteral("/app/whatsapp_contato_salvar.php")).value(0).json(), esperado);
    // A refused save must not also announce success.
    QCOMPARE(c.textosDosAvisos(), erro.isEmpty() ? QStringList{QStringLiteral("Contato gravado.")} : QStringList());
}

void TesteWhatsappComunicacao::revelar_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("conta"); // falso: canal
    QTest::addColumn<int>("linha");
    QTest::addColumn<bool>("botao");
    QTest::addColumn<QString>("valor"); // o que aparece no campo; ou a mensagem do formulário
    QTest::newRow("senha da conta para a administração") << "admin" << true << 0 << true << "senha-da-demonstracao";
    QTest::newRow("token do canal para a administração") << "admin" << false << 0 << true << "token-da-demonstracao";
    // The second channel has no stored token: the button is there, the field stays empty and the
    // form explains why.
    QTest::newRow("canal sem token gravado") << "admin" << false << 1 << true << "Nada gravado para este campo.";
    // The account has full rights on both pages, so the lower-case spelling of its profile is the
    // one thing that takes the button away.
    QTest::newRow("perfil em minúsculas não vê") << "minusculo" << true << 0 << false << "";
    QTest::newRow("conta nova não tem o que revelar") << "admin" << true << -1 << false << "";
}

void TesteWhatsappComunicacao::revelar()
{
    QFETCH(QString, usuario);
    QFETCH(bool, conta);
    QFETCH(int, linha);
    QFETCH(bool, botao);
    QFETCH(QString, valor);
    // Registered in every row, though just one of them logs in with it.
    m_cena->sessao.adicionarConta(42, QStringLiteral("minusculo"), QStringLiteral("administrador"),
                                  {{"emails", SessaoSimulada::tudo()}, {"whatsapp", SessaoSimulada::tudo()}});
    QVERIFY(m_cena->iniciar(usuario));
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    // Key of the secret field inside the form, which differs between the account and the channel.
    const QString chave = conta ? QStringLiteral("email_senha") : QStringLiteral("token");
    // Stays empty when there is no button to press, which is what the rows without a button
    // expect.
    QString visto;
    bool temBotao = false;
    c.modais.responderDialogo([&](QDialog* d) {
        auto* f = qobject_cast<FormularioGenerico*>(d);
        auto* mostrar = f->findChild<QPushButton*>(QStringLiteral("revelarDoFormulario"));
        temBotao = mostrar != nullptr;
        if (mostrar) {
            auto* campo = qobject_cast<QLineEdit*>(f->editorDoCampo(chave));
            auto* mensagem = f->findChild<QLabel*>(QStringLiteral("mensagemDoFormulario"));
            mostrar->click();
            // Either outcome ends the wait: the secret in the field, or the message that there is
            // nothing stored. Waiting for the field alone would time out for the channel without a
            // token.
            QVERIFY(QTest::qWaitFor([&] { return !campo->text().isEmpty() || !mensagem->text().isEmpty(); }, 20000));
            visto = campo->text().isEmpty() ? mensagem->text() : campo->text();
        }
        // Closed by refusal, so revealing a secret never saves the form.
        d->reject();
    });
    QTableWidget* tabela = c.tabela(conta ? QStringLiteral("tabelaContas") : QStringLiteral("tabelaCanais"));
    if (linha < 0) {
        c.botao(conta ? QStringLiteral("botaoNovaConta") : QStringLiteral("botaoNovoCanal"))->click();
    } else {
        tabela->setCurrentCell(linha, 0);
        c.botao(conta ? QStringLiteral("botaoEditarConta") : QStringLiteral("botaoEditarCanal"))->click();
    }
    QCOMPARE(temBotao, botao);
    QCOMPARE(visto, valor);
    QVERIFY(c.textosDosAvisos().isEmpty());

    // O servidor também só mostra o segredo à administração.
    bool respondeu = false;
    QString erro;
    // Asks the API directly, without the form, so a missing button is not what keeps the secret
    // from the other profile. The row and the form's outcome play no part here: record 1 is
    // requested every time.
    c.sessao.api().buscarCredencial(
        conta ? QStringLiteral("email.senha") : QStringLiteral("whatsapp.token"), 1,
        [&](bool, const QString&, const QString& e) {
            respondeu = true;
            erro = e;
        },
        nullptr);
    // Needed before the comparison: until the reply arrives "erro" is empty, which would look like
    // a granted request.
    QVERIFY(QTest::qWaitFor([&] { return respondeu; }, 20000));
    QCOMPARE(erro.isEmpty(), usuario == QLatin1String("admin"));
}

void TesteWhatsappComunicacao::exclusoes()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    // Created before the first deletion, so that the refusal is recorded when it comes.
    QSignalSpy falhas(&c.sessao.api(), &ClienteApi::falhou);

    // Canal com mensagem na fila: a recusa explica e a lista fica.
    c.tabela(QStringLiteral("tabelaCanais"))->setCurrentCell(1, 0);
    // Answering no first proves that the click alone sends nothing.
    c.modais.responderCaixa(QMessageBox::No);
    c.perigo(QStringLiteral("secaoCanais"))->click();
    QCOMPARE(c.sessao.contar(QStringLiteral("/app/whatsapp_canal_excluir.php")), 0);
    c.modais.responderCaixa(QMessageBox::Yes);
    c.perigo(QStringLiteral("secaoCanais"))->click();
    // Index 1, because the box answered with no was recorded as index 0.
    QCOMPARE(
        c.modais.caixas.value(1).texto,
        QStringLiteral(
            "Excluir o canal “Reserva”?\n\nCanal com mensagem na fila não é excluído — o servidor recusa e explica."));
    QVERIFY(c.esperarOcioso());
    // The server's refusal comes out through the failure signal of the API, with the action in
    // front of the server's own sentence.
    QCOMPARE(falhas.size(), 1);
    QVERIFY(falhas.first().at(0).toString().startsWith(
        QStringLiteral("excluir o canal: O canal “Reserva” tem 1 mensagem")));
    // Still the single load made at the start: a refused deletion does not fetch the page again.
    QCOMPARE(c.sessao.contar(QStringLiteral("/app/whatsapp.php")), 1);

    // O contato curinga é perguntado como "*" e sai da lista.
    c.tabela(QStringLiteral("tabelaContatos"))->setCurrentCell(0, 0);
    c.modais.responderCaixa(QMessageBox::Yes);
    c.perigo(QStringLiteral("paginaWhatsapp"))->click();
    // Third box in the order of the clicks. The question uses the plain number, without the
    // "(curinga)" suffix that the table shows.
    QCOMPARE(c.modais.caixas.value(2).texto, QStringLiteral("Excluir o contato “*”?"));
    QVERIFY(c.esperarOcioso());
    QCOMPARE(c.sessao.pedidos(QStringLiteral("/app/whatsapp_contato_excluir.php")).value(0).json(),
             (QJsonObject{{QStringLiteral("codigo"), 1}}));
    // One notice in total, so the refused channel deletion produced none.
    QCOMPARE(c.textosDosAvisos(), QStringList{QStringLiteral("Contato excluído.")});
    // The wildcard was in row 0, so after the reload the next contact has moved up to the top.
    QCOMPARE(textosDaColuna(c.tabela(QStringLiteral("tabelaContatos")), 0).value(0), QStringLiteral("5528999991111"));
}

void TesteWhatsappComunicacao::pareamento_data()
{
    QTest::addColumn<int>("linha"); // -1: nenhum canal escolhido
    QTest::addColumn<int>("variante");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<bool>("imagem");
    using V = ModeloComunicacao::VariantePareamento;
    const QString reserva = QStringLiteral("Canal: Reserva — http://127.0.0.1:3001\n");
    const QString ler =
        QStringLiteral("No celular: WhatsApp → Aparelhos conectados → Conectar um aparelho, e leia o código. Depois "
                       "clique em Atualizar.");
    const QString semImagem = QStringLiteral("\n\n(não foi possível desenhar a imagem do QR)");
    // The first channel is already connected, so the number is shown and there is no picture to
    // scan.
    QTest::newRow("conectado") << 0 << int(V::Normal)
                               << QStringLiteral(
                                      "Canal: Principal — http://127.0.0.1:3000\nConectado como 5528999990000.")
                               << false;
    QTest::newRow("QR para ler") << 1 << int(V::Normal) << reserva + ler << true;
    // The same picture without the data URL prefix must give the same text and the same image.
    QTest::newRow("base64 puro") << 1 << int(V::Base64Puro) << reserva + ler << true;
    QTest::newRow("erro do gateway") << 1 << int(V::ErroGateway)
                                     << reserva
            + QStringLiteral("O gateway não respondeu em http://127.0.0.1:3001: conexão recusada.")
                                     << false;
    // The reply does bring a QR, so the reading instructions stay. The note about the image is
    // added after them because the data cannot be turned into a picture.
    QTest::newRow("QR indecifrável") << 1 << int(V::Indecifravel) << reserva + ler + semImagem << false;
    QTest::newRow("QR grande demais") << 1 << int(V::Enorme) << reserva + ler + semImagem << false;
    // With no current row the dialog still opens and asks for code 0, and the server's answer is
    // shown as the situation.
    QTest::newRow("sem canal escolhido") << -1 << int(V::Normal) << QStringLiteral("Canal não encontrado.") << false;
}

void TesteWhatsappComunicacao::pareamento()
{
    QFETCH(int, linha);
    QFETCH(int, variante);
    QFETCH(QString, situacao);
    QFETCH(bool, imagem);
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    // Set before the click, because the dialog queries the gateway as soon as it opens.
    c.modelo->variantePareamento = ModeloComunicacao::VariantePareamento(variante);
    QString visto;
    QSize tamanho;
    c.modais.responderDialogo([&](QDialog* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Pareamento do WhatsApp"));
        // Read before any wait, so this is the text shown while the reply is still on its way.
        QCOMPARE(rotuloDe(d, "situacaoPareamento"), QStringLiteral("Consultando o gateway…"));
        QVERIFY(QTest::qWaitFor(
            [&] { return rotuloDe(d, "situacaoPareamento") != QStringLiteral("Consultando o gateway…"); }, 20000));
        visto = rotuloDe(d, "situacaoPareamento");
        const QPixmap figura = d->findChild<QLabel*>(QStringLiteral("imagemPareamento"))->pixmap();
        // A null pixmap reports a size of (0, 0), while the expected value for no image is
        // QSize(), which is (-1, -1). Both have to be brought to the same form.
        tamanho = figura.isNull() ? QSize() : figura.size();
        d->findChild<QPushButton*>(QStringLiteral("botaoFecharPareamento"))->click();
    });
    if (linha >= 0)
        c.tabela(QStringLiteral("tabelaCanais"))->setCurrentCell(linha, 0);
    c.botao(QStringLiteral("botaoParear"))->click();
    QCOMPARE(visto, situacao);
    // The picture is shown at a fixed 300 by 300, whatever the size of the QR received.
    QCOMPARE(tamanho, imagem ? QSize(300, 300) : QSize());
    const auto pedidos = c.sessao.pedidos(QStringLiteral("/app/whatsapp_pareamento.php"));
    QCOMPARE(pedidos.size(), 1);
    // The codes follow the rows: row 0 asks for code 1, row 1 for code 2, and no selection asks
    // for 0.
    QCOMPARE(pedidos.first().consulta.queryItemValue(QStringLiteral("codigo")),
             QString::number(linha < 0 ? 0 : linha + 1));
}

// Follows a pairing from the QR to the connected session inside one open dialog, then checks that
// the page shows the new state after a reload.
void TesteWhatsappComunicacao::pareamentoDepoisDaLeitura()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    c.modais.responderDialogo([&](QDialog* d) {
        auto* figura = d->findChild<QLabel*>(QStringLiteral("imagemPareamento"));
        // The QR must be on screen before it can be read, and it arrives with the first reply.
        QVERIFY(QTest::qWaitFor([&] { return !figura->pixmap().isNull(); }, 20000));
        // Plays the part of the phone: the simulated channel 2 takes the code as read, and the
        // dialog learns of it at the next query.
        QVERIFY(c.modelo->lerQr(2));
        d->findChild<QPushButton*>(QStringLiteral("botaoAtualizarPareamento"))->click();
        QVERIFY(QTest::qWaitFor(
            [&] { return rotuloDe(d, "situacaoPareamento").contains(QStringLiteral("Conectado como")); }, 20000));
        // The old code must disappear once the session is connected, or the user would try to read
        // it again.
        QVERIFY(figura->pixmap().isNull());
        d->accept();
    });
    c.tabela(QStringLiteral("tabelaCanais"))->setCurrentCell(1, 0);
    c.botao(QStringLiteral("botaoParear"))->click();
    // One query when the dialog opened and one for the refresh button; the dialog did not repeat
    // them by itself.
    QCOMPARE(c.sessao.contar(QStringLiteral("/app/whatsapp_pareamento.php")), 2);
    // Loaded again by hand, because the table still holds what it read before the pairing.
    c.tela->carregarWhatsapp();
    QVERIFY(c.esperarOcioso());
    QCOMPARE(textosDaLinha(c.tabela(QStringLiteral("tabelaCanais")), 1).at(3), QStringLiteral("CONECTADO"));
}

void TesteWhatsappComunicacao::respostaDepoisDeFechar()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    RespostaSimulada lenta = RespostaSimulada::ok(c.modelo->pareamento(2));
    // The delay keeps the reply on its way while the dialog is opened and closed.
    lenta.atrasoMs = 100;
    c.sessao.servidor().roteirizar(QStringLiteral("/app/whatsapp_pareamento.php"), lenta);
    // QPointer turns null when the dialog is destroyed, which a plain pointer could not show.
    QPointer<QDialog> dialogo;
    c.modais.responderDialogo([&](QDialog* d) {
        dialogo = d;
        // Closed at once, before the reply can arrive. From here on the reply has no dialog to
        // write to.
        d->accept();
    });
    c.tabela(QStringLiteral("tabelaCanais"))->setCurrentCell(1, 0);
    c.botao(QStringLiteral("botaoParear"))->click();
    // Waits until the pending request is over, so that the late reply falls inside the test and
    // not after it.
    QVERIFY(c.esperarOcioso());
    // Retried because the dialog may be deleted from the event loop, some time after it closes.
    // This also proves that closed dialogs do not pile up in memory.
    QTRY_VERIFY(dialogo.isNull());
    QVERIFY(c.textosDosAvisos().isEmpty());
}

// Widgets and pixmaps need a full application object, which this macro creates before the tests
// run.
QTEST_MAIN(TesteWhatsappComunicacao)
#include "TesteWhatsappComunicacao.moc"
