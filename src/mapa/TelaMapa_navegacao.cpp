#include "TelaMapa.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QResizeEvent>

#include "HintMapa.h"
#include "Minimapa.h"
#include "PinturaEmFaixas.h"
#include "RasterEfeito.h"

namespace kr {

namespace {

// Um pixel pré-multiplicado vezes a/255, por canal, arredondado.
QRgb multiplicar(QRgb pixel, int a)
{
    const auto vezes = [a](int v) { return (v * a + 127) / 255; };
    return qRgba(vezes(qRed(pixel)), vezes(qGreen(pixel)), vezes(qBlue(pixel)), vezes(qAlpha(pixel)));
}

// Linhas de meia largura m (pixels do dispositivo; pontos em pixels lógicos, vezes
// dpr) direto na memória de uma imagem ARGB32 pré-multiplicada: a cobertura de cada
// pixel pela distância do seu centro ao segmento (filtro de caixa de um pixel, pontas
// redondas) e cada linha composta em "source over" sobre o que já está. Em cada linha
// da imagem só os pixels perto do segmento se calculam (o pintor contornaria cada uma).
// Só nas linhas da imagem da primeira à última (inclusive): cada pixel sai o mesmo,
// e faixas de linhas podem se traçar ao mesmo tempo.
void tracarLinhasNaImagem(QImage& imagem, const QVector<QLineF>& linhas, const QColor& cor, float m, qreal dpr,
                          int primeira, int ultima)
{
    const int w = imagem.width(), h = std::min(imagem.height(), ultima + 1);
    const float alcance = m + 0.5f;
    const QRgb base = qPremultiply(cor.rgba());
    // bits() uma vez: scanLine() não constante confere a cópia a cada linha.
    uchar* bits = imagem.bits();
    const qsizetype bytesPorLinha = imagem.bytesPerLine();
    for (const QLineF& l : linhas) {
        const float ax = float(l.x1() * dpr), ay = float(l.y1() * dpr);
        const float vx = float(l.x2() * dpr) - ax, vy = float(l.y2() * dpr) - ay;
        const float l2 = vx * vx + vy * vy;
        const float inv = l2 > 0 ? 1 / l2 : 0;
        const int y0 = std::max(primeira, int(std::floor(std::min(ay, ay + vy) - alcance)));
        const int y1 = std::min(h - 1, int(std::ceil(std::max(ay, ay + vy) + alcance)));
        const int bx0 = std::max(0, int(std::floor(std::min(ax, ax + vx) - alcance)));
        const int bx1 = std::min(w - 1, int(std::ceil(std::max(ax, ax + vx) + alcance)));
        // Quanto a faixa da linha ocupa em x numa linha da imagem.
        const float largo = std::abs(vy) > 1e-6f ? alcance * std::sqrt(l2) / std::abs(vy) : 1e9f;
        for (int y = y0; y <= y1; ++y) {
            const float py = float(y) + 0.5f - ay;
            int x0 = bx0, x1 = bx1;
            if (largo < float(bx1 - bx0)) {
                // Só os pixels cujo centro cai a menos de largo de onde a reta cruza a
                // linha: os outros ficam a mais do alcance dela e a cobertura dá 0. A
                // folga de um milésimo de pixel cobre o arredondamento.
                const float xc = ax + py * vx / vy;
                x0 = std::max(bx0, int(std::floor(xc - largo - 0.5f - 1e-3f)) + 1);
                x1 = std::min(bx1, int(std::ceil(xc + largo - 0.5f + 1e-3f)) - 1);
            }
            QRgb* pixels = reinterpret_cast<QRgb*>(bits + bytesPorLinha * y);
            for (int x = x0; x <= x1; ++x) {
                const float px = float(x) + 0.5f - ax;
                const float t = std::clamp((px * vx + py * vy) * inv, 0.0f, 1.0f);
                const float dx = px - t * vx, dy = py - t * vy;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float c = RasterEfeito::coberturaDaFaixa(d, m);
                const int a = int(c * 255 + 0.5f);
                if (a <= 0)
                    continue;
                pixels[x] = RasterEfeito::sobrePixel(multiplicar(base, a), pixels[x]);
            }
        }
    }
}

// Um retângulo (pixels lógicos, vezes dpr) preenchido direto na memória da imagem,
// com a cobertura de cada pixel pela área que o retângulo ocupa nele, em "source
// over": as marcas dos nós do minimapa, milhares a cada consulta que muda cores.
void preencherNaImagem(QImage& imagem, const QRectF& r, const QColor& cor, qreal dpr)
{
    const double x0 = r.left() * dpr, x1 = r.right() * dpr, y0 = r.top() * dpr, y1 = r.bottom() * dpr;
    const int c0 = std::max(0, int(std::floor(x0))), c1 = std::min(imagem.width() - 1, int(std::ceil(x1)) - 1);
    const int l0 = std::max(0, int(std::floor(y0))), l1 = std::min(imagem.height() - 1, int(std::ceil(y1)) - 1);
    const QRgb base = qPremultiply(cor.rgba());
    uchar* bits = imagem.bits();
    const qsizetype bytesPorLinha = imagem.bytesPerLine();
    for (int l = l0; l <= l1; ++l) {
        const double cy = std::min(l + 1.0, y1) - std::max(double(l), y0);
        QRgb* pixels = reinterpret_cast<QRgb*>(bits + bytesPorLinha * l);
        for (int c = c0; c <= c1; ++c) {
            const double cx = std::min(c + 1.0, x1) - std::max(double(c), x0);
            const int a = int(cx * cy * 255 + 0.5);
            if (a <= 0)
                continue;
            pixels[c] = RasterEfeito::sobrePixel(a >= 255 ? base : multiplicar(base, a), pixels[c]);
        }
    }
}

// Mistura de FNV-1a, um valor de 64 bits por vez.
quint64 misturar(quint64 h, quint64 v)
{
    return (h ^ v) * 1099511628211ULL;
}

quint64 comSinal(int v)
{
    return quint64(qint64(v));
}

} // namespace

QRectF TelaMapa::retanguloDoConteudo() const
{
    return conteudoDosLimites(limitesDaVista());
}

void TelaMapa::ajustarTudo()
{
    const Vista v = ajustarAoConteudo(limitesDaVista(), QSizeF(width(), height()));
    m_zoom = v.zoom;
    m_deslocamento = v.deslocamento;
    update();
}

void TelaMapa::centrarEm(const QPointF& mundo, double zoom)
{
    const Vista v = centrada(mundo, zoom, QSizeF(width(), height()));
    m_zoom = v.zoom;
    m_deslocamento = v.deslocamento;
    update();
}

const No* TelaMapa::noSobCursor(const QPointF& mundo) const
{
    if (m_versaoIndice != m_versaoGeometria || m_redeIndice != m_redeAtual) {
        m_indice.construir(mapaMostrado(), filtroDaVista());
        m_versaoIndice = m_versaoGeometria;
        m_redeIndice = m_redeAtual;
    }
    return m_indice.noNoPonto(mapaMostrado(), mundo);
}

const Enlace* TelaMapa::enlaceSobCursor(const QPointF& mundo) const
{
    if (m_versaoIndice != m_versaoGeometria || m_redeIndice != m_redeAtual) {
        m_indice.construir(mapaMostrado(), filtroDaVista());
        m_versaoIndice = m_versaoGeometria;
        m_redeIndice = m_redeAtual;
    }
    return m_indice.enlaceNoPonto(mapaMostrado(), mundo, m_zoom);
}

void TelaMapa::aplicarZoom(double fator)
{
    const Vista v = zoomEmTorno(Vista{m_zoom, m_deslocamento}, QPointF(width(), height()) * 0.5, m_zoom * fator);
    m_zoom = v.zoom;
    m_deslocamento = v.deslocamento;
    // Como a roda: cliques seguidos saem com detalhe reduzido, e o quadro nítido vem
    // quando eles param.
    m_timerNitidez.start();
    update();
    agendarSalvarVista();
}

void TelaMapa::reajustar()
{
    esquecerVista();
    m_vistaPorRestaurar = false;
    ajustarTudo();
}

void TelaMapa::tentarRestaurarPendente()
{
    m_vistaPorRestaurar = false;
    gravarVistaPendente();
    if (!restaurarVistaDaRede(m_redeAtual))
        ajustarTudo();
}

void TelaMapa::resizeEvent(QResizeEvent* evento)
{
    const QSize novo = evento->size();
    if (!m_vistaPorRestaurar && m_ultimoTamanho.width() >= 2 && m_ultimoTamanho.height() >= 2 && m_zoom > 0
        && novo.width() >= 2 && novo.height() >= 2 && novo != m_ultimoTamanho) {
        const QSize d = novo - m_ultimoTamanho;
        m_deslocamento += QPointF(d.width(), d.height()) * 0.5;
    }
    m_ultimoTamanho = novo;
    if (m_vistaPorRestaurar)
        tentarRestaurarPendente();
    if (m_minimapa)
        m_minimapa->reposicionar();
    update();
}

void TelaMapa::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    if (m_vistaPorRestaurar)
        tentarRestaurarPendente();
}

void TelaMapa::hideEvent(QHideEvent* evento)
{
    gravarVistaPendente();
    QWidget::hideEvent(evento);
}

AjusteMinimapa TelaMapa::ajusteDoMinimapa(const QSize& area) const
{
    const bool comVista = width() > 1 && height() > 1 && m_zoom > 0;
    return ajustarMinimapa(area, retanguloDoConteudo(), comVista ? retanguloVisivel() : QRectF());
}

AjusteMinimapa TelaMapa::desenharMinimapa(QPainter* p, const QSize& area) const
{
    const AjusteMinimapa a = ajusteDoMinimapa(area);
    const QColor fundo = m_prefs.fundo.isEmpty() ? m_tema.fundoMapa : QColor(m_prefs.fundo);
    if (!a.valido) {
        p->fillRect(QRect(QPoint(0, 0), area), fundo);
        return a;
    }
    const auto ponto = [&](const QPointF& mundo) { return a.deslocamento + a.escala * mundo; };
    const auto retangulo = [&](const QRectF& r) { return QRectF(ponto(r.topLeft()), r.size() * a.escala); };

    // O fundo, o conteúdo, os enlaces e os nós numa imagem, refeita só quando eles
    // ou o enquadramento mudam; a vista que anda só redesenha o seu retângulo. Os
    // enlaces têm a sua (sem os nós): uma consulta que muda cores refaz só os nós.
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    MiniaturaGuardada& g = m_miniatura;
    // Refeita quando muda o que ela mostra (posições, nós, cores): uma consulta que
    // não muda cor nenhuma, como o tráfego ou a latência, não a refaz.
    assinaturaDoConteudo();
    const quint64 conteudo = m_assinatura.valor ^ (m_versaoGeometria * 0x9E3779B97F4A7C15ULL);
    const quint64 geometria = m_assinatura.posicoes ^ (m_versaoGeometria * 0x9E3779B97F4A7C15ULL);
    const bool mesmoQuadro = g.rede == m_redeAtual && g.area == area && g.dpr == dpr && g.escala == a.escala
        && g.deslocamento == a.deslocamento && g.fundo == fundo;
    // A cena da vista, quando em dia, já tem as pontas resolvidas e as cores (no
    // arrasto ela guarda as posições de antes dos nós arrastados).
    const bool cenaEmDia =
        m_cena && !m_arrasto.montadas && m_versaoCena == m_versao && m_geometriaCena == m_versaoGeometria;
    const Mapa& m = mapaMostrado();
    if (!mesmoQuadro || g.versaoEnlaces != geometria) {
        g.enlaces = QImage(area * dpr, QImage::Format_ARGB32_Premultiplied);
        g.enlaces.setDevicePixelRatio(dpr);
        QPainter q(&g.enlaces);
        q.setRenderHints(p->renderHints());
        q.fillRect(QRect(QPoint(0, 0), area), fundo);
        q.setBrush(Qt::NoBrush);
        q.setPen(QPen(QColor(0x94, 0xa3, 0xb8, 115), 1));
        q.drawRect(retangulo(retanguloDoConteudo()));
        QVector<QLineF> linhas;
        if (cenaEmDia) {
            linhas.reserve(m_cena->enlaces.size());
            for (const EnlaceDaCena& e : std::as_const(m_cena->enlaces))
                linhas.append(QLineF(ponto(e.pa), ponto(e.pb)));
        } else {
            linhas.reserve(m.enlaces.size());
            for (const Enlace& e : m.enlaces) {
                const No* na = m.noPorChave(e.origem);
                const No* nb = m.noPorChave(e.destino);
                if (na && nb && noNaVista(*na) && noNaVista(*nb))
                    linhas.append(QLineF(ponto(centroDoNo(*na)), ponto(centroDoNo(*nb))));
            }
        }
        q.end();
        // Os enlaces, traços de um pixel lógico, pela conta própria (ver tracarLinhasNaImagem).
        // Muitos (a visão geral ajustada refaz a miniatura a cada passo da panorâmica): em
        // faixas, no conjunto do pintor, livre depois do quadro do mapa.
        constexpr int kLinhasParaRepartir = 256;
        PinturaEmFaixas::pintar(linhas.size() >= kLinhasParaRepartir ? m_pintor.conjunto() : nullptr, g.enlaces,
                                [&](QImage& imagem, const QRect& faixa) {
                                    tracarLinhasNaImagem(imagem, linhas, QColor(0x94, 0xa3, 0xb8, 128), float(dpr / 2),
                                                         dpr, faixa.top(), faixa.bottom());
                                });
        g.versaoEnlaces = geometria;
        g.versao = ~quint64(0);
    }
    if (!mesmoQuadro || g.versao != conteudo) {
        // Os nós por cima de uma cópia dos enlaces, como se tudo se pintasse de uma vez.
        g.imagem = g.enlaces.copy();
        g.imagem.setDevicePixelRatio(dpr);
        const auto marca = [&](const No& no, const QColor& cor) {
            preencherNaImagem(
                g.imagem,
                QRectF(ponto(QPointF(no.x, no.y)),
                       QSizeF(std::max(larguraDoNo(no) * a.escala, 2.0), std::max(alturaDoNo(no) * a.escala, 2.0))),
                cor, dpr);
        };
        if (cenaEmDia) {
            for (const NoDaCena& n : std::as_const(m_cena->nos))
                marca(n.no, n.cor);
        } else {
            for (const No& no : m.nos)
                if (noNaVista(no))
                    marca(no, corDoNo(no));
        }
        g.versao = conteudo;
        g.rede = m_redeAtual;
        g.area = area;
        g.dpr = dpr;
        g.escala = a.escala;
        g.deslocamento = a.deslocamento;
        g.fundo = fundo;
    }
    p->drawImage(QRectF(QPointF(0, 0), QSizeF(area)), g.imagem);

    if (width() > 1 && height() > 1 && m_zoom > 0) {
        const QRectF v = retangulo(retanguloVisivel());
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0xfa, 0xcc, 0x15, 31));
        p->drawRect(v);
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(QColor(0xfa, 0xcc, 0x15), 1.5));
        p->drawRect(v);
    }
    return a;
}

void TelaMapa::centrarPeloMinimapa(const QPointF& mundo)
{
    if (width() < 2 || height() < 2 || m_zoom <= 0)
        return;
    const QPointF centro = centroPeloMinimapa(retanguloDoConteudo(), QSizeF(width(), height()) / m_zoom, mundo);
    esconderHint();
    const Vista v = centrada(centro, m_zoom, QSizeF(width(), height()));
    m_zoom = v.zoom;
    m_deslocamento = v.deslocamento;
    update();
}

void TelaMapa::confirmarVistaDoMinimapa()
{
    agendarSalvarVista();
}

quint64 TelaMapa::assinaturaDoConteudo() const
{
    // Os nós (posições e cores) só se percorrem quando o desenho muda; a vista se mistura a cada pedido.
    AssinaturaGuardada& g = m_assinatura;
    if (!g.valida || g.versao != m_versao || g.rede != m_redeAtual) {
        quint64 h = 1469598103934665603ULL, posicoes = h;
        const Mapa& m = mapaMostrado();
        for (const No& no : m.nos) {
            if (!noNaVista(no))
                continue;
            h = misturar(h, comSinal(arredondar(no.x)));
            h = misturar(h, comSinal(arredondar(no.y)));
            h = misturar(h, quint64(corDoNo(no).rgba()));
            posicoes = misturar(posicoes, comSinal(arredondar(no.x)));
            posicoes = misturar(posicoes, comSinal(arredondar(no.y)));
        }
        g = {true, m_versao, m_redeAtual, misturar(h, quint64(m.enlaces.size())),
             misturar(posicoes, quint64(m.enlaces.size()))};
    }
    quint64 h = (quint64(qint64(m_redeAtual) + 100000) ^ 1469598103934665603ULL) * 1099511628211ULL;
    h = misturar(h, comSinal(arredondar(m_zoom * 10000)));
    h = misturar(h, comSinal(arredondar(m_deslocamento.x())));
    h = misturar(h, comSinal(arredondar(m_deslocamento.y())));
    h = misturar(h, (quint64(quint32(width())) << 20) | quint64(quint32(height())));
    return misturar(h, g.valor);
}

} // namespace kr
