// Contas de e-mail (SMTP/IMAP): lista, formulário, senha sob pedido e exclusão.
#include "TelaComunicacao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "nucleo/ClienteApi.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/FormularioGenerico.h"
#include "widgets/PreenchimentoEmLote.h"

namespace kr {

namespace {

// Keeps a table of mail accounts in step with the server and lets the user add, change and delete
// them. The section has to be built first, since the reply handler writes straight to its table
// and buttons. A load goes from carregarContas to aoReceberContas, which stores the records in
// m_contas and writes record i to row i; editing and deleting depend on that match to get from the
// selected row back to its record. Saving and deleting hand carregarContas on as the reload step,
// so the table is refreshed from the server instead of being patched locally.
QString simNao(const QJsonValue& v)
{
    return v.toBool(false) ? QStringLiteral("sim") : QStringLiteral("não");
}

} // namespace

// Fills a pane that the caller supplies and returns that same pane. The pane must already own a
// QVBoxLayout: the static_cast does no check at run time, so another layout type, or none, would
// break the first addWidget.
QWidget* TelaComunicacao::montarSecaoContas(QWidget* pane)
{
    pane->setObjectName(QStringLiteral("secaoContas"));
    auto* layout = static_cast<QVBoxLayout*>(pane->layout());
    layout->addWidget(new QLabel(tr("Contas de e-mail (SMTP/IMAP)"), pane));
    m_tabelaContas =
        criarTabela(QStringLiteral("tabelaContas"),
                    {tr("Descrição"), tr("SMTP"), tr("IMAP"), tr("Usuário"), tr("TLS"), tr("Ativa")}, pane);
    layout->addWidget(m_tabelaContas);
    auto* botoes = new QHBoxLayout;
    m_botaoNovaConta = criarBotao(tr("Nova conta…"), QStringLiteral("botaoNovaConta"), pane);
    m_botaoEditarConta = criarBotao(tr("Editar…"), QStringLiteral("botaoEditarConta"), pane);
    m_botaoExcluirConta = criarBotao(tr("Excluir"), QStringLiteral("perigo"), pane);
    botoes->addWidget(m_botaoNovaConta);
    botoes->addWidget(m_botaoEditarConta);
    botoes->addWidget(m_botaoExcluirConta);
    botoes->addStretch();
    layout->addLayout(botoes);
    connect(m_botaoNovaConta, &QPushButton::clicked, this, &TelaComunicacao::novaConta);
    connect(m_botaoEditarConta, &QPushButton::clicked, this, &TelaComunicacao::editarConta);
    connect(m_botaoExcluirConta, &QPushButton::clicked, this, &TelaComunicacao::excluirConta);
    // O duplo clique segue o direito da sessão, não o "pode" da lista.
    connect(m_tabelaContas, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        if (m_podeEditarEmails)
            editarConta();
    });
    return pane;
}

// The request is asynchronous: this returns before the table changes, and the rest of the work
// happens in aoReceberContas when the reply arrives.
void TelaComunicacao::carregarContas()
{
    m_api->consultarApp(
        QStringLiteral("/emails_contas.php"), [this](const QJsonObject& resposta) { aoReceberContas(resposta); },
        tr("carregar as contas de e-mail"), nullptr);
}

void TelaComunicacao::aoReceberContas(const QJsonObject& resposta)
{
    // A missing or non-array "contas" becomes an empty array, which leaves the table with zero
    // rows. Replacing m_contas in the same pass as the rows keeps the indexes of both aligned.
    m_contas = resposta.value(QLatin1String("contas")).toArray();
    {
        PreenchimentoEmLote lote(m_tabelaContas);
        lote.definirLinhas(int(m_contas.size()));
        for (int i = 0; i < m_contas.size(); ++i) {
            const QJsonObject c = m_contas.at(i).toObject();
            escreverCelula(m_tabelaContas, i, 0, c.value(QLatin1String("descricao")).toString());
            definirCodigoDaLinha(m_tabelaContas, i, c.value(QLatin1String("codigo")).toInt(0));
            // Server and port share one cell: "smtp.exemplo.com" with 587 gives
            // "smtp.exemplo.com:587". A missing port reads as 0, so the cell would end in ":0".
            escreverCelula(m_tabelaContas, i, 1,
                           QStringLiteral("%1:%2")
                               .arg(c.value(QLatin1String("smtp_servidor")).toString())
                               .arg(c.value(QLatin1String("smtp_porta")).toInt(0)));
            escreverCelula(m_tabelaContas, i, 2,
                           QStringLiteral("%1:%2")
                               .arg(c.value(QLatin1String("imap_servidor")).toString())
                               .arg(c.value(QLatin1String("imap_porta")).toInt(0)));
            escreverCelula(m_tabelaContas, i, 3, c.value(QLatin1String("email_usuario")).toString());
            escreverCelula(m_tabelaContas, i, 4, simNao(c.value(QLatin1String("ssl_tls"))));
            escreverCelula(m_tabelaContas, i, 5, simNao(c.value(QLatin1String("ativo"))));
        }
    }
    // The buttons follow the rights sent with this reply, and a right that is missing or not a
    // boolean counts as denied. This is separate from m_podeEditarEmails, which editarConta and
    // the double click consult.
    const QJsonObject pode = resposta.value(QLatin1String("pode")).toObject();
    m_botaoNovaConta->setEnabled(pode.value(QLatin1String("criar")).toBool(false));
    m_botaoEditarConta->setEnabled(pode.value(QLatin1String("editar")).toBool(false));
    m_botaoExcluirConta->setEnabled(pode.value(QLatin1String("excluir")).toBool(false));
}

void TelaComunicacao::novaConta()
{
    // Code 0 with an empty object is what puts formularioConta in creation mode.
    formularioConta(0, {});
}

void TelaComunicacao::editarConta()
{
    // The double click tests this right beforehand and stays silent without it, so this message is
    // for calls that come by another path, such as the button.
    if (!m_podeEditarEmails) {
        Q_EMIT aviso(tr("Seu perfil não pode editar as contas de e-mail."));
        return;
    }
    // currentRow is -1 when nothing is selected. The upper bound keeps a row that has no record in
    // m_contas from indexing past the end of the array.
    const int linha = m_tabelaContas->currentRow();
    if (linha >= 0 && linha < m_contas.size()) {
        formularioConta(codigoDaLinha(m_tabelaContas, linha), m_contas.at(linha).toObject());
        return;
    }
    Q_EMIT aviso(tr("Escolha uma conta na lista."));
}

void TelaComunicacao::excluirConta()
{
    const int linha = m_tabelaContas->currentRow();
    if (linha < 0 || linha >= m_contas.size()) {
        Q_EMIT aviso(tr("Escolha uma conta na lista."));
        return;
    }
    const QJsonObject conta = m_contas.at(linha).toObject();
    const QString descricao = conta.value(QLatin1String("descricao")).toString();
    const int codigo = conta.value(QLatin1String("codigo")).toInt(0);
    // Deleting can't be undone from here, so the code held by the table row must match the one in
    // m_contas. If row 2 carries code 7 while m_contas[2] says 9, the question would name one
    // account and the row another, so the user is told to reload instead.
    if (!m_tabelaContas->item(linha, 0) || codigoDaLinha(m_tabelaContas, linha) != codigo) {
        Q_EMIT aviso(tr("A lista mudou de lugar. Recarregue antes de excluir."));
        return;
    }
    excluirConfirmado(
        m_paginaEmails,
        tr("Excluir a conta “%1”?\n\nConta com mensagem na fila não é excluída — o servidor recusa e explica.")
            .arg(descricao),
        QStringLiteral("/email_conta_excluir.php"), codigo, tr("excluir a conta de e-mail"), tr("Conta excluída."),
        &TelaComunicacao::carregarContas);
}

// Serves both creation and editing: a code below 1 means a new account, anything else edits the
// record in atual. The field keys are also the JSON keys, both for reading the current values and
// for the body that is sent.
void TelaComunicacao::formularioConta(int codigo, const QJsonObject& atual)
{
    const bool nova = codigo < 1;
    QList<CampoForm> campos{
        CampoForm::texto(QStringLiteral("descricao"), tr("Descrição"), true, 80),
        CampoForm::texto(QStringLiteral("smtp_servidor"), tr("Servidor SMTP"), true, 100),
        CampoForm::numero(QStringLiteral("smtp_porta"), tr("Porta SMTP"), true, 1, 65535),
        CampoForm::texto(QStringLiteral("imap_servidor"), tr("Servidor IMAP"), true, 100),
        CampoForm::numero(QStringLiteral("imap_porta"), tr("Porta IMAP"), true, 1, 65535),
        CampoForm::texto(QStringLiteral("email_usuario"), tr("Usuário (e-mail)"), true, 100),
        CampoForm::senha(QStringLiteral("email_senha"), nova ? tr("Senha") : tr("Senha (em branco para manter)"),
                         nova ? QString() : tr("deixe em branco para manter a atual")),
        CampoForm::marcar(QStringLiteral("ssl_tls"), tr("Usar SSL/TLS")),
        CampoForm::marcar(QStringLiteral("ativo"), tr("Conta ativa")),
    };
    // The password leaves the loop before any default is set, so editing doesn't prefill it from
    // atual; the field's label tells the user that blank keeps the current one.
    for (CampoForm& campo : campos) {
        if (campo.tipo == TipoCampo::Senha) {
            // A senha vai como foi digitada, espaços nas pontas inclusive.
            campo.manterEspacos = true;
            continue;
        }
        if (!nova)
            campo.padrao = atual.value(campo.chave);
    }
    // These defaults go by position in campos: 2 is smtp_porta, 4 is imap_porta, 7 is ssl_tls and
    // 8 is ativo. Adding or moving a field above means renumbering them. 587 is the usual mail
    // submission port and 993 the one for IMAP over TLS.
    if (nova) {
        campos[2].padrao = 587;
        campos[4].padrao = 993;
        campos[7].padrao = true;
        campos[8].padrao = true;
    }

    auto* formulario = new FormularioGenerico(nova ? tr("Nova conta de e-mail") : tr("Editar conta de e-mail"), campos,
                                              m_tema, m_paginaEmails);
    formulario->setObjectName(QStringLiteral("formularioConta"));
    oferecerRevelar(formulario, QStringLiteral("email_senha"), QStringLiteral("email.senha"), codigo);
    // Connected before executarFormulario because the form runs modally there, and a later
    // connection would miss the confirmation. The form pointer and the code are captured by value,
    // so the handler doesn't depend on this method's parameters.
    connect(formulario, &FormularioGenerico::confirmado, this, [this, formulario, codigo](const QJsonObject& valores) {
        QJsonObject corpo = valores;
        // The code is added just for an existing account; a body without it stands for a new one.
        if (codigo > 0)
            corpo.insert(QStringLiteral("codigo"), codigo);
        gravarDoFormulario(formulario, QStringLiteral("/email_conta_salvar.php"), corpo, tr("gravar a conta de e-mail"),
                           tr("Conta de e-mail gravada."), &TelaComunicacao::carregarContas);
    });
    executarFormulario(formulario);
}

} // namespace kr
