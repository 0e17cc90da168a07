/*
 * Caches what is costly to redo while drawing the map: fonts, shortened texts, composed glyphs and
 * rasterised icons. pintarTexto goes through composto, which builds on fonte and cortado;
 * figuraNaGrade builds on figura. m_trava guards the tables and is released before calling a
 * method that takes it again, while m_travaRaster serialises SVG rendering. The base font is in no
 * key, so esquecerFontes must be called when it changes, and at a moment when no thread is
 * composing or painting text.
 */
#include "CachesDoDesenho.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QMutexLocker>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextLayout>
#include <QThread>

namespace kr {

namespace {

constexpr int kMaiorFiguraGuardada = 1024;
// Textos compostos guardados por linha de execução: os três de cada cartão de uma
// visão de milhares de nós, sem passar de alguns MB por linha.
constexpr int kMaisTextosPorLinha = 20000;

// Textos que o drawText não põe numa linha só, como ela sai da composição: quebras,
// tabulações e controles ficam com o próprio drawText.
bool linhaSimples(const QString& texto)
{
    // The ampersand is excluded too, since drawText may treat it as a mnemonic mark depending on
    // the flags.
    return std::none_of(texto.cbegin(), texto.cend(), [](QChar c) {
        return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == u'&';
    });
}

} // namespace

std::shared_ptr<const CachesDoDesenho::TextoComposto> CachesDoDesenho::composto(const QFont& base, const QString& texto,
                                                                                int px, int peso, double largura,
                                                                                int flags, const QSizeF& tamanho) const
{
    // Sizes enter as rounded integers so that tiny floating-point differences share an entry:
    // widths of 100 and 100.06 both become 800 eighths. The position is left out because the
    // composition is relative to the rectangle's corner.
    const ChaveComposto chave{texto,
                              px,
                              peso,
                              flags,
                              qint64(std::llround(largura * 8)),
                              qint64(std::llround(tamanho.width() * 64)),
                              qint64(std::llround(tamanho.height() * 64))};
    // Os glifos guardam o motor da fonte de quem compôs, e o Qt tem um conjunto de
    // motores por linha de execução, sem trava no cache de glifos de cada um: cada
    // linha usa só o que ela mesma compôs.
    QHash<ChaveComposto, std::shared_ptr<const TextoComposto>>* daLinha = nullptr;
    {
        // The lock covers only finding this thread's table. The unique_ptr keeps that table at a
        // fixed address when other threads add theirs, and fonte and cortado need to take m_trava
        // further down.
        const QMutexLocker trava(&m_trava);
        auto& h = m_compostos[QThread::currentThread()];
        if (!h)
            h = std::make_unique<QHash<ChaveComposto, std::shared_ptr<const TextoComposto>>>();
        daLinha = h.get();
    }
    const auto it = daLinha->constFind(chave);
    if (it != daLinha->constEnd())
        return *it;
    auto c = std::make_shared<TextoComposto>();
    const QFont f = fonte(base, px, peso);
    // A negative width means the text is not shortened.
    c->texto = largura < 0 ? texto : cortado(base, texto, px, peso, largura).texto;
    const Qt::Alignment horizontal = Qt::Alignment(flags) & Qt::AlignHorizontal_Mask;
    const Qt::Alignment vertical = Qt::Alignment(flags) & Qt::AlignVertical_Mask;
    // Any other alignment or extra flag, such as word wrap, leaves porGlifos unset and pintarTexto
    // falls back to drawText.
    const bool alinhamentoConhecido = (horizontal == Qt::AlignLeft || horizontal == Qt::AlignHCenter)
        && (vertical == Qt::AlignVCenter || vertical == Qt::AlignTop)
        && (flags & ~int(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)) == 0;
    const QRectF retangulo(QPointF(0, 0), tamanho);
    const QFontMetricsF metrica(f);
    // Os limites pela mesma conta do drawText (a da métrica com TextDontPrint).
    c->limites = metrica.boundingRect(retangulo, flags, c->texto);
    if (alinhamentoConhecido && linhaSimples(c->texto) && !c->texto.isEmpty()) {
        QTextLayout composicao(c->texto, f);
        QTextOption opcao;
        opcao.setTextDirection(Qt::LeftToRight);
        opcao.setWrapMode(QTextOption::ManualWrap);
        composicao.setTextOption(opcao);
        composicao.beginLayout();
        QTextLine linha = composicao.createLine();
        const bool umaLinha = linha.isValid();
        if (umaLinha) {
            // Wide enough that the width does not break the line; the real advance is then read
            // for centring.
            linha.setLineWidth(0x01000000);
            // Como o drawText: a linha no topo dos limites, abaixo do entrelinha
            // arredondado para cima, e centrada pelo próprio avanço.
            const double x = horizontal == Qt::AlignHCenter ? (tamanho.width() - linha.horizontalAdvance()) / 2 : 0.0;
            // With a box 100 wide and an advance of 60, x is 20. An advance of 140 gives -20, so
            // the text overflows equally on both sides and pintarTexto clips it.
            linha.setPosition(QPointF(x, c->limites.top() + std::ceil(metrica.leading())));
        }
        // A second valid line means the first did not take the whole text, so the glyphs would be
        // incomplete and are not used.
        const bool sobra = composicao.createLine().isValid();
        composicao.endLayout();
        if (umaLinha && !sobra) {
            c->glifos = composicao.glyphRuns();
            c->porGlifos = true;
        }
    }
    // Emptying the table is harmless to callers still drawing, because each holds its own
    // shared_ptr.
    if (daLinha->size() > kMaisTextosPorLinha)
        daLinha->clear();
    daLinha->insert(chave, c);
    return c;
}

// Colour is not part of the cache: both paths draw with the painter's current pen.
void CachesDoDesenho::pintarTexto(QPainter* p, const QFont& base, const QRectF& r, int flags, const QString& texto,
                                  int px, int peso, double largura) const
{
    const std::shared_ptr<const TextoComposto> c = composto(base, texto, px, peso, largura, flags, r.size());
    if (!c->porGlifos) {
        p->setFont(fonte(base, px, peso));
        p->drawText(r, flags, c->texto);
        return;
    }
    // Como o drawText: o texto que passa do retângulo se recorta nele.
    const bool recortar = !QRectF(QPointF(0, 0), r.size()).contains(c->limites);
    // save and restore run only when the text overflows, and the clip is intersected so that one
    // already set on the painter still holds.
    if (recortar) {
        p->save();
        p->setClipRect(r, Qt::IntersectClip);
    }
    // The glyph positions were composed from (0, 0), so the rectangle's corner is the only offset
    // needed.
    for (const QGlyphRun& g : c->glifos)
        p->drawGlyphRun(r.topLeft(), g);
    if (recortar)
        p->restore();
}

QFont CachesDoDesenho::fonte(const QFont& base, int px, int peso) const
{
    // Size in the high 16 bits, weight in the low 16, so the weight must fit there: 12 px at
    // weight 400 gives 12 * 65536 + 400 = 786832.
    const quint32 chave = quint32(px) << 16 | quint32(peso);
    const QMutexLocker trava(&m_trava);
    auto it = m_fontes.find(chave);
    if (it == m_fontes.end()) {
        QFont f = base;
        // Qt requires a pixel size above zero.
        f.setPixelSize(std::max(px, 1));
        f.setWeight(QFont::Weight(peso));
        it = m_fontes.insert(chave, f);
    }
    return *it;
}

CachesDoDesenho::TextoCortado CachesDoDesenho::cortado(const QFont& base, const QString& texto, int px, int peso,
                                                       double largura) const
{
    // The 0x1f separator keeps digits at the end of the text from merging with the size: "a1" at 2
    // px and "a" at 12 px get different keys.
    const QString chave = texto + QChar(0x1f) + QString::number(px) + QLatin1Char(':') + QString::number(peso)
        + QLatin1Char(':') + QString::number(std::lround(largura * 8));
    {
        const QMutexLocker trava(&m_trava);
        const auto it = m_cortes.constFind(chave);
        if (it != m_cortes.constEnd())
            return *it;
    }
    // Measured without the lock, since fonte takes it too. Two threads may do the same work, and
    // the second insert just stores an equal result.
    const QFontMetricsF fm(fonte(base, px, peso));
    TextoCortado c;
    c.texto = largura < 0 ? texto : fm.elidedText(texto, Qt::ElideRight, largura);
    // The advance is that of the shortened text, ellipsis included, not of the original.
    c.avanco = fm.horizontalAdvance(c.texto);
    const QMutexLocker trava(&m_trava);
    if (m_cortes.size() > 50000)
        m_cortes.clear();
    m_cortes.insert(chave, c);
    return c;
}

QImage CachesDoDesenho::figura(const QString& nome, QSvgRenderer* icone, int px) const
{
    // A null image tells the caller that this size is not cached; figuraNaGrade passes it on.
    if (px > kMaiorFiguraGuardada)
        return QImage();
    // The key holds the name and not the renderer, so one name must always stand for the same
    // icon.
    const QString chave = nome + QLatin1Char('@') + QString::number(px);
    {
        const QMutexLocker trava(&m_trava);
        const auto it = m_figuras.constFind(chave);
        if (it != m_figuras.constEnd())
            return *it;
    }
    QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is cleared before the icon is blended over it.
    img.fill(Qt::transparent);
    {
        // A renderer may be shared between threads, so rendering is serialised under its own lock.
        // m_trava stays free meanwhile, and threads that find their figure ready do not wait.
        const QMutexLocker raster(&m_travaRaster);
        QPainter q(&img);
        q.setRenderHint(QPainter::Antialiasing);
        icone->render(&q, QRectF(0, 0, px, px));
    }
    const QMutexLocker trava(&m_trava);
    if (m_figuras.size() > 2048)
        m_figuras.clear();
    // Duas faixas podem ter rasterizado a mesma figura: fica a primeira, igual à outra.
    return *m_figuras.insert(chave, m_figuras.value(chave, img));
}

// Offsets and sizes come in eighths of a pixel. With dx = 4 and largura = 84 the icon spans 0.5 to
// 11, so the image is 11 pixels wide and the left edge is already blended at half a pixel.
QImage CachesDoDesenho::figuraNaGrade(const QString& nome, QSvgRenderer* icone, int px, int dx, int dy, int largura,
                                      int altura) const
{
    const QString chave = nome + QLatin1Char('@') + QString::number(px) + QLatin1Char(':') + QString::number(dx)
        + QLatin1Char(',') + QString::number(dy) + QLatin1Char(':') + QString::number(largura) + QLatin1Char('x')
        + QString::number(altura);
    {
        const QMutexLocker trava(&m_trava);
        const auto it = m_naGrade.constFind(chave);
        if (it != m_naGrade.constEnd())
            return *it;
    }
    // Called with m_trava released, because figura takes it itself.
    const QImage base = figura(nome, icone, px);
    if (base.isNull())
        return QImage();
    const QRectF alvo(dx / 8.0, dy / 8.0, largura / 8.0, altura / 8.0);
    QImage img(int(std::ceil(alvo.right())), int(std::ceil(alvo.bottom())), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter q(&img);
        q.setRenderHint(QPainter::SmoothPixmapTransform);
        q.drawImage(alvo, base);
    }
    const QMutexLocker trava(&m_trava);
    if (m_naGrade.size() > 4096)
        m_naGrade.clear();
    // If another thread stored this key meanwhile, its image is kept and returned.
    return *m_naGrade.insert(chave, m_naGrade.value(chave, img));
}

// Stores nothing, but takes the same raster lock as figura so that both never use a renderer at
// once.
void CachesDoDesenho::pintarDireto(QSvgRenderer* icone, QPainter* p, const QRectF& alvo) const
{
    const QMutexLocker raster(&m_travaRaster);
    icone->render(p, alvo);
}

// The figures stay, since they do not depend on any font. Clearing m_compostos destroys the tables
// composto uses after releasing the lock.
void CachesDoDesenho::esquecerFontes()
{
    const QMutexLocker trava(&m_trava);
    m_compostos.clear();
    m_fontes.clear();
    m_cortes.clear();
}

} // namespace kr
