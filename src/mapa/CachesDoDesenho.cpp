#include "CachesDoDesenho.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <QFontMetricsF>
#include <QMutexLocker>
#include <QPainter>
#include <QSvgRenderer>

namespace kr {

namespace {

constexpr int kMaiorFiguraGuardada = 1024;
// Teto da memória dos cartões e rótulos guardados: passando dele, recomeça.
constexpr qint64 kBytesDasImagens = qint64(96) << 20;

std::atomic<bool> g_imagensLigadas{true};

} // namespace

void CachesDoDesenho::conferirBase(const QFont& base) const
{
    // Fontes e cortes guardados são os da fonte de base em que se fizeram.
    if (base == m_base)
        return;
    m_base = base;
    m_fontes.clear();
    m_cortes.clear();
}

QFont CachesDoDesenho::fonte(const QFont& base, int px, int peso) const
{
    const quint32 chave = quint32(px) << 16 | quint32(peso);
    const QMutexLocker trava(&m_trava);
    conferirBase(base);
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
        conferirBase(base);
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
    if (base == m_base)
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
    const QMutexLocker travaImagens(&m_travaImagens);
    m_imagens.clear();
    m_bytesDasImagens = 0;
}

bool CachesDoDesenho::ChaveDaImagem::operator==(const ChaveDaImagem& o) const
{
    for (int i = 0; i < 4; ++i)
        if (textos[i] != o.textos[i])
            return false;
    return figura == o.figura && forma == o.forma && glifo == o.glifo && posicao == o.posicao && cor == o.cor
        && propria == o.propria && semDado == o.semDado && marcas == o.marcas && escala == o.escala
        && largura == o.largura && altura == o.altura && topo == o.topo && kx == o.kx && ky == o.ky && fx == o.fx
        && fy == o.fy && dpr == o.dpr && fonte == o.fonte;
}

size_t qHash(const CachesDoDesenho::ChaveDaImagem& c, size_t semente)
{
    const size_t textos = qHashMulti(semente, c.textos[0], c.textos[1], c.textos[2], c.textos[3], c.figura);
    const size_t cores = qHashMulti(textos, quint64(c.cor), quint64(c.propria), quint64(c.semDado), c.marcas, c.escala);
    return qHashMulti(cores, c.largura, c.altura, c.topo, c.kx, c.ky, c.fx, c.fy, c.dpr);
}

void CachesDoDesenho::definirImagensLigadas(bool ligadas)
{
    g_imagensLigadas = ligadas;
}

bool CachesDoDesenho::imagensLigadas()
{
    return g_imagensLigadas;
}

QImage CachesDoDesenho::imagem(const ChaveDaImagem& chave) const
{
    const QMutexLocker trava(&m_travaImagens);
    return m_imagens.value(chave);
}

QImage CachesDoDesenho::guardarImagem(const ChaveDaImagem& chave, const QImage& imagem) const
{
    const QMutexLocker trava(&m_travaImagens);
    const auto it = m_imagens.constFind(chave);
    if (it != m_imagens.constEnd())
        return *it;
    if (m_bytesDasImagens + imagem.sizeInBytes() > kBytesDasImagens) {
        m_imagens.clear();
        m_bytesDasImagens = 0;
    }
    if (m_imagens.isEmpty())
        m_imagens.reserve(8192); // um quadro cheio de cartões sem refazer a tabela
    m_bytesDasImagens += imagem.sizeInBytes();
    return *m_imagens.insert(chave, imagem);
}

} // namespace kr
