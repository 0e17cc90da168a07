// Moldura da tela de comunicação: construção, página de e-mails, direitos,
// atualização e tema.
#include "TelaComunicacao.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "RegrasComunicacao.h"
#include "nucleo/ClienteApi.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/CaixaMensagem.h"
#include "widgets/FormularioGenerico.h"

namespace kr {

namespace {

// Compared as is with the session's permission text, so the match is case-sensitive.
const QString perfilAdministrador = QStringLiteral("ADMINISTRADOR");

// Panes stack in the order of the calls, which is also the order setSizes() uses.
QWidget* novoPane(QSplitter* divisor)
{
    auto* pane = new QWidget(divisor);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    divisor->addWidget(pane);
    return pane;
}

} // namespace

TelaComunicacao::TelaComunicacao(ClienteApi* api, QWidget* parent)
    : QWidget(parent)
    , m_api(api)
{
    setObjectName(QStringLiteral("telaComunicacao"));
    m_paginaEmails = montarPaginaEmails();
    m_paginaWhatsapp = montarPaginaWhatsapp();
    // Must come after both pages, because it enables buttons that they create without testing for
    // null.
    aplicarPermissoes();
}

TelaComunicacao::~TelaComunicacao() = default;

QPushButton* TelaComunicacao::criarBotao(const QString& texto, const QString& nome, QWidget* pai)
{
    auto* botao = new QPushButton(texto, pai);
    botao->setObjectName(nome);
    return botao;
}

QTableWidget* TelaComunicacao::criarTabela(const QString& nome, const QStringList& cabecalhos, QWidget* pai)
{
    auto* tabela = new QTableWidget(0, int(cabecalhos.size()), pai);
    tabela->setObjectName(nome);
    tabela->setHorizontalHeaderLabels(cabecalhos);
    prepararTabelaPadrao(tabela, -1);
    return tabela;
}

// Adds the reveal action only for an administrator and a record that already has a code; a new
// record has nothing stored to fetch. The credential is requested when the action is used, not
// when the form opens.
void TelaComunicacao::oferecerRevelar(FormularioGenerico* formulario, const QString& chave, const QString& contexto,
                                      int codigo)
{
    if (codigo < 1 || m_api->sessao().permissao != perfilAdministrador)
        return;
    // The reply may arrive after the form is gone. The guarded pointer then turns null and the
    // callback returns without touching it.
    QPointer<FormularioGenerico> guarda(formulario);
    formulario->adicionarRevelar(chave, [this, guarda, chave, contexto, codigo]() {
        m_api->buscarCredencial(
            contexto, codigo,
            [guarda, chave](bool configurado, const QString& valor, const QString& erro) {
                if (!guarda)
                    return;
                // An error takes precedence over the value, and only a reply with neither error
                // nor configured value gets the "nothing stored" message.
                if (!erro.isEmpty())
                    guarda->mostrarErro(erro);
                else if (configurado)
                    guarda->revelarValor(chave, valor);
                else
                    guarda->mostrarErro(tr("Nada gravado para este campo."));
            },
            guarda);
    });
}

// Sends the form and closes it only once the server accepts. On refusal it stays open with what
// was typed and shows the error. The member pointer names the list to reload, so one routine
// serves several kinds of record.
void TelaComunicacao::gravarDoFormulario(FormularioGenerico* formulario, const QString& caminho,
                                         const QJsonObject& corpo, const QString& oQue, const QString& textoOk,
                                         void (TelaComunicacao::*recarregar)())
{
    QPointer<FormularioGenerico> guarda(formulario);
    // Both tests are needed: executarFormulario() deletes with deleteLater(), so for a while a
    // closed form still exists and the pointer alone would count it as open.
    auto aberto = [guarda]() { return guarda && guarda->isVisible(); };
    m_api->enviarApp(
        caminho, corpo,
        [this, guarda, aberto, textoOk, recarregar](const QJsonObject&) {
            // Fechado no meio do caminho: nenhuma mensagem, mas a lista acompanha o servidor.
            if (aberto()) {
                guarda->accept();
                Q_EMIT aviso(textoOk);
            }
            (this->*recarregar)();
        },
        oQue, this,
        [guarda, aberto](const QString& erro) {
            if (aberto())
                guarda->mostrarErro(erro);
        });
}

// Takes over the form's lifetime. It must have been created with new, and the caller must not use
// it after this returns.
void TelaComunicacao::executarFormulario(FormularioGenerico* formulario)
{
    // Todos os campos à vista, sem rolar, quando a tela comporta.
    formulario->ajustarAltura();
    CaixaMensagem::executar(formulario);
    // Deferred deletion lets pending events finish; replies still on their way find a null guard
    // afterwards.
    formulario->deleteLater();
}

// Nothing is sent unless the user confirms, and the list is reloaded only after the server reports
// success.
void TelaComunicacao::excluirConfirmado(QWidget* pai, const QString& pergunta, const QString& caminho, int codigo,
                                        const QString& oQue, const QString& textoOk,
                                        void (TelaComunicacao::*recarregar)())
{
    if (!CaixaMensagem::confirmar(pai, tr("Confirmar exclusão"), pergunta))
        return;
    // Sem retorno de erro: a recusa do servidor chega pela barra de estado e a lista fica.
    m_api->enviarApp(
        caminho, {{QStringLiteral("codigo"), codigo}},
        [this, textoOk, recarregar](const QJsonObject&) {
            Q_EMIT aviso(textoOk);
            (this->*recarregar)();
        },
        oQue, nullptr);
}

// Stacks four panes in a vertical splitter inside a scroll area, so the page can scroll when the
// window is too short for them.
QWidget* TelaComunicacao::montarPaginaEmails()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("paginaEmails"));
    auto* layout = new QVBoxLayout(pagina);

    auto* explicacao = new QLabel(
        tr("A IA escreve o rascunho; o texto que sai é o que você confirmar aqui — e você pode editá-lo antes."),
        pagina);
    explicacao->setWordWrap(true);
    layout->addWidget(explicacao);

    auto* rolagem = new QScrollArea(pagina);
    rolagem->setObjectName(QStringLiteral("rolagemEmails"));
    // Lets the splitter grow with the viewport instead of staying at its own size.
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto* divisor = new QSplitter(Qt::Vertical, rolagem);
    divisor->setObjectName(QStringLiteral("divisorEmails"));
    montarPaneEntrada(novoPane(divisor));
    montarPaneAberto(novoPane(divisor));
    montarPaneSaida(novoPane(divisor));
    // Kept as a member so that aplicarPermissoes() can hide the whole accounts section.
    m_secaoContas = montarSecaoContas(novoPane(divisor));
    // One size per pane, in creation order: incoming, open message, outgoing, accounts. They total
    // 800 and act as proportions when the real height differs.
    divisor->setSizes({220, 240, 140, 200});
    rolagem->setWidget(divisor);
    layout->addWidget(rolagem, 1);
    return pagina;
}

// Reads the rights from the session on each call, so it can be repeated after they change. Both
// pages must exist by then, since the account buttons are used unchecked.
void TelaComunicacao::aplicarPermissoes()
{
    const Sessao& sessao = m_api->sessao();
    m_podeEditarEmails = sessao.pode(QStringLiteral("emails"), QStringLiteral("editar"));
    m_podeEditarWhatsapp = sessao.pode(QStringLiteral("whatsapp"), QStringLiteral("editar"));

    if (m_secaoContas)
        m_secaoContas->setVisible(m_podeEditarEmails);
    for (QPushButton* b : {m_botaoNovaConta, m_botaoEditarConta, m_botaoExcluirConta})
        b->setEnabled(m_podeEditarEmails);
    // As linhas do WhatsApp são as mesmas que cada resposta da lista reaplica com o seu "pode".
    aplicarDireitosWhatsapp(sessao.pode(QStringLiteral("whatsapp"), QStringLiteral("criar")), m_podeEditarWhatsapp,
                            sessao.pode(QStringLiteral("whatsapp"), QStringLiteral("excluir")));
}

// Rights come first because the flag they set decides what is loaded. Someone who may view but not
// edit e-mails gets the messages without the accounts, and without the view right neither is
// requested. WhatsApp is judged separately.
void TelaComunicacao::atualizar()
{
    aplicarPermissoes();
    const Sessao& sessao = m_api->sessao();
    if (sessao.pode(QStringLiteral("emails"), QStringLiteral("ver"))) {
        carregarEmails();
        if (m_podeEditarEmails)
            carregarContas();
    }
    if (sessao.pode(QStringLiteral("whatsapp"), QStringLiteral("ver")))
        carregarWhatsapp();
}

// Keeps its own copy of the theme and rebuilds one style sheet for both pages, skipping a page
// that has not been built.
void TelaComunicacao::aplicarTema(const Tema& tema)
{
    m_tema = tema;
    const QString estilo = estiloComunicacao(m_tema);
    if (m_paginaEmails)
        m_paginaEmails->setStyleSheet(estilo);
    if (m_paginaWhatsapp)
        m_paginaWhatsapp->setStyleSheet(estilo);
}

} // namespace kr
