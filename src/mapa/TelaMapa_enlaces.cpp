#include "TelaMapa.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "DesenhoEnlace.h"
#include "widgets/Formatacao.h"

namespace kr {

namespace {

QPen linhaRedonda(const QColor& cor, double largura)
{
    QPen pen(cor, largura);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

QPen tracejada(const QColor& cor, double largura, const QVector<qreal>& padrao)
{
    QPen pen = linhaRedonda(cor, largura);
    pen.setDashPattern(padrao);
    return pen;
}

const QVector<qreal>* padraoDoTipo(const QString& tipo)
{
    static const QVector<qreal> ptp{9, 7};
    static const QVector<qreal> wifi{2, 7};
    static const QVector<qreal> ptmp{14, 6, 3, 6};
    static const QVector<qreal> vpn{11, 7};
    if (tipo == QLatin1String("PTP"))
        return &ptp;
    if (tipo == QLatin1String("WIFI"))
        return &wifi;
    if (tipo == QLatin1String("PTMP"))
        return &ptmp;
    if (tipo == QLatin1String("VPN"))
        return &vpn;
    return nullptr;
}

bool ehCabo(const QString& tipo)
{
    return tipo == QLatin1String("CABO") || tipo == QLatin1String("CABO_100M");
}

} // namespace

QColor TelaMapa::corDoEnlace(const Enlace& enlace) const
{
    if (enlace.cor.isValid())
        return enlace.cor;
    if (ehCabo(enlace.tipo))
        return m_tema.enlaceCabo;
    const Mapa& m = mapaMostrado();
    bool algumOffline = false;
    int online = 0;
    for (const QString& chave : {enlace.origem, enlace.destino}) {
        const No* no = m.noPorChave(chave);
        if (!no || no->objeto || no->ehRede)
            continue;
        const auto it = m_estados.constFind(chave);
        if (it == m_estados.constEnd())
            continue;
        if (it->status == QLatin1String("offline"))
            algumOffline = true;
        else if (it->status == QLatin1String("online"))
            ++online;
    }
    if (algumOffline)
        return m_tema.noOffline;
    if (online == 2)
        return m_tema.noOnline;
    return m_tema.enlaceNeutro;
}

void TelaMapa::desenharEnlace(QPainter* p, const Enlace& enlace)
{
    const Mapa& m = mapaMostrado();
    EnlaceDaCena e;
    e.enlace = &enlace;
    e.a = m.noPorChave(enlace.origem);
    e.b = m.noPorChave(enlace.destino);
    if (!e.a || !e.b)
        return;
    if (m_redeAtual != -2 && (!noNaVista(*e.a) || !noNaVista(*e.b)))
        return;
    e.cor = corDoEnlace(enlace);
    e.animacao = animacaoDoEnlace(m_prefs, enlace);
    desenharEnlaceResolvido(p, e, true, true, true);
}

void TelaMapa::desenharEnlaceResolvido(QPainter* p, const EnlaceDaCena& e, bool parteFixa, bool parteAnimada,
                                       bool rotulo)
{
    const Enlace& enlace = *e.enlace;
    const QPointF a = centroDoNo(*e.a);
    const QPointF b = centroDoNo(*e.b);
    const QColor& cor = e.cor;
    const AnimacaoEnlace& anim = e.animacao;
    const double t = m_tempoDoQuadro;
    const bool mon = enlace.monitorar;
    const QString& tipo = enlace.tipo;

    p->save();
    p->setBrush(Qt::NoBrush);
    if (ehCabo(tipo)) {
        const bool cem = tipo == QLatin1String("CABO_100M");
        const double w = cem ? (mon ? 2.6 : 2.0) : (mon ? 5.0 : 4.2);
        if (parteFixa) {
            const RasterEfeito::Camada camadas[2] = {{w + 1.8, QColor(148, 163, 184, 166)}, {w, cor}};
            const QLineF linha(a, b);
            if (!tracarLinhasRasterizadas(p, &linha, 1, camadas, 2)) {
                p->setPen(linhaRedonda(camadas[0].cor, camadas[0].largura));
                p->drawLine(a, b);
                p->setPen(linhaRedonda(cor, w));
                p->drawLine(a, b);
            }
        }
        if (parteAnimada && anim.animar)
            desenharCorrenteDoCabo(p, a, b, w, anim.intensidade, anim.velocidade, t);
    } else if (tipo == QLatin1String("FIBRA")) {
        if (parteFixa) {
            // A linha com brilho (três passadas largas e a linha) e o núcleo branco,
            // com as contas da fibra parada por cima, num retalho só.
            const double w = mon ? 3.5 : 3.0;
            RasterEfeito::Camada camadas[5];
            for (int k = 3; k >= 1; --k) {
                QColor c = cor;
                c.setAlphaF(float(0.1 * k / 3.0));
                camadas[3 - k] = {w + 12 * k / 3.0, c};
            }
            QColor cheia = cor;
            cheia.setAlphaF(1);
            camadas[3] = {w, cheia};
            camadas[4] = {mon ? 1.4 : 1.2, QColor(255, 255, 255, 235)};
            QPointF contas[64];
            const int nContas = anim.animar ? 0 : pontosDaFibra(a, b, contas, 64);
            const QLineF linha(a, b);
            if (nContas < 0 || !tracarLinhasRasterizadas(p, &linha, 1, camadas, 5, contas, nContas)) {
                desenharLinhaComBrilho(p, a, b, cor, w, 12, 1);
                p->setPen(linhaRedonda(camadas[4].cor, camadas[4].largura));
                p->drawLine(a, b);
                if (!anim.animar)
                    desenharPontosDaFibra(p, a, b);
            }
        }
        if (parteAnimada && anim.animar)
            desenharCometasDaFibra(p, a, b, cor, anim.intensidade, anim.velocidade, t);
    } else if (tipo == QLatin1String("PTP")) {
        const GeometriaEnlace g = geometriaDoEnlace(*e.a, *e.b);
        if (parteFixa) {
            p->setPen(tracejada(cor, mon ? 3.0 : 2.0, *padraoDoTipo(tipo)));
            p->drawLine(a, b);
            if (g.valida) {
                desenharAntenasDoEnlace(p, g, cor);
                if (!anim.animar)
                    desenharOndasDoRadio(p, g, cor);
            }
        }
        if (parteAnimada && anim.animar && g.valida)
            desenharOndasAnimadas(p, g, cor, anim.intensidade, anim.velocidade, t);
    } else if (parteFixa) {
        const double w = mon ? 3.5 : 2.5;
        if (const QVector<qreal>* padrao = padraoDoTipo(tipo)) {
            p->setPen(tracejada(cor, w, *padrao));
            p->drawLine(a, b);
        } else if (tipo == QLatin1String("TRUNK")) {
            const QPointF d = b - a;
            const QPointF n = QPointF(-d.y(), d.x()) / std::max(std::hypot(d.x(), d.y()), 1.0);
            const QLineF linhas[2] = {QLineF(a + 2.4 * n, b + 2.4 * n), QLineF(a - 2.4 * n, b - 2.4 * n)};
            const RasterEfeito::Camada camada{w, cor};
            if (!tracarLinhasRasterizadas(p, linhas, 2, &camada, 1)) {
                p->setPen(linhaRedonda(cor, w));
                p->drawLine(linhas[0]);
                p->drawLine(linhas[1]);
            }
        } else {
            const QLineF linha(a, b);
            const RasterEfeito::Camada camada{w, cor};
            if (!tracarLinhasRasterizadas(p, &linha, 1, &camada, 1)) {
                p->setPen(linhaRedonda(cor, w));
                p->drawLine(a, b);
            }
        }
    }
    p->restore();

    if (rotulo && mon)
        desenharRotuloDoEnlace(p, enlace, a, b);
}

void TelaMapa::desenharRotuloDoEnlace(QPainter* p, const Enlace& enlace, const QPointF& a, const QPointF& b)
{
    QString rx, tx;
    if (enlace.entrada_bps >= 0 || enlace.saida_bps >= 0) {
        rx = QStringLiteral("RX ↓ %1").arg(formatarBps(std::max(enlace.entrada_bps, 0.0)));
        tx = QStringLiteral("TX ↑ %1").arg(formatarBps(std::max(enlace.saida_bps, 0.0)));
    } else {
        rx = tr("aguardando");
        tx = tr("consumo…");
    }
    const double largura = std::max(cortado(rx, 11, 600, -1).avanco, cortado(tx, 11, 600, -1).avanco) + 16;
    const QPointF m = (a + b) / 2;
    p->save();
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(15, 23, 42, 217));
    p->drawRoundedRect(QRectF(m.x() - largura / 2, m.y() - 17, largura, 34), 7, 7);
    const QColor texto(226, 232, 240);
    desenharTexto(p, QRectF(m.x() - largura / 2, m.y() - 15, largura, 16), Qt::AlignCenter, rx, 11, 600, -1, texto);
    desenharTexto(p, QRectF(m.x() - largura / 2, m.y() - 1, largura, 16), Qt::AlignCenter, tx, 11, 600, -1, texto);
    p->restore();
}

} // namespace kr
