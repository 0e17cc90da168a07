/*
 * Holds the chart's data, derives the ceiling, axis width, header layout and plot area from it,
 * and turns mouse positions into samples. The data setters store the series first, then publish
 * the ceiling and the kr_ properties, then drop the cached layer. paintEvent rebuilds that layer
 * when it was dropped or its pixel size changed, and draws the mouse reading over it. Curves, hit
 * test and reading take their geometry from areaDoGrafico, so they agree with each other.
 */
#include "GraficoSerie.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "Formatacao.h"

namespace kr {

namespace {

const QPointF foraDoWidget(-1, -1);

// Only samples with both a value and a time count: 5 values and 4 times give 4.
int quantos(const Serie& s)
{
    return static_cast<int>(std::min(s.valores.size(), s.tempos.size()));
}

} // namespace

GraficoSerie::GraficoSerie(QWidget* parent)
    : QWidget(parent)
    , m_corA(QStringLiteral("#22c55e"))
    , m_mouse(foraDoWidget)
    , m_corB(QStringLiteral("#f59e0b"))
{
    setMinimumHeight(150);
    // Without tracking, Qt sends move events only while a button is held, so the reading would not
    // follow a plain hover.
    setMouseTracking(true);
}

void GraficoSerie::aplicarTema(const Tema& tema)
{
    m_tema = tema;
    invalidarCamada();
}

void GraficoSerie::definirSerie(const Serie& serie, const QString& titulo, int unidade, const QColor& cor)
{
    m_serieA = serie;
    m_titulo = titulo;
    m_unidade = unidade;
    m_corA = cor;
    // An empty B is what marks single-curve mode for the properties, the header and the drawing.
    m_serieB = Serie();
    publicarPropriedades();
    invalidarCamada();
}

void GraficoSerie::definirSeries(const Serie& a, const QString& rotuloA, const QColor& corA, const Serie& b,
                                 const QString& rotuloB, const QColor& corB, const QString& titulo, int unidade)
{
    m_serieA = a;
    m_rotuloA = rotuloA;
    m_corA = corA;
    m_serieB = b;
    m_rotuloB = rotuloB;
    m_corB = corB;
    m_titulo = titulo;
    m_unidade = unidade;
    publicarPropriedades();
    invalidarCamada();
}

void GraficoSerie::limpar()
{
    m_serieA = Serie();
    m_serieB = Serie();
    m_titulo.clear();
    publicarPropriedades();
    invalidarCamada();
}

// Reads the fields, so the setters call it after storing them; the ceiling is computed first
// because kr_teto reads it back.
void GraficoSerie::publicarPropriedades()
{
    // O teto só muda com os dados; guardado para não varrer as séries a cada quadro.
    m_teto = tetoDaEscala(m_unidade, m_serieA, m_serieB);
    const bool temB = !m_serieB.valores.isEmpty();
    setProperty("kr_titulo", m_titulo);
    setProperty("kr_curvas", temB ? 2 : (m_serieA.valores.isEmpty() ? 0 : 1));
    setProperty("kr_teto", teto());
    setProperty("kr_cor", m_corA.name());
    setProperty("kr_cor_b", temB ? m_corB.name() : QString());
    setProperty("kr_rotulo_a", m_rotuloA);
    setProperty("kr_rotulo_b", m_rotuloB);
}

void GraficoSerie::invalidarCamada()
{
    m_camadaValida = false;
    update();
}

// In unit 0, 9.5 gives 9.5% and 42.3 gives 42%. A negative value in unit 1 shows a dash. Other
// units keep four significant digits, so 3.14159 reads 3.142.
QString GraficoSerie::textoValor(double v, int unidade)
{
    if (unidade == 0)
        return QStringLiteral("%1%").arg(v, 0, 'f', v < 10 ? 1 : 0);
    if (unidade == 1)
        return v < 0 ? QString(QChar(0x2014)) : formatarBps(v);
    return QString::number(v, 'g', 4);
}

double GraficoSerie::teto() const
{
    return m_teto;
}

QFont GraficoSerie::fonte(int pixels, int peso) const
{
    QFont f = font();
    f.setPixelSize(pixels);
    f.setWeight(static_cast<QFont::Weight>(peso));
    return f;
}

int GraficoSerie::larguraEixo() const
{
    const QFontMetrics fm(fonte(10, QFont::Normal));
    const double t = teto();
    int maior = 0;
    for (int i = 0; i <= 4; ++i)
        maior = std::max(maior, fm.horizontalAdvance(textoValor(t * i / 4, m_unidade)));
    // The label box runs from x = 2 to 6 px before the plot, so 8 of the 14 px are margins and 6
    // are slack.
    return std::clamp(maior + 14, 40, 120);
}

QString GraficoSerie::textoLeitura() const
{
    const double ultimoA = m_serieA.valores.isEmpty() ? 0 : m_serieA.valores.constLast();
    if (!m_serieB.valores.isEmpty())
        return QStringLiteral("%1 %2   %3 %4")
            .arg(m_rotuloA, textoValor(ultimoA, m_unidade), m_rotuloB,
                 textoValor(m_serieB.valores.constLast(), m_unidade));
    if (!m_serieA.valores.isEmpty())
        return textoValor(ultimoA, m_unidade);
    return QString();
}

bool GraficoSerie::cabecalhoEmDuasLinhas() const
{
    const QString leitura = textoLeitura();
    if (leitura.isEmpty() || m_titulo.isEmpty())
        return false;
    const QFontMetrics fm(fonte(12, QFont::DemiBold));
    const int disponivel = std::max(width() - larguraEixo() - 12, 10);
    // With 348 px available, a 200 px title and a 140 px reading need 356 with the 16 px gap, so
    // the header takes two lines.
    return fm.horizontalAdvance(m_titulo) + fm.horizontalAdvance(leitura) + 16 > disponivel;
}

QRectF GraficoSerie::areaDoGrafico() const
{
    const int l = larguraEixo();
    const int topo = cabecalhoEmDuasLinhas() ? 42 : 26;
    // A 400 by 150 widget with a 40 px axis and one header line gets a plot of 348 by 102, with
    // its bottom at 128. The minimum of 10 keeps the width from being zero when amostraSobMouse
    // divides by it.
    return QRectF(l, topo, std::max(width() - l - 12, 10), std::max(height() - topo - 22, 10));
}

EscalaGrafico GraficoSerie::escala(const Serie& s) const
{
    // Both curves share area and ceiling, but each one is scaled to its own first and last time.
    EscalaGrafico e;
    e.area = areaDoGrafico();
    e.teto = teto();
    if (!s.tempos.isEmpty()) {
        e.t0 = s.tempos.constFirst();
        e.tFim = s.tempos.constLast();
    }
    return e;
}

int GraficoSerie::amostraSobMouse() const
{
    if (m_serieA.valores.isEmpty() || m_mouse.x() < 0)
        return -1;
    const QRectF area = areaDoGrafico();
    if (!area.adjusted(-4, -4, 4, 4).contains(m_mouse))
        return -1;
    const int n = quantos(m_serieA);
    // Zero also comes back when values exist without times, so callers check the index against
    // quantos before using it.
    if (n < 2)
        return 0;
    const double t0 = m_serieA.tempos.constFirst();
    const double tFim = m_serieA.tempos.at(n - 1);
    // With the plot starting at 40 and 348 wide, a mouse at x = 214 gives 0.5; for times 100 to
    // 300 that looks up the sample nearest 200. The clamp absorbs the 4 px tolerance around the
    // plot.
    const double fracao = std::clamp((m_mouse.x() - area.left()) / area.width(), 0.0, 1.0);
    return tempoMaisProximo(m_serieA.tempos, t0 + fracao * std::max(tFim - t0, 1.0), n);
}

QString GraficoSerie::textoSobMouse() const
{
    const int i = amostraSobMouse();
    if (i < 0 || i >= quantos(m_serieA))
        return QString();
    const QString valor = textoValor(m_serieA.valores.at(i), m_unidade);
    const double idade = m_serieA.tempos.at(quantos(m_serieA) - 1) - m_serieA.tempos.at(i);
    if (idade < 1)
        return valor;
    return QStringLiteral("%1  ·  -%2").arg(valor, textoDuracao(idade));
}

void GraficoSerie::mouseMoveEvent(QMouseEvent* evento)
{
    m_mouse = evento->position();
    update();
}

void GraficoSerie::leaveEvent(QEvent* evento)
{
    QWidget::leaveEvent(evento);
    m_mouse = foraDoWidget;
    update();
}

void GraficoSerie::paintEvent(QPaintEvent*)
{
    const qreal dpr = devicePixelRatioF();
    const QSize tamanho = size() * dpr;
    if (!m_camadaValida || m_camada.size() != tamanho) {
        // The pixmap is sized in device pixels, 600 by 225 for a 400 by 150 widget at ratio 1.5;
        // setting the ratio lets desenharCamada keep using widget coordinates.
        m_camada = QPixmap(tamanho);
        m_camada.setDevicePixelRatio(dpr);
        m_camada.fill(Qt::transparent);
        QPainter pc(&m_camada);
        pc.setRenderHint(QPainter::Antialiasing);
        desenharCamada(pc);
        m_camadaValida = true;
    }
    // Published after the layer step because desenharCamada is what measures these three values.
    setProperty("kr_titulo_desenhado", m_tituloDesenhado);
    setProperty("kr_cabecalho_duas_linhas", m_duasLinhas);
    setProperty("kr_topo_plot", m_topoPlot);

    QPainter p(this);
    p.drawPixmap(0, 0, m_camada);
    p.setRenderHint(QPainter::Antialiasing);
    desenharLeitura(p);
}

} // namespace kr
