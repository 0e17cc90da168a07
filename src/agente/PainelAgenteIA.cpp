/*
 * Shows the AI conversation about one device and keeps it current. atualizar fetches the history.
 * aoReceberCorpo tries to settle the response from a summary of the raw bytes, and when the
 * signature differs aoReceberHistorico works on the parsed object and redraws. Both paths end in
 * aplicarAndamento, which keeps the timer running only while the server has work in progress.
 * m_assinatura describes the drawn history, and putting the redraw marker in it forces the next
 * response to be drawn again.
 */
#include "PainelAgenteIA.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include "DocumentoConversa.h"
#include "RegrasAgente.h"
#include "nucleo/ClienteApi.h"

namespace kr {

PainelAgenteIA::PainelAgenteIA(ClienteApi* api, int dispositivo, const QString& nomeDispositivo, const Tema& tema,
                               QWidget* parent)
    : QWidget(parent)
    , m_api(api)
    , m_dispositivo(dispositivo)
    , m_nomeDispositivo(nomeDispositivo)
    , m_tema(tema)
    , m_assinatura(marcadorRedesenhar())
{
    setObjectName(QStringLiteral("painelAgenteIA"));
    // Read before montar and the first request, since both depend on it.
    m_podeEditar = api->sessao().pode(QStringLiteral("dispositivos"), QStringLiteral("editar"));
    montar();
    // Needs the widgets and the document helper that montar creates.
    aplicarTema(tema);
    m_temporizador.setInterval(intervaloPadraoMs);
    connect(&m_temporizador, &QTimer::timeout, this, &PainelAgenteIA::atualizar);
    atualizar();
    if (m_podeEditar)
        consultarDisponibilidade();
}

// Defined here because unique_ptr needs the complete DocumentoConversa to destroy it, and the
// header only declares that class.
PainelAgenteIA::~PainelAgenteIA() = default;

void PainelAgenteIA::montar()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    auto* explicacao =
        new QLabel(tr("Peça em linguagem natural. Consultas rodam na hora; alterações são propostas e só "
                      "se aplicam após aprovação."),
                   this);
    explicacao->setObjectName(QStringLiteral("suave"));
    explicacao->setWordWrap(true);
    layout->addWidget(explicacao);

    m_rotuloEstado = new QLabel(tr("Carregando a conversa…"), this);
    m_rotuloEstado->setObjectName(QStringLiteral("rotuloEstado"));
    m_rotuloEstado->setTextFormat(Qt::PlainText);
    m_rotuloEstado->setWordWrap(true);
    layout->addWidget(m_rotuloEstado);

    m_conversa = new QTextBrowser(this);
    m_conversa->setObjectName(QStringLiteral("conversa"));
    // The browser must not navigate by itself: the decision links are commands rather than pages,
    // and anchorClicked hands them to aoClicarLink.
    m_conversa->setOpenLinks(false);
    m_conversa->setOpenExternalLinks(false);
    layout->addWidget(m_conversa, 1);
    connect(m_conversa, &QTextBrowser::anchorClicked, this, &PainelAgenteIA::aoClicarLink);
    m_documento = std::make_unique<DocumentoConversa>(m_conversa);

    m_modoDetalhado = new QCheckBox(tr("Modo Detalhado (ver o que a IA faz em tempo real)"), this);
    m_modoDetalhado->setObjectName(QStringLiteral("modoDetalhado"));
    layout->addWidget(m_modoDetalhado);
    connect(m_modoDetalhado, &QCheckBox::toggled, this, [this] {
        // The mode changes the drawing but not the history, so the signature alone would not cause
        // a redraw. The marker does.
        m_assinatura = marcadorRedesenhar();
        atualizar();
    });

    m_rotuloMotivo = new QLabel(this);
    m_rotuloMotivo->setObjectName(QStringLiteral("motivoIndisponivel"));
    m_rotuloMotivo->setTextFormat(Qt::PlainText);
    m_rotuloMotivo->setWordWrap(true);
    // Stays hidden until consultarDisponibilidade finds that the assistant is unavailable.
    m_rotuloMotivo->hide();
    layout->addWidget(m_rotuloMotivo);

    m_rotuloSoLeitura =
        new QLabel(tr("Você tem acesso de leitura neste dispositivo: a IA pode consultar e explicar, mas "
                      "não vai alterar nem propor mudanças aqui."),
                   this);
    m_rotuloSoLeitura->setObjectName(QStringLiteral("soLeitura"));
    m_rotuloSoLeitura->setWordWrap(true);
    m_rotuloSoLeitura->hide();
    layout->addWidget(m_rotuloSoLeitura);

    m_entrada = new QPlainTextEdit(this);
    m_entrada->setObjectName(QStringLiteral("entrada"));
    m_entrada->setMaximumHeight(70);
    m_entrada->setPlaceholderText(tr("Ex.: mostre a tabela de rotas · crie a VLAN 10 na ether2 · qual o uso de CPU"));
    layout->addWidget(m_entrada);

    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    m_botaoEnviar = new QPushButton(tr("Enviar"), this);
    m_botaoEnviar->setObjectName(QStringLiteral("botaoEnviar"));
    linha->addWidget(m_botaoEnviar);
    layout->addLayout(linha);
    connect(m_botaoEnviar, &QPushButton::clicked, this, &PainelAgenteIA::enviarPedido);

    // Without edit permission atualizar returns at once and no response replaces this text, so the
    // state shown here is final.
    if (!m_podeEditar) {
        m_rotuloEstado->setText(tr("O Assistente de IA exige poder editar dispositivos — seu perfil só vê."));
        m_modoDetalhado->setEnabled(false);
        m_entrada->setEnabled(false);
        m_botaoEnviar->setEnabled(false);
        m_conversa->setHtml(QString());
    }
}

void PainelAgenteIA::aplicarTema(const Tema& tema)
{
    m_tema = tema;
    // A placeholder may appear several times: %3, the surface colour, paints both the input fields
    // and the buttons.
    setStyleSheet(QStringLiteral("QWidget { background: %1; color: %2; }QTextBrowser, QPlainTextEdit, QLineEdit { "
                                 "background: %3; color: %2;  border: 1px solid %4; border-radius: 6px; }QCheckBox { "
                                 "background: transparent; color: %2; }QLabel#suave { color: %5; }QPushButton { "
                                 "background: %3; color: %2; border: 1px solid %4;  border-radius: 6px; padding: 5px "
                                 "12px; }QPushButton:disabled { color: %5; }")
                      .arg(tema.fundo.name(), tema.texto.name(), tema.superficie.name(), tema.borda.name(),
                           tema.textoSuave.name()));
    m_rotuloEstado->setStyleSheet(QStringLiteral("color: %1;").arg(tema.textoSuave.name()));
    m_rotuloMotivo->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(tema.texto.name()));
    m_rotuloSoLeitura->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 6px 8px;")
                                         .arg(tema.texto.name(), tema.superficie.name()));
    // The document applies its default style sheet to HTML inserted afterwards, so pieces already
    // drawn keep the old colours until they are inserted again.
    m_conversa->document()->setDefaultStyleSheet(estiloConversa());
    // Cores novas: o próximo desenho refaz o documento inteiro.
    m_documento->esquecer();
    // Needed besides esquecer: with an unchanged history the signature would match, redesenhar
    // would not run and the old colours would remain.
    m_assinatura = marcadorRedesenhar();
    atualizar();
}

void PainelAgenteIA::atualizar()
{
    if (!m_podeEditar)
        return;
    // Two handlers take the response. The first sees the raw bytes and returns true when they were
    // enough. Returning false leaves the work to the second, which receives the parsed object.
    m_api->consultarAppCorpo(
        QStringLiteral("/agente_historico.php?dispositivo=%1").arg(m_dispositivo),
        [this](const QByteArray& corpo) { return aoReceberCorpo(corpo); },
        [this](const QJsonObject& resposta) { aoReceberHistorico(resposta); }, tr("carregar a conversa da IA"), this);
}

// A consulta que não traz nada novo para desenhar não monta a árvore do JSON:
// os itens guardados só são lidos se uma decisão precisar redesenhá-los.
bool PainelAgenteIA::aoReceberCorpo(const QByteArray& corpo)
{
    // No summary comes back for malformed JSON or a response whose "ok" is not true. That case and
    // a changed signature both go on to the full path.
    const std::optional<ResumoHistorico> resumo = resumirHistorico(corpo);
    if (!resumo || resumo->assinatura != m_assinatura)
        return false;
    aplicarDireitos(resumo->podeAprovar, resumo->podeAlterar);
    // Kept unparsed. itens() reads it on demand, so a decision redraws from the latest response
    // and not from an older list.
    m_corpoItens = corpo;
    aplicarAndamento(resumo->itens, resumo->emAndamento);
    return true;
}

void PainelAgenteIA::aoReceberHistorico(const QJsonObject& resposta)
{
    // The defaults differ on purpose of meaning: a missing "pode_aprovar" denies approval, while a
    // missing "pode_alterar" does not show the read-only notice. resumirHistorico applies the same
    // defaults. The rights are set before redesenhar, which reads m_podeAprovar.
    aplicarDireitos(resposta.value(QLatin1String("pode_aprovar")).toBool(false),
                    resposta.value(QLatin1String("pode_alterar")).toBool(true));
    m_itens = resposta.value(QLatin1String("itens")).toArray();
    // A body left from an earlier response would make itens() overwrite this newer list.
    m_corpoItens.clear();
    const QString assinatura = assinaturaHistorico(m_itens);
    if (assinatura != m_assinatura) {
        m_assinatura = assinatura;
        redesenhar(m_itens);
    }
    // Comes after the redraw because the status line shows the size of m_pendentes, which
    // redesenhar has just refreshed.
    aplicarAndamento(int(m_itens.size()), historicoEmAndamento(m_itens));
}

void PainelAgenteIA::aplicarDireitos(bool podeAprovar, bool podeAlterar)
{
    m_podeAprovar = podeAprovar;
    m_podeAlterar = podeAlterar;
    // Users who cannot edit at all already see another message, so this notice is for those who
    // can edit devices in general but not this one.
    m_rotuloSoLeitura->setVisible(m_podeEditar && !m_podeAlterar);
}

void PainelAgenteIA::aplicarAndamento(int itens, bool trabalhando)
{
    // The timer stops as soon as nothing is in progress. An active timer is left alone, since
    // calling start again would restart its interval.
    if (itens == 0 || !trabalhando)
        m_temporizador.stop();
    else if (!m_temporizador.isActive())
        m_temporizador.start();
    m_rotuloEstado->setText(linhaEstadoAgente(itens, trabalhando, int(m_pendentes.size()), m_podeAprovar));
}

const QJsonArray& PainelAgenteIA::itens()
{
    // A null body means that m_itens is already current. clear() makes the byte array null again,
    // so each stored body is parsed at most once.
    if (!m_corpoItens.isNull()) {
        m_itens = QJsonDocument::fromJson(m_corpoItens).object().value(QLatin1String("itens")).toArray();
        m_corpoItens.clear();
    }
    return m_itens;
}

void PainelAgenteIA::consultarDisponibilidade()
{
    m_api->consultarApp(
        QStringLiteral("/dispositivo.php?codigo=%1").arg(m_dispositivo),
        [this](const QJsonObject& resposta) {
            const QJsonObject acoes = resposta.value(QLatin1String("acoes")).toObject();
            // A missing flag counts as available. When the key is present, anything other than
            // true, such as false or null, blocks the input.
            if (!acoes.contains(QLatin1String("assistente_ia"))
                || acoes.value(QLatin1String("assistente_ia")) == QJsonValue(true))
                return;
            m_motivo = acoes.value(QLatin1String("motivo_ia")).toString().trimmed();
            // m_motivo also serves as the flag for an unavailable assistant: the sending methods
            // test whether it is empty. A blank reason from the server must therefore get a text
            // of its own.
            if (m_motivo.isEmpty())
                m_motivo = tr("O assistente não está disponível para este dispositivo.");
            m_rotuloMotivo->setText(m_motivo);
            m_rotuloMotivo->show();
            m_entrada->setEnabled(false);
            m_botaoEnviar->setEnabled(false);
            m_botaoEnviar->setToolTip(m_motivo);
        },
        tr("consultar o Assistente de IA"), this);
}

void PainelAgenteIA::perguntar(const QString& pedido)
{
    if (!m_podeEditar) {
        Q_EMIT aviso(tr("O Assistente de IA exige poder editar dispositivos — seu perfil só vê."));
        return;
    }
    if (!m_motivo.isEmpty()) {
        Q_EMIT aviso(m_motivo);
        return;
    }
    // If the mode was off, this fires toggled, which sets the marker and asks for the history
    // before the request is sent.
    m_modoDetalhado->setChecked(true);
    m_entrada->setPlainText(pedido);
    enviarPedido();
}

void PainelAgenteIA::redesenhar(const QJsonArray& itens)
{
    // m_decidindo goes in so that proposals with a decision under way are drawn without buttons.
    const ConversaDesenhada desenho = desenharConversa(itens, m_modoDetalhado->isChecked(), m_podeAprovar, m_decidindo);
    // Replaced as a whole, so it holds just the proposals in this drawing. aoClicarLink ignores a
    // link whose code is not here.
    m_pendentes = desenho.pendentes;
    m_documento->mostrar(desenho);
}

QString PainelAgenteIA::estiloConversa() const
{
    const Tema& t = m_tema;
    // The class names must match the ones in the markup that desenharConversa produces. The eight
    // colours are filled in by position, so a new colour belongs at the end of both lists. The
    // percent sign in "100%;" is not followed by a digit, and arg leaves it alone.
    return QStringLiteral(
               "body { font-family: sans-serif; font-size: 12px; color: %1; }"
               "table.turno { margin: 0 0 10px 0; }"
               "td.eu { background-color: %2; color: %3; padding: 7px 11px; }"
               "td.ia { background-color: %4; color: %1; padding: 7px 11px; border: 1px solid %5; }"
               "div.espera { color: %6; font-style: italic; }"
               "div.estado { color: %6; font-size: 11px; margin-top: 3px; }"
               "div.prop { background-color: %7; border-left: 4px solid %2; padding: 6px 9px; margin: 5px 0; }"
               "div.prop-perigo { background-color: %7; border-left: 4px solid %8; padding: 6px 9px; margin: 5px 0; }"
               "div.prop-titulo { font-weight: 700; }"
               "div.prop-titulo-perigo { font-weight: 700; color: %8; }"
               "div.prop-exp { color: %6; }"
               "table.saida { margin: 5px 0; }"
               "td.saida { background-color: %7; padding: 7px 9px; }"
               "table.acoes { margin: 6px 0 2px 0; }"
               "td.bt-recusar { background-color: %4; border: 1px solid %5; padding: 4px 12px; }"
               "td.bt-aplicar { background-color: %8; padding: 4px 12px; }"
               "a.bt-recusar { color: %1; text-decoration: none; font-weight: 600; }"
               "a.bt-aplicar { color: #ffffff; text-decoration: none; font-weight: 600; }"
               "pre { white-space: pre-wrap; margin: 0; font-family: monospace; line-height: 100%; }")
        .arg(t.texto.name(), t.primaria.name(), t.textoPrimaria.name(), t.superficie.name(), t.borda.name(),
             t.textoSuave.name(), t.superficieAlternada.name(), t.erro.name());
}

} // namespace kr
