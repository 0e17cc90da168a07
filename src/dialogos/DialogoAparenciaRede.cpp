/*
 * Builds the window that edits how a network hexagon looks, with a live preview of the choices.
 * The widgets start from m_rede, which is kept unchanged; edits lead to emitirPrevia, which emits
 * the copy assembled by comoFicaria. confirmar posts the same values to the server, and reject
 * emits m_rede to undo the preview. Size is edited as a bar position from 0 to 100, converted to
 * pixels and back by two static methods that must stay inverse to each other.
 */
#include "DialogoAparenciaRede.h"

#include <cmath>

#include <QGridLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "EstiloDialogo.h"
#include "mapa/DesenhoNo.h"
#include "nucleo/ClienteApi.h"

namespace kr {

DialogoAparenciaRede::DialogoAparenciaRede(ClienteApi* api, const No& rede, const Tema& tema, QWidget* parent)
    : DialogoAparencia(api, tema, parent)
    , m_rede(rede)
{
    montar();
    setStyleSheet(montarEstiloDialogo(m_tema));
}

// Draws on a transparent 64 by 40 pixmap, the same size as the button icon, so the picture is not
// rescaled.
QPixmap DialogoAparenciaRede::previaGlifo(const QString& glifo)
{
    QPixmap px(64, 40);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel margin keeps the smoothed edges of the hexagon from being cut at the border.
    p.fillPath(caminhoHexagonoRede(QRectF(1, 1, 62, 38)), QColor(QStringLiteral("#3b82f6")));
    // This value means a plain hexagon, with no glyph on it.
    if (glifo != QLatin1String("NENHUM"))
        desenharGlifoRede(&p, 32, 20, 12, glifo);
    p.end();
    return px;
}

// Positions 0 to 100 map to widths of 120 to 440, with the height at 0.625 of the width: position
// 50 gives 280 by 175.
QSize DialogoAparenciaRede::tamanhoPorBarra(int valor)
{
    const int v = qBound(0, valor, 100);
    const int larg = int(std::floor(120 + 320 * v / 100.0 + 0.5));
    return {larg, int(std::round(0.625 * larg))};
}

// Inverse of tamanhoPorBarra: 280 gives 50. A step is worth 3.2 pixels and rounding moves a width
// by at most half a pixel, so a width made from a position returns to that same position.
int DialogoAparenciaRede::posicaoPorLargura(int larg)
{
    // A network without a stored width opens at position 13, since 12.5 is rounded up, and that
    // stands for 162 pixels.
    if (larg <= 0)
        return int(std::round(12.5));
    // Widths outside the range stop at the ends: 100 gives 0 and 500 gives 100.
    return qBound(0, int(std::round((larg - 120) / 320.0 * 100)), 100);
}

// Stored values go into the widgets before their signals are connected, so opening the dialog
// emits no preview.
void DialogoAparenciaRede::montar()
{
    const Catalogos& cat = m_api->catalogos();
    setWindowTitle(tr("Propriedades — %1").arg(m_rede.nome));
    setMinimumWidth(460);
    QVBoxLayout* v = montarLayout(8);
    v->addWidget(rotuloSimples(tr("Rede"), this, QStringLiteral("suave")));

    v->addWidget(rotuloSimples(tr("Nome"), this));
    m_nome = new QLineEdit(m_rede.nome, this);
    m_nome->setMaxLength(80);
    v->addWidget(m_nome);

    v->addWidget(rotuloSimples(tr("Tamanho"), this));
    m_tamanho = new QSlider(Qt::Horizontal);
    m_tamanho->setRange(0, 100);
    m_tamanho->setValue(posicaoPorLargura(m_rede.larg));
    m_valorTamanho = rotuloSimples(QString::number(m_tamanho->value()), nullptr, QStringLiteral("valorBarra"));
    m_valorTamanho->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_valorTamanho->setMinimumWidth(34);
    v->addWidget(montarLinhaBarra(m_tamanho, m_valorTamanho, this));
    connect(m_tamanho, &QSlider::valueChanged, this, [this](int valor) {
        m_valorTamanho->setText(QString::number(valor));
        emitirPrevia();
    });

    v->addWidget(rotuloSimples(tr("Cor (Auto = pelo status)"), this));
    v->addWidget(montarGradeAmostras(this));
    adicionarAmostraCor(QString(), tr("Auto"), tr("Cor automática pelo status agregado da rede"));
    for (const QString& cor : cat.cores_mapa)
        adicionarAmostraCor(cor, QString());
    m_corAtual = corComoTexto(m_rede.cor);
    atualizarAmostras();

    v->addWidget(rotuloSimples(tr("Imagem de fundo"), this));
    // A network without a stored glyph starts on HUB, and that value is what a save sends if no
    // other is chosen.
    m_glifoAtual = m_rede.glifo.isEmpty() ? QStringLiteral("HUB") : m_rede.glifo;
    auto* caixa = new QWidget(this);
    auto* grade = new QGridLayout(caixa);
    grade->setContentsMargins(2, 2, 2, 2);
    grade->setSpacing(8);
    const QString estilo = QStringLiteral("QToolButton { border: 2px solid %1; border-radius: 10px; padding: 4px; }"
                                          "QToolButton:checked { border-color: %2; }")
                               .arg(m_tema.borda.name(), m_tema.primaria.name());
    for (const ParRotuloValor& par : cat.glifos_rede) {
        auto* b = new QToolButton(caixa);
        b->setCheckable(true);
        // Exclusivity is handled by atualizarGlifos, which also marks a button again after a click
        // on the selected one unchecks it.
        b->setAutoExclusive(false);
        b->setProperty("glifo", par.valor);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setText(par.rotulo);
        b->setIcon(QIcon(previaGlifo(par.valor)));
        b->setIconSize(QSize(64, 40));
        b->setStyleSheet(estilo);
        // Four buttons to a row: the sixth has n = 5 and goes to row 1, column 1.
        const int n = int(m_botoesGlifo.size());
        grade->addWidget(b, n / 4, n % 4);
        m_botoesGlifo.append(b);
        const QString valor = par.valor;
        connect(b, &QToolButton::clicked, this, [this, valor]() {
            m_glifoAtual = valor;
            atualizarGlifos();
            emitirPrevia();
        });
    }
    v->addWidget(caixa);
    // With an empty catalogue there is nothing to click, so a note takes the place of the buttons;
    // m_glifoAtual keeps its value and is still saved.
    if (m_botoesGlifo.isEmpty())
        v->addWidget(
            rotuloSimples(tr("(as imagens de fundo ainda não chegaram do servidor)"), this, QStringLiteral("suave")));
    atualizarGlifos();

    montarRodape(v);
    connect(m_nome, &QLineEdit::textChanged, this, &DialogoAparenciaRede::emitirPrevia);
}

// Derives the checked state from m_glifoAtual. A glyph that is not in the catalogue leaves the
// buttons unmarked but is not lost.
void DialogoAparenciaRede::atualizarGlifos()
{
    for (QToolButton* b : std::as_const(m_botoesGlifo))
        b->setChecked(b->property("glifo").toString() == m_glifoAtual);
}

No DialogoAparenciaRede::comoFicaria() const
{
    No n = m_rede;
    n.nome = m_nome->text();
    const QSize tamanho = tamanhoPorBarra(m_tamanho->value());
    n.larg = tamanho.width();
    n.alt = tamanho.height();
    n.cor = textoComoCor(m_corAtual);
    n.glifo = m_glifoAtual;
    return n;
}

void DialogoAparenciaRede::emitirPrevia()
{
    Q_EMIT previa(comoFicaria());
}

void DialogoAparenciaRede::confirmar()
{
    const QString nome = m_nome->text().trimmed();
    // A name made only of spaces counts as empty, and the method returns before anything is sent.
    if (nome.isEmpty()) {
        mostrarErro(tr("Informe o nome da rede."));
        return;
    }
    prepararGravacao(true);
    const QSize tamanho = tamanhoPorBarra(m_tamanho->value());
    const QJsonObject corpo{
        {QStringLiteral("codigo"), m_rede.codigo}, {QStringLiteral("nome"), nome},
        {QStringLiteral("cor"), m_corAtual},       {QStringLiteral("larg"), tamanho.width()},
        {QStringLiteral("alt"), tamanho.height()}, {QStringLiteral("glifo"), m_glifoAtual},
    };
    // The lambda holds its own copy of r, so the callbacks remain valid if the reply arrives after
    // this method has returned.
    const RetornoApi r = retornoDaGravacao();
    m_api->enviarApp(
        QStringLiteral("/rede_aparencia_salvar.php"), corpo, [r](const QJsonObject&) { r.aoOk(); },
        tr("salvar as propriedades da rede"), r.contexto, r.aoErro);
}

void DialogoAparenciaRede::reject()
{
    // Sends out the original network so that the preview can be undone before the dialog closes.
    Q_EMIT previa(m_rede);
    DialogoAparencia::reject();
}

} // namespace kr
