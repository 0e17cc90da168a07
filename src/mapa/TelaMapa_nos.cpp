/*
 * Paints one node at a time: desenharNo picks a layout from the node's kind and figure, then hands
 * pictures to desenharFigura and words to desenharTexto, directly or through the card and block
 * layouts. SVG renderers, rasterised figures, fonts and shortened texts are kept in caches that
 * several painting threads share. m_travaDosCaches guards them all, and each helper takes it for
 * itself, so no helper may be called while it is held.
 */
#include "TelaMapa.h"

#include <QDir>
#include <QFontMetricsF>
#include <QMutexLocker>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

#include "DesenhoNo.h"

namespace kr {

namespace {

const QColor kBranco(255, 255, 255);
const QColor kBrancoSuave(255, 255, 255, 235);

// Both values go into a single arg call, so a percent sign inside the type is not taken for a
// placeholder. Without an address the type stands alone.
QString segundaLinha(const No& no)
{
    return no.endereco.isEmpty() ? no.tipo : QStringLiteral("%1 · %2").arg(no.tipo, no.endereco);
}

} // namespace

// The folder is listed on the first call and kept from then on; initialising a local static is
// thread-safe, so painting threads may call this. Names must match exactly, including case.
bool ehFiguraDeDispositivo(const QString& nome)
{
    // O conjunto é o que está embutido: a lista das figuras fica só em resources/CMakeLists.txt.
    static const QSet<QString> nomes = [] {
        const QStringList lista = QDir(QStringLiteral(":/imagens/dispositivos")).entryList(QDir::Files);
        return QSet<QString>(lista.cbegin(), lista.cend());
    }();
    return nomes.contains(nome);
}

// Returns null for an empty, unknown or invalid figure. The cache owns the renderer, so callers
// must not delete it.
QSvgRenderer* TelaMapa::iconeDoDispositivo(const QString& imagem)
{
    if (imagem.isEmpty())
        return nullptr;
    const QMutexLocker trava(&m_travaDosCaches);
    const auto it = m_cacheIcones.constFind(imagem);
    if (it != m_cacheIcones.constEnd())
        return it->data();
    // Só nomes do conjunto embutido viram caminho de recurso; o resto cai como figura ausente.
    QSharedPointer<QSvgRenderer> r;
    if (ehFiguraDeDispositivo(imagem)) {
        r.reset(new QSvgRenderer(QStringLiteral(":/imagens/dispositivos/") + imagem));
        if (!r->isValid())
            r.reset();
        else
            r->moveToThread(thread()); // criado numa faixa da pintura, fica com a tela
    }
    // A null result is stored too, so a bad name is not tried again for every node on every
    // repaint.
    m_cacheIcones.insert(imagem, r);
    return r.data();
}

void TelaMapa::desenharFigura(QPainter* p, const QString& nome, QSvgRenderer* icone, const QRectF& alvo)
{
    // A escala do alvo (a camada ou a faixa dela), sem perguntar ao widget fora da linha principal.
    const double dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    // The raster size is in device pixels: a 40-unit target at zoom 1.5 on a screen of ratio 2
    // needs 40 × 1.5 × 2 = 120.
    const int px = int(std::lround(std::max(alvo.width(), alvo.height()) * m_zoom * dpr));
    if (px <= 0)
        return;
    // O mesmo QSvgRenderer serve a todas as faixas: desenhar com ele só sob a trava.
    QMutexLocker trava(&m_travaDosCaches);
    // Larger figures are drawn straight from the vector, which keeps huge images out of memory and
    // out of the cache.
    if (px > 1024) {
        icone->render(p, alvo);
        return;
    }
    // One image per figure and pixel size, so each new zoom level adds entries; past 2048 the
    // whole cache is emptied.
    const QString chave = nome + QLatin1Char('@') + QString::number(px);
    auto it = m_figuras.constFind(chave);
    if (it == m_figuras.constEnd()) {
        QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter q(&img);
        q.setRenderHint(QPainter::Antialiasing);
        icone->render(&q, QRectF(0, 0, px, px));
        q.end();
        if (m_figuras.size() > 2048)
            m_figuras.clear();
        it = m_figuras.insert(chave, img);
    }
    // This implicitly shared copy keeps the pixels alive if another thread empties the cache, so
    // the drawing itself can run outside the lock.
    const QImage figura = *it;
    trava.unlock();
    p->drawImage(alvo, figura);
}

QFont TelaMapa::fonte(int px, int peso)
{
    // Size in the upper 16 bits and weight in the lower: 13 and 600 give 13 × 65536 + 600 =
    // 852568.
    const quint32 chave = quint32(px) << 16 | quint32(peso);
    const QMutexLocker trava(&m_travaDosCaches);
    auto it = m_fontes.find(chave);
    if (it == m_fontes.end()) {
        QFont f = font();
        f.setPixelSize(std::max(px, 1));
        f.setWeight(QFont::Weight(peso));
        it = m_fontes.insert(chave, f);
    }
    return *it;
}

TelaMapa::TextoCortado TelaMapa::cortado(const QString& texto, int px, int peso, double largura)
{
    // The width is rounded to eighths, so 100 and 100.05 share the entry 800. The control
    // character keeps digits at the end of the text apart from the size.
    const QString chave = texto + QChar(0x1f) + QString::number(px) + QLatin1Char(':') + QString::number(peso)
                          + QLatin1Char(':') + QString::number(std::lround(largura * 8));
    {
        const QMutexLocker trava(&m_travaDosCaches);
        const auto it = m_cortes.constFind(chave);
        if (it != m_cortes.constEnd())
            return *it;
    }
    // The lock is released by now because fonte takes it again. Two threads may measure the same
    // text at once; the later insert just stores an equal result.
    const QFontMetricsF fm(fonte(px, peso));
    TextoCortado c;
    // A negative width means no shortening. The advance is measured on the shortened text, so
    // boxes built from it fit what is drawn.
    c.texto = largura < 0 ? texto : fm.elidedText(texto, Qt::ElideRight, largura);
    c.avanco = fm.horizontalAdvance(c.texto);
    const QMutexLocker trava(&m_travaDosCaches);
    if (m_cortes.size() > 50000)
        m_cortes.clear();
    m_cortes.insert(chave, c);
    return c;
}

// r places the text and largura limits it; they are separate so that a label can keep a margin
// inside its box. The painter's font and pen stay changed, which desenharNo undoes with save and
// restore.
void TelaMapa::desenharTexto(QPainter* p, const QRectF& r, int flags, const QString& texto, int px, int peso,
                             double largura, const QColor& cor)
{
    if (texto.isEmpty())
        return;
    const TextoCortado c = cortado(texto, px, peso, largura);
    p->setFont(fonte(px, peso));
    p->setPen(cor);
    p->drawText(r, flags, c.texto);
}

void TelaMapa::desenharNo(QPainter* p, const No& no)
{
    const QRectF r = retanguloDoNo(no);
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // A null icon sends even an image-only node to the coloured shape below, so a node whose
    // figure can't be loaded still shows.
    QSvgRenderer* icone = no.imagem.isEmpty() ? nullptr : iconeDoDispositivo(no.imagem);
    p->save();
    if (no.ehRede) {
        p->setPen(Qt::NoPen);
        p->setBrush(no.cor.isValid() ? no.cor : m_tema.noSemDado);
        p->drawPath(caminhoHexagonoRede(r));
        const bool comGlifo = no.glifo != QLatin1String("NENHUM");
        if (comGlifo)
            desenharGlifoRede(p, x + w / 2, y + 0.4 * h, 0.26 * h, no.glifo);
        desenharTexto(p, comGlifo ? QRectF(x, y + 0.78 * h - 9, w, 18) : r, Qt::AlignCenter, no.nome, 13, 600,
                      w - 12, kBranco);
    } else if (icone && no.so_imagem) {
        desenharSoImagem(p, no, icone);
    } else {
        p->setPen(Qt::NoPen);
        p->setBrush(corDoNo(no));
        p->drawPath(formaDoNo(no, r));
        if (no.objeto) {
            const QString rotulo = no.exibir_nome ? no.nome : QString();
            if (icone) {
                const double m = 0.55 * std::min(w, h);
                desenharFigura(p, no.imagem, icone, QRectF(x + (w - m) / 2, y + 0.16 * h, m, m));
                desenharTexto(p, QRectF(x, y + 0.84 * h - 9, w, 18), Qt::AlignCenter, rotulo, 12, 600, w - 8,
                              kBranco);
            } else {
                desenharTexto(p, r, Qt::AlignCenter, rotulo, 13, 600, w - 8, kBranco);
            }
        } else {
            // Card measures are given for a height of 54, where k is 1; a card 108 high doubles
            // margins and text.
            const double k = h / 54;
            const double e = std::clamp(no.imagem_escala / 100.0, 0.2, 2.0);
            // Empty means left. A value that is none of the four falls to the last branch, which
            // draws no figure.
            const QString pos = no.imagem_pos.isEmpty() ? QStringLiteral("ESQ") : no.imagem_pos.toUpper();
            if (icone && (pos == QLatin1String("ESQ") || pos == QLatin1String("DIR"))) {
                const double s = std::max((h - 12 * k) * e, 10.0);
                const bool esq = pos == QLatin1String("ESQ");
                const QRectF alvo(esq ? x + 8 * k : x + w - s - 8 * k, y + (h - s) / 2, s, s);
                desenharFigura(p, no.imagem, icone, alvo);
                if (esq)
                    desenharTextoDoCartao(p, no, k, alvo.right() + 8, x + w - 10);
                else
                    desenharTextoDoCartao(p, no, k, x + 12, alvo.left() - 8);
            } else if (icone && (pos == QLatin1String("CIMA") || pos == QLatin1String("BAIXO"))) {
                // The cap leaves room for text: with h = 54, w = 180 and e = 1, s is 0.6 × 54 =
                // 32.4 and 11.6 remain for the words; at e = 1.5 the 48.6 is cut to 38.
                const double s = std::min(h - 16 * k, std::max(std::min(0.6 * h, 0.95 * w) * e, 10.0));
                const bool cima = pos == QLatin1String("CIMA");
                const QRectF alvo(x + (w - s) / 2, cima ? y + 5 * k : y + h - s - 5 * k, s, s);
                desenharFigura(p, no.imagem, icone, alvo);
                const double topo = cima ? alvo.bottom() + 6 * k : y + 4 * k;
                desenharTextoEmBloco(p, no, k, x, w, topo, h - s - 10 * k);
            } else {
                p->setPen(Qt::NoPen);
                p->setBrush(QColor(255, 255, 255, 217));
                p->drawEllipse(QPointF(x + w - 14, y + 14), 5, 5);
                desenharTextoDoCartao(p, no, k, x + 12, x + w - 10);
            }
        }
    }
    p->restore();
}

void TelaMapa::desenharSoImagem(QPainter* p, const No& no, QSvgRenderer* icone)
{
    const QRectF r = retanguloDoNo(no);
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const QString rotulo = !no.objeto || no.exibir_nome ? no.nome : QString();
    // The caption takes 18 units off the bottom: a node of 100 × 80 at scale 1 has 62 left, so the
    // figure measures 0.95 × 62 = 58.9.
    const double banda = rotulo.isEmpty() ? 0 : 18;
    const double e = std::clamp(no.imagem_escala / 100.0, 0.2, 2.0);
    const double s = std::max(e * std::min(0.95 * (h - banda), 0.92 * w), 12.0);
    const QRectF alvo(x + (w - s) / 2, y + std::max((h - banda - s) / 2, 0.0), s, s);
    desenharFigura(p, no.imagem, icone, alvo);
    // With no coloured body to carry the node's colour, a device shows it as a dot on the figure's
    // corner.
    if (!no.objeto) {
        p->setPen(QPen(QColor(255, 255, 255, 230), 1.6));
        p->setBrush(corDoNo(no));
        p->drawEllipse(QPointF(alvo.right() - 3, alvo.top() + 5), 5.5, 5.5);
    }
    if (rotulo.isEmpty())
        return;
    const TextoCortado c = cortado(rotulo, 12, 600, w - 12);
    const QRectF caixa(x + w / 2 - c.avanco / 2 - 6, y + h - 18, c.avanco + 12, 16);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(15, 23, 42, 184));
    p->drawRoundedRect(caixa, 8, 8);
    p->setFont(fonte(12, 600));
    p->setPen(kBranco);
    p->drawText(caixa, Qt::AlignCenter, c.texto);
}

void TelaMapa::desenharTextoDoCartao(QPainter* p, const No& no, double k, double esquerda, double direita)
{
    const double largura = std::max(direita - esquerda, 10.0);
    const auto estado = m_estados.constFind(no.chave);
    const QString terceira = resumoDoEstado(estado != m_estados.constEnd() ? &*estado : nullptr);
    // desvio is the vertical centre of each line from the top of the node. An empty line is
    // skipped without moving the others up.
    const struct {
        QString texto;
        double tamanho;
        int peso;
        double desvio;
        QColor cor;
    } linhas[3] = {{no.nome, 13 * k, 600, 16 * k, kBranco},
                   {segundaLinha(no), 11 * k, 400, 32 * k, kBrancoSuave},
                   {terceira, 11 * k, 400, 46 * k, kBrancoSuave}};
    const double y = no.y;
    for (const auto& l : linhas) {
        if (l.texto.isEmpty())
            continue;
        // Seven pixels is the floor: at k = 0.5 the second line would be 5.5, rounded to 6, and
        // becomes 7.
        const int px = std::max(7, int(std::lround(l.tamanho)));
        desenharTexto(p, QRectF(esquerda, y + l.desvio - l.tamanho, largura, 2 * l.tamanho),
                      Qt::AlignLeft | Qt::AlignVCenter, l.texto, px, l.peso, largura, l.cor);
    }
}

void TelaMapa::desenharTextoEmBloco(QPainter* p, const No& no, double k, double x, double largura, double topo,
                                    double altura)
{
    const auto estado = m_estados.constFind(no.chave);
    const QString resumo = resumoDoEstado(estado != m_estados.constEnd() ? &*estado : nullptr);
    QList<QPair<QString, int>> linhas{{no.nome, 600}, {segundaLinha(no), 400}};
    if (!resumo.isEmpty())
        linhas.append({resumo, 400});
    // As many lines as fit at 11 × k each, but at least the name: a height of 30 at k = 1 gives
    // two lines of 15 in 11-pixel text, and the state summary is dropped.
    const int n = std::max(1, std::min(int(std::floor(altura / (11 * k))), int(linhas.size())));
    const double lh = altura / n;
    const int px = std::max(7, int(std::lround(std::max(std::min(0.72 * lh, 13 * k), 7.0))));
    for (int i = 0; i < n; ++i)
        desenharTexto(p, QRectF(x, topo + i * lh, largura, lh), Qt::AlignCenter, linhas.at(i).first, px,
                      linhas.at(i).second, largura - 10, i == 0 ? kBranco : kBrancoSuave);
}

} // namespace kr
