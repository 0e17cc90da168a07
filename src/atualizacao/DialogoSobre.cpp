/*
 * Builds the modal about dialog and keeps its texts current. The constructor creates the widgets,
 * fills them with the embedded texts by passing an empty object to aplicarSobre, and then, if
 * there is a client, requests the server's texts and runs aplicarSobre on the reply. The button
 * starts a separate path: verificarAtualizacoes asks for version data, compares it with the
 * running program and may offer, download and apply an update. Both paths write the system label
 * and share m_produto, so a version reply keeps the product name received earlier. Without a
 * client neither request is made.
 */
#include "DialogoSobre.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AtualizadorApp.h"
#include "InfoVersao.h"
#include "RegrasVersao.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/Versao.h"

namespace kr {

namespace {

const char* const produtoEmbutido = "Orvel";
// Textos embutidos neutros: a instalação de cada provedor os troca por "/sobre.php".
const char* const desenvolvedorEmbutido = "Equipe de desenvolvimento do Orvel";
const char* const empresaEmbutida = "Provedor do serviço de monitoramento";
const char* const emailEmbutido = "contato@orvel.invalid";

// A free function has no tr() of its own, so the context is spelled out; it must stay equal to the
// qualified class name for these texts to share the dialog's translations. With no translation
// installed the source text comes back.
QString traduzir(const char* texto)
{
    return QCoreApplication::translate("kr::DialogoSobre", texto);
}

QString direitosEmbutidos()
{
    return traduzir("© %1. Todos os direitos reservados.").arg(traduzir(empresaEmbutida));
}

QString licencaEmbutida()
{
    return traduzir("Uso licenciado a %1; cópia e redistribuição só com autorização.").arg(traduzir(empresaEmbutida));
}

// Rótulo de valor: texto puro (o servidor pode trocá-lo), selecionável, sem quebra.
QLabel* rotuloValor(const QString& nome, QWidget* pai)
{
    auto* r = new QLabel(pai);
    r->setObjectName(nome);
    r->setTextFormat(Qt::PlainText);
    r->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return r;
}

QString textoOu(const QJsonObject& o, const char* chave, const QString& padrao)
{
    // toString() gives an empty string for a missing key and for a value that is not a string, so
    // both fall back to the default just as an empty text does. A text of spaces is kept.
    const QString t = o.value(QLatin1String(chave)).toString();
    return t.isEmpty() ? padrao : t;
}

} // namespace

QString tituloComVersao(const QString& produto, const QString& versao)
{
    // Both values go into one arg() call, which substitutes in a single pass: a "%2" inside a
    // product name stays literal. "Orvel" and "2025.3.14" give "Orvel — versão 2025.3.14".
    return traduzir("%1 — versão %2").arg(produto, versao);
}

DialogoSobre::DialogoSobre(ClienteApi* api, QWidget* parent)
    : QDialog(parent)
    , m_api(api)
    , m_produto(QLatin1String(produtoEmbutido))
{
    setObjectName(QStringLiteral("dialogoSobre"));
    const QString versao = QLatin1String(versaoPrograma);
    setWindowTitle(tr("Sobre o %1").arg(QLatin1String(produtoEmbutido)));
    setModal(true);

    auto* titulo = new QLabel(QLatin1String(produtoEmbutido), this);
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setTextFormat(Qt::PlainText);
    auto* descricao = new QLabel(tr("Riruradorovir de rede e infraestrutura com inteligência artificial."), this);
    descricao->setObjectName(QStringLiteral("suave"));
    descricao->setTextFormat(Qt::PlainText);
    descricao->setWordWrap(true);

    m_rotuloSistema = rotuloValor(QStringLiteral("rotuloSistema"), this);
    m_rotuloSistema->setText(tituloComVersao(QLatin1String(produtoEmbutido), versao));
    m_rotuloVersao = rotuloValor(QStringLiteral("rotuloVersao"), this);
    m_rotuloVersao->setText(versao);

    m_botaoVerificar = new QPushButton(tr("Verificar atualizações"), this);
    m_botaoVerificar->setObjectName(QStringLiteral("botaoVerificar"));
    // Push buttons in a QDialog are auto-default unless told otherwise; turning it off leaves
    // Enter to "Fechar", the default button set further down.
    m_botaoVerificar->setAutoDefault(false);
    m_botaoVerificar->setToolTip(tr("Pergunta ao servidor se há uma versão nova deste programa."));
    connect(m_botaoVerificar, &QPushButton::clicked, this, &DialogoSobre::verificarAtualizacoes);
    if (!m_api) {
        m_botaoVerificar->setEnabled(false);
        m_botaoVerificar->setToolTip(tr("Sem servidor nesta tela."));
    }
    auto* linhaVersao = new QHBoxLayout;
    linhaVersao->setContentsMargins(0, 0, 0, 0);
    linhaVersao->addWidget(m_rotuloVersao);
    linhaVersao->addStretch(1);
    linhaVersao->addWidget(m_botaoVerificar);

    m_rotuloDesenvolvedor = rotuloValor(QStringLiteral("rotuloDesenvolvedor"), this);
    m_rotuloEmpresa = rotuloValor(QStringLiteral("rotuloEmpresa"), this);
    m_rotuloEmail = new QLabel(this);
    m_rotuloEmail->setObjectName(QStringLiteral("rotuloEmail"));
    m_rotuloEmail->setTextFormat(Qt::RichText);
    m_rotuloEmail->setOpenExternalLinks(true);
    m_rotuloEmail->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Applies the style now, because aplicarSobre, called at the end of this constructor, reads
    // the text colour from this label's palette before the dialog has been shown.
    m_rotuloEmail->ensurePolished();

    auto* form = new QFormLayout;
    form->addRow(tr("Sistema"), m_rotuloSistema);
    form->addRow(tr("Versão do programa"), linhaVersao);
    form->addRow(tr("Desenvolvido por"), m_rotuloDesenvolvedor);
    form->addRow(tr("E-mail"), m_rotuloEmail);
    form->addRow(tr("Empresa"), m_rotuloEmpresa);

    m_rotuloStatus = rotuloValor(QStringLiteral("rotuloStatus"), this);
    // Replaces the name given by rotuloValor: the label ends up as "suave", the same object name
    // as the description and the licence text.
    m_rotuloStatus->setObjectName(QStringLiteral("suave"));
    m_rotuloStatus->setWordWrap(true);
    m_rotuloStatus->hide();

    m_rotuloDireitos = rotuloValor(QStringLiteral("rotuloDireitos"), this);
    m_rotuloDireitos->setWordWrap(true);
    QFont negrito = m_rotuloDireitos->font();
    negrito.setWeight(QFont::Bold);
    m_rotuloDireitos->setFont(negrito);
    m_rotuloLicenca = rotuloValor(QStringLiteral("suave"), this);
    m_rotuloLicenca->setWordWrap(true);

    auto* fechar = new QPushButton(tr("Fechar"), this);
    fechar->setObjectName(QStringLiteral("primario"));
    fechar->setDefault(true);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    auto* linhaFechar = new QHBoxLayout;
    linhaFechar->addStretch(1);
    linhaFechar->addWidget(fechar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(descricao);
    layout->addSpacing(8);
    layout->addLayout(form);
    layout->addWidget(m_rotuloStatus);
    layout->addSpacing(8);
    layout->addWidget(m_rotuloDireitos);
    layout->addWidget(m_rotuloLicenca);
    layout->addLayout(linhaFechar);
    setMinimumWidth(520);

    // Must run after all the labels exist and before the request, so the dialog has complete texts
    // while it waits. No error callback is passed below, so a failed request adds no message here.
    aplicarSobre(QJsonObject());
    if (m_api)
        m_api->buscarSobre(
            [this](const QJsonObject& resposta) { aplicarSobre(resposta.value(QLatin1String("sobre")).toObject()); },
            this);
}

DialogoSobre::~DialogoSobre() = default;

void DialogoSobre::aplicarSobre(const QJsonObject& sobre)
{
    // An empty or missing product keeps the current m_produto, which may come from an earlier
    // call. The other fields behave differently: when absent, they go back to their embedded
    // texts.
    const QString produto = sobre.value(QLatin1String("produto")).toString();
    if (!produto.isEmpty())
        m_produto = produto;
    m_rotuloSistema->setText(tituloComVersao(m_produto, textoOu(sobre, "versao", QLatin1String(versaoPrograma))));
    m_rotuloDesenvolvedor->setText(textoOu(sobre, "desenvolvedor", traduzir(desenvolvedorEmbutido)));
    m_rotuloEmpresa->setText(textoOu(sobre, "empresa", traduzir(empresaEmbutida)));
    m_rotuloDireitos->setText(textoOu(sobre, "direitos", direitosEmbutidos()));
    m_rotuloLicenca->setText(textoOu(sobre, "licenca", licencaEmbutida()));
    // O endereço vem do servidor: escapado nos dois lugares, aspas inclusive.
    const QString email = textoOu(sobre, "email", QLatin1String(emailEmbutido)).toHtmlEscaped();
    // O enlace do texto rico pega o azul da paleta da aplicação, que some nos
    // temas escuros (a folha de estilo só dá a cor do texto): ele usa a cor do
    // texto do rótulo, sublinhado.
    const QString cor = m_rotuloEmail->palette().color(QPalette::WindowText).name();
    // %1 occurs twice, so one escaped address fills both the link target and the visible text. The
    // single arg() call also keeps percent sequences in the address from being taken as
    // placeholders.
    m_rotuloEmail->setText(QStringLiteral("<a href=\"mailto:%1\" style=\"color:%2\">%1</a>").arg(email, cor));
}

// Undoes the waiting state set by verificarAtualizacoes. Both of its callbacks call this first; a
// new exit path for the request has to do the same or the button stays disabled.
void DialogoSobre::restaurarBotao()
{
    m_botaoVerificar->setEnabled(true);
    m_botaoVerificar->setText(tr("Verificar atualizações"));
}

void DialogoSobre::verificarAtualizacoes()
{
    if (!m_api)
        return;
    // Blocks further clicks while the request is pending. A direct call to this public slot does
    // not pass through the button and is not held back by it.
    m_botaoVerificar->setEnabled(false);
    m_botaoVerificar->setText(tr("Verificando…"));
    m_rotuloStatus->setText(tr("Consultando o servidor…"));
    m_rotuloStatus->show();
    m_api->buscarVersao(
        [this](const QJsonObject& resposta) {
            restaurarBotao();
            const InfoVersao info = lerInfoVersao(resposta);
            // A server version in neither accepted format leaves the title as aplicarSobre last
            // wrote it.
            if (versaoValida(info.servidorVersao))
                m_rotuloSistema->setText(tituloComVersao(m_produto, info.servidorVersao));
            // The updater lives on the stack for a single check and is destroyed when this
            // callback returns. The optional system layer is set before any other call on it.
            AtualizadorApp atualizador(m_api);
            if (m_ambiente)
                atualizador.definirAmbiente(m_ambiente);
            const QString atual = atualizador.versaoAtual();
            // Either the minimum or the published version may trigger the offer. With 2025.3.14
            // running and 2025.4.1 published the result is true, since 4 > 3 in the month. Empty
            // or malformed versions count as not newer, and a reply without a true "ok" gives
            // false whatever it announces.
            const bool maisNova =
                info.ok && (versaoMaisNova(info.appsMinima, atual) || versaoMaisNova(info.appsVersao, atual));
            if (!maisNova) {
                m_rotuloStatus->setText(tr("Você já tem a versão mais recente deste programa (%1).").arg(atual));
                return;
            }
            m_rotuloStatus->setText(tr("Versão nova disponível: %1.").arg(info.appsVersao));
            // Declining leaves the "Versão nova disponível" text in place, as a reminder that the
            // update is still there.
            if (!atualizador.oferecerVersaoNova(info, this))
                return;
            QString erro;
            // The reason is appended only when the updater supplied one; a false result with an
            // empty text keeps the earlier message.
            if (!atualizador.baixarEAplicar(info, this, &erro) && !erro.isEmpty())
                m_rotuloStatus->setText(tr("Versão nova disponível: %1. %2").arg(info.appsVersao, erro));
        },
        this,
        [this](const QString& erro) {
            restaurarBotao();
            m_rotuloStatus->setText(erro);
        });
}

} // namespace kr
