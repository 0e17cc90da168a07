/*
 * Builds the vigia panel and fills it from server replies. The constructor lays out a status line
 * and a scrolling column, then asks for the data; the reply clears the column and rebuilds it
 * section by section. For an administrator a second request follows and replaces the policies
 * placeholder at the end of the column. The column's last item is a stretch that insertion and
 * clearing both rely on. A decided proposal leads back to a full reread, so the cards are rebuilt
 * from the server's answer rather than edited in place.
 */
#include "TelaVigia.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "RegrasVigia.h"
#include "nucleo/ClienteApi.h"

namespace kr {

QLabel* tituloSecao(const QString& texto, bool negrito, QWidget* pai)
{
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setObjectName(QStringLiteral("tituloSecao"));
    rotulo->setTextFormat(Qt::PlainText);
    rotulo->setWordWrap(true);
    if (negrito) {
        QFont fonte = rotulo->font();
        fonte.setWeight(QFont::Bold);
        fonte.setPointSizeF(fonte.pointSizeF() + 1.5);
        rotulo->setFont(fonte);
    }
    return rotulo;
}

QWidget* montarCartao(QWidget* pai, const QList<QWidget*>& itens)
{
    auto* cartao = new QWidget(pai);
    cartao->setObjectName(QStringLiteral("cartaoVigia"));
    const QPalette& paleta = pai->palette();
    // The palette colours are written into the style as fixed names when the card is built, taken
    // from the colour group `pai` has at that moment.
    cartao->setStyleSheet(QStringLiteral("QWidget { background: %1; border: 1px solid %2; border-radius: 8px; }")
                              .arg(paleta.color(paleta.currentColorGroup(), QPalette::Base).name(),
                                   paleta.color(paleta.currentColorGroup(), QPalette::Mid).name()));
    auto* layout = new QVBoxLayout(cartao);
    layout->setContentsMargins(10, 8, 10, 8);
    // The widgets may arrive with another parent; adding them to this layout makes them children
    // of the card, so deleting the card deletes them too.
    for (QWidget* w : itens)
        layout->addWidget(w, 0);
    return cartao;
}

// `api` must not be null, as the session is read here. The permission is read once, so a later
// change of profile needs a new panel. montar() has to run before atualizar(), which writes to the
// status label at once.
TelaVigia::TelaVigia(ClienteApi* api, const Tema& tema, QWidget* parent)
    : QWidget(parent)
    , m_api(api)
    , m_tema(tema)
    , m_administrador(api->sessao().permissao == QLatin1String("ADMINISTRADOR"))
{
    setObjectName(QStringLiteral("telaVigia"));
    montar();
    atualizar();
}

TelaVigia::~TelaVigia() = default;

void TelaVigia::montar()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* cabecalho = new QHBoxLayout;
    m_rotuloStatus = new QLabel(this);
    m_rotuloStatus->setObjectName(QStringLiteral("rotuloStatus"));
    m_rotuloStatus->setTextFormat(Qt::PlainText);
    m_rotuloStatus->setWordWrap(true);
    pintarStatus();
    m_botaoAtualizar = new QPushButton(tr("Atualizar"), this);
    m_botaoAtualizar->setObjectName(QStringLiteral("botaoAtualizar"));
    cabecalho->addWidget(m_rotuloStatus, 1);
    cabecalho->addWidget(m_botaoAtualizar, 0);
    layout->addLayout(cabecalho);
    connect(m_botaoAtualizar, &QPushButton::clicked, this, &TelaVigia::atualizar);

    auto* rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("rolagemVigia"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto* interno = new QWidget(rolagem);
    interno->setObjectName(QStringLiteral("conteudoVigia"));
    m_conteudo = new QVBoxLayout(interno);
    m_conteudo->setContentsMargins(0, 0, 0, 0);
    // This stretch stays the last item for the life of the panel: it pushes the cards to the top,
    // and inserir() and the clearing loops count positions from it.
    m_conteudo->addStretch(1);
    rolagem->setWidget(interno);
    layout->addWidget(rolagem, 1);
}

void TelaVigia::atualizar()
{
    // Back to the soft colour first, otherwise the reading text would keep the green or red of the
    // previous result.
    m_corStatus = CorStatus::Suave;
    pintarStatus();
    m_rotuloStatus->setText(tr("Lendo o painel…"));
    m_api->consultarApp(
        QStringLiteral("/vigia.php"),
        [this](const QJsonObject& resposta) {
            // The panel must be drawn before the policies are requested: it leaves the marked
            // title that mostrarPoliticas() looks for when it replaces that section.
            mostrarPainel(resposta);
            if (m_administrador)
                carregarPoliticas();
        },
        tr("lendo o painel do Vigia"), this, [this](const QString& erro) { mostrarStatus(erro, false); });
}

void TelaVigia::aplicarTema(const Tema& tema)
{
    m_tema = tema;
    pintarStatus();
    // The label does not exist until the first panel reply has been drawn, so the search may find
    // nothing. Later panels take the colour from m_tema when they are built.
    if (auto* estado = findChild<QLabel*>(QStringLiteral("fraseEstado")))
        estado->setStyleSheet(QStringLiteral("color: %1;").arg(m_tema.texto.name()));
}

void TelaVigia::pintarStatus()
{
    // The colour comes from the stored state, not from an argument, so aplicarTema() can repaint a
    // standing success or error message in the new theme without touching its text.
    if (m_corStatus == CorStatus::Suave)
        m_rotuloStatus->setStyleSheet(QStringLiteral("color: %1;").arg(m_tema.textoSuave.name()));
    else
        m_rotuloStatus->setStyleSheet(
            QStringLiteral("color: %1; font-weight: 600;")
                .arg((m_corStatus == CorStatus::Sucesso ? m_tema.sucesso : m_tema.erro).name()));
}

void TelaVigia::mostrarStatus(const QString& texto, bool ok)
{
    m_corStatus = ok ? CorStatus::Sucesso : CorStatus::Erro;
    pintarStatus();
    m_rotuloStatus->setText(texto);
}

void TelaVigia::inserir(QWidget* widget)
{
    // The position just before the stretch: with three widgets and the stretch, count() is 4 and
    // the new widget goes in at 3. On an emptied column it goes in at 0.
    m_conteudo->insertWidget(m_conteudo->count() - 1, widget);
}

QLabel* TelaVigia::rotulo(const QString& texto, bool quebra)
{
    auto* r = new QLabel(texto, this);
    // Server texts end up in these labels; as plain text, a "<b>" in a diagnosis is shown
    // literally instead of being read as markup.
    r->setTextFormat(Qt::PlainText);
    r->setWordWrap(quebra);
    return r;
}

QLabel* TelaVigia::cabecalho(const QJsonObject& item, const QString& segundo, const QString& terceiro)
{
    QLabel* r = rotulo(tr("%1 — %2 · %3")
                           .arg(textoJson(item, QStringLiteral("nome_dispositivo")), textoJson(item, segundo),
                                textoJson(item, terceiro)),
                       false);
    r->setStyleSheet(QStringLiteral("font-weight: 600;"));
    return r;
}

QPushButton* TelaVigia::botao(const QString& texto, const QString& nome)
{
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nome);
    return b;
}

QWidget* TelaVigia::linhaDeBotoes(const QList<QPushButton*>& botoes)
{
    auto* linha = new QWidget(this);
    linha->setObjectName(QStringLiteral("linhaBotoes"));
    auto* layout = new QHBoxLayout(linha);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : botoes)
        layout->addWidget(b);
    layout->addStretch(1);
    return linha;
}

void TelaVigia::mostrarPainel(const QJsonObject& resposta)
{
    // Stops with one item left, the stretch. takeAt() only detaches the item from the layout, so
    // the widget and the item are released separately. deleteLater() waits for the event loop, so
    // a widget still handling an event is not destroyed under it; a card takes its labels and
    // buttons with it.
    while (m_conteudo->count() >= 2) {
        QLayoutItem* item = m_conteudo->takeAt(0);
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }

    // A reply without "configuracoes" gives an empty object here, which fraseEstadoVigia() reports
    // as a vigia not yet available.
    QLabel* estado = rotulo(fraseEstadoVigia(resposta.value(QLatin1String("configuracoes")).toObject()));
    estado->setObjectName(QStringLiteral("fraseEstado"));
    estado->setStyleSheet(QStringLiteral("color: %1;").arg(m_tema.texto.name()));
    inserir(estado);

    const QJsonObject relatorio = resposta.value(QLatin1String("relatorio")).toObject();
    // Without a report the whole section is left out, title included, while the lists below keep
    // their title and show a phrase when empty.
    if (!relatorio.isEmpty()) {
        inserir(
            tituloSecao(tr("Resumo do dia %1").arg(textoJson(relatorio, QStringLiteral("periodo_em"))), true, this));
        inserir(
            montarCartao(this,
                         {rotulo(textoJson(relatorio, QStringLiteral("texto"))),
                          rotulo(tr("Escrito pela IA em %1").arg(textoJson(relatorio, QStringLiteral("gerado_em"))))}));
    }

    inserir(tituloSecao(tr("Diagnósticos em aberto"), true, this));
    const QJsonArray abertos = resposta.value(QLatin1String("abertos")).toArray();
    if (abertos.isEmpty())
        inserir(rotulo(tr("Nenhuma anomalia em aberto — o parque está quieto.")));
    for (const QJsonValue& v : abertos) {
        const QJsonObject a = v.toObject();
        QLabel* cabeca = cabecalho(a, QStringLiteral("tipo_rotulo"), QStringLiteral("severidade_rotulo"));
        inserir(montarCartao(this,
                             {cabeca, rotulo(textoJson(a, QStringLiteral("diagnostico"))),
                              rotulo(tr("Desde %1").arg(textoJson(a, QStringLiteral("aberto_em"))))}));
    }

    if (m_administrador)
        mostrarPropostas(resposta);

    inserir(tituloSecao(tr("Diário da IA (o que as políticas fizeram)"), true, this));
    const QJsonArray diario = resposta.value(QLatin1String("diario")).toArray();
    if (diario.isEmpty())
        inserir(rotulo(tr("Ainda nada — as ações das políticas entram aqui.")));
    for (const QJsonValue& v : diario) {
        const QJsonObject d = v.toObject();
        QLabel* cabeca = cabecalho(d, QStringLiteral("acao"), QStringLiteral("resultado"));
        QString condicao = textoJson(d, QStringLiteral("condicao"));
        const QString detalhe = textoJson(d, QStringLiteral("detalhe"));
        // The dash is added only with a detail: "A" and "B" give "A — B", "A" alone stays "A".
        if (!detalhe.isEmpty())
            condicao += QStringLiteral(" — ") + detalhe;
        inserir(montarCartao(this, {cabeca, rotulo(condicao), rotulo(textoJson(d, QStringLiteral("criada_em")))}));
    }

    if (m_administrador) {
        QLabel* titulo = tituloSecao(tr("Políticas — o que a IA pode fazer sozinha"), true, this);
        // Marks where the policies section begins. mostrarPoliticas() removes widgets from the end
        // of the column back to this mark, so the section has to stay last: anything inserted
        // after it would be removed as well.
        titulo->setProperty("titulo_politicas", true);
        inserir(titulo);
        inserir(rotulo(tr("Carregando as políticas…")));
    }
    mostrarStatus(tr("Painel atualizado."), true);
}

void TelaVigia::mostrarPropostas(const QJsonObject& resposta)
{
    inserir(tituloSecao(tr("Propostas da IA (ajustes do monitoramento)"), true, this));
    const QJsonArray propostas = resposta.value(QLatin1String("propostas")).toArray();
    if (propostas.isEmpty()) {
        inserir(rotulo(tr("Nenhuma proposta em aberto.")));
        return;
    }
    for (const QJsonValue& v : propostas) {
        const QJsonObject p = v.toObject();
        const int codigo = inteiroJson(p.value(QLatin1String("codigo")));
        auto* aprovar = botao(tr("Aprovar"), QStringLiteral("botaoAprovar"));
        auto* recusar = botao(tr("Recusar"), QStringLiteral("botaoRecusar"));
        QWidget* botoes = linhaDeBotoes({aprovar, recusar});
        // The code is copied into the lambda because the loop variable is gone by the time of the
        // click. The row pointer is still good then, since the buttons are children of that row
        // and cannot outlive it.
        connect(aprovar, &QPushButton::clicked, this,
                [this, codigo, botoes] { decidirProposta(codigo, QStringLiteral("aprovar"), botoes); });
        connect(recusar, &QPushButton::clicked, this,
                [this, codigo, botoes] { decidirProposta(codigo, QStringLiteral("recusar"), botoes); });
        // The intervals may come as numbers or as text: 60 and "30" both fit, giving "60s → 30s".
        QLabel* cabeca =
            rotulo(tr("%1 — intervalo de %2s → %3s")
                       .arg(textoJson(p, QStringLiteral("nome_dispositivo")),
                            textoOuInteiro(p, QStringLiteral("atual")), textoOuInteiro(p, QStringLiteral("proposto"))),
                   false);
        inserir(montarCartao(this, {cabeca, rotulo(textoJson(p, QStringLiteral("justificativa"))), botoes}));
    }
}

void TelaVigia::decidirProposta(int codigo, const QString& decisao, QWidget* botoes)
{
    // Uma decisão por vez no cartão: os botões voltam só se ela falhar.
    QPointer<QWidget> linha(botoes);
    if (linha)
        linha->setEnabled(false);
    m_api->enviarApp(
        QStringLiteral("/vigia_proposta.php"),
        {{QStringLiteral("codigo"), codigo}, {QStringLiteral("decisao"), decisao}},
        [this](const QJsonObject&) {
            // The row is left disabled here, as atualizar() asks for a new panel that replaces the
            // card.
            mostrarStatus(tr("Proposta decidida."), true);
            atualizar();
        },
        tr("decidir a proposta"), this,
        [this, linha](const QString& erro) {
            if (linha)
                linha->setEnabled(true);
            mostrarStatus(erro, false);
        });
}

} // namespace kr
