// Usuários, matriz de permissões e "Minha senha" contra o servidor simulado.
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "ApoioAdministracao.h"
#include "ConfiguracoesTemporarias.h"
#include "LeituraTabela.h"
#include "RespostasModais.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/FormularioGenerico.h"

using namespace kr;

namespace {

// Drives the administration screen against a simulated server: the user list and its form, the
// permission matrix, and the signed-in user's own password and AI account. Each test builds its
// own AmbienteAdministracao and calls montar before touching a widget. Replies that must differ
// from the server's own are queued with roteirizar before the refresh that consumes them. Results
// arrive asynchronously, so tests wait on a table, a label or a request count before reading the
// rest. Dialog handlers are registered in RespostasModais before the call that opens the dialog,
// and the recorded requests are then checked by path and body.
void escolher(FormularioGenerico* f, const char* chave, const QString& valor)
{
    // A failed QVERIFY marks the test as failed but returns from this helper only, so the caller
    // carries on with its next line.
    auto* combo = qobject_cast<QComboBox*>(f->editorDoCampo(QLatin1String(chave)));
    QVERIFY(combo);
    // The entry is found by its item data, not by the label shown. findData gives -1 when nothing
    // matches, and setCurrentIndex(-1) would silently clear the selection, hence the check in
    // between.
    const int i = combo->findData(valor);
    QVERIFY(i >= 0);
    combo->setCurrentIndex(i);
}

void escrever(FormularioGenerico* f, const char* chave, const QString& texto)
{
    auto* linha = qobject_cast<QLineEdit*>(f->editorDoCampo(QLatin1String(chave)));
    // The editor of a field may be the line edit itself or a container around one, so a failed
    // cast falls back to searching the children.
    if (!linha)
        linha = f->editorDoCampo(QLatin1String(chave))->findChild<QLineEdit*>();
    QVERIFY(linha);
    // setText replaces the whole content and emits textChanged, but not textEdited.
    linha->setText(texto);
}

bool visivel(FormularioGenerico* f, const char* chave)
{
    // A key with no editor counts as not visible. isHidden looks at the editor's own flag, so the
    // answer does not depend on whether the surrounding dialog is already on screen, as isVisible
    // would.
    QWidget* editor = f->editorDoCampo(QLatin1String(chave));
    return editor && !editor->isHidden();
}

} // namespace

// QtTest runs the private slots in the order they are declared. A slot ending in _data fills a
// table, and the slot of the same name then runs once per row.
class TesteAdministracaoContas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // initTestCase runs once before the other slots, so the settings call is in force before the
    // first screen is built.
    void initTestCase() { usarConfiguracoesTemporarias(QStringLiteral("teste_administracao_contas")); }

    void listaEDesativar_data();
    void listaEDesativar();
    void desativarConfirmado();
    void formularioPorAcessoIa_data();
    void formularioPorAcessoIa();
    void contaNovaEntra();
    void matrizReconstruida();
    void trocaDaPropriaSenha();
    void minhaContaIa();
};

void TesteAdministracaoContas::listaEDesativar_data()
{
    QTest::addColumn<bool>("podeExcluir");
    QTest::addColumn<int>("linha");
    QTest::addColumn<bool>("habilitado");
    QTest::addColumn<QString>("dica");
    QTest::newRow("sem o direito") << false << 1 << false << "Seu perfil não pode desativar contas.";
    QTest::newRow("nenhuma linha") << true << -1 << false << "Escolha um usuário na lista.";
    QTest::newRow("a própria conta") << true << 0 << false << "A própria conta não se desativa por aqui.";
    QTest::newRow("já desativada") << true << 2 << false << "Esta conta já está desativada.";
    QTest::newRow("outra conta ativa") << true << 1 << true << "A conta não é apagada: ela deixa de poder entrar.";
}

// Loads a scripted list of three accounts, checks how it is displayed, then selects the line of
// the current row and compares the button with the expectation.
void TesteAdministracaoContas::listaEDesativar()
{
    QFETCH(bool, podeExcluir);
    QFETCH(int, linha);
    QFETCH(bool, habilitado);
    QFETCH(QString, dica);
    AmbienteAdministracao a;
    QVERIFY(a.montar());
    // The same text serves as name and login. The eu flag marks the signed-in account and ativo
    // tells whether the account can still be used.
    const auto conta = [](int codigo, const char* nome, bool eu, bool ativo) {
        return QJsonObject{{QStringLiteral("codigo"), codigo},
                           {QStringLiteral("nome"), QLatin1String(nome)},
                           {QStringLiteral("usuario"), QLatin1String(nome)},
                           {QStringLiteral("permissao"), QStringLiteral("OPERADOR")},
                           {QStringLiteral("eu"), eu},
                           {QStringLiteral("ativo"), ativo}};
    };
    // The reply has to be queued before atualizar, which sends the request that consumes it. Only
    // the excluir right varies between rows.
    a.roteirizar(
        "/app/usuarios.php",
        {{QStringLiteral("usuarios"),
          QJsonArray{conta(1, "Eu", true, true), conta(2, "Bia", false, true), conta(3, "Caio", false, false)}},
         {QStringLiteral("pode"),
          QJsonObject{{QStringLiteral("criar"), true}, {QStringLiteral("excluir"), podeExcluir}}}});
    a.tela->atualizar();
    auto* tabela = a.achar<QTableWidget>("tabelaUsuarios");
    // The reply is asynchronous, so this waits for the three rows; the comparisons below can then
    // read the table directly.
    QTRY_COMPARE(tabela->rowCount(), 3);
    QCOMPARE(textosDaColuna(tabela, 0), (L({"Eu  (você)", "Bia", "Caio"})));
    QCOMPARE(textosDaColuna(tabela, 5), (L({"Sim", "Sim", "Não"})));
    QCOMPARE(corDaCelula(tabela, 2, 5), a.tela->tema().neutro);
    QCOMPARE(codigoDaLinha(tabela, 1), 2);
    // Checked before setCurrentCell, while no user has been chosen.
    QVERIFY(!a.achar<QPushButton>("botaoEditarUsuario")->isEnabled());
    tabela->setCurrentCell(linha, 0);
    // The button is looked up by object name inside the users tab, so a button of the same name on
    // another tab cannot be picked up.
    auto* desativar = a.achar<QWidget>("abaUsuarios")->findChild<QPushButton*>(QStringLiteral("perigo"));
    QCOMPARE(desativar->isEnabled(), habilitado);
    QCOMPARE(desativar->toolTip(), dica);
}

// Goes through the confirmation twice: No must send nothing, Yes must send one code. The effect is
// then checked in the list, in the notices and by a real login attempt.
void TesteAdministracaoContas::desativarConfirmado()
{
    AmbienteAdministracao a;
    RespostasModais modais;
    QVERIFY(a.montar());
    a.tela->atualizar();
    auto* tabela = a.achar<QTableWidget>("tabelaUsuarios");
    QTRY_COMPARE(tabela->rowCount(), 3);
    tabela->setCurrentCell(1, 0); // operador

    // The answer is registered first because desativarUsuario opens the box and returns only after
    // it is answered.
    modais.responderCaixa(QMessageBox::No);
    a.tela->desativarUsuario();
    QCOMPARE(modais.caixas.last().texto,
             QStringLiteral("Desativar o usuário “Operação”?\n\nA conta não é apagada: ela deixa de poder entrar."));
    QCOMPARE(a.sessao.contar(QStringLiteral("/app/usuario_excluir.php")), 0);
    modais.responderCaixa(QMessageBox::Yes);
    a.tela->desativarUsuario();
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/usuario_excluir.php")));
    // The body holds the code and nothing else; any extra key would fail this comparison.
    QCOMPARE(a.ultimoCorpo("/app/usuario_excluir.php"), (QJsonObject{{QStringLiteral("codigo"), 2}}));
    // The test does not refresh here: the screen reloads or updates the list by itself after the
    // server accepts. value(1) yields an empty string if the row is briefly absent, so the retry
    // can go on instead of asserting.
    QTRY_COMPARE(textosDaColuna(tabela, 5).value(1), QStringLiteral("Não"));
    QVERIFY(a.textosDosAvisos().contains(QStringLiteral("Usuário desativado.")));

    // Depois de desativado, o login é recusado.
    ClienteApi outro;
    // A separate client logs in against the same server, which leaves the administrator's session
    // in the screen untouched.
    outro.definirServidor(a.sessao.servidor().url());
    // The spy is created before entrar so that the signal cannot be missed. Its first argument
    // tells whether the login succeeded.
    QSignalSpy entrou(&outro, &ClienteApi::entrou);
    outro.entrar(QStringLiteral("operador"), SessaoSimulada::senha);
    QVERIFY(entrou.wait(20000));
    QCOMPARE(entrou.first().first().toBool(), false);
}

// Each row gives the profile and AI access to choose, which fields should then show, and the exact
// set of keys the save request should carry.
void TesteAdministracaoContas::formularioPorAcessoIa_data()
{
    QTest::addColumn<QString>("perfil");
    QTest::addColumn<QString>("acesso");
    QTest::addColumn<bool>("acessoVisivel");
    QTest::addColumn<bool>("quimelVisivel");
    QTest::addColumn<QStringList>("chaves");

    // These eight keys are sent in each row. Own account adds five and makes 13; the other two
    // rows add acesso_ia and senha and make 10.
    const QStringList base =
        L({"ativo", "email", "nome", "permissao", "personalidade", "telefone", "usuario", "codigo"});
    QTest::newRow("conta própria mostra e manda a quimel")
        << "OPERADOR"
        << "CONTA_PROPRIA" << true << true
        << (base + L({"acesso_ia", "quimel_modelo", "quimel_senha", "quimel_usuario", "senha"}));
    QTest::newRow("conta do sistema esconde e não manda")
        << "OPERADOR"
        << "CONTA_SISTEMA" << true << false << (base + L({"acesso_ia", "senha"}));
    // The access field is hidden for this profile, yet its key is still sent; the test checks
    // below that its value became SEM_ACESSO.
    QTest::newRow("perfil sem IA força SEM_ACESSO")
        << "VISITANTE"
        << "CONTA_PROPRIA" << false << false << (base + L({"acesso_ia", "senha"}));
}

// Edits the second user through the real form, then compares the keys of the recorded request with
// those of the row.
void TesteAdministracaoContas::formularioPorAcessoIa()
{
    QFETCH(QString, perfil);
    QFETCH(QString, acesso);
    QFETCH(bool, acessoVisivel);
    QFETCH(bool, quimelVisivel);
    QFETCH(QStringList, chaves);
    AmbienteAdministracao a;
    RespostasModais modais;
    QVERIFY(a.montar());
    a.sessao.servidor().definirCredencial(QStringLiteral("usuario.quimel_senha"), 2, QString());
    a.tela->atualizar();
    auto* tabela = a.achar<QTableWidget>("tabelaUsuarios");
    QTRY_COMPARE(tabela->rowCount(), 3);
    tabela->setCurrentCell(1, 0);

    QString ajudaPerfil;
    // The handler runs while editarUsuario has the dialog open. It captures locals by reference,
    // which holds because that call returns before they go out of scope.
    modais.responderDialogo([&](QDialog* d) {
        auto* f = qobject_cast<FormularioGenerico*>(d);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Editar usuário"));
        // The profile is chosen before the access. In the VISITANTE row, CONTA_PROPRIA is
        // therefore set on a field already hidden, and that must not bring the quimel fields back.
        escolher(f, "permissao", perfil);
        escolher(f, "acesso_ia", acesso);
        QCOMPARE(visivel(f, "acesso_ia"), acessoVisivel);
        QCOMPARE(visivel(f, "quimel_usuario"), quimelVisivel);
        QCOMPARE(visivel(f, "quimel_modelo"), quimelVisivel);
        // The quimel fields are filled even when hidden, so the key comparison proves that they
        // are left out of the body rather than being merely blank.
        escrever(f, "quimel_usuario", QStringLiteral("bia.q"));
        escrever(f, "quimel_senha", QStringLiteral(" com espaços "));
        // The spaces at both ends show that a password is sent as typed, without trimming.
        escrever(f, "senha", QStringLiteral(" nova-senha "));
        f->aoConfirmar();
    });
    a.tela->editarUsuario();
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/usuario_salvar.php")));
    const QJsonObject corpo = a.ultimoCorpo("/app/usuario_salvar.php");
    QStringList obtidas = corpo.keys();
    // The expected keys are grouped by meaning in the table, so both lists are sorted to compare
    // them as sets.
    obtidas.sort();
    chaves.sort();
    QCOMPARE(obtidas, chaves);
    QCOMPARE(corpo.value(QLatin1String("codigo")).toInt(), 2);
    QCOMPARE(corpo.value(QLatin1String("senha")).toString(), QStringLiteral(" nova-senha "));
    if (perfil == QLatin1String("VISITANTE"))
        QCOMPARE(corpo.value(QLatin1String("acesso_ia")).toString(), QStringLiteral("SEM_ACESSO"));
    if (quimelVisivel)
        QCOMPARE(corpo.value(QLatin1String("quimel_senha")).toString(), QStringLiteral(" com espaços "));
    QTRY_VERIFY(a.textosDosAvisos().contains(QStringLiteral("Usuário gravado.")));
    QCOMPARE(modais.inesperadas, 0);
}

// Creates an account in a single dialog with two attempts: a short password that the server
// refuses, then a good one. The new login is then tried for real.
void TesteAdministracaoContas::contaNovaEntra()
{
    AmbienteAdministracao a;
    RespostasModais modais;
    QVERIFY(a.montar());
    a.tela->atualizar();
    auto* tabela = a.achar<QTableWidget>("tabelaUsuarios");
    QTRY_COMPARE(tabela->rowCount(), 3);

    QString erroMostrado;
    modais.responderDialogo([&](QDialog* d) {
        auto* f = qobject_cast<FormularioGenerico*>(d);
        QCOMPARE(f->windowTitle(), QStringLiteral("Novo usuário"));
        // A new account starts from the VISITANTE profile until another is picked.
        QCOMPARE(qobject_cast<QComboBox*>(f->editorDoCampo(QStringLiteral("permissao")))->currentData().toString(),
                 QStringLiteral("VISITANTE"));
        // A "Mostrar" button may exist in the form as long as it is itself hidden.
        const auto botoes = f->findChildren<QPushButton*>();
        QVERIFY(std::none_of(botoes.cbegin(), botoes.cend(),
                             [](QPushButton* b) { return b->text() == QLatin1String("Mostrar") && !b->isHidden(); }));
        escrever(f, "nome", QStringLiteral("Dora"));
        escrever(f, "usuario", QStringLiteral("dora"));
        escrever(f, "senha", QStringLiteral("curta"));
        escolher(f, "permissao", QStringLiteral("OPERADOR"));
        // Senha curta: o servidor recusa com 422 e o formulário fica aberto com o erro.
        QSignalSpy confirmado(f, &FormularioGenerico::confirmado);
        f->aoConfirmar();
        QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/usuario_salvar.php")));
        // Polls the labels for a shown error and copies its text to a variable outside the
        // handler, since the dialog is gone when the text is compared.
        const auto erroVisivel = [f, &erroMostrado] {
            const auto rotulos = f->findChildren<QLabel*>();
            for (QLabel* l : rotulos)
                if (l->text().contains(QLatin1String("pelo menos 8")) && !l->isHidden()) {
                    erroMostrado = l->text();
                    return true;
                }
            return false;
        };
        // If no error appears within 20 seconds, the dialog is rejected so that novoUsuario can
        // return. The comparison of erroMostrado after it then reports the failure.
        if (!QTest::qWaitFor(erroVisivel, 20000)) {
            d->reject();
            return;
        }
        // The refusal must leave the same form open with its values, so that only the password has
        // to be typed again.
        QVERIFY(f->isVisible());
        escrever(f, "senha", QStringLiteral("senha-boa-1"));
        f->aoConfirmar();
    });
    a.tela->novoUsuario();
    QCOMPARE(erroMostrado, QStringLiteral("A senha precisa de pelo menos 8 caracteres."));
    // The missing codigo is what sets a creation apart from an edit, as both use the same address.
    QVERIFY(!a.ultimoCorpo("/app/usuario_salvar.php").contains(QLatin1String("codigo")));
    QTRY_COMPARE(tabela->rowCount(), 4);

    ClienteApi nova;
    nova.definirServidor(a.sessao.servidor().url());
    QSignalSpy entrou(&nova, &ClienteApi::entrou);
    // Logs in with the password of the second attempt, which shows that the account was stored
    // with that one.
    nova.entrar(QStringLiteral("dora"), QStringLiteral("senha-boa-1"));
    QVERIFY(entrou.wait(20000));
    QVERIFY(entrou.first().first().toBool());
}

// Refreshes twice with the same scripted matrix to show that the old tables are replaced and not
// stacked, then once more with the server's own reply.
void TesteAdministracaoContas::matrizReconstruida()
{
    AmbienteAdministracao a;
    QVERIFY(a.montar());
    // Only ver on mapa is granted; redes has no entry at all. The angle brackets in the names are
    // there to show how markup in server data is displayed.
    const QJsonObject resposta{
        {QStringLiteral("origem"), QStringLiteral("codigo")},
        {QStringLiteral("sem_linha"), QJsonArray{QStringLiteral("backup"), QStringLiteral("<servidor>")}},
        {QStringLiteral("acoes"), QJsonArray{QStringLiteral("ver"), QStringLiteral("editar"), QStringLiteral("criar")}},
        {QStringLiteral("recursos"), QJsonArray{QStringLiteral("mapa"), QStringLiteral("redes")}},
        {QStringLiteral("perfis"),
         QJsonArray{QJsonObject{{QStringLiteral("perfil"), QStringLiteral("<b>OPERADOR</b>")},
                                {QStringLiteral("permissoes"),
                                 QJsonObject{{QStringLiteral("mapa"), QJsonObject{{QStringLiteral("ver"), true}}}}}}}},
    };
    // Queued twice because each refresh consumes one reply. The third atualizar below finds the
    // queue empty and reaches the server's own data.
    a.roteirizar("/app/permissoes.php", resposta);
    a.roteirizar("/app/permissoes.php", resposta);
    a.tela->atualizar();
    a.tela->atualizar();
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/permissoes.php"), 2));
    auto* conteudo = a.achar<QWidget>("conteudoMatriz");
    // One profile makes one table, even after two refreshes. Only direct children are counted, and
    // the retry leaves time for the second answer to be drawn.
    QTRY_COMPARE(
        conteudo->findChildren<QTableWidget*>(QStringLiteral("tabelaMatriz"), Qt::FindDirectChildrenOnly).size(), 1);
    auto* t = conteudo->findChild<QTableWidget*>(QStringLiteral("tabelaMatriz"));
    QCOMPARE(cabecalhos(t), (L({"Recurso", "ver", "editar", "criar"})));
    // An absent permission reads as denied: mapa lacks editar and criar, and redes lacks
    // everything, so they all show a dash.
    QCOMPARE(textosDaTabela(t), LL({{"mapa", "✓", "—", "—"}, {"redes", "—", "—", "—"}}));
    QCOMPARE(corDaCelula(t, 0, 1), a.tela->tema().sucesso);
    QCOMPARE(corDaCelula(t, 0, 2), a.tela->tema().neutro);
    QCOMPARE(t->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // As larguras medidas uma vez por texto são as do ajuste ao conteúdo do Qt.
    const auto conferirLarguras = [conteudo] {
        for (QTableWidget* tabela : conteudo->findChildren<QTableWidget*>(QStringLiteral("tabelaMatriz"))) {
            for (int c = 0; c < tabela->columnCount(); ++c) {
                const int largura = tabela->columnWidth(c);
                tabela->resizeColumnToContents(c);
                QCOMPARE(tabela->columnWidth(c), largura);
            }
        }
    };
    conferirLarguras();
    auto* aviso = conteudo->findChild<QLabel*>(QStringLiteral("avisoSemLinha"));
    QVERIFY(aviso);
    QVERIFY(aviso->text().startsWith(QStringLiteral("ATENÇÃO: backup, <servidor> — ")));
    // Plain text keeps <servidor> readable; as rich text it would be taken for a tag and vanish
    // from the warning.
    QCOMPARE(aviso->textFormat(), Qt::PlainText);
    QVERIFY(aviso->styleSheet().contains(a.tela->tema().erro.name()));
    QVERIFY(a.achar<QLabel>("rotuloOrigemMatriz")->text().startsWith(QStringLiteral("Vindo do CÓDIGO do servidor")));

    a.tela->atualizar(); // o servidor de verdade: origem "tabela", sem aviso
    QTRY_VERIFY(
        a.achar<QLabel>("rotuloOrigemMatriz")->text().startsWith(QStringLiteral("Vindo da tabela PERMISSAO_PERFIL")));
    QTRY_VERIFY(!conteudo->findChild<QLabel*>(QStringLiteral("avisoSemLinha")));
    // The server's own reply brings several profiles, so the widths are checked again over more
    // tables and texts.
    QVERIFY(conteudo->findChildren<QTableWidget*>(QStringLiteral("tabelaMatriz")).size() > 1);
    conferirLarguras();
}

// Tries three changes in a row on one screen: a short password, a wrong current one and a valid
// one. Values left in the fields carry over from one attempt to the next.
void TesteAdministracaoContas::trocaDaPropriaSenha()
{
    AmbienteAdministracao a;
    QVERIFY(a.montar(QStringLiteral("operador")));
    a.tela->mostrarMinhaSenha();
    auto* atual = a.achar<QLineEdit>("campoSenhaAtual");
    auto* nova = a.achar<QLineEdit>("campoSenhaNova");
    auto* confirma = a.achar<QLineEdit>("campoSenhaConfirma");
    auto* resultado = a.achar<QLabel>("rotuloResultadoSenha");
    auto* alterar = a.achar<QPushButton>("botaoAlterarSenha");
    QVERIFY(a.achar<QLabel>("rotuloTrocaSenha")->text().contains(QLatin1String("<b>operador</b>")));

    // Seven characters, one below the minimum. The screen refuses by itself, so no request reaches
    // the server.
    nova->setText(QStringLiteral("1234567"));
    confirma->setText(QStringLiteral("1234567"));
    atual->setText(QStringLiteral("x"));
    alterar->click();
    QCOMPARE(resultado->text(), QStringLiteral("A nova senha precisa de pelo menos 8 caracteres."));
    QCOMPARE(a.sessao.contar(QStringLiteral("/app/minha_senha.php")), 0);

    // Ten characters pass the local rule, while the current password is still the "x" typed
    // before, so this time the server decides.
    nova->setText(QStringLiteral("nova-senha"));
    confirma->setText(QStringLiteral("nova-senha"));
    alterar->click(); // a atual está errada: o servidor recusa e nada se apaga
    QTRY_COMPARE(resultado->text(), QStringLiteral("A senha atual não confere."));
    QVERIFY(resultado->styleSheet().contains(a.tela->tema().erro.name()));
    QCOMPARE(nova->text(), QStringLiteral("nova-senha"));

    atual->setText(SessaoSimulada::senha);
    alterar->click();
    QTRY_COMPARE(resultado->text(), QStringLiteral("Senha alterada. Use a nova no próximo login."));
    // Success clears all three fields, unlike the refusal above, which kept them.
    QVERIFY(atual->text().isEmpty() && nova->text().isEmpty() && confirma->text().isEmpty());
    QVERIFY(a.textosDosAvisos().contains(QStringLiteral("Senha alterada. Use a nova no próximo login.")));
    // Reads the account held by the simulated server, so the change is proved there and not just
    // by the message.
    QCOMPARE(a.sessao.servidor().contaPorUsuario(QStringLiteral("operador"))->senha, QStringLiteral("nova-senha"));
}

// Shows the AI account panel in its two forms, read-only label and editable fields, and then
// checks that typed text survives a refresh and is saved.
void TesteAdministracaoContas::minhaContaIa()
{
    AmbienteAdministracao a;
    QVERIFY(a.montar());
    // The page has to be on screen first, because isVisible is false for a widget whose ancestors
    // are hidden.
    a.tela->mostrarMinhaSenha();
    a.roteirizar("/app/minha_conta_ia.php",
                 {{QStringLiteral("conta"),
                   QJsonObject{{QStringLiteral("pode_editar"), false},
                               {QStringLiteral("acesso_ia_rotulo"), QStringLiteral("<i>Sistema</i>")}}}});
    a.tela->atualizar();
    auto* meuAcesso = a.achar<QLabel>("rotuloMeuAcessoIa");
    QTRY_VERIFY(meuAcesso->isVisible());
    QCOMPARE(meuAcesso->text(), QStringLiteral("Seu acesso à IA: <i>Sistema</i>."));
    // Plain text again, so the tags in the label from the server appear literally.
    QCOMPARE(meuAcesso->textFormat(), Qt::PlainText);
    QVERIFY(!a.achar<QWidget>("painelMinhaContaIa")->isVisible());

    // O administrador demo usa conta própria: o painel aparece, o modelo guardado vem primeiro.
    a.roteirizar("/app/minha_conta_ia.php",
                 {{QStringLiteral("conta"),
                   QJsonObject{{QStringLiteral("pode_editar"), true},
                               {QStringLiteral("senha_configurada"), true},
                               {QStringLiteral("usuario"), QStringLiteral("adm.q")},
                               {QStringLiteral("modelo"), QStringLiteral("antigo")},
                               {QStringLiteral("modelos"), QJsonArray{QStringLiteral("m1"), QStringLiteral("m2")}}}}});
    a.tela->atualizar();
    auto* combo = a.achar<QComboBox>("comboModeloMinhaContaIa");
    // The stored model "antigo" is not among m1 and m2, so it is added in front: 1 + 2 = 3
    // entries.
    QTRY_COMPARE(combo->count(), 3);
    QCOMPARE(combo->currentText(), QStringLiteral("antigo"));
    QVERIFY(a.achar<QPushButton>("botaoMostrarSenhaMinhaContaIa")->isVisible());

    auto* usuario = a.achar<QLineEdit>("campoUsuarioMinhaContaIa");
    QTest::keyClick(usuario, Qt::Key_End); // o cursor fica no começo depois da leitura
    // Key events count as user input and emit textEdited, which setText would not do.
    QTest::keyClicks(usuario, QStringLiteral("-novo"));
    a.tela->atualizar(); // a releitura não apaga o que foi digitado
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/minha_conta_ia.php"), 3));
    QTRY_VERIFY(!a.achar<QLabel>("rotuloMeuAcessoIa")->isVisible());
    QCOMPARE(usuario->text(), QStringLiteral("adm.q-novo"));

    a.achar<QPushButton>("botaoSalvarMinhaContaIa")->click();
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/minha_conta_ia_salvar.php")));
    // The three keys are sent together, although the password was not touched and the model was
    // not changed.
    QCOMPARE(a.ultimoCorpo("/app/minha_conta_ia_salvar.php"),
             (QJsonObject{{QStringLiteral("quimel_usuario"), QStringLiteral("adm.q-novo")},
                          {QStringLiteral("quimel_senha"), QString()},
                          {QStringLiteral("quimel_modelo"), QStringLiteral("antigo")}}));
    QTRY_COMPARE(a.achar<QLabel>("rotuloResultadoMinhaContaIa")->text(), QStringLiteral("Conta de IA salva."));
}

// QTEST_MAIN creates the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TesteAdministracaoContas)
#include "TesteAdministracaoContas.moc"
