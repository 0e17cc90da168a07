// A página de e-mails e a moldura da tela: direitos, "pode" da lista, situações
// e cores por tema, filtro, o caminho de um e-mail e o formulário das contas.
#include <QLabel>

#include "ApoioComunicacao.h"
#include "ConfiguracoesTemporarias.h"
#include "LeituraTabela.h"
#include "comunicacao/RegrasComunicacao.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/BarraFiltro.h"

using namespace kr;

namespace {

using Direitos = QList<QPair<QString, QStringList>>;

} // namespace

// Drives the e-mail page and the frame around it through a scene that joins a simulated server,
// queued answers for modal windows and spies on notices and replies. A test logs in, loads the
// lists, acts through the widgets and waits until no request is open before it looks at labels,
// tables and request counts. That wait matters because a decision or a saved account also triggers
// a reload of its list. Answers to boxes and forms are queued before the click, since they are
// used up while the click is still running.
class TesteEmailsComunicacao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { usarConfiguracoesTemporarias(QStringLiteral("teste-comunicacao-emails")); }
    void init();
    void cleanup() { m_cena.reset(); }

    void direitos_data();
    void direitos();
    void podeDaListaDeContas();
    void situacoesPorTema_data();
    void situacoesPorTema();
    void filtroDosRecebidos();
    void respostaAtrasadaDescartada();
    void corpoEmBrancoRecusado();
    void naoNaoMandaNada();
    void aprovaTextoEditadoAparado();
    void erroReabreComMensagemEscapada();
    void emailSumidoFechaComAviso();
    void remetenteComSinaisDeHtml();
    void formularioDaConta_data();
    void formularioDaConta();
    void gravacaoFechadaNoCaminhoRecarregaCalada();
    void exclusaoDaContaGuardada();

private:
    // Abre o e-mail da linha do código e espera a resposta.
    bool abrir(int codigo);
    // Rebuilt for each data row, so scripted replies, model changes and counters do not leak from
    // one case to the next.
    std::unique_ptr<CenaComunicacao> m_cena;
};

// Creates the scene but does not log in. Each test calls iniciar() itself, because the rights test
// must first add its own account to the server.
void TesteEmailsComunicacao::init()
{
    m_cena = std::make_unique<CenaComunicacao>();
}

// Account buttons hang on "editar" of the emails module and channel buttons on "editar" of
// whatsapp, even the ones that create. That is why "editar sem criar" expects accounts and
// channels on but a new contact off. Contact buttons follow their own rights one by one, as "criar
// e excluir sem editar" shows.
void TesteEmailsComunicacao::direitos_data()
{
    QTest::addColumn<Direitos>("direitos");
    // Contas visíveis e botões, canais visíveis e botões, contatos: novo, editar, excluir.
    QTest::addColumn<bool>("contas");
    QTest::addColumn<bool>("canais");
    QTest::addColumn<bool>("novoContato");
    QTest::addColumn<bool>("editarContato");
    QTest::addColumn<bool>("excluirContato");
    const QStringList tudo = SessaoSimulada::tudo();
    const QStringList ver{QStringLiteral("ver")};
    QTest::newRow("tudo") << Direitos{{QStringLiteral("emails"), tudo}, {QStringLiteral("whatsapp"), tudo}} << true
                          << true << true << true << true;
    QTest::newRow("só ver") << Direitos{{QStringLiteral("emails"), ver}, {QStringLiteral("whatsapp"), ver}} << false
                            << false << false << false << false;
    QTest::newRow("editar sem criar")
        << Direitos{{QStringLiteral("emails"), {QStringLiteral("ver"), QStringLiteral("editar")}},
                    {QStringLiteral("whatsapp"), {QStringLiteral("ver"), QStringLiteral("editar")}}}
        << true << true << false << true << false;
    QTest::newRow("criar e excluir sem editar")
        << Direitos{{QStringLiteral("emails"), ver},
                    {QStringLiteral("whatsapp"),
                     {QStringLiteral("ver"), QStringLiteral("criar"), QStringLiteral("excluir")}}}
        << false << false << true << false << true;
    // Names are compared with their case: "Editar" is not the action "editar", and full rights
    // under "Whatsapp" give nothing to the module "whatsapp".
    QTest::newRow("Editar com maiúscula não vale")
        << Direitos{{QStringLiteral("emails"), {QStringLiteral("ver"), QStringLiteral("Editar")}},
                    {QStringLiteral("Whatsapp"), tudo}}
        << false << false << false << false << false;
    QTest::newRow("nenhum módulo") << Direitos{} << false << false << false << false << false;
}

void TesteEmailsComunicacao::direitos()
{
    QFETCH(Direitos, direitos);
    QFETCH(bool, contas);
    QFETCH(bool, canais);
    ContaSimulada conta{
        40, QStringLiteral("Teste"), QStringLiteral("teste"), SessaoSimulada::senha, QStringLiteral("OPERADOR"), {}};
    for (const auto& [modulo, acoes] : direitos)
        conta.permissoes.insert(modulo, acoes);
    // The account has to exist before iniciar(), which logs in with it.
    m_cena->sessao.servidor().adicionarConta(conta);
    QVERIFY(m_cena->iniciar(QStringLiteral("teste")));
    CenaComunicacao& c = *m_cena;

    // isHidden() reads the section's own flag, so the check works although the screen is not
    // shown.
    QCOMPARE(!c.achar<QWidget>(QStringLiteral("secaoContas"))->isHidden(), contas);
    for (const char* b : {"botaoNovaConta", "botaoEditarConta"})
        QCOMPARE(c.botao(QLatin1String(b))->isEnabled(), contas);
    QCOMPARE(c.perigo(QStringLiteral("secaoContas"))->isEnabled(), contas);
    QCOMPARE(!c.achar<QWidget>(QStringLiteral("secaoCanais"))->isHidden(), canais);
    QCOMPARE(!c.achar<QLabel>(QStringLiteral("rotuloCanal"))->isHidden(), canais);
    for (const char* b : {"botaoNovoCanal", "botaoEditarCanal", "botaoParear"})
        QCOMPARE(c.botao(QLatin1String(b))->isEnabled(), canais);
    QCOMPARE(c.perigo(QStringLiteral("secaoCanais"))->isEnabled(), canais);
    QTEST(c.botao(QStringLiteral("botaoNovoContato"))->isEnabled(), "novoContato");
    QTEST(c.botao(QStringLiteral("botaoEditarContato"))->isEnabled(), "editarContato");
    QTEST(c.perigo(QStringLiteral("paginaWhatsapp"))->isEnabled(), "excluirContato");

    // O duplo clique abre o formulário só com o direito de editar; sem linha, o
    // formulário aberto vira o pedido de escolher uma linha.
    Q_EMIT c.tabela(QStringLiteral("tabelaContas"))->cellDoubleClicked(0, 0);
    // The lists have not been loaded yet, so no row is selected, and the signals are emitted by
    // hand. A user with the right gets the request to choose a row; one without it gets silence.
    Q_EMIT c.tabela(QStringLiteral("tabelaCanais"))->cellDoubleClicked(0, 0);
    Q_EMIT c.tabela(QStringLiteral("tabelaContatos"))->cellDoubleClicked(0, 0);
    QStringList esperados;
    if (contas)
        esperados << QStringLiteral("Escolha uma conta na lista.");
    // Contacts share this condition because both tables ask for "editar" of whatsapp on a double
    // click.
    if (canais)
        esperados << QStringLiteral("Escolha um canal na lista.") << QStringLiteral("Escolha um contato na lista.");
    QCOMPARE(c.textosDosAvisos(), esperados);
    QCOMPARE(c.modais.dialogos.size(), 0);

    // A carga segue os mesmos direitos: sem "ver", nada é pedido.
    QVERIFY(c.atualizar());
    // The simulated account works as the reference for what should be requested. The account list
    // depends on the edit right, not on "ver": with "ver" alone, emails.php is called once and
    // emails_contas.php not at all.
    const bool verEmails = conta.pode(QStringLiteral("emails"), QStringLiteral("ver"));
    QCOMPARE(c.sessao.contar(QStringLiteral("/app/emails.php")), verEmails ? 1 : 0);
    QCOMPARE(c.sessao.contar(QStringLiteral("/app/emails_contas.php")), contas ? 1 : 0);
    QCOMPARE(c.sessao.contar(QStringLiteral("/app/whatsapp.php")),
             conta.pode(QStringLiteral("whatsapp"), QStringLiteral("ver")) ? 1 : 0);
}

void TesteEmailsComunicacao::podeDaListaDeContas()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    // The reply grants only "criar" and leaves the other rights out. A missing right counts as
    // refused, so edit and delete go off even though the admin session has them.
    c.sessao.servidor().roteirizar(
        QStringLiteral("/app/emails_contas.php"),
        RespostaSimulada::ok({{QStringLiteral("contas"),
                               QJsonArray{QJsonObject{{QStringLiteral("codigo"), 7},
                                                      {QStringLiteral("descricao"), QStringLiteral("Única")}}}},
                              {QStringLiteral("pode"), QJsonObject{{QStringLiteral("criar"), true}}}}));
    QVERIFY(c.atualizar());
    QVERIFY(c.botao(QStringLiteral("botaoNovaConta"))->isEnabled());
    QVERIFY(!c.botao(QStringLiteral("botaoEditarConta"))->isEnabled());
    QVERIFY(!c.perigo(QStringLiteral("secaoContas"))->isEnabled());
    // The scripted account has only a code and a description. Missing fields fall back to neutral
    // values: an empty server with port 0 reads ":0", and absent flags read "não".
    QCOMPARE(textosDaLinha(c.tabela(QStringLiteral("tabelaContas")), 0),
             (QStringList{QStringLiteral("Única"),
                          QStringLiteral(":0"),
                          QStringLiteral(":0"),
                          {},
                          QStringLiteral("não"),
                          QStringLiteral("não")}));

    // O duplo clique segue a sessão, não o "pode" da lista.
    c.tabela(QStringLiteral("tabelaContas"))->setCurrentCell(0, 0);
    // Rejecting the form is enough here, as the test only needs to know that it opened.
    c.modais.responderDialogo([](QDialog* d) { d->reject(); });
    Q_EMIT c.tabela(QStringLiteral("tabelaContas"))->cellDoubleClicked(0, 0);
    QCOMPARE(c.modais.dialogos, QList<QString>{QStringLiteral("formularioConta")});
}

// Only the warning colour is pinned as a literal, because the light theme uses a darker tone than
// the other three. The remaining colours are compared with the fields of the theme itself.
void TesteEmailsComunicacao::situacoesPorTema_data()
{
    QTest::addColumn<QString>("tema");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("claro") << "claro"
                           << "#ca8a04";
    QTest::newRow("escuro") << "escuro"
                            << "#eab308";
    QTest::newRow("escuro-oled") << "escuro-oled"
                                 << "#eab308";
    QTest::newRow("noturno-azul") << "noturno-azul"
                                  << "#eab308";
}

void TesteEmailsComunicacao::situacoesPorTema()
{
    QFETCH(QString, tema);
    QFETCH(QString, aviso);
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    const Tema t = Tema::porNome(tema);
    c.tela->aplicarTema(t);
    QVERIFY(c.atualizar());

    // Só as quatro situações da caixa de entrada, na ordem da resposta.
    QTableWidget* entrada = c.tabela(QStringLiteral("tabelaEntrada"));
    QStringList codigos;
    for (int i = 0; i < entrada->rowCount(); ++i)
        codigos << QString::number(codigoDaLinha(entrada, i));
    // The order matters for the checks below, which address rows by position: row 2 is e-mail 3,
    // row 5 is e-mail 6.
    QCOMPARE(codigos.join(QLatin1Char(',')), QStringLiteral("1,2,3,4,5,6,10"));
    QCOMPARE(textosDaColuna(entrada, 3),
             (QStringList{QStringLiteral("Rascunho pronto"), QStringLiteral("Rascunho pronto"),
                          QStringLiteral("Sem rascunho (responder manual)"), QStringLiteral("Recebido"),
                          QStringLiteral("Gerando rascunho…"), QStringLiteral("Erro ao gerar"),
                          QStringLiteral("Recebido")}));
    // An incoming e-mail without a subject gets a placeholder, while the outgoing table further
    // down leaves the cell empty.
    QCOMPARE(textosDaLinha(entrada, 2).at(2), QStringLiteral("(sem assunto)"));
    QCOMPARE(corDaCelula(entrada, 0, 3), t.sucesso);
    QCOMPARE(corDaCelula(entrada, 2, 3), t.textoSuave);
    // Row 3 is a message merely received, which takes the warning colour; a ready draft takes the
    // success colour and a failed one the error colour.
    QCOMPARE(corDaCelula(entrada, 3, 3).name(), aviso);
    QCOMPARE(corDaCelula(entrada, 5, 3), t.erro);

    QTableWidget* saida = c.tabela(QStringLiteral("tabelaSaida"));
    QCOMPARE(textosDaColuna(saida, 3),
             (QStringList{QStringLiteral("Na fila"), QStringLiteral("Falha no envio"), QStringLiteral("Enviado")}));
    QCOMPARE(corDaCelula(saida, 0, 3).name(), aviso);
    QCOMPARE(textosDaLinha(saida, 0).at(2), QString()); // sem assunto, como veio

    // Listas vazias: uma linha inerte que ocupa as colunas, e o cabeçalho avisa.
    c.modelo->recebidos().clear();
    c.modelo->saidas().clear();
    // The model was emptied directly, so the tables change only after this new load.
    c.tela->carregarEmails();
    QVERIFY(c.esperarOcioso());
    QCOMPARE(entrada->rowCount(), 1);
    QCOMPARE(entrada->columnSpan(0, 0), 4);
    QCOMPARE(entrada->item(0, 0)->text(), QStringLiteral("Nenhum e-mail pendente."));
    // Without flags the placeholder can be neither selected nor edited, so it does not pass for an
    // e-mail.
    QCOMPARE(entrada->item(0, 0)->flags(), Qt::NoItemFlags);
    QCOMPARE(corDaCelula(entrada, 0, 0), t.textoSuave);
    QCOMPARE(saida->item(0, 0)->text(), QStringLiteral("Nenhuma saída ainda."));
    QCOMPARE(c.achar<QLabel>(QStringLiteral("rotuloEmail"))->text(), QStringLiteral("Nenhum e-mail pendente."));
    // Even when the placeholder is forced to be the current cell, opening it must send nothing,
    // since no e-mail stands behind that row.
    entrada->setCurrentCell(0, 0);
    c.tela->abrirEmail();
    QCOMPARE(c.sessao.contar(QStringLiteral("/app/email.php")), 0);
}

void TesteEmailsComunicacao::filtroDosRecebidos()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    auto* barra = c.achar<BarraFiltro>(QStringLiteral("barraFiltroEntrada"));
    QVERIFY(!barra->isHidden());
    // Outer spaces and letter case are ignored: "  LOJA " finds "Loja & Cia".
    barra->definirTexto(QStringLiteral("  LOJA "));
    QCOMPARE(barra->visiveis(), 1);
    // The match is e-mail 2, the second row of the full list. It comes first here only because
    // rows hidden by the filter are left out of the reading.
    QCOMPARE(textosDaTabela(c.tabela(QStringLiteral("tabelaEntrada")), true).first().at(1),
             QStringLiteral("\"Loja & Cia\" <contato@loja.example>"));
    // The filter also looks at the status column, where e-mails 1 and 2 have a ready draft.
    barra->definirTexto(QStringLiteral("rascunho pronto"));
    QCOMPARE(barra->visiveis(), 2);
}

// Finds the row by code, so callers do not depend on its position, then selects it and emits the
// double click. The wait covers each request the client still has open, including ones sent
// earlier. True means nothing is pending, not that the e-mail loaded well; false also covers a
// code that is not in the list.
bool TesteEmailsComunicacao::abrir(int codigo)
{
    CenaComunicacao& c = *m_cena;
    QTableWidget* entrada = c.tabela(QStringLiteral("tabelaEntrada"));
    for (int i = 0; i < entrada->rowCount(); ++i) {
        if (codigoDaLinha(entrada, i) != codigo)
            continue;
        entrada->setCurrentCell(i, 1);
        Q_EMIT entrada->cellDoubleClicked(i, 1);
        return c.esperarOcioso();
    }
    return false;
}

void TesteEmailsComunicacao::respostaAtrasadaDescartada()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    // O e-mail 1 responde devagar; a pessoa passa ao 2 antes.
    RespostaSimulada lenta =
        RespostaSimulada::ok({{QStringLiteral("email"), ModeloComunicacao::json(*c.modelo->recebido(1))},
                              {QStringLiteral("pode_decidir"), true}});
    // The delay must be long enough for the second e-mail to be requested before this reply is
    // sent.
    lenta.atrasoMs = 200;
    c.sessao.servidor().roteirizar(QStringLiteral("/app/email.php"), lenta);
    QTableWidget* entrada = c.tabela(QStringLiteral("tabelaEntrada"));
    entrada->setCurrentCell(0, 0);
    // Called directly because abrir() would wait for the slow reply and there would be no overlap.
    c.tela->abrirEmail();
    // Its wait also covers the slow request, so the late reply has been dealt with by the time of
    // the checks below.
    QVERIFY(abrir(2));
    // Both requests must have reached the server; otherwise the test would pass without a late
    // reply ever existing.
    QVERIFY(c.sessao.pedidos(QStringLiteral("/app/email.php")).size() == 2);
    auto* rotulo = c.achar<QLabel>(QStringLiteral("rotuloEmail"));
    // The pane must still show e-mail 2. A reply is used only if it belongs to the e-mail now
    // open.
    QVERIFY(rotulo->text().contains(QStringLiteral("Orçamento <urgente>")));
    QVERIFY(
        c.achar<QPlainTextEdit>(QStringLiteral("corpoResposta"))->toPlainText().contains(QStringLiteral("orçamento")));
}

void TesteEmailsComunicacao::corpoEmBrancoRecusado()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    QVERIFY(abrir(3)); // sem rascunho
    auto* corpo = c.achar<QPlainTextEdit>(QStringLiteral("corpoResposta"));
    QCOMPARE(corpo->toPlainText(), QString());
    // With no draft the field is empty yet editable, so an answer can be written by hand.
    QVERIFY(!corpo->isReadOnly());
    // Spaces, tabs and line breaks alone count as blank. The refusal comes before the confirmation
    // box, so neither a box nor a request may follow.
    corpo->setPlainText(QStringLiteral("   \n\t\n  "));
    c.botao(QStringLiteral("botaoAprovar"))->click();
    QCOMPARE(c.achar<QLabel>(QStringLiteral("avisoEmail"))->text(), QStringLiteral("Escreva o corpo da resposta."));
    QVERIFY(!c.achar<QLabel>(QStringLiteral("avisoEmail"))->isHidden());
    QCOMPARE(c.modais.caixas.size(), 0);
    QCOMPARE(c.sessao.contar(QStringLiteral("/app/email_aprovar.php")), 0);
}

void TesteEmailsComunicacao::naoNaoMandaNada()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    QVERIFY(abrir(1));
    // Two answers are queued, one for each button. They are used in order: the first by the
    // approval, the second by the discard.
    c.modais.responderCaixa(QMessageBox::No);
    c.modais.responderCaixa(QMessageBox::No);
    c.botao(QStringLiteral("botaoAprovar"))->click();
    c.perigo(QStringLiteral("paneAberto"))->click();
    QCOMPARE(c.modais.caixas.size(), 2);
    QCOMPARE(c.modais.caixas.at(0).texto, QStringLiteral("Aprovar e colocar esta resposta na fila de envio?"));
    QCOMPARE(c.modais.caixas.at(1).texto, QStringLiteral("Descartar este e-mail sem responder?"));
    QCOMPARE(c.modais.caixas.at(1).titulo, QStringLiteral("Confirmar"));
    // Gives a request sent by mistake time to arrive, so the zero below means something.
    QVERIFY(c.esperarOcioso());
    QCOMPARE(c.sessao.contar(QStringLiteral("/app/email_aprovar.php"))
                 + c.sessao.contar(QStringLiteral("/app/email_descartar.php")),
             0);
    // Saying no leaves the e-mail open and ready for a decision.
    QVERIFY(c.botao(QStringLiteral("botaoAprovar"))->isEnabled());
}

void TesteEmailsComunicacao::aprovaTextoEditadoAparado()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    QVERIFY(abrir(1));
    auto* corpo = c.achar<QPlainTextEdit>(QStringLiteral("corpoResposta"));
    // Only the ends are trimmed. The leading spaces and line break and the trailing blanks go,
    // while the empty line between the two sentences must survive in the request.
    corpo->setPlainText(QStringLiteral("  \n Olá, Ana!\n\nResolvido.  \n\n"));
    c.modais.responderCaixa(QMessageBox::Yes);
    c.botao(QStringLiteral("botaoAprovar"))->click();
    // Looked at before the event loop runs, while the request is still open. Both decisions are
    // locked so that a second click cannot send another one.
    QVERIFY(!c.botao(QStringLiteral("botaoAprovar"))->isEnabled());
    QVERIFY(!c.perigo(QStringLiteral("paneAberto"))->isEnabled());
    // Covers the approval and also the list reload that follows it.
    QVERIFY(c.esperarOcioso());

    // value(0) yields an empty request if none was sent, so the comparison fails cleanly instead
    // of reading past the end.
    const QJsonObject enviado = c.sessao.pedidos(QStringLiteral("/app/email_aprovar.php")).value(0).json();
    QCOMPARE(enviado,
             (QJsonObject{{QStringLiteral("codigo"), 1},
                          {QStringLiteral("corpo"), QStringLiteral("Olá, Ana!\n\nResolvido.")}}));
    QCOMPARE(c.textosDosAvisos(), QStringList{QStringLiteral("Resposta aprovada e colocada na fila de envio.")});
    QCOMPARE(c.achar<QLabel>(QStringLiteral("rotuloEmail"))->text(),
             QStringLiteral("Resposta aprovada e colocada na fila de envio."));
    QVERIFY(c.achar<QLabel>(QStringLiteral("avisoEmail"))->isHidden());
    // After the decision the pane is emptied and locked, so the same text cannot be sent again.
    QCOMPARE(corpo->toPlainText(), QString());
    QVERIFY(corpo->isReadOnly());
    QVERIFY(!c.botao(QStringLiteral("botaoAprovar"))->isEnabled());
    // A lista recarregada já não tem o e-mail, e a resposta entrou na fila.
    QCOMPARE(c.sessao.contar(QStringLiteral("/app/emails.php")), 2);
    // E-mail 1 was the first row; with it gone, e-mail 2 moves up.
    QCOMPARE(codigoDaLinha(c.tabela(QStringLiteral("tabelaEntrada")), 0), 2);
    // Column 0 is left out of the comparison. The new reply is at the top of the outgoing table,
    // with "Re: " put before the original subject.
    QCOMPARE(textosDaLinha(c.tabela(QStringLiteral("tabelaSaida")), 0).mid(1, 3),
             (QStringList{QStringLiteral("ana@cliente.example"), QStringLiteral("Re: Lentidão no bairro Centro"),
                          QStringLiteral("Na fila")}));
}

void TesteEmailsComunicacao::erroReabreComMensagemEscapada()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    QVERIFY(abrir(1));
    // The message contains < > and & because it ends up in a rich text label. There "<por>" must
    // become "&lt;por&gt;", or it would be read as a tag and vanish from the screen.
    c.sessao.servidor().roteirizar(QStringLiteral("/app/email_descartar.php"),
                                   RespostaSimulada::erro(409, QStringLiteral("Já decidido <por> Ana & Cia")));
    c.modais.responderCaixa(QMessageBox::Yes);
    c.perigo(QStringLiteral("paneAberto"))->click();
    QVERIFY(c.esperarOcioso());
    auto* aviso = c.achar<QLabel>(QStringLiteral("avisoEmail"));
    QCOMPARE(aviso->textFormat(), Qt::RichText);
    QCOMPARE(aviso->text(), QStringLiteral("Não foi possível descartar: Já decidido &lt;por&gt; Ana &amp; Cia"));
    // A failed decision gives the buttons back, so the person can try again.
    QVERIFY(c.botao(QStringLiteral("botaoAprovar"))->isEnabled());
    QVERIFY(c.perigo(QStringLiteral("paneAberto"))->isEnabled());
    // The list is reloaded after a failure as well: one load at the start and one after the
    // refusal, which may mean that the e-mail has changed on the server.
    QCOMPARE(c.sessao.contar(QStringLiteral("/app/emails.php")), 2);
    // The failure is told inside the pane and not also through the notice signal.
    QVERIFY(c.textosDosAvisos().isEmpty());
}

void TesteEmailsComunicacao::emailSumidoFechaComAviso()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    QVERIFY(abrir(2));
    // Uma recarga que ainda lista o aberto só volta a selecioná-lo.
    c.tabela(QStringLiteral("tabelaEntrada"))->setCurrentCell(4, 0);
    // The selection was moved to row 4 first. The reload must bring it back to row 1, where the
    // open e-mail 2 is, and keep the decision available.
    c.tela->carregarEmails();
    QVERIFY(c.esperarOcioso());
    QCOMPARE(c.tabela(QStringLiteral("tabelaEntrada"))->currentRow(), 1);
    QVERIFY(c.botao(QStringLiteral("botaoAprovar"))->isEnabled());

    // Changing the model directly plays the part of someone else answering the e-mail; the next
    // load no longer lists it.
    c.modelo->recebido(2)->status = QStringLiteral("RESPONDIDO");
    c.tela->carregarEmails();
    QVERIFY(c.esperarOcioso());
    QCOMPARE(c.achar<QLabel>(QStringLiteral("avisoEmail"))->text(),
             QStringLiteral("Este e-mail não está mais aguardando decisão: ele foi tratado em outra tela."));
    QVERIFY(!c.botao(QStringLiteral("botaoAprovar"))->isEnabled());
    QVERIFY(!c.perigo(QStringLiteral("paneAberto"))->isEnabled());
    QVERIFY(c.achar<QPlainTextEdit>(QStringLiteral("corpoResposta"))->isReadOnly());
    // The text stays readable after the pane is locked, so what was being written is not lost from
    // view.
    QVERIFY(!c.achar<QPlainTextEdit>(QStringLiteral("corpoResposta"))->toPlainText().isEmpty());
    // A click on the disabled button must not even bring up the confirmation.
    c.botao(QStringLiteral("botaoAprovar"))->click();
    QCOMPARE(c.modais.caixas.size(), 0);
}

void TesteEmailsComunicacao::remetenteComSinaisDeHtml()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    QVERIFY(abrir(2));
    auto* rotulo = c.achar<QLabel>(QStringLiteral("rotuloEmail"));
    // This label is plain text, so sender, subject and body appear with their signs as received
    // and need no escaping.
    QCOMPARE(rotulo->textFormat(), Qt::PlainText);
    QVERIFY(rotulo->text().startsWith(
        QStringLiteral("De: \"Loja & Cia\" <contato@loja.example>\nPara: suporte@exemplo.net\n"
                       "Assunto: Orçamento <urgente>\nRecebido em: ")));
    // Start and end are checked separately because the reception time sits between them.
    QVERIFY(rotulo->text().endsWith(
        QStringLiteral("\n\nMensagem original:\nPrecisamos de um link dedicado de 200 Mb & IP fixo.")));
    // The same sender goes into a label with a bold tag, so here the quotes, the ampersand and the
    // angle brackets must be escaped.
    QCOMPARE(c.achar<QLabel>(QStringLiteral("avisoEmail"))->text(),
             QStringLiteral(
                 "A resposta será enviada para <b>&quot;Loja &amp; Cia&quot; &lt;contato@loja.example&gt;</b> somente "
                 "após você aprovar. Revise e edite o texto antes de enviar."));
}

// Each row gives the exact body of the request, so an extra or a missing key fails. Ports 587 and
// 993 and the two flags are not filled in by the test for a new account; they come from the form's
// own starting values.
void TesteEmailsComunicacao::formularioDaConta_data()
{
    QTest::addColumn<bool>("editar");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QJsonObject>("esperado");
    const QJsonObject nova{{QStringLiteral("descricao"), QStringLiteral("Nova")},
                           {QStringLiteral("smtp_servidor"), QStringLiteral("smtp.novo.example")},
                           {QStringLiteral("smtp_porta"), 587},
                           {QStringLiteral("imap_servidor"), QStringLiteral("imap.novo.example")},
                           {QStringLiteral("imap_porta"), 993},
                           {QStringLiteral("email_usuario"), QStringLiteral("nova@novo.example")},
                           {QStringLiteral("ssl_tls"), true},
                           {QStringLiteral("ativo"), true}};
    QTest::newRow("nova sem senha não manda a chave") << false << QString() << nova;
    QJsonObject comSenha = nova;
    // The password keeps its outer spaces, since they may be part of it. The description, typed as
    // " Nova ", is expected as "Nova".
    comSenha.insert(QStringLiteral("email_senha"), QStringLiteral("  s3nha com espaço  "));
    QTest::newRow("senha vai como digitada") << false << QStringLiteral("  s3nha com espaço  ") << comSenha;
    const QJsonObject editada{{QStringLiteral("codigo"), 1},
                              {QStringLiteral("descricao"), QStringLiteral("Suporte")},
                              {QStringLiteral("smtp_servidor"), QStringLiteral("smtp.exemplo.net")},
                              {QStringLiteral("smtp_porta"), 587},
                              {QStringLiteral("imap_servidor"), QStringLiteral("imap.exemplo.net")},
                              {QStringLiteral("imap_porta"), 993},
                              {QStringLiteral("email_usuario"), QStringLiteral("suporte@exemplo.net")},
                              {QStringLiteral("ssl_tls"), true},
                              {QStringLiteral("ativo"), true}};
    // A blank password is left out of the request instead of going as an empty string, which the
    // server could not tell from a wish to clear it.
    QTest::newRow("edição em branco mantém a senha") << true << QString() << editada;
}

void TesteEmailsComunicacao::formularioDaConta()
{
    QFETCH(bool, editar);
    QFETCH(QString, senha);
    QFETCH(QJsonObject, esperado);
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    // The handler runs while the click below is still in progress, so the locals it captures by
    // reference are alive.
    c.modais.responderDialogo([&](QDialog* d) {
        auto* f = qobject_cast<FormularioGenerico*>(d);
        if (!editar) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Nova conta de e-mail"));
            for (const char* chave : {"descricao", "smtp_servidor", "imap_servidor", "email_usuario"})
                QVERIFY(!esperado.value(QLatin1String(chave)).toString().isEmpty());
            preencher(f, QStringLiteral("descricao"), QStringLiteral(" Nova "));
            preencher(f, QStringLiteral("smtp_servidor"), QStringLiteral("smtp.novo.example"));
            preencher(f, QStringLiteral("imap_servidor"), QStringLiteral("imap.novo.example"));
            preencher(f, QStringLiteral("email_usuario"), QStringLiteral("nova@novo.example"));
        } else {
            QCOMPARE(f->windowTitle(), QStringLiteral("Editar conta de e-mail"));
        }
        // Filled in both modes. On an edit the value is empty, which is the case where the key
        // must be absent.
        preencher(f, QStringLiteral("email_senha"), senha);
        f->aoConfirmar();
    });
    if (editar) {
        c.tabela(QStringLiteral("tabelaContas"))->setCurrentCell(0, 0);
        c.botao(QStringLiteral("botaoEditarConta"))->click();
    } else {
        c.botao(QStringLiteral("botaoNovaConta"))->click();
    }
    // No wait is needed first: the click returns only after the form has closed, and the request
    // was sent while it was open.
    QCOMPARE(c.sessao.pedidos(QStringLiteral("/app/email_conta_salvar.php")).value(0).json(), esperado);
    QCOMPARE(c.textosDosAvisos(), QStringList{QStringLiteral("Conta de e-mail gravada.")});
    QVERIFY(c.esperarOcioso());
    // One load at the start and one after the save.
    QCOMPARE(c.sessao.contar(QStringLiteral("/app/emails_contas.php")), 2);
}

void TesteEmailsComunicacao::gravacaoFechadaNoCaminhoRecarregaCalada()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    // The delay keeps the save open after the form is gone, which is the situation under test.
    RespostaSimulada lenta = RespostaSimulada::ok();
    lenta.atrasoMs = 100;
    c.sessao.servidor().roteirizar(QStringLiteral("/app/email_conta_salvar.php"), lenta);
    // Confirms and closes at once, without waiting for the reply.
    c.modais.responderDialogo([](QDialog* d) {
        qobject_cast<FormularioGenerico*>(d)->aoConfirmar();
        d->reject();
    });
    c.tabela(QStringLiteral("tabelaContas"))->setCurrentCell(1, 0);
    c.botao(QStringLiteral("botaoEditarConta"))->click();
    // The save may still have reached the server, so the list must be fetched a second time even
    // though the form is closed.
    QVERIFY(c.sessao.esperarPedidos(QStringLiteral("/app/emails_contas.php"), 2));
    QVERIFY(c.esperarOcioso());
    // Closing the form gives up the notice, not the reload.
    QVERIFY(c.textosDosAvisos().isEmpty());
}

void TesteEmailsComunicacao::exclusaoDaContaGuardada()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    // Nothing is selected yet, so the click only asks for a row.
    c.perigo(QStringLiteral("secaoContas"))->click();
    QCOMPARE(c.textosDosAvisos().value(0), QStringLiteral("Escolha uma conta na lista."));

    // A linha mostra outra conta que o registro da lista: nada é perguntado.
    QTableWidget* contas = c.tabela(QStringLiteral("tabelaContas"));
    contas->setCurrentCell(0, 0);
    // Row 0 now claims code 99 while the loaded record in that position has code 1. Deletion
    // compares the two and stops before asking, because otherwise the account named in the
    // question might not be the one deleted.
    definirCodigoDaLinha(contas, 0, 99);
    c.perigo(QStringLiteral("secaoContas"))->click();
    QCOMPARE(c.textosDosAvisos().value(1), QStringLiteral("A lista mudou de lugar. Recarregue antes de excluir."));
    QCOMPARE(c.modais.caixas.size(), 0);

    // A conta com mensagem na fila: o servidor recusa e explica; a lista fica.
    definirCodigoDaLinha(contas, 0, 1);
    c.modais.responderCaixa(QMessageBox::Yes);
    // Set up before the click so that it catches the server's refusal.
    QSignalSpy falhas(&c.sessao.api(), &ClienteApi::falhou);
    c.perigo(QStringLiteral("secaoContas"))->click();
    QCOMPARE(
        c.modais.caixas.value(0).texto,
        QStringLiteral(
            "Excluir a conta “Suporte”?\n\nConta com mensagem na fila não é excluída — o servidor recusa e explica."));
    QVERIFY(c.esperarOcioso());
    QCOMPARE(falhas.size(), 1);
    // The failure text joins the action that was tried with the server's own explanation.
    QVERIFY(falhas.first().at(0).toString().startsWith(
        QStringLiteral("excluir a conta de e-mail: A conta “Suporte” tem 1 mensagem")));
    // Still just the initial load: a refused deletion changes nothing, so the list is not fetched
    // again.
    QCOMPARE(c.sessao.contar(QStringLiteral("/app/emails_contas.php")), 1);
}

QTEST_MAIN(TesteEmailsComunicacao)
#include "TesteEmailsComunicacao.moc"
