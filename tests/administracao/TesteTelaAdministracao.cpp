// Tela de administração: abas por direito, tema, "Sistema e IA" com o estado
// do histórico e as atualizações do servidor, contra o servidor simulado.
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>

#include "ApoioAdministracao.h"
#include "ConfiguracoesTemporarias.h"
#include "LeituraTabela.h"
#include "RespostasModais.h"
#include "widgets/ConsultaPeriodica.h"

using namespace kr;

namespace {

// Title of the system tab, shared by the expected tab lists so that the rows agree on its exact
// spelling. Tests that navigate pass the shorter "Sistema" to mostrarAba instead.
const QString sistema = QStringLiteral("Sistema e IA");

// Base reply for the settings tab, from which the data rows derive variants. Some values are
// chosen to show conversions: the spaces around " sis " are trimmed on saving while those of "
// calma " are kept, the booleans go back as 1 or 0, and a backup retention of 0 is shown as "nunca
// apagar". Changing a value here also means changing the expected body in corpoDaGravacao_data.
QJsonObject configuracoesCompletas()
{
    return {
        {QStringLiteral("quimel_url"), QStringLiteral("https://q.example.com")},
        {QStringLiteral("quimel_usuario"), QStringLiteral(" sis ")},
        {QStringLiteral("quimel_disponivel"), true},
        {QStringLiteral("quimel_senha_configurada"), true},
        {QStringLiteral("modelo"), QStringLiteral("m1")},
        {QStringLiteral("personalidade"), QStringLiteral("  calma ")},
        {QStringLiteral("resposta_numero_desconhecido"), QStringLiteral("quem?")},
        {QStringLiteral("timeout_sessao_min"), 30},
        {QStringLiteral("timeout_ia_seg"), 60},
        {QStringLiteral("vigia_ativo"), true},
        {QStringLiteral("vigia_intervalo_min"), 15},
        {QStringLiteral("vigia_ia_pode_agir"), false},
        {QStringLiteral("vigia_ia_pode_reiniciar"), true},
        {QStringLiteral("usuario_gerencia_dispositivo_mapa"), true},
        {QStringLiteral("usuario_gerencia_dispositivo_mapa_disponivel"), true},
        {QStringLiteral("retencao_bruto_dias"), 7},
        {QStringLiteral("retencao_hora_dias"), 90},
        {QStringLiteral("retencao_dia_dias"), 1095},
        {QStringLiteral("retencao_execucao_dias"), 7},
        {QStringLiteral("retencao_backup_dias"), 0},
        {QStringLiteral("expurgo_ativo"), false},
    };
}

// Takes the object by value, so the caller's copy keeps its keys and one base can serve several
// rows. Removing a key that is not there does nothing, so a misspelled key would go unnoticed
// here.
QJsonObject semChaves(QJsonObject o, std::initializer_list<const char*> chaves)
{
    for (const char* c : chaves)
        o.remove(QLatin1String(c));
    return o;
}

// Works on a copy like semChaves. Inserting under an existing key replaces the value, and because
// the result is returned, calls can be nested to change several keys in one expression.
QJsonObject com(QJsonObject o, const char* chave, const QJsonValue& valor)
{
    o.insert(QLatin1String(chave), valor);
    return o;
}

// Searches the labels at any depth, hidden ones included, so a match proves the text was set but
// not that it is on screen. The comparison is case sensitive and sees the raw text, which is why a
// test can look for markup such as "<b>".
bool temRotulo(const QWidget& tela, const QString& trecho)
{
    const auto rotulos = tela.findChildren<QLabel*>();
    return std::any_of(rotulos.cbegin(), rotulos.cend(), [&](QLabel* l) { return l->text().contains(trecho); });
}

// Wraps the state in the envelope that the updates endpoint replies with. An empty argument gives
// an envelope holding an empty object, which is different from a reply without the key.
QJsonObject atualizacoes(const QJsonObject& a)
{
    return {{QStringLiteral("atualizacoes"), a}};
}

} // namespace

// Tests of the administration screen, each with its own AmbienteAdministracao so that scripted
// replies and request counts do not leak between them. The usual order is to script the server,
// trigger the screen, wait for the request to arrive and then poll the widgets with QTRY macros,
// since a request having arrived does not mean its reply has been applied. Qt Test pairs each slot
// ending in _data with the slot of the same name and runs that one once per row, so the two names
// must change together.
class TesteTelaAdministracao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once, before the first test, so the settings and the locale are in place
    // before a screen is built.
    void initTestCase()
    {
        usarConfiguracoesTemporarias(QStringLiteral("teste_administracao_tela"));
        // Makes default number formatting independent of the machine. The history test expects a
        // decimal comma, as in "2,0", and would depend on the system's region without this line.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    void abasPorDireito_data();
    void abasPorDireito();
    void abasEmprestadasEMinhaSenha();
    void vermelhoDePerigoPeloTema_data();
    void vermelhoDePerigoPeloTema();

    void direitosDasConfiguracoes_data();
    void direitosDasConfiguracoes();
    void corpoDaGravacao_data();
    void corpoDaGravacao();
    void gravacaoRecusadaETrava();
    void avisoDosModelosEmTextoSimples();
    void revelarDigitarOcultar();
    void estadoDoHistorico();

    void mostrarAtualizacoes();
    void consultaComOsMesmosBytes();
    void confirmacoesDasAcoes();
    void ocupadoEEditadoAtravessamAsConsultas();
    void consultaSoNaAbaAtual();
};

// The tab titles are compared in order, from left to right. The request paths are a set: the test
// sorts them, so their order in a row is free.
void TesteTelaAdministracao::abasPorDireito_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QStringList>("abas");
    QTest::addColumn<QStringList>("pedidos");

    QTest::newRow("administrador vê tudo")
        << "admin"
        << QStringList{sistema}
            + L({"Backup", "Atualizações", "Usuários", "Matriz de permissões", "Vigia da IA", "Minha senha"})
        << L({"/app/usuarios.php", "/app/permissoes.php", "/app/configuracoes.php", "/app/backup.php",
              "/app/atualizacoes.php", "/app/minha_conta_ia.php", "/app/vigia.php"});
    QTest::newRow("operador vê o vigia e a própria senha")
        << "operador" << L({"Vigia da IA", "Minha senha"}) << L({"/app/minha_conta_ia.php", "/app/vigia.php"});
    // Having "editar" without "ver" must open neither the settings tab nor its request; only the
    // password tab, which all the rows expect, remains.
    QTest::newRow("editar sem ver não monta nada do sistema")
        << "soeditar" << L({"Minha senha"}) << L({"/app/minha_conta_ia.php"});
    QTest::newRow("ver as configurações sem editar") << "leitor" << QStringList{sistema} + L({"Minha senha"})
                                                     << L({"/app/configuracoes.php", "/app/minha_conta_ia.php"});
    QTest::newRow("só usuários") << "rh" << L({"Usuários", "Matriz de permissões", "Minha senha"})
                                 << L({"/app/usuarios.php", "/app/permissoes.php", "/app/minha_conta_ia.php"});
}

// Checks two effects of the same rights: which tabs are built, and which endpoints a refresh
// calls. The second matters because a tab could be hidden while its data is still requested.
void TesteTelaAdministracao::abasPorDireito()
{
    QFETCH(QString, usuario);
    QFETCH(QStringList, abas);
    QFETCH(QStringList, pedidos);
    AmbienteAdministracao a;
    // The extra accounts must exist before montar, which receives the name of the user to enter
    // with. Each one holds a single right, so a wrong tab points straight to the rule that let it
    // in.
    a.sessao.adicionarConta(10, QStringLiteral("soeditar"), QStringLiteral("OPERADOR"),
                            {{"configuracoes", {QStringLiteral("editar")}}});
    a.sessao.adicionarConta(11, QStringLiteral("leitor"), QStringLiteral("SOMENTE_LEITURA"),
                            {{"configuracoes", {QStringLiteral("ver")}}});
    a.sessao.adicionarConta(12, QStringLiteral("rh"), QStringLiteral("OPERADOR"),
                            {{"usuarios", {QStringLiteral("ver")}}});
    QVERIFY(a.montar(usuario));
    QCOMPARE(a.titulos(), abas);

    a.tela->atualizar();
    // Every row expects this path, so it serves as the common signal that the refresh has reached
    // the server. The full list is compared right after it, with no further wait.
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/minha_conta_ia.php")));
    QStringList feitos;
    // Keeps one entry per path, since repeated calls say nothing about rights. The maintenance and
    // model list requests are left out of the comparison, so the rows do not mention them even
    // where the settings tab is open.
    for (const auto& r : a.sessao.servidor().requisicoes())
        if (!feitos.contains(r.caminho) && r.caminho != QLatin1String("/app/manutencao.php")
            && r.caminho != QLatin1String("/app/modelos_motor.php"))
            feitos << r.caminho;
    // Both lists are sorted because the order of arrival is not part of the expectation.
    feitos.sort();
    pedidos.sort();
    QCOMPARE(feitos, pedidos);
}

// Builds the screen directly, without montar, to control which tabs are added and when.
void TesteTelaAdministracao::abasEmprestadasEMinhaSenha()
{
    AmbienteAdministracao a;
    QVERIFY(a.sessao.entrar());
    TelaAdministracao tela(&a.sessao.api());
    // A null widget must add no tab. The count below proves it: six tabs of the screen itself,
    // plus "E-mails" and one "Minha senha", make 8.
    tela.adicionarAba(nullptr, QStringLiteral("WhatsApp"));
    auto* emails = new QWidget;
    tela.adicionarAba(emails, QStringLiteral("E-mails"));
    tela.adicionarAbaMinhaSenha();
    // The second call is deliberate: adding the password tab twice must leave a single one.
    tela.adicionarAbaMinhaSenha();
    QCOMPARE(tela.abas()->count(), 8);
    QCOMPARE(tela.abas()->tabText(5), QStringLiteral("Vigia da IA"));
    QCOMPARE(tela.abas()->tabText(6), QStringLiteral("E-mails"));
    QCOMPARE(tela.abas()->tabText(7), QStringLiteral("Minha senha"));

    // Part of the title is enough to select a tab, so "Usu" reaches "Usuários". Text that matches
    // no title leaves the current tab alone.
    tela.mostrarAba(QStringLiteral("Usu"));
    QCOMPARE(tela.abas()->tabText(tela.abas()->currentIndex()), QStringLiteral("Usuários"));
    tela.mostrarAba(QStringLiteral("sistema")); // maiúsculas contam: nada muda
    QCOMPARE(tela.abas()->tabText(tela.abas()->currentIndex()), QStringLiteral("Usuários"));
    tela.mostrarAba(QStringLiteral("Sistema"));
    QCOMPARE(tela.abas()->currentIndex(), 0);
    tela.mostrarMinhaSenha();
    QCOMPARE(tela.abas()->currentWidget(), tela.abaMinhaSenha());
}

// The light theme has a darker red than the three dark ones, which share the same value.
void TesteTelaAdministracao::vermelhoDePerigoPeloTema_data()
{
    QTest::addColumn<QString>("tema");
    QTest::addColumn<QString>("vermelho");
    QTest::newRow("claro") << "claro"
                           << "#b91c1c";
    QTest::newRow("escuro") << "escuro"
                            << "#ef4444";
    QTest::newRow("escuro OLED") << "escuro-oled"
                                 << "#ef4444";
    QTest::newRow("noturno azul") << "noturno-azul"
                                  << "#ef4444";
}

// Applies a theme and reads the resulting style sheet as text. The comparisons include spaces and
// punctuation, so even reformatting the sheet without changing a colour makes this test fail.
void TesteTelaAdministracao::vermelhoDePerigoPeloTema()
{
    QFETCH(QString, tema);
    QFETCH(QString, vermelho);
    AmbienteAdministracao a;
    QVERIFY(a.sessao.entrar());
    TelaAdministracao tela(&a.sessao.api());
    Tema t = Tema::porNome(tema);
    // The marker colour appears nowhere else in the test, so finding it in the sheet would mean
    // that the theme's danger colour was used in place of the fixed red.
    t.perigo = QColor(QStringLiteral("#123456")); // a cor de perigo do tema não decide
    tela.aplicarTema(t);
    const QString folha = tela.styleSheet();
    QVERIFY(folha.contains(QStringLiteral("QPushButton#perigo { background: %1;").arg(vermelho)));
    QVERIFY(!folha.contains(QLatin1String("#123456")));
    QVERIFY(
        folha.contains(QStringLiteral("QWidget { background: %1; color: %2; }").arg(t.fundo.name(), t.texto.name())));
    // The disabled colour is the theme's soft text colour split into its red, green and blue
    // parts, because the sheet adds an opacity of 0.45 to it.
    QVERIFY(folha.contains(QStringLiteral("QPushButton:disabled { color: rgba(%1,%2,%3,0.45); }")
                               .arg(t.textoSuave.red())
                               .arg(t.textoSuave.green())
                               .arg(t.textoSuave.blue())));
}

// The three flags are separate levels: "editores" covers the save button and the general fields,
// "conta" the URL and password of the AI account, and "mostrar" the button that reveals the stored
// password. In these rows each level needs the one before it.
void TesteTelaAdministracao::direitosDasConfiguracoes_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QJsonObject>("resposta");
    QTest::addColumn<bool>("editores");
    QTest::addColumn<bool>("conta");
    QTest::addColumn<bool>("mostrar");

    const QJsonObject c = configuracoesCompletas();
    // Without the pode_editar key the screen must stay locked even for the administrator: the
    // reply decides, not the profile.
    QTest::newRow("sem pode_editar tudo travado")
        << "admin" << QJsonObject{{QStringLiteral("configuracoes"), c}} << false << false << false;
    QTest::newRow("pode_editar sem a conta da IA")
        << "admin"
        << QJsonObject{{QStringLiteral("configuracoes"), com(c, "quimel_disponivel", false)},
                       {QStringLiteral("pode_editar"), true}}
        << true << false << false;
    QTest::newRow("administrador revela a senha guardada")
        << "admin" << QJsonObject{{QStringLiteral("configuracoes"), c}, {QStringLiteral("pode_editar"), true}} << true
        << true << true;
    QTest::newRow("outro perfil não revela")
        << "gerente" << QJsonObject{{QStringLiteral("configuracoes"), c}, {QStringLiteral("pode_editar"), true}} << true
        << true << false;
    // The text "true" is not a JSON boolean and must count as false, so a reply of the wrong type
    // locks the fields instead of opening them.
    QTest::newRow("pode_editar em texto não vale")
        << "admin"
        << QJsonObject{{QStringLiteral("configuracoes"), c}, {QStringLiteral("pode_editar"), QStringLiteral("true")}}
        << false << false << false;
}

void TesteTelaAdministracao::direitosDasConfiguracoes()
{
    QFETCH(QString, usuario);
    QFETCH(QJsonObject, resposta);
    QFETCH(bool, editores);
    QFETCH(bool, conta);
    QFETCH(bool, mostrar);
    AmbienteAdministracao a;
    // This account has full rights over the settings but is not the administrator, which isolates
    // the rule that the reveal button depends on the profile.
    a.sessao.adicionarConta(20, QStringLiteral("gerente"), QStringLiteral("OPERADOR"),
                            {{"configuracoes", SessaoSimulada::tudo()}});
    QVERIFY(a.montar(usuario));
    a.roteirizar("/app/configuracoes.php", resposta);
    a.tela->atualizar();
    auto* salvar = a.achar<QPushButton>("botaoSalvarConfiguracoes");
    auto* url = a.achar<QLineEdit>("campoUrlIa");
    // The URL comes from the scripted reply, so once it shows up the reply has been applied and
    // the checks below can compare without waiting.
    QTRY_COMPARE(url->text(), QStringLiteral("https://q.example.com"));
    QCOMPARE(salvar->isEnabled(), editores);
    QCOMPARE(a.achar<QPlainTextEdit>("campoPersonalidade")->isEnabled(), editores);
    QCOMPARE(a.achar<QSpinBox>("spinRetencaoBackup")->isEnabled(), editores);
    QCOMPARE(url->isEnabled(), conta);
    QCOMPARE(a.achar<QLineEdit>("campoSenhaIa")->isEnabled(), conta);
    QCOMPARE(a.achar<QPushButton>("botaoMostrarSenhaIa")->isVisible(), mostrar);
    QCOMPARE(a.achar<QLineEdit>("campoSenhaIa")->placeholderText(),
             QStringLiteral("configurada — deixe em branco para manter"));
    // A retention of 0 days is displayed as words, not as a number, hence the comparison with
    // text() and not with value().
    QCOMPARE(a.achar<QSpinBox>("spinRetencaoBackup")->text(), QStringLiteral("nunca apagar"));
}

// Each row gives the loaded settings, the interval text the combo must show and the exact body
// that saving must send. The body is compared as a whole, so an extra key fails just as a missing
// one does.
void TesteTelaAdministracao::corpoDaGravacao_data()
{
    QTest::addColumn<QJsonObject>("carregado");
    QTest::addColumn<QString>("intervaloMostrado");
    QTest::addColumn<QJsonObject>("corpo");

    // Body expected when everything was loaded and nothing edited. The user name loses its outer
    // spaces, the switches become 1 or 0, and the password goes out empty because the field was
    // left blank, which the field's hint describes as keeping the current one. The keys that only
    // report availability are not sent back.
    const QJsonObject completo{
        {QStringLiteral("modelo"), QStringLiteral("m1")},
        {QStringLiteral("personalidade"), QStringLiteral("  calma ")},
        {QStringLiteral("resposta_numero_desconhecido"), QStringLiteral("quem?")},
        {QStringLiteral("timeout_sessao_min"), 30},
        {QStringLiteral("timeout_ia_seg"), 60},
        {QStringLiteral("retencao_bruto_dias"), 7},
        {QStringLiteral("retencao_hora_dias"), 90},
        {QStringLiteral("retencao_dia_dias"), 1095},
        {QStringLiteral("retencao_execucao_dias"), 7},
        {QStringLiteral("retencao_backup_dias"), 0},
        {QStringLiteral("expurgo_ativo"), 0},
        {QStringLiteral("vigia_ativo"), 1},
        {QStringLiteral("vigia_intervalo_min"), 15},
        {QStringLiteral("vigia_ia_pode_agir"), 0},
        {QStringLiteral("vigia_ia_pode_reiniciar"), 1},
        {QStringLiteral("usuario_gerencia_dispositivo_mapa"), 1},
        {QStringLiteral("quimel_url"), QStringLiteral("https://q.example.com")},
        {QStringLiteral("quimel_usuario"), QStringLiteral("sis")},
        {QStringLiteral("quimel_senha"), QString()},
    };
    const QJsonObject c = configuracoesCompletas();
    QTest::newRow("tudo carregado, interruptores em 1 e 0") << c << "a cada 15 minutos" << completo;
    // Each unavailable feature takes its own keys out of the body: three for the AI account and
    // one for the device right. The rest is sent as usual.
    QTest::newRow("sem a conta da IA e sem o direito extra")
        << com(com(c, "quimel_disponivel", false), "usuario_gerencia_dispositivo_mapa_disponivel", false)
        << "a cada 15 minutos"
        << semChaves(completo, {"quimel_url", "quimel_usuario", "quimel_senha", "usuario_gerencia_dispositivo_mapa"});
    // A key the server did not send must not be written back. Otherwise saving would store the
    // default shown on the screen as if someone had chosen it.
    QTest::newRow("chave ausente na leitura não volta com padrão")
        << semChaves(c, {"timeout_sessao_min", "vigia_ativo"}) << "a cada 15 minutos"
        << semChaves(completo, {"timeout_sessao_min", "vigia_ativo"});
    // An interval of 45 is not among the offered choices, so the combo gains an entry marked
    // "(atual)" and saving returns 45 instead of moving to a listed value.
    QTest::newRow("intervalo fora da lista volta igual")
        << com(c, "vigia_intervalo_min", 45) << "a cada 45 minutos (atual)" << com(completo, "vigia_intervalo_min", 45);
    // A key that is present with the wrong type differs from an absent one: it is sent, with the
    // default value. So "sim" becomes 1, "x" becomes 90 days, and the text "15" becomes 5 and not
    // 15.
    QTest::newRow("tipos errados usam o padrão")
        << com(com(com(c, "vigia_ativo", QStringLiteral("sim")), "retencao_hora_dias", QStringLiteral("x")),
               "vigia_intervalo_min", QStringLiteral("15"))
        << "a cada 5 minutos"
        << com(com(com(completo, "vigia_ativo", 1), "retencao_hora_dias", 90), "vigia_intervalo_min", 5);
}

// Loads the settings and saves without touching a field, so any difference between what was read
// and what is sent comes from the screen itself.
void TesteTelaAdministracao::corpoDaGravacao()
{
    QFETCH(QJsonObject, carregado);
    QFETCH(QString, intervaloMostrado);
    QFETCH(QJsonObject, corpo);
    AmbienteAdministracao a;
    QVERIFY(a.montar());
    a.roteirizar("/app/configuracoes.php",
                 {{QStringLiteral("configuracoes"), carregado}, {QStringLiteral("pode_editar"), true}});
    a.tela->atualizar();
    auto* modelo = a.achar<QComboBox>("comboModelo");
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/modelos_motor.php")));
    // This model comes from the server's list and not from the scripted settings, so its presence
    // shows that the combo has been filled. Checking the order or the selection earlier could see
    // a half-loaded combo.
    QTRY_VERIFY(modelo->findText(QStringLiteral("quimel-grande-2")) >= 0);
    QCOMPARE(modelo->itemText(0), QStringLiteral("m1")); // o atual fora da lista vem primeiro
    QCOMPARE(modelo->currentText(), QStringLiteral("m1"));
    QCOMPARE(a.achar<QComboBox>("comboIntervaloVigia")->currentText(), intervaloMostrado);

    a.achar<QPushButton>("botaoSalvarConfiguracoes")->click();
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/configuracoes_salvar.php")));
    QCOMPARE(a.ultimoCorpo("/app/configuracoes_salvar.php"), corpo);
    auto* resultado = a.achar<QLabel>("rotuloResultadoConfiguracoes");
    QTRY_VERIFY(resultado->isVisible());
    QCOMPARE(resultado->text(), QStringLiteral("Configurações salvas."));
    // The result is reported twice: in the label, with the theme's success colour, and as a
    // notice.
    QVERIFY(resultado->styleSheet().contains(a.tela->tema().sucesso.name()));
    QVERIFY(a.textosDosAvisos().contains(QStringLiteral("Configurações salvas.")));
}

// The warning comes from the server and carries markup on purpose. A QLabel guesses the format by
// default and would render these tags, so the label must be set to plain text.
void TesteTelaAdministracao::avisoDosModelosEmTextoSimples()
{
    AmbienteAdministracao a;
    QVERIFY(a.montar());
    const QString aviso = QStringLiteral("<img src=x><b>conta sem modelos</b>");
    a.roteirizar("/app/modelos_motor.php",
                 {{QStringLiteral("modelos"), QJsonArray{}}, {QStringLiteral("aviso"), aviso}});
    a.tela->atualizar();
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/modelos_motor.php")));
    QLabel* rotulo = nullptr;
    // Finds the label by its content. The search runs again on each attempt and stores the pointer
    // it found, which the check below then uses.
    QTRY_VERIFY((rotulo = [&]() -> QLabel* {
        for (QLabel* l : a.tela->findChildren<QLabel*>())
            if (l->text() == aviso)
                return l;
        return nullptr;
    }()));
    QCOMPARE(rotulo->textFormat(), Qt::PlainText);
}

void TesteTelaAdministracao::gravacaoRecusadaETrava()
{
    AmbienteAdministracao a;
    QVERIFY(a.montar());
    a.tela->atualizar();
    auto* personalidade = a.achar<QPlainTextEdit>("campoPersonalidade");
    // Waits for the loaded text before editing. If the edit came first, the late reply could
    // replace it and the test would fail for the wrong reason.
    QTRY_VERIFY(!personalidade->toPlainText().isEmpty());
    personalidade->setPlainText(QStringLiteral("editada"));
    a.sessao.servidor().roteirizar(
        QStringLiteral("/app/configuracoes_salvar.php"),
        RespostaSimulada::json(
            422,
            {{QStringLiteral("ok"), false},
             {QStringLiteral("erros"), QJsonArray{QStringLiteral("Prazo curto."), QStringLiteral("URL ruim.")}}}));
    auto* salvar = a.achar<QPushButton>("botaoSalvarConfiguracoes");
    auto* resultado = a.achar<QLabel>("rotuloResultadoConfiguracoes");
    salvar->click();
    // Checked right after the click, with no wait: the button must lock at once so that a second
    // click cannot send the same save twice.
    QVERIFY(!salvar->isEnabled());
    // The two messages in the "erros" list are joined with a space into a single line.
    QTRY_COMPARE(resultado->text(), QStringLiteral("Prazo curto. URL ruim."));
    QVERIFY(salvar->isEnabled());
    QVERIFY(resultado->styleSheet().contains(a.tela->tema().erro.name()));
    // A refused save must leave the edited text in the field, so the user can correct it and try
    // again.
    QCOMPARE(personalidade->toPlainText(), QStringLiteral("editada"));

    // Sem resposta: a trava solta o botão sozinha.
    a.sessao.servidor().roteirizar(QStringLiteral("/app/configuracoes_salvar.php"), RespostaSimulada::semResposta());
    salvar->click();
    QVERIFY(!salvar->isEnabled());
    // The new attempt hides the previous result, so the old errors are not taken for the answer to
    // this save.
    QVERIFY(!resultado->isVisible());
    // No reply will ever come here, so only the screen's own time limit can release the button,
    // and it has to do so within the default wait of QTRY_VERIFY.
    QTRY_VERIFY(salvar->isEnabled());
}

// Covers the two ways out of the revealed state: hiding an untouched password restores what was in
// the field before, while hiding an edited one keeps the edit.
void TesteTelaAdministracao::revelarDigitarOcultar()
{
    AmbienteAdministracao a;
    QVERIFY(a.montar());
    a.sessao.servidor().definirCredencial(QStringLiteral("quimel.senha"), 0, QStringLiteral("s3gredo"));
    a.tela->atualizar();
    auto* mostrar = a.achar<QPushButton>("botaoMostrarSenhaIa");
    auto* senha = a.achar<QLineEdit>("campoSenhaIa");
    QTRY_VERIFY(mostrar->isVisible());

    // Puts text in the field first, to check that revealing sets it aside. It must come back when
    // the password is hidden, or the stored secret would stay in the field and be sent on the next
    // save.
    senha->setText(QStringLiteral("antes"));
    mostrar->click();
    QTRY_COMPARE(senha->text(), QStringLiteral("s3gredo"));
    QCOMPARE(senha->echoMode(), QLineEdit::Normal);
    QCOMPARE(mostrar->text(), QStringLiteral("Ocultar"));
    mostrar->click();
    QCOMPARE(senha->text(), QStringLiteral("antes"));
    QCOMPARE(senha->echoMode(), QLineEdit::Password);
    QCOMPARE(mostrar->text(), QStringLiteral("Mostrar"));

    mostrar->click();
    QTRY_COMPARE(senha->text(), QStringLiteral("s3gredo"));
    // Changes the field while the password is revealed. setText emits textChanged but not
    // textEdited, so the screen has to notice the change without relying on keystrokes.
    senha->setText(QStringLiteral("digitada"));
    mostrar->click();
    QCOMPARE(senha->text(), QStringLiteral("digitada"));
    QCOMPARE(senha->echoMode(), QLineEdit::Password);
    // The revealed password must not leak into the notices, which are kept as text.
    for (const QString& aviso : a.textosDosAvisos())
        QVERIFY(!aviso.contains(QLatin1String("s3gredo")));
}

void TesteTelaAdministracao::estadoDoHistorico()
{
    AmbienteAdministracao a;
    QVERIFY(a.montar());
    // Fixes the current time so that the delay does not depend on the day of the run. The hourly
    // progress in the reply stops at 09:00 of the same day while this clock says 12:00, and the
    // screen must report the aggregation as late.
    a.tela->definirRelogio([] { return QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC); });
    // The second table leaves out the size and the oldest date, to check that they appear as "0,0"
    // and "—". The sizes of the rows add up to 2.0 while total_mb is 2.3, so the total line must
    // come from the reply and not from a sum.
    const QJsonObject resposta{
        {QStringLiteral("total_linhas"), 1500},
        {QStringLiteral("total_mb"), 2.3},
        {QStringLiteral("tabelas"),
         QJsonArray{QJsonObject{{QStringLiteral("tabela"), QStringLiteral("HISTORICO_METRICA")},
                                {QStringLiteral("rotulo"), QStringLiteral("Medições <b>")},
                                {QStringLiteral("linhas"), 1200},
                                {QStringLiteral("mb"), 2.0},
                                {QStringLiteral("mais_antigo"), QStringLiteral("2026-02-25 00:00:00")}},
                    QJsonObject{{QStringLiteral("tabela"), QStringLiteral("METRICA_DIA")},
                                {QStringLiteral("rotulo"), QStringLiteral("Por dia")},
                                {QStringLiteral("linhas"), 300}}}},
        {QStringLiteral("progresso"),
         QJsonObject{{QStringLiteral("METRICA_HORA"), QStringLiteral("2026-03-04 09:00:00")}}},
    };
    a.roteirizar("/app/manutencao.php", resposta);
    a.tela->atualizar();
    auto* tabela = a.achar<QTableWidget>("tabelaEstadoHistorico");
    // Three rows: the two tables of the reply plus the total.
    QTRY_COMPARE(tabela->rowCount(), 3);
    QCOMPARE(textosDaTabela(tabela),
             LL({{"Medições <b>", "1200", "2,0", "2026-02-25 00:00:00"},
                 {"Por dia", "300", "0,0", "—"},
                 {"Total", "1500", "2,3", ""}}));
    QVERIFY(tabela->item(2, 0)->font().bold());
    QVERIFY(!tabela->isHidden());
    QVERIFY(temRotulo(*a.tela, QStringLiteral("<b>A agregação está atrasada</b>")));

    // Migração ausente: só o aviso, o resto fica como estava.
    a.roteirizar("/app/manutencao.php",
                 {{QStringLiteral("migrado"), false}, {QStringLiteral("tabelas"), QJsonArray{}}});
    a.tela->atualizar();
    // The count includes the request of the first refresh, so 2 means that the second refresh has
    // reached the server.
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/manutencao.php"), 2));
    QTRY_VERIFY(temRotulo(*a.tela, QStringLiteral("⚠ A migração 23_retencao_historico.sql")));
    // The reply had an empty table list, yet the three rows stay: without the migration the list
    // is not taken as the new state.
    QCOMPARE(tabela->rowCount(), 3);
}

void TesteTelaAdministracao::mostrarAtualizacoes()
{
    AmbienteAdministracao a;
    QVERIFY(a.montar());
    // One reply gathers the awkward cases: a null version, a list of changes with only a blank, a
    // window end that is not a time, an empty stage and history entries with missing fields. The
    // checks below show the replacement for each, such as 05:00 for the unreadable end and "—" for
    // the blank change.
    a.roteirizar("/app/atualizacoes.php",
                 atualizacoes({{QStringLiteral("versao_instalada"), QStringLiteral("2.3.0")},
                               {QStringLiteral("versao_disponivel"), QJsonValue()},
                               {QStringLiteral("mudancas"), QJsonArray{QStringLiteral(" ")}},
                               {QStringLiteral("daemon_ativo"), false},
                               {QStringLiteral("janela_inicio"), QStringLiteral("23:00:00")},
                               {QStringLiteral("janela_fim"), QStringLiteral("x")},
                               {QStringLiteral("em_andamento"),
                                QJsonObject{{QStringLiteral("codigo"), 7},
                                            {QStringLiteral("status"), QStringLiteral("AGENDADA")},
                                            {QStringLiteral("versao_para"), QStringLiteral("2.4.0")},
                                            {QStringLiteral("etapa"), QString()},
                                            {QStringLiteral("mensagem"), QStringLiteral("na fila")}}},
                               {QStringLiteral("historico"),
                                QJsonArray{QJsonObject{{QStringLiteral("status"), QStringLiteral("CONCLUIDA")},
                                                       {QStringLiteral("origem"), QStringLiteral("AUTOMATICA")}},
                                           QJsonObject{{QStringLiteral("status"), QStringLiteral("REVERTIDA")}}}}}));
    a.tela->definirIntervalos({300, 600000, 50}); // as releituras aqui vêm só de tique()
    a.tela->mostrarAba(QStringLiteral("Atualizações"));
    auto* consulta = a.tela->findChild<ConsultaPeriodica*>();
    auto* andamento = a.achar<QLabel>("rotuloAndamento");
    QTRY_VERIFY(andamento->isVisible());
    QCOMPARE(andamento->text(), QStringLiteral("Atualização em andamento para a versão 2.4.0: Agendada — na fila"));
    QCOMPARE(a.achar<QLabel>("rotuloVersaoDisponivel")->text(), QStringLiteral("nenhuma mais nova que a instalada"));
    QCOMPARE(a.achar<QLabel>("rotuloMudancas")->text(), QStringLiteral("—"));
    QCOMPARE(a.achar<QLabel>("rotuloUltimaVerificacao")->text(), QStringLiteral("nunca"));
    QVERIFY(a.achar<QLabel>("rotuloServicoAtualizacoes")->isVisible());
    QCOMPARE(a.achar<QTimeEdit>("horaInicioJanela")->time(), QTime(23, 0));
    QCOMPARE(a.achar<QTimeEdit>("horaFimJanela")->time(), QTime(5, 0));
    // The update in progress blocks a new one but, being only scheduled, can still be cancelled.
    QVERIFY(!a.achar<QPushButton>("botaoAplicarAtualizacao")->isEnabled());
    QVERIFY(a.achar<QPushButton>("botaoCancelarAtualizacao")->isEnabled());
    auto* historico = a.achar<QTableWidget>("tabelaHistoricoAtualizacoes");
    // Missing fields differ by column: the first four stay empty and the last two show "—". The
    // colours checked next follow the status, success for the completed update and error for the
    // reverted one.
    QCOMPARE(textosDaTabela(historico),
             LL({{"", "", "", "Automática", "Concluída", "—", "—"},
                 {"", "", "", "", "Revertida (voltou à anterior)", "—", "—"}}));
    QCOMPARE(corDaCelula(historico, 0, 4), a.tela->tema().sucesso);
    QCOMPARE(corDaCelula(historico, 1, 4), a.tela->tema().erro);

    // Um objeto vazio não muda nada; uma falha desliga os quatro botões e ganha o ponto final.
    a.roteirizar("/app/atualizacoes.php", atualizacoes({}));
    // Scripted replies are used up in the order they were added, so the first tick receives the
    // empty object and the second this failure.
    a.sessao.servidor().roteirizar(QStringLiteral("/app/atualizacoes.php"),
                                   RespostaSimulada::erro(500, QStringLiteral("caiu")));
    consulta->tique();
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/atualizacoes.php"), 2));
    // The second tick must wait for the first query to finish, or the two scripted replies would
    // not be seen as separate steps.
    QTRY_VERIFY(!consulta->pendente());
    consulta->tique();
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/atualizacoes.php"), 3));
    auto* erro = a.achar<QLabel>("rotuloErroAtualizacao");
    QTRY_COMPARE(erro->text(), QStringLiteral("Não foi possível consultar as atualizações: caiu."));
    // The last known state stays on screen next to the error: neither the empty object nor the
    // failure clears it.
    QCOMPARE(andamento->text(), QStringLiteral("Atualização em andamento para a versão 2.4.0: Agendada — na fila"));
    QVERIFY(!a.achar<QPushButton>("botaoSalvarAtualizacoes")->isEnabled());
    QVERIFY(!a.achar<QPushButton>("botaoVerificarAtualizacoes")->isEnabled());
}

// A consulta que devolve os mesmos bytes da anterior vale pelo estado já lido:
// conclui o pedido (a consulta segue), e depois de uma falha lê tudo de novo.
void TesteTelaAdministracao::consultaComOsMesmosBytes()
{
    AmbienteAdministracao a;
    QVERIFY(a.montar());
    // The same object is scripted three times so that the replies are identical. Together with the
    // failure the sequence is state, same state, error 500, same state, and the request counts 1
    // to 4 below follow it.
    const QJsonObject estado =
        atualizacoes({{QStringLiteral("versao_instalada"), QStringLiteral("2.3.0")},
                      {QStringLiteral("historico"),
                       QJsonArray{QJsonObject{{QStringLiteral("status"), QStringLiteral("CONCLUIDA")}}}}});
    a.roteirizar("/app/atualizacoes.php", estado);
    a.roteirizar("/app/atualizacoes.php", estado);
    a.sessao.servidor().roteirizar(QStringLiteral("/app/atualizacoes.php"),
                                   RespostaSimulada::erro(500, QStringLiteral("caiu")));
    a.roteirizar("/app/atualizacoes.php", estado);
    a.tela->definirIntervalos({300, 600000, 50}); // as releituras aqui vêm só de tique() e da troca de aba
    a.tela->mostrarAba(QStringLiteral("Atualizações"));
    auto* consulta = a.tela->findChild<ConsultaPeriodica*>();
    auto* historico = a.achar<QTableWidget>("tabelaHistoricoAtualizacoes");
    auto* erro = a.achar<QLabel>("rotuloErroAtualizacao");
    auto* verificar = a.achar<QPushButton>("botaoVerificarAtualizacoes");
    QTRY_COMPARE(textosDaTabela(historico), LL({{"", "", "", "", "Concluída", "—", "—"}}));

    QTRY_VERIFY(!consulta->pendente());
    consulta->tique();
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/atualizacoes.php"), 2));
    // A repeated reply must still end the query. If skipping the reading also skipped this step,
    // the query would remain pending and polling would stop.
    QTRY_VERIFY(!consulta->pendente());
    QVERIFY(consulta->ativa());
    QCOMPARE(textosDaTabela(historico), LL({{"", "", "", "", "Concluída", "—", "—"}}));
    QCOMPARE(a.achar<QLabel>("rotuloVersaoInstalada")->text(), QStringLiteral("2.3.0"));

    consulta->tique();
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/atualizacoes.php"), 3));
    QTRY_VERIFY(erro->isVisible());
    QVERIFY(!verificar->isEnabled());

    // Leaving the tab and coming back triggers a new query by itself, with no call to tique().
    a.tela->mostrarAba(QStringLiteral("Sistema"));
    a.tela->mostrarAba(QStringLiteral("Atualizações"));
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/atualizacoes.php"), 4));
    // The fourth reply equals the last good one, but the failure in between changed the screen. It
    // must be read in full again to hide the error and enable the button.
    QTRY_VERIFY(!erro->isVisible());
    QVERIFY(verificar->isEnabled());
    QTRY_VERIFY(consulta->ativa());
}

void TesteTelaAdministracao::confirmacoesDasAcoes()
{
    AmbienteAdministracao a;
    // Answers the modal dialogs. Each answer has to be set before the click that opens the dialog,
    // because the click does not return until the dialog closes.
    RespostasModais modais;
    QVERIFY(a.montar());
    a.tela->mostrarAba(QStringLiteral("Atualizações"));
    auto* aplicar = a.achar<QPushButton>("botaoAplicarAtualizacao");
    QTRY_VERIFY(aplicar->isEnabled());

    modais.responderEscolha(0); // "Cancelar"
    aplicar->click();
    QCOMPARE(modais.escolhas.last().nomeObjeto, QStringLiteral("confirmacaoAtualizar"));
    QVERIFY(modais.escolhas.last().texto.contains(QStringLiteral("versão 3.9.0?")));
    // The click has already gone through the whole dialog, so the count shows that choosing
    // "Cancelar" sent nothing.
    QCOMPARE(a.sessao.contar(QStringLiteral("/app/atualizacoes_aplicar.php")), 0);

    modais.responderEscolha(1); // "Atualizar agora"
    aplicar->click();
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/atualizacoes_aplicar.php")));
    auto* cancelar = a.achar<QPushButton>("botaoCancelarAtualizacao");
    // The cancel button is enabled once the screen knows of the scheduled update, so the next step
    // must wait for it.
    QTRY_VERIFY(cancelar->isEnabled());
    QTRY_VERIFY(a.textosDosAvisos().contains(QStringLiteral(
        "Atualização agendada. O serviço começa em instantes; acompanhe a situação na aba Atualizações.")));

    modais.responderEscolha(0); // "Não"
    cancelar->click();
    QCOMPARE(modais.escolhas.last().nomeObjeto, QStringLiteral("confirmacaoCancelarAtualizacao"));
    QCOMPARE(a.sessao.contar(QStringLiteral("/app/atualizacoes_cancelar.php")), 0);
    modais.responderEscolha(1);
    cancelar->click();
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/atualizacoes_cancelar.php")));
    // The cancellation must carry the code of the update just scheduled. The parentheses around
    // the object are needed because the macro would take the comma inside the braces as an
    // argument separator.
    QCOMPARE(a.ultimoCorpo("/app/atualizacoes_cancelar.php"), (QJsonObject{{QStringLiteral("codigo"), 1}}));
    QTRY_VERIFY(a.textosDosAvisos().contains(QStringLiteral("Atualização cancelada.")));
    // Ensures that no dialog other than the ones answered above was opened along the way.
    QCOMPARE(modais.inesperadas, 0);
}

// Uses the normal polling, without definirIntervalos, because the replies that keep arriving are
// what could undo a busy button or a typed text.
void TesteTelaAdministracao::ocupadoEEditadoAtravessamAsConsultas()
{
    AmbienteAdministracao a;
    QVERIFY(a.montar());
    a.tela->mostrarAba(QStringLiteral("Atualizações"));
    auto* aplicar = a.achar<QPushButton>("botaoAplicarAtualizacao");
    auto* salvar = a.achar<QPushButton>("botaoSalvarAtualizacoes");
    auto* url = a.achar<QLineEdit>("campoUrlVersoes");
    QTRY_VERIFY(aplicar->isEnabled());

    // Verificação sem resposta: as consultas que chegam não soltam "Atualizar agora".
    a.sessao.servidor().roteirizar(QStringLiteral("/app/atualizacoes_verificar.php"), RespostaSimulada::semResposta());
    a.achar<QPushButton>("botaoVerificarAtualizacoes")->click();
    QCOMPARE(a.achar<QPushButton>("botaoVerificarAtualizacoes")->text(), QStringLiteral("Verificando…"));
    // The count is a running total, so it is read first and the wait asks for two more. That lets
    // polling go on while the check is pending before the button is examined.
    const int antes = a.sessao.contar(QStringLiteral("/app/atualizacoes.php"));
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/atualizacoes.php"), antes + 2));
    QVERIFY(!aplicar->isEnabled());

    // O que foi digitado sobrevive às consultas; "Salvar" fica preso até a resposta.
    QTest::keyClicks(url, QStringLiteral("/x"));
    const QString digitado = url->text();
    a.sessao.servidor().roteirizar(QStringLiteral("/app/atualizacoes_salvar.php"),
                                   RespostaSimulada::erro(422, QStringLiteral("Endereço inválido.")));
    salvar->click();
    QVERIFY(!salvar->isEnabled());
    auto* resultado = a.achar<QLabel>("rotuloResultadoAtualizacoes");
    QTRY_COMPARE(resultado->text(), QStringLiteral("Endereço inválido."));
    const int depois = a.sessao.contar(QStringLiteral("/app/atualizacoes.php"));
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/atualizacoes.php"), depois + 2));
    // Neither the refusal nor the two queries after it may put the server's address back over the
    // typed one.
    QCOMPARE(url->text(), digitado);

    // Gravação lenta: consultas no meio não soltam "Salvar".
    RespostaSimulada atrasada =
        RespostaSimulada::ok({{QStringLiteral("atualizacoes"),
                               QJsonObject{{QStringLiteral("url"), QStringLiteral("https://servidor/v.json")}}}});
    // The delay keeps the save open long enough for two queries to arrive in the middle of it.
    // Shortening it could let the save finish first and leave nothing to check.
    atrasada.atrasoMs = 3000;
    a.sessao.servidor().roteirizar(QStringLiteral("/app/atualizacoes_salvar.php"), atrasada);
    salvar->click();
    const int durante = a.sessao.contar(QStringLiteral("/app/atualizacoes.php"));
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/atualizacoes.php"), durante + 2));
    QCOMPARE(url->text(), digitado);
    QVERIFY(!salvar->isEnabled());
    QCOMPARE(salvar->text(), QStringLiteral("Salvando…"));
    // The reply alone takes 3 seconds, so the limit is wider than the default of QTRY_COMPARE to
    // leave room for slow machines.
    QTRY_COMPARE_WITH_TIMEOUT(a.achar<QLabel>("rotuloResultadoAtualizacoes")->text(),
                              QStringLiteral("Configuração de atualização salva."), 20000);
    QVERIFY(salvar->isEnabled());
    QCOMPARE(salvar->text(), QStringLiteral("Salvar"));
    QVERIFY(!aplicar->isEnabled()); // a verificação segue pendente
}

// Checks that polling follows the current tab: it is idle when the screen opens on another tab,
// starts with "Atualizações" and stops on leaving it.
void TesteTelaAdministracao::consultaSoNaAbaAtual()
{
    AmbienteAdministracao a;
    QVERIFY(a.montar());
    auto* consulta = a.tela->findChild<ConsultaPeriodica*>();
    QVERIFY(consulta);
    QVERIFY(!consulta->ativa());
    a.tela->mostrarAba(QStringLiteral("Atualizações"));
    QVERIFY(consulta->ativa());
    // Three requests with no call to tique() show that the query repeats by itself and is not sent
    // only when the tab opens.
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/atualizacoes.php"), 3));
    a.tela->mostrarAba(QStringLiteral("Usuários"));
    QVERIFY(!consulta->ativa());
    const int parado = a.sessao.contar(QStringLiteral("/app/atualizacoes.php"));
    // Forces a tick after the stop: even then an inactive query must send nothing, so a late timer
    // cannot restart it.
    consulta->tique();
    QCOMPARE(a.sessao.contar(QStringLiteral("/app/atualizacoes.php")), parado);
}

// Creates the QApplication that the widgets need and runs the test slots. The include that follows
// is required because a class with Q_OBJECT is declared in this .cpp, so its generated code has to
// be compiled here.
QTEST_MAIN(TesteTelaAdministracao)
#include "TesteTelaAdministracao.moc"
