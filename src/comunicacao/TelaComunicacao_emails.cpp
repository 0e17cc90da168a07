// E-mails recebidos, o e-mail aberto com a resposta e as saídas recentes.
#include "TelaComunicacao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "RegrasComunicacao.h"
#include "nucleo/ClienteApi.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/BarraFiltro.h"
#include "widgets/CaixaMensagem.h"
#include "widgets/PreenchimentoEmLote.h"

namespace kr {

namespace {

// Handles received mail from list to decision: the user opens a message, edits the drafted reply,
// then approves or discards it, while a second table shows recent outgoing mail. One reply from
// the server fills both tables, and another brings the full message when a row is opened.
// m_emailAberto ties the steps together: it holds the code of the open message, or 0 for none, and
// the two decisions do nothing without it. After a decision, whether it succeeds or fails, the
// lists are loaded again, and aoReceberEmails settles whether the open message is still pending.
QString textoDe(const QJsonObject& o, const char* chave)
{
    return o.value(QLatin1String(chave)).toString();
}

} // namespace

// Expects a pane whose layout is already a QVBoxLayout, because the static_cast isn't checked. The
// table is created before the filter bar, which receives it in its constructor, although the bar
// is placed above it on screen.
QWidget* TelaComunicacao::montarPaneEntrada(QWidget* pane)
{
    auto* layout = static_cast<QVBoxLayout*>(pane->layout());
    layout->addWidget(new QLabel(tr("Recebidos"), pane));
    m_tabelaEntrada = criarTabela(QStringLiteral("tabelaEntrada"),
                                  {tr("Recebido em"), tr("De"), tr("Assunto"), tr("Situação")}, pane);
    BarraFiltro::Configuracao filtro;
    filtro.nomeCampo = QStringLiteral("filtroEntrada");
    filtro.nomeContagem = QStringLiteral("contagemEntrada");
    filtro.dica = tr("Filtrar por remetente, assunto ou situação");
    // Two captions for the counter: with 3 of 12 rows visible this one gives "3 de 12 e-mails",
    // while the next gives "12 e-mails".
    filtro.textoFiltrado = [](int visiveis, int total) { return tr("%1 de %2 e-mails").arg(visiveis).arg(total); };
    filtro.textoTotal = [](int total) { return tr("%1 e-mails").arg(total); };
    m_filtroEntrada = new BarraFiltro(m_tabelaEntrada, filtro, pane);
    m_filtroEntrada->setObjectName(QStringLiteral("barraFiltroEntrada"));
    layout->addWidget(m_filtroEntrada);
    layout->addWidget(m_tabelaEntrada);
    // The clicked row and column are ignored because abrirEmail reads the table's current row
    // itself.
    connect(m_tabelaEntrada, &QTableWidget::cellDoubleClicked, this, [this](int, int) { abrirEmail(); });
    return pane;
}

// Everything starts locked: the editor is read-only and both buttons are off until aoAbrirEmail
// has a message that may be decided.
QWidget* TelaComunicacao::montarPaneAberto(QWidget* pane)
{
    pane->setObjectName(QStringLiteral("paneAberto"));
    auto* layout = static_cast<QVBoxLayout*>(pane->layout());
    m_rotuloEmail = new QLabel(tr("Escolha um e-mail para ver o rascunho da IA."), pane);
    m_rotuloEmail->setObjectName(QStringLiteral("rotuloEmail"));
    m_rotuloEmail->setWordWrap(true);
    // The label shows text taken from the received message. Plain text makes any markup in it
    // appear as typed characters instead of being rendered.
    m_rotuloEmail->setTextFormat(Qt::PlainText);
    m_rotuloEmail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_rotuloEmail);

    m_avisoEmail = new QLabel(pane);
    m_avisoEmail->setObjectName(QStringLiteral("avisoEmail"));
    m_avisoEmail->setWordWrap(true);
    // Rich text is needed for the bold sender in the approval notice. In return, outside text must
    // be HTML-escaped before it is put into this label, as aoAbrirEmail and decidirEmail do.
    m_avisoEmail->setTextFormat(Qt::RichText);
    m_avisoEmail->hide();
    layout->addWidget(m_avisoEmail);

    layout->addWidget(new QLabel(tr("Corpo da resposta"), pane));
    m_corpoResposta = new QPlainTextEdit(pane);
    m_corpoResposta->setObjectName(QStringLiteral("corpoResposta"));
    m_corpoResposta->setPlaceholderText(tr("o rascunho da IA aparece aqui, editável"));
    m_corpoResposta->setReadOnly(true);
    layout->addWidget(m_corpoResposta, 1);

    auto* botoes = new QHBoxLayout;
    m_botaoAprovar = criarBotao(tr("Aprovar e enviar"), QStringLiteral("botaoAprovar"), pane);
    m_botaoDescartar = criarBotao(tr("Descartar sem responder"), QStringLiteral("perigo"), pane);
    m_botaoAprovar->setEnabled(false);
    m_botaoDescartar->setEnabled(false);
    botoes->addWidget(m_botaoAprovar);
    botoes->addWidget(m_botaoDescartar);
    botoes->addStretch();
    layout->addLayout(botoes);
    connect(m_botaoAprovar, &QPushButton::clicked, this, &TelaComunicacao::aprovarEmail);
    connect(m_botaoDescartar, &QPushButton::clicked, this, &TelaComunicacao::descartarEmail);
    return pane;
}

QWidget* TelaComunicacao::montarPaneSaida(QWidget* pane)
{
    auto* layout = static_cast<QVBoxLayout*>(pane->layout());
    layout->addWidget(new QLabel(tr("Saídas recentes"), pane));
    m_tabelaSaida =
        criarTabela(QStringLiteral("tabelaSaida"), {tr("Criado em"), tr("Para"), tr("Assunto"), tr("Situação")}, pane);
    // Rows here can't be selected, as no action in this screen works on an outgoing message.
    m_tabelaSaida->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_tabelaSaida);
    return pane;
}

void TelaComunicacao::carregarEmails()
{
    m_api->consultarApp(
        QStringLiteral("/emails.php"), [this](const QJsonObject& resposta) { aoReceberEmails(resposta); },
        tr("carregar os e-mails"), nullptr);
}

// Rebuilds both tables from one reply and then reconciles the open message with the new list. It
// also runs after each decision, so it must not disturb a message that is still being edited.
void TelaComunicacao::aoReceberEmails(const QJsonObject& resposta)
{
    m_podeDecidir = resposta.value(QLatin1String("pode_decidir")).toBool(false);
    // The list is filtered before any row is written, so m_emailsEntrada holds just what is
    // displayed and its size is the row count. If the server sends three messages and none has a
    // listed status, the table counts as empty.
    m_emailsEntrada = QJsonArray();
    const QJsonArray entrada = resposta.value(QLatin1String("entrada")).toArray();
    for (const QJsonValue& v : entrada)
        if (situacaoListada(v.toObject().value(QLatin1String("status")).toString()))
            m_emailsEntrada.append(v);

    int linhaAberta = -1;
    {
        PreenchimentoEmLote lote(m_tabelaEntrada);
        lote.definirLinhas(int(m_emailsEntrada.size()));
        for (int i = 0; i < m_emailsEntrada.size(); ++i) {
            const QJsonObject e = m_emailsEntrada.at(i).toObject();
            const int codigo = e.value(QLatin1String("codigo")).toInt(0);
            escreverCelula(m_tabelaEntrada, i, 0, textoDe(e, "criado_em"));
            definirCodigoDaLinha(m_tabelaEntrada, i, codigo);
            escreverCelula(m_tabelaEntrada, i, 1, textoDe(e, "remetente"));
            const QString assunto = textoDe(e, "assunto");
            escreverCelula(m_tabelaEntrada, i, 2, assunto.isEmpty() ? tr("(sem assunto)") : assunto);
            const RotuloSituacao r =
                rotuloSituacaoEntrada(textoDe(e, "status"), e.value(QLatin1String("tem_rascunho")).toBool(false));
            escreverCelula(m_tabelaEntrada, i, 3, r.texto, corDoTom(r.tom, m_tema));
            // Remembers where the open message landed, since its row may have changed. With 42
            // open and codes 40 and 42 in the new list, linhaAberta becomes 1.
            if (m_emailAberto >= 1 && codigo == m_emailAberto)
                linhaAberta = i;
        }
        if (m_emailsEntrada.isEmpty())
            mostrarTabelaVazia(m_tabelaEntrada, tr("Nenhum e-mail pendente."), m_tema.textoSuave);
    }
    // The filter bar works on the table's contents, so it is reindexed once the new rows are
    // written and the batch object has gone out of scope.
    m_filtroEntrada->reindexar();

    const QJsonArray saida = resposta.value(QLatin1String("saida")).toArray();
    {
        PreenchimentoEmLote lote(m_tabelaSaida);
        lote.definirLinhas(int(saida.size()));
        for (int i = 0; i < saida.size(); ++i) {
            const QJsonObject x = saida.at(i).toObject();
            escreverCelula(m_tabelaSaida, i, 0, textoDe(x, "criado_em"));
            escreverCelula(m_tabelaSaida, i, 1, textoDe(x, "destinatario"));
            escreverCelula(m_tabelaSaida, i, 2, textoDe(x, "assunto"));
            const RotuloSituacao r = rotuloSituacaoSaida(textoDe(x, "status"));
            escreverCelula(m_tabelaSaida, i, 3, r.texto, corDoTom(r.tom, m_tema));
        }
        if (saida.isEmpty())
            mostrarTabelaVazia(m_tabelaSaida, tr("Nenhuma saída ainda."), m_tema.textoSuave);
    }

    // Three outcomes. If the open message is still listed, its row is selected again and the
    // edited text stays untouched. If it is gone, m_emailAberto returns to 0 and editing is
    // locked, but the text is left in place to be read or copied. With nothing open, the label
    // changes only when the list is empty.
    if (m_emailAberto >= 1 && linhaAberta >= 0) {
        m_tabelaEntrada->setCurrentCell(linhaAberta, 0);
    } else if (m_emailAberto >= 1) {
        m_emailAberto = 0;
        m_botaoAprovar->setEnabled(false);
        m_botaoDescartar->setEnabled(false);
        m_corpoResposta->setReadOnly(true);
        mostrarAvisoEmail(tr("Este e-mail não está mais aguardando decisão: ele foi tratado em outra tela."));
    } else if (m_emailsEntrada.isEmpty()) {
        m_rotuloEmail->setText(tr("Nenhum e-mail pendente."));
    }
}

// Requests the current row's message; the panel doesn't change until the reply arrives. A row with
// no first cell or without a positive code is ignored silently.
void TelaComunicacao::abrirEmail()
{
    const int linha = m_tabelaEntrada->currentRow();
    if (linha < 0 || !m_tabelaEntrada->item(linha, 0))
        return;
    const int codigo = codigoDaLinha(m_tabelaEntrada, linha);
    if (codigo <= 0)
        return;
    m_api->consultarApp(
        QStringLiteral("/email.php?codigo=%1").arg(codigo),
        [this, codigo](const QJsonObject& resposta) { aoAbrirEmail(codigo, resposta); }, tr("abrir o e-mail"), nullptr);
}

void TelaComunicacao::aoAbrirEmail(int codigo, const QJsonObject& resposta)
{
    // A pessoa já passou para outra linha: a resposta não vale mais.
    const int linha = m_tabelaEntrada->currentRow();
    if (linha < 0 || !m_tabelaEntrada->item(linha, 0) || codigoDaLinha(m_tabelaEntrada, linha) != codigo)
        return;
    const QJsonValue pode = resposta.value(QLatin1String("pode_decidir"));
    // The right is replaced only by a real boolean. If the field is missing, the value from the
    // last list stays in force instead of turning into false.
    if (pode.isBool())
        m_podeDecidir = pode.toBool();
    const QJsonObject email = resposta.value(QLatin1String("email")).toObject();
    m_emailAberto = codigo;
    m_remetenteAberto = textoDe(email, "remetente");
    const bool decidido = emailDecidido(email);
    QString assunto = textoDe(email, "assunto");
    if (assunto.isEmpty())
        assunto = tr("(sem assunto)");
    // The five values go in through a single arg call, which replaces the markers in one pass.
    // With chained calls, a "%2" inside a subject or message could be taken for a marker.
    m_rotuloEmail->setText(tr("De: %1\nPara: %2\nAssunto: %3\nRecebido em: %4\n\nMensagem original:\n%5")
                               .arg(m_remetenteAberto, textoDe(email, "destinatario"), assunto,
                                    textoDe(email, "criado_em"), textoDe(email, "mensagem")));
    // A decided message is reported as such before rights are considered, so the permission notice
    // appears just for messages still open to a decision.
    if (decidido)
        mostrarAvisoEmail(textoDe(email, "status") == QLatin1String("RESPONDIDO")
                              ? tr("Este e-mail já foi respondido.")
                              : tr("Este e-mail já foi descartado."));
    else if (m_podeDecidir)
        mostrarAvisoEmail(tr("A resposta será enviada para <b>%1</b> somente após você aprovar. Revise e edite o "
                             "texto antes de enviar.")
                              .arg(m_remetenteAberto.toHtmlEscaped()));
    else
        mostrarAvisoEmail(tr("Você não tem permissão para responder e-mails."));
    m_corpoResposta->setPlainText(textoDe(email, "rascunho_ia"));
    // Both conditions must hold: a user with the right who opens an answered message still gets a
    // read-only text and disabled buttons.
    const bool decidivel = m_podeDecidir && !decidido;
    m_corpoResposta->setReadOnly(!decidivel);
    m_botaoAprovar->setEnabled(decidivel);
    m_botaoDescartar->setEnabled(decidivel);
}

void TelaComunicacao::aprovarEmail()
{
    if (m_emailAberto <= 0)
        return;
    // The trimmed text is what gets tested and sent. A reply made of spaces and line breaks
    // becomes empty and is refused before the confirmation is asked.
    const QString corpo = m_corpoResposta->toPlainText().trimmed();
    if (corpo.isEmpty()) {
        mostrarAvisoEmail(tr("Escreva o corpo da resposta."));
        return;
    }
    if (!CaixaMensagem::confirmar(m_paginaEmails, tr("Confirmar"),
                                  tr("Aprovar e colocar esta resposta na fila de envio?")))
        return;
    decidirEmail(QStringLiteral("/email_aprovar.php"),
                 {{QStringLiteral("codigo"), m_emailAberto}, {QStringLiteral("corpo"), corpo}},
                 tr("aprovar a resposta"), tr("Resposta aprovada e colocada na fila de envio."),
                 tr("Não foi possível aprovar: %1"));
}

void TelaComunicacao::descartarEmail()
{
    if (m_emailAberto < 1)
        return;
    // Unlike approval, discarding sends just the code, so whatever is in the reply editor has no
    // effect on it.
    if (!CaixaMensagem::confirmar(m_paginaEmails, tr("Confirmar"), tr("Descartar este e-mail sem responder?")))
        return;
    decidirEmail(QStringLiteral("/email_descartar.php"), {{QStringLiteral("codigo"), m_emailAberto}},
                 tr("descartar o e-mail"), tr("E-mail descartado."), tr("Não foi possível descartar: %1"));
}

// Common path for approving and discarding; the callers supply the address, the body and the
// texts. modeloErro must contain %1, which receives the server's error.
void TelaComunicacao::decidirEmail(const QString& caminho, const QJsonObject& corpo, const QString& oQue,
                                   const QString& textoOk, const QString& modeloErro)
{
    // Os dois botões ficam desligados até a resposta: uma decisão por vez.
    m_botaoAprovar->setEnabled(false);
    m_botaoDescartar->setEnabled(false);
    m_api->enviarApp(
        caminho, corpo,
        [this, textoOk](const QJsonObject&) {
            Q_EMIT aviso(textoOk);
            // Closing comes before the reload. With m_emailAberto already 0, the absence of this
            // message from the new list isn't reported as a decision made on another screen.
            fecharEmail(textoOk);
            carregarEmails();
        },
        oQue, this,
        [this, modeloErro](const QString& erro) {
            // On failure the message stays open with its text, so the user can try again. The
            // reload then checks it: if it is no longer listed, aoReceberEmails turns the buttons
            // off and replaces this error with its own notice.
            m_botaoAprovar->setEnabled(true);
            m_botaoDescartar->setEnabled(true);
            mostrarAvisoEmail(modeloErro.arg(erro.toHtmlEscaped()));
            carregarEmails();
        });
}

// Returns the panel to having no open message and leaves the outcome in the label. That text is
// short-lived when the list comes back empty, because aoReceberEmails then writes its own there.
void TelaComunicacao::fecharEmail(const QString& texto)
{
    m_emailAberto = 0;
    m_remetenteAberto.clear();
    m_corpoResposta->clear();
    m_corpoResposta->setReadOnly(true);
    m_botaoAprovar->setEnabled(false);
    m_botaoDescartar->setEnabled(false);
    m_rotuloEmail->setText(texto);
    m_avisoEmail->hide();
}

// The text is interpreted as HTML, so callers escape the variable parts first. The label starts
// hidden and fecharEmail hides it again, hence the show call each time.
void TelaComunicacao::mostrarAvisoEmail(const QString& texto)
{
    m_avisoEmail->setText(texto);
    m_avisoEmail->show();
}

} // namespace kr
