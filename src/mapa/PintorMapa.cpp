#include "PintorMapa.h"

#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PinturaEmFaixas.h"

namespace kr {

namespace {

constexpr double kFolgaNo = 8;

void garantirCamada(QImage& camada, const QSize& px, qreal dpr, QImage::Format formato)
{
    if (camada.size() != px || camada.format() != formato)
        camada = QImage(px, formato);
    camada.setDevicePixelRatio(dpr);
}

} // namespace

QRectF InstantaneoMapa::faixaNoMundo(double topo, double altura) const
{
    const double folga = 2 / zoom;
    return QRectF(QPointF(-deslocamento.x(), topo - deslocamento.y()) / zoom, QSizeF(tamanho.width(), altura) / zoom)
        .adjusted(-folga, -folga, folga, folga);
}

PintorMapa::PintorMapa()
    : m_conjunto(std::make_unique<QThreadPool>())
{
    // A linha da GUI pinta uma das faixas: o conjunto tem uma linha a menos que os núcleos.
    m_conjunto->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 7));
    m_conjunto->setObjectName(QStringLiteral("pinturaDoMapa"));
}

PintorMapa::~PintorMapa()
{
    m_conjunto->waitForDone();
}

void PintorMapa::prepararPintor(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

void PintorMapa::prepararNoMundo(QPainter& p, const InstantaneoMapa& q, double topo)
{
    prepararPintor(p);
    p.translate(q.deslocamento - QPointF(0, topo));
    p.scale(q.zoom, q.zoom);
}

void PintorMapa::pintarFundo(QPainter* p, const InstantaneoMapa& q) const
{
    p->fillRect(QRect(QPoint(0, 0), q.tamanho), q.fundo);
    p->translate(q.deslocamento);
    p->scale(q.zoom, q.zoom);
    if (q.grade)
        desenharGrade(p, q);
    desenharForaDoConteudo(p, q);
}

void PintorMapa::desenharGrade(QPainter* p, const InstantaneoMapa& q) const
{
    if (q.zoom < 0.45)
        return;
    const QRectF area = q.conteudo.intersected(q.visivel());
    if (area.width() <= 0 || area.height() <= 0)
        return;
    p->setPen(QPen(q.tema.gradeMapa, 1 / q.zoom));
    QVector<QLineF> linhas;
    for (double x = std::ceil(area.left() / 50) * 50; x <= area.right(); x += 50)
        linhas.append(QLineF(x, area.top(), x, area.bottom()));
    for (double y = std::ceil(area.top() / 50) * 50; y <= area.bottom(); y += 50)
        linhas.append(QLineF(area.left(), y, area.right(), y));
    p->drawLines(linhas);
}

void PintorMapa::desenharForaDoConteudo(QPainter* p, const InstantaneoMapa& q) const
{
    const QRectF& c = q.conteudo;
    const QPointF vistoIni = -q.deslocamento / q.zoom;
    const QPointF vistoFim = (QPointF(q.tamanho.width(), q.tamanho.height()) - q.deslocamento) / q.zoom;
    const QPointF ini(std::min(c.left(), vistoIni.x()) - 20, std::min(c.top(), vistoIni.y()) - 20);
    const QPointF fim(std::max(c.right(), vistoFim.x()) + 20, std::max(c.bottom(), vistoFim.y()) + 20);
    p->save();
    QPainterPath anel;
    anel.setFillRule(Qt::OddEvenFill);
    anel.addRect(QRectF(ini, fim));
    anel.addRect(c);
    p->setPen(Qt::NoPen);
    p->fillPath(anel, QColor(100, 116, 139, 41));
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(QColor(100, 116, 139, 140), 2 / q.zoom));
    p->drawRect(c);
    p->restore();
}

void PintorMapa::pintarCamadas(const InstantaneoMapa& q, Camadas& c, bool separadas, const QVector<bool>* deFora) const
{
    // Cada faixa pinta o fundo e os enlaces das suas linhas e, na camada
    // transparente deles, os nós (com animação ou no arrasto); sem animação nem
    // arrasto os nós vão direto por cima do fundo. No arrasto (com os nós de fora)
    // os enlaces têm também a sua camada: o fundo acompanha o conteúdo, e o que
    // ficou de fora se desenha entre as camadas.
    const CenaMapa& cena = *q.cena;
    const bool arrasto = deFora != nullptr;
    const bool nosAParte = separadas || arrasto;
    const QSize px = q.tamanho * q.dpr;
    garantirCamada(c.fundo, px, q.dpr, QImage::Format_RGB32);
    if (nosAParte)
        garantirCamada(c.nos, px, q.dpr, QImage::Format_ARGB32_Premultiplied);
    if (arrasto)
        garantirCamada(c.enlaces, px, q.dpr, QImage::Format_ARGB32_Premultiplied);
    // bits() aqui, na linha de quem chama: separa as imagens de cópias rasas antes das faixas.
    uchar* bitsNos = nosAParte ? c.nos.bits() : nullptr;
    uchar* bitsEnlaces = arrasto ? c.enlaces.bits() : nullptr;

    const auto deixado = [&](int no) { return arrasto && deFora->at(no); };
    const QRectF visivel = q.visivel();
    c.animadosVisiveis.clear();
    if (separadas)
        for (int i = 0; i < cena.enlaces.size(); ++i) {
            const EnlaceDaCena& e = cena.enlaces.at(i);
            if (e.animando && e.caixa.intersects(visivel) && !deixado(e.a) && !deixado(e.b))
                c.animadosVisiveis.append(i);
        }
    const QImage& modeloNos = c.nos;
    const QImage& modeloEnlaces = c.enlaces;
    const QVector<int>& animados = c.animadosVisiveis;
    const QRectF alcanceNos = visivel.adjusted(-kFolgaNo, -kFolgaNo, kFolgaNo, kFolgaNo);

    PinturaEmFaixas::pintar(m_conjunto.get(), c.fundo, [&](QImage& imagem, const QRect& linhas) {
        const QRectF recorte = PinturaEmFaixas::recorte(imagem, linhas);
        const QRectF mundo = q.faixaNoMundo(recorte.top(), recorte.height());
        QPainter p(&imagem);
        p.setClipRect(recorte);
        prepararPintor(p);
        pintarFundo(&p, q);
        // As linhas desta faixa numa camada transparente, com o seu pintor no mundo.
        const auto transparente = [&](QImage& camada, QPainter& pintor, uchar* bits, const QImage& modelo) {
            camada = PinturaEmFaixas::mesmaMemoria(bits, modelo);
            PinturaEmFaixas::limpar(camada, linhas);
            pintor.begin(&camada);
            pintor.setClipRect(recorte);
            prepararNoMundo(pintor, q, 0);
            return &pintor;
        };

        QImage imagemEnlaces;
        QPainter pe;
        QPainter* enlaces = arrasto ? transparente(imagemEnlaces, pe, bitsEnlaces, modeloEnlaces) : &p;
        for (const EnlaceDaCena& e : cena.enlaces) {
            if (!e.caixa.intersects(mundo) || deixado(e.a) || deixado(e.b))
                continue;
            // Quando algo anima, o rótulo do enlace animado vai para a camada dos nós,
            // por cima do que se move, como no desenho em ordem.
            desenharEnlace(enlaces, q, e, true, !separadas, !(separadas && e.animando));
        }
        if (pe.isActive())
            pe.end();

        QImage imagemNos;
        QPainter pn;
        QPainter* nos = nosAParte ? transparente(imagemNos, pn, bitsNos, modeloNos) : &p;
        for (int i : animados) {
            const EnlaceDaCena& e = cena.enlaces.at(i);
            if (e.monitorar && e.caixa.intersects(mundo))
                desenharRotuloDoEnlace(nos, q, e);
        }
        const QRectF alcanceFaixa = mundo.adjusted(-kFolgaNo, -kFolgaNo, kFolgaNo, kFolgaNo);
        for (int i = 0; i < cena.nos.size(); ++i) {
            const NoDaCena& n = cena.nos.at(i);
            if (n.retangulo.intersects(alcanceNos) && n.retangulo.intersects(alcanceFaixa) && !deixado(i))
                desenharNo(nos, q, n);
        }
    });
}

void PintorMapa::pintarQuadroAnimado(const InstantaneoMapa& q, Camadas& c) const
{
    const QImage& fundo = c.fundo;
    const QImage& nos = c.nos;
    if (c.quadro.size() != fundo.size() || c.quadro.format() != fundo.format())
        c.quadro = QImage(fundo.size(), fundo.format());
    c.quadro.setDevicePixelRatio(q.dpr);
    const CenaMapa& cena = *q.cena;
    const QVector<int>& animados = c.animadosVisiveis;
    PinturaEmFaixas::pintar(m_conjunto.get(), c.quadro, [&](QImage& imagem, const QRect& linhas) {
        uchar* bits = imagem.bits();
        const size_t bytes = size_t(std::min(imagem.bytesPerLine(), fundo.bytesPerLine()));
        for (int y = linhas.top(); y <= linhas.bottom(); ++y)
            std::memcpy(bits + imagem.bytesPerLine() * y, fundo.constScanLine(y), bytes);

        const QRectF recorte = PinturaEmFaixas::recorte(imagem, linhas);
        QPainter p(&imagem);
        p.setClipRect(recorte);
        prepararNoMundo(p, q, 0);
        const QRectF mundo = q.faixaNoMundo(recorte.top(), recorte.height());
        for (int i : animados) {
            const EnlaceDaCena& e = cena.enlaces.at(i);
            if (e.caixa.intersects(mundo))
                desenharEnlace(&p, q, e, false, true, false);
        }
        p.resetTransform();
        p.drawImage(recorte, nos, QRectF(linhas));
    });
}

} // namespace kr
