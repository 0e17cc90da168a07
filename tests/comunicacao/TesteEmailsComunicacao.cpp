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

QString s(const char* texto)
{
    return QString::fromUtf8(texto);
}

using Direitos = QList<QPair<QString, QStringList>>;

} // namespace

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
    std::unique_ptr<CenaComunicacao> m_cena;
};

void TesteEmailsComunicacao::init()
{
    m_cena = std::make_unique<CenaComunicacao>();
}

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
    const QStringList ver{s("ver")};
    QTest::newRow("tudo") << Direitos{{s("emails"), tudo}, {s("whatsapp"), tudo}} << true << true << true << true
                          << true;
    QTest::newRow("só ver") << Direitos{{s("emails"), ver}, {s("whatsapp"), ver}} << false << false << false << false
                            << false;
    QTest::newRow("editar sem criar") << Direitos{{s("emails"), {s("ver"), s("editar")}},
                                                  {s("whatsapp"), {s("ver"), s("editar")}}}
                                      << true << true << false << true << false;
    QTest::newRow("criar e excluir sem editar")
        << Direitos{{s("emails"), ver}, {s("whatsapp"), {s("ver"), s("criar"), s("excluir")}}} << false << false << true
        << false << true;
    QTest::newRow("Editar com maiúscula não vale")
        << Direitos{{s("emails"), {s("ver"), s("Editar")}}, {s("Whatsapp"), tudo}} << false << false << false << false
        << false;
    QTest::newRow("nenhum módulo") << Direitos{} << false << false << false << false << false;
}

void TesteEmailsComunicacao::direitos()
{
    QFETCH(Direitos, direitos);
    QFETCH(bool, contas);
    QFETCH(bool, canais);
    ContaSimulada conta{40, s("Teste"), s("teste"), SessaoSimulada::senha, s("OPERADOR"), {}};
    for (const auto& [modulo, acoes] : direitos)
        conta.permissoes.insert(modulo, acoes);
    m_cena->sessao.servidor().adicionarConta(conta);
    QVERIFY(m_cena->iniciar(s("teste")));
    CenaComunicacao& c = *m_cena;

    QCOMPARE(!c.achar<QWidget>(s("secaoContas"))->isHidden(), contas);
    for (const char* b : {"botaoNovaConta", "botaoEditarConta"})
        QCOMPARE(c.botao(QLatin1String(b))->isEnabled(), contas);
    QCOMPARE(c.perigo(s("secaoContas"))->isEnabled(), contas);
    QCOMPARE(!c.achar<QWidget>(s("secaoCanais"))->isHidden(), canais);
    QCOMPARE(!c.achar<QLabel>(s("rotuloCanal"))->isHidden(), canais);
    for (const char* b : {"botaoNovoCanal", "botaoEditarCanal", "botaoParear"})
        QCOMPARE(c.botao(QLatin1String(b))->isEnabled(), canais);
    QCOMPARE(c.perigo(s("secaoCanais"))->isEnabled(), canais);
    QTEST(c.botao(s("botaoNovoContato"))->isEnabled(), "novoContato");
    QTEST(c.botao(s("botaoEditarContato"))->isEnabled(), "editarContato");
    QTEST(c.perigo(s("paginaWhatsapp"))->isEnabled(), "excluirContato");

    // O duplo clique abre o formulário só com o direito de editar; sem linha, o
    // formulário aberto vira o pedido de escolher uma linha.
    Q_EMIT c.tabela(s("tabelaContas"))->cellDoubleClicked(0, 0);
    Q_EMIT c.tabela(s("tabelaCanais"))->cellDoubleClicked(0, 0);
    Q_EMIT c.tabela(s("tabelaContatos"))->cellDoubleClicked(0, 0);
    QStringList esperados;
    if (contas)
        esperados << s("Escolha uma conta na lista.");
    if (canais)
        esperados << s("Escolha um canal na lista.") << s("Escolha um contato na lista.");
    QCOMPARE(c.textosDosAvisos(), esperados);
    QCOMPARE(c.modais.dialogos.size(), 0);

    // A carga segue os mesmos direitos: sem "ver", nada é pedido.
    QVERIFY(c.atualizar());
    const bool verEmails = conta.pode(s("emails"), s("ver"));
    QCOMPARE(c.sessao.contar(s("/app/emails.php")), verEmails ? 1 : 0);
    QCOMPARE(c.sessao.contar(s("/app/emails_contas.php")), contas ? 1 : 0);
    QCOMPARE(c.sessao.contar(s("/app/whatsapp.php")), conta.pode(s("whatsapp"), s("ver")) ? 1 : 0);
}

void TesteEmailsComunicacao::podeDaListaDeContas()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    c.sessao.servidor().roteirizar(
        s("/app/emails_contas.php"),
        RespostaSimulada::ok({{s("contas"), QJsonArray{QJsonObject{{s("codigo"), 7}, {s("descricao"), s("Única")}}}},
                              {s("pode"), QJsonObject{{s("criar"), true}}}}));
    QVERIFY(c.atualizar());
    QVERIFY(c.botao(s("botaoNovaConta"))->isEnabled());
    QVERIFY(!c.botao(s("botaoEditarConta"))->isEnabled());
    QVERIFY(!c.perigo(s("secaoContas"))->isEnabled());
    QCOMPARE(textosDaLinha(c.tabela(s("tabelaContas")), 0),
             (QStringList{s("Única"), s(":0"), s(":0"), {}, s("não"), s("não")}));

    // O duplo clique segue a sessão, não o "pode" da lista.
    c.tabela(s("tabelaContas"))->setCurrentCell(0, 0);
    c.modais.responderDialogo([](QDialog* d) { d->reject(); });
    Q_EMIT c.tabela(s("tabelaContas"))->cellDoubleClicked(0, 0);
    QCOMPARE(c.modais.dialogos, QList<QString>{s("formularioConta")});
}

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
    QTableWidget* entrada = c.tabela(s("tabelaEntrada"));
    QStringList codigos;
    for (int i = 0; i < entrada->rowCount(); ++i)
        codigos << QString::number(codigoDaLinha(entrada, i));
    QCOMPARE(codigos.join(QLatin1Char(',')), s("1,2,3,4,5,6,10"));
    QCOMPARE(textosDaColuna(entrada, 3),
             (QStringList{s("Rascunho pronto"), s("Rascunho pronto"), s("Sem rascunho (responder manual)"),
                          s("Recebido"), s("Gerando rascunho…"), s("Erro ao gerar"), s("Recebido")}));
    QCOMPARE(textosDaLinha(entrada, 2).at(2), s("(sem assunto)"));
    QCOMPARE(corDaCelula(entrada, 0, 3), t.sucesso);
    QCOMPARE(corDaCelula(entrada, 2, 3), t.textoSuave);
    QCOMPARE(corDaCelula(entrada, 3, 3).name(), aviso);
    QCOMPARE(corDaCelula(entrada, 5, 3), t.erro);

    QTableWidget* saida = c.tabela(s("tabelaSaida"));
    QCOMPARE(textosDaColuna(saida, 3), (QStringList{s("Na fila"), s("Falha no envio"), s("Enviado")}));
    QCOMPARE(corDaCelula(saida, 0, 3).name(), aviso);
    QCOMPARE(textosDaLinha(saida, 0).at(2), QString()); // sem assunto, como veio

    // Listas vazias: uma linha inerte que ocupa as colunas, e o cabeçalho avisa.
    c.modelo->recebidos().clear();
    c.modelo->saidas().clear();
    c.tela->carregarEmails();
    QVERIFY(c.esperarOcioso());
    QCOMPARE(entrada->rowCount(), 1);
    QCOMPARE(entrada->columnSpan(0, 0), 4);
    QCOMPARE(entrada->item(0, 0)->text(), s("Nenhum e-mail pendente."));
    QCOMPARE(entrada->item(0, 0)->flags(), Qt::NoItemFlags);
    QCOMPARE(corDaCelula(entrada, 0, 0), t.textoSuave);
    QCOMPARE(saida->item(0, 0)->text(), s("Nenhuma saída ainda."));
    QCOMPARE(c.achar<QLabel>(s("rotuloEmail"))->text(), s("Nenhum e-mail pendente."));
    entrada->setCurrentCell(0, 0);
    c.tela->abrirEmail();
    QCOMPARE(c.sessao.contar(s("/app/email.php")), 0);
}

void TesteEmailsComunicacao::filtroDosRecebidos()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    auto* barra = c.achar<BarraFiltro>(s("barraFiltroEntrada"));
    QVERIFY(!barra->isHidden());
    barra->definirTexto(s("  LOJA "));
    QCOMPARE(barra->visiveis(), 1);
    QCOMPARE(textosDaTabela(c.tabela(s("tabelaEntrada")), true).first().at(1),
             s("\"Loja & Cia\" <contato@loja.example>"));
    barra->definirTexto(s("rascunho pronto"));
    QCOMPARE(barra->visiveis(), 2);
}

bool TesteEmailsComunicacao::abrir(int codigo)
{
    CenaComunicacao& c = *m_cena;
    QTableWidget* entrada = c.tabela(s("tabelaEntrada"));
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
    RespostaSimulada lenta = RespostaSimulada::ok(
        {{s("email"), ModeloComunicacao::json(*c.modelo->recebido(1))}, {s("pode_decidir"), true}});
    lenta.atrasoMs = 200;
    c.sessao.servidor().roteirizar(s("/app/email.php"), lenta);
    QTableWidget* entrada = c.tabela(s("tabelaEntrada"));
    entrada->setCurrentCell(0, 0);
    c.tela->abrirEmail();
    QVERIFY(abrir(2));
    QVERIFY(c.sessao.pedidos(s("/app/email.php")).size() == 2);
    auto* rotulo = c.achar<QLabel>(s("rotuloEmail"));
    QVERIFY(rotulo->text().contains(s("Orçamento <urgente>")));
    QVERIFY(c.achar<QPlainTextEdit>(s("corpoResposta"))->toPlainText().contains(s("orçamento")));
}

void TesteEmailsComunicacao::corpoEmBrancoRecusado()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    QVERIFY(abrir(3)); // sem rascunho
    auto* corpo = c.achar<QPlainTextEdit>(s("corpoResposta"));
    QCOMPARE(corpo->toPlainText(), QString());
    QVERIFY(!corpo->isReadOnly());
    corpo->setPlainText(s("   \n\t\n  "));
    c.botao(s("botaoAprovar"))->click();
    QCOMPARE(c.achar<QLabel>(s("avisoEmail"))->text(), s("Escreva o corpo da resposta."));
    QVERIFY(!c.achar<QLabel>(s("avisoEmail"))->isHidden());
    QCOMPARE(c.modais.caixas.size(), 0);
    QCOMPARE(c.sessao.contar(s("/app/email_aprovar.php")), 0);
}

void TesteEmailsComunicacao::naoNaoMandaNada()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    QVERIFY(abrir(1));
    c.modais.responderCaixa(QMessageBox::No);
    c.modais.responderCaixa(QMessageBox::No);
    c.botao(s("botaoAprovar"))->click();
    c.perigo(s("paneAberto"))->click();
    QCOMPARE(c.modais.caixas.size(), 2);
    QCOMPARE(c.modais.caixas.at(0).texto, s("Aprovar e colocar esta resposta na fila de envio?"));
    QCOMPARE(c.modais.caixas.at(1).texto, s("Descartar este e-mail sem responder?"));
    QCOMPARE(c.modais.caixas.at(1).titulo, s("Confirmar"));
    QVERIFY(c.esperarOcioso());
    QCOMPARE(c.sessao.contar(s("/app/email_aprovar.php")) + c.sessao.contar(s("/app/email_descartar.php")), 0);
    QVERIFY(c.botao(s("botaoAprovar"))->isEnabled());
}

void TesteEmailsComunicacao::aprovaTextoEditadoAparado()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    QVERIFY(abrir(1));
    auto* corpo = c.achar<QPlainTextEdit>(s("corpoResposta"));
    corpo->setPlainText(s("  \n Olá, Ana!\n\nResolvido.  \n\n"));
    c.modais.responderCaixa(QMessageBox::Yes);
    c.botao(s("botaoAprovar"))->click();
    QVERIFY(!c.botao(s("botaoAprovar"))->isEnabled());
    QVERIFY(!c.perigo(s("paneAberto"))->isEnabled());
    QVERIFY(c.esperarOcioso());

    const QJsonObject enviado = c.sessao.pedidos(s("/app/email_aprovar.php")).value(0).json();
    QCOMPARE(enviado, (QJsonObject{{s("codigo"), 1}, {s("corpo"), s("Olá, Ana!\n\nResolvido.")}}));
    QCOMPARE(c.textosDosAvisos(), QStringList{s("Resposta aprovada e colocada na fila de envio.")});
    QCOMPARE(c.achar<QLabel>(s("rotuloEmail"))->text(), s("Resposta aprovada e colocada na fila de envio."));
    QVERIFY(c.achar<QLabel>(s("avisoEmail"))->isHidden());
    QCOMPARE(corpo->toPlainText(), QString());
    QVERIFY(corpo->isReadOnly());
    QVERIFY(!c.botao(s("botaoAprovar"))->isEnabled());
    // A lista recarregada já não tem o e-mail, e a resposta entrou na fila.
    QCOMPARE(c.sessao.contar(s("/app/emails.php")), 2);
    QCOMPARE(codigoDaLinha(c.tabela(s("tabelaEntrada")), 0), 2);
    QCOMPARE(textosDaLinha(c.tabela(s("tabelaSaida")), 0).mid(1, 3),
             (QStringList{s("ana@cliente.example"), s("Re: Lentidão no bairro Centro"), s("Na fila")}));
}

void TesteEmailsComunicacao::erroReabreComMensagemEscapada()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    QVERIFY(abrir(1));
    c.sessao.servidor().roteirizar(s("/app/email_descartar.php"),
                                   RespostaSimulada::erro(409, s("Já decidido <por> Ana & Cia")));
    c.modais.responderCaixa(QMessageBox::Yes);
    c.perigo(s("paneAberto"))->click();
    QVERIFY(c.esperarOcioso());
    auto* aviso = c.achar<QLabel>(s("avisoEmail"));
    QCOMPARE(aviso->textFormat(), Qt::RichText);
    QCOMPARE(aviso->text(), s("Não foi possível descartar: Já decidido &lt;por&gt; Ana &amp; Cia"));
    QVERIFY(c.botao(s("botaoAprovar"))->isEnabled());
    QVERIFY(c.perigo(s("paneAberto"))->isEnabled());
    QCOMPARE(c.sessao.contar(s("/app/emails.php")), 2);
    QVERIFY(c.textosDosAvisos().isEmpty());
}

void TesteEmailsComunicacao::emailSumidoFechaComAviso()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    QVERIFY(abrir(2));
    // Uma recarga que ainda lista o aberto só volta a selecioná-lo.
    c.tabela(s("tabelaEntrada"))->setCurrentCell(4, 0);
    c.tela->carregarEmails();
    QVERIFY(c.esperarOcioso());
    QCOMPARE(c.tabela(s("tabelaEntrada"))->currentRow(), 1);
    QVERIFY(c.botao(s("botaoAprovar"))->isEnabled());

    c.modelo->recebido(2)->status = s("RESPONDIDO");
    c.tela->carregarEmails();
    QVERIFY(c.esperarOcioso());
    QCOMPARE(c.achar<QLabel>(s("avisoEmail"))->text(),
             s("Este e-mail não está mais aguardando decisão: ele foi tratado em outra tela."));
    QVERIFY(!c.botao(s("botaoAprovar"))->isEnabled());
    QVERIFY(!c.perigo(s("paneAberto"))->isEnabled());
    QVERIFY(c.achar<QPlainTextEdit>(s("corpoResposta"))->isReadOnly());
    QVERIFY(!c.achar<QPlainTextEdit>(s("corpoResposta"))->toPlainText().isEmpty());
    c.botao(s("botaoAprovar"))->click();
    QCOMPARE(c.modais.caixas.size(), 0);
}

void TesteEmailsComunicacao::remetenteComSinaisDeHtml()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    QVERIFY(abrir(2));
    auto* rotulo = c.achar<QLabel>(s("rotuloEmail"));
    QCOMPARE(rotulo->textFormat(), Qt::PlainText);
    QVERIFY(rotulo->text().startsWith(s("De: \"Loja & Cia\" <contato@loja.example>\nPara: suporte@exemplo.net\n"
                                        "Assunto: Orçamento <urgente>\nRecebido em: ")));
    QVERIFY(rotulo->text().endsWith(s("\n\nMensagem original:\nPrecisamos de um link dedicado de 200 Mb & IP fixo.")));
    QCOMPARE(c.achar<QLabel>(s("avisoEmail"))->text(),
             s("A resposta será enviada para <b>&quot;Loja &amp; Cia&quot; &lt;contato@loja.example&gt;</b> somente "
               "após você aprovar. Revise e edite o texto antes de enviar."));
}

void TesteEmailsComunicacao::formularioDaConta_data()
{
    QTest::addColumn<bool>("editar");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QJsonObject>("esperado");
    const QJsonObject nova{{s("descricao"), s("Nova")}, {s("smtp_servidor"), s("smtp.novo.example")},
                           {s("smtp_porta"), 587},      {s("imap_servidor"), s("imap.novo.example")},
                           {s("imap_porta"), 993},      {s("email_usuario"), s("nova@novo.example")},
                           {s("ssl_tls"), true},        {s("ativo"), true}};
    QTest::newRow("nova sem senha não manda a chave") << false << QString() << nova;
    QJsonObject comSenha = nova;
    comSenha.insert(s("email_senha"), s("  s3nha com espaço  "));
    QTest::newRow("senha vai como digitada") << false << s("  s3nha com espaço  ") << comSenha;
    const QJsonObject editada{{s("codigo"), 1},
                              {s("descricao"), s("Suporte")},
                              {s("smtp_servidor"), s("smtp.exemplo.net")},
                              {s("smtp_porta"), 587},
                              {s("imap_servidor"), s("imap.exemplo.net")},
                              {s("imap_porta"), 993},
                              {s("email_usuario"), s("suporte@exemplo.net")},
                              {s("ssl_tls"), true},
                              {s("ativo"), true}};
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
    c.modais.responderDialogo([&](QDialog* d) {
        auto* f = qobject_cast<FormularioGenerico*>(d);
        if (!editar) {
            QCOMPARE(f->windowTitle(), s("Nova conta de e-mail"));
            for (const char* chave : {"descricao", "smtp_servidor", "imap_servidor", "email_usuario"})
                QVERIFY(!esperado.value(QLatin1String(chave)).toString().isEmpty());
            preencher(f, s("descricao"), s(" Nova "));
            preencher(f, s("smtp_servidor"), s("smtp.novo.example"));
            preencher(f, s("imap_servidor"), s("imap.novo.example"));
            preencher(f, s("email_usuario"), s("nova@novo.example"));
        } else {
            QCOMPARE(f->windowTitle(), s("Editar conta de e-mail"));
        }
        preencher(f, s("email_senha"), senha);
        f->aoConfirmar();
    });
    if (editar) {
        c.tabela(s("tabelaContas"))->setCurrentCell(0, 0);
        c.botao(s("botaoEditarConta"))->click();
    } else {
        c.botao(s("botaoNovaConta"))->click();
    }
    QCOMPARE(c.sessao.pedidos(s("/app/email_conta_salvar.php")).value(0).json(), esperado);
    QCOMPARE(c.textosDosAvisos(), QStringList{s("Conta de e-mail gravada.")});
    QVERIFY(c.esperarOcioso());
    QCOMPARE(c.sessao.contar(s("/app/emails_contas.php")), 2);
}

void TesteEmailsComunicacao::gravacaoFechadaNoCaminhoRecarregaCalada()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    RespostaSimulada lenta = RespostaSimulada::ok();
    lenta.atrasoMs = 100;
    c.sessao.servidor().roteirizar(s("/app/email_conta_salvar.php"), lenta);
    c.modais.responderDialogo([](QDialog* d) {
        qobject_cast<FormularioGenerico*>(d)->aoConfirmar();
        d->reject();
    });
    c.tabela(s("tabelaContas"))->setCurrentCell(1, 0);
    c.botao(s("botaoEditarConta"))->click();
    QVERIFY(c.sessao.esperarPedidos(s("/app/emails_contas.php"), 2));
    QVERIFY(c.esperarOcioso());
    QVERIFY(c.textosDosAvisos().isEmpty());
}

void TesteEmailsComunicacao::exclusaoDaContaGuardada()
{
    QVERIFY(m_cena->iniciar());
    CenaComunicacao& c = *m_cena;
    QVERIFY(c.atualizar());
    c.perigo(s("secaoContas"))->click();
    QCOMPARE(c.textosDosAvisos().value(0), s("Escolha uma conta na lista."));

    // A linha mostra outra conta que o registro da lista: nada é perguntado.
    QTableWidget* contas = c.tabela(s("tabelaContas"));
    contas->setCurrentCell(0, 0);
    definirCodigoDaLinha(contas, 0, 99);
    c.perigo(s("secaoContas"))->click();
    QCOMPARE(c.textosDosAvisos().value(1), s("A lista mudou de lugar. Recarregue antes de excluir."));
    QCOMPARE(c.modais.caixas.size(), 0);

    // A conta com mensagem na fila: o servidor recusa e explica; a lista fica.
    definirCodigoDaLinha(contas, 0, 1);
    c.modais.responderCaixa(QMessageBox::Yes);
    QSignalSpy falhas(&c.sessao.api(), &ClienteApi::falhou);
    c.perigo(s("secaoContas"))->click();
    QCOMPARE(
        c.modais.caixas.value(0).texto,
        s("Excluir a conta “Suporte”?\n\nConta com mensagem na fila não é excluída — o servidor recusa e explica."));
    QVERIFY(c.esperarOcioso());
    QCOMPARE(falhas.size(), 1);
    QVERIFY(
        falhas.first().at(0).toString().startsWith(s("excluir a conta de e-mail: A conta “Suporte” tem 1 mensagem")));
    QCOMPARE(c.sessao.contar(s("/app/emails_contas.php")), 1);
}

QTEST_MAIN(TesteEmailsComunicacao)
#include "TesteEmailsComunicacao.moc"
