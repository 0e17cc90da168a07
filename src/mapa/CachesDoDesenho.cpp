#include "CachesDoDesenho.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QMutexLocker>
#include <QPainter>
#include <QSvgRenderer>

namespace kr {

namespace {

constexpr int kMaiorFiguraGuardada = 1024;

} // namespace

QFont CachesDoDesenho::fonte(const QFont& base, int px, int peso) const
{
    const quint32 chave = quint32(px) << 16 | quint32(peso);
    const QMutexLocker trava(&m_trava);
    auto it = m_fontes.find(chave);
    if (it == m_fontes.end()) {
        QFont f = base;
        f.setPixelSize(std::max(px, 1));
        f.setWeight(QFont::Weight(peso));
        it = m_fontes.insert(chave, f);
    }
    return *it;
}

CachesDoDesenho::TextoCortado CachesDoDesenho::cortado(const QFont& base, const QString& texto, int px, int peso,
                                                       double largura) const
{
    const QString chave = texto + QChar(0x1f) + QString::number(px) + QLatin1Char(':') + QString::number(peso)
        + QLatin1Char(':') + QString::number(std::lround(largura * 8));
    {
        const QMutexLocker trava(&m_trava);
        const auto it = m_cortes.constFind(chave);
        if (it != m_cortes.constEnd())
            return *it;
    }
    const QFontMetricsF fm(fonte(base, px, peso));
    TextoCortado c;
    c.texto = largura < 0 ? texto : fm.elidedText(texto, Qt::ElideRight, largura);
    c.avanco = fm.horizontalAdvance(c.texto);
    const QMutexLocker trava(&m_trava);
    if (m_cortes.size() > 50000)
        m_cortes.clear();
    m_cortes.insert(chave, c);
    return c;
}

QImage CachesDoDesenho::figura(const QString& nome, QSvgRenderer* icone, int px) const
{
    if (px > kMaiorFiguraGuardada)
        return QImage();
    const QString chave = nome + QLatin1Char('@') + QString::number(px);
    {
        const QMutexLocker trava(&m_trava);
        const auto it = m_figuras.constFind(chave);
        if (it != m_figuras.constEnd())
            return *it;
    }
    QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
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
    return *m_naGrade.insert(chave, m_naGrade.value(chave, img));
}

void CachesDoDesenho::pintarDireto(QSvgRenderer* icone, QPainter* p, const QRectF& alvo) const
{
    const QMutexLocker raster(&m_travaRaster);
    icone->render(p, alvo);
}

void CachesDoDesenho::esquecerFontes()
{
    const QMutexLocker trava(&m_trava);
    m_fontes.clear();
    m_cortes.clear();
}

} // namespace kr
