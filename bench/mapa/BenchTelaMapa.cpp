// Pintura do mapa em 1920 × 1080 (offscreen, animação ligada, tipos de enlace
// misturados): a nossa ao lado de uma pintura direta da mesma cena, sem guardar
// nem recortar nada; o tique da animação; definirEstados em escala de provedor;
// e o mapa enquanto o usuário o conduz (panorâmica, roda, consulta do estado,
// ponteiro, conjunto global do Qt ocupado, processador parado), com cada quadro
// refeito, na cena de 5.000 nós e na rede de 20.000 dispositivos do simulador.
#include <cmath>
#include <ctime>
#include <memory>

#include <QApplication>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonDocument>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWheelEvent>

#include "ContaSimulada.h"
#include "Medida.h"
#include "ModeloDemo.h"
#include "RespostaSimulada.h"
#include "janela/ResumoPorRede.h"
#include "mapa/DesenhoEnlace.h"
#include "mapa/DesenhoNo.h"
#include "mapa/Minimapa.h"
#include "mapa/PinturaEmFaixas.h"
#include "mapa/TelaMapa.h"
#include "nucleo/LeituraEstado.h"
#include "nucleo/LeituraMapa.h"
#include "widgets/Formatacao.h"

using namespace kr;

namespace {

const char* const kFiguras[] = {"roteador.svg",      "switch.svg", "servidor.svg",  "olt.svg",
                                "radio_cliente.svg", "torre.svg",  "modem_onu.svg", "firewall.svg"};
const char* const kTipos[] = {"CABO", "FIBRA", "PTP", "WIFI", "CABO_100M", "TRUNK", "VPN", "PTMP", "FIBRA", "CABO"};

// O orçamento de um quadro da tela conduzida (panorâmica, roda, botões de zoom, o quadro
// depois da consulta): 16 ms com oito núcleos, 33 ms com dois ou menos (taskset -c 0,1).
double orcamentoDoQuadro()
{
    return QThread::idealThreadCount() <= 2 ? 33 : 16;
}

// Grade de colunas × linhas, enlaces para a direita e para baixo, até `enlaces`.
Mapa grade(int colunas, int linhas, double dx, double dy, int larg, int alt, int enlaces, bool soAnimados)
{
    Mapa m;
    for (int l = 0; l < linhas; ++l)
        for (int c = 0; c < colunas; ++c) {
            const int i = l * colunas + c;
            No n;
            n.chave = QString::number(i + 1);
            n.codigo = i + 1;
            n.nome = QStringLiteral("CPE-%1 bairro").arg(i + 1);
            n.tipo = QStringLiteral("RADIO");
            n.endereco = QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256);
            n.x = 20 + c * dx;
            n.y = 20 + l * dy;
            n.larg = larg;
            n.alt = alt;
            n.temPosicao = true;
            n.rede = 1;
            if (i % 5 != 0)
                n.imagem = QString::fromLatin1(kFiguras[i % 8]);
            m.nos.append(n);
        }
    int codigo = 0;
    const auto ligar = [&](int a, int b) {
        if (codigo >= enlaces)
            return;
        Enlace e;
        e.codigo = ++codigo;
        e.origem = QString::number(a + 1);
        e.destino = QString::number(b + 1);
        e.tipo = QString::fromLatin1(soAnimados ? kTipos[codigo % 3] : kTipos[codigo % 10]);
        e.monitorar = codigo % 5 == 0;
        m.enlaces.append(e);
    };
    for (int l = 0; l < linhas; ++l)
        for (int c = 0; c < colunas; ++c) {
            const int i = l * colunas + c;
            if (c + 1 < colunas)
                ligar(i, i + 1);
            if (l + 1 < linhas)
                ligar(i, i + colunas);
        }
    for (int i = 0; codigo < enlaces; ++i)
        ligar((i * 7919) % int(m.nos.size()), (i * 104729 + 13) % int(m.nos.size()));
    m.redes.append(Rede{1, QStringLiteral("Centro"), QString(), false, 0, 0, 0, 0, QColor(), QString()});
    return m;
}

QHash<QString, Estado> estadosDe(const Mapa& m)
{
    QHash<QString, Estado> e;
    for (int i = 0; i < m.nos.size(); ++i) {
        Estado s;
        s.status = i % 11 == 0 ? QStringLiteral("offline") : QStringLiteral("online");
        s.latencia = 2 + i % 30;
        s.cpu = i % 97;
        e.insert(m.nos.at(i).chave, s);
    }
    return e;
}

QHash<int, Enlace> trafegoDe(const Mapa& m)
{
    QHash<int, Enlace> t;
    for (const Enlace& e : m.enlaces) {
        Enlace r;
        r.entrada_bps = 1e6 * (e.codigo % 300);
        r.saida_bps = 4e5 * (e.codigo % 70);
        r.idade_seg = 3;
        t.insert(e.codigo, r);
    }
    return t;
}

// A pintura direta: a mesma imagem (fundo, grade, sombra de fora, enlaces com
// bainha, brilho, tracejado, antenas e rótulos, cartões com figura e três linhas
// de texto, minimapa) com as primitivas do desenho, numa linha só, com um
// recorte simples da vista (cada enlace e nó cuja caixa toca a área visível) e
// nada guardado: cada figura do SVG desenhada, cada texto medido e cortado.
struct PinturaDireta {
    QHash<QString, std::shared_ptr<QSvgRenderer>> svgs;

    static QPen redonda(const QColor& cor, double largura)
    {
        QPen pen(cor, largura);
        pen.setCapStyle(Qt::RoundCap);
        return pen;
    }

    static void texto(QPainter& p, const QRectF& r, int flags, const QString& t, double px, int peso, double largura,
                      const QColor& cor)
    {
        if (t.isEmpty())
            return;
        QFont f = p.font();
        f.setPixelSize(std::max(1, int(std::lround(px))));
        f.setWeight(QFont::Weight(peso));
        p.setFont(f);
        p.setPen(cor);
        p.drawText(r, flags, largura > 0 ? QFontMetricsF(f).elidedText(t, Qt::ElideRight, largura) : t);
    }

    void enlace(QPainter& p, const TelaMapa& tela, const Enlace& e, const No& na, const No& nb, double t)
    {
        const QPointF a = centroDoNo(na), b = centroDoNo(nb);
        const QColor cor = tela.corDoEnlace(e);
        const AnimacaoEnlace an = animacaoDoEnlace(tela.prefs(), e);
        const bool mon = e.monitorar;
        p.save();
        p.setBrush(Qt::NoBrush);
        const auto tracejado = [&](double w, const QVector<qreal>& padrao) {
            QPen pen = redonda(cor, w);
            pen.setDashPattern(padrao);
            p.setPen(pen);
            p.drawLine(a, b);
        };
        if (e.tipo == QLatin1String("CABO") || e.tipo == QLatin1String("CABO_100M")) {
            const bool cem = e.tipo == QLatin1String("CABO_100M");
            const double w = cem ? (mon ? 2.6 : 2.0) : (mon ? 5.0 : 4.2);
            p.setPen(redonda(QColor(148, 163, 184, 166), w + 1.8));
            p.drawLine(a, b);
            p.setPen(redonda(cor, w));
            p.drawLine(a, b);
            if (an.animar)
                desenharCorrenteDoCabo(&p, a, b, w, an.intensidade, an.velocidade, t);
        } else if (e.tipo == QLatin1String("FIBRA")) {
            desenharLinhaComBrilho(&p, a, b, cor, mon ? 3.5 : 3.0, 12, 1);
            p.setPen(redonda(QColor(255, 255, 255, 235), mon ? 1.4 : 1.2));
            p.drawLine(a, b);
            if (an.animar)
                desenharCometasDaFibra(&p, a, b, cor, an.intensidade, an.velocidade, t);
            else
                desenharPontosDaFibra(&p, a, b);
        } else if (e.tipo == QLatin1String("PTP")) {
            tracejado(mon ? 3 : 2, {9, 7});
            const GeometriaEnlace g = geometriaDoEnlace(na, nb);
            if (g.valida) {
                desenharAntenasDoEnlace(&p, g, cor);
                if (an.animar)
                    desenharOndasAnimadas(&p, g, cor, an.intensidade, an.velocidade, t);
                else
                    desenharOndasDoRadio(&p, g, cor);
            }
        } else if (e.tipo == QLatin1String("WIFI")) {
            tracejado(mon ? 3.5 : 2.5, {2, 7});
        } else if (e.tipo == QLatin1String("PTMP")) {
            tracejado(mon ? 3.5 : 2.5, {14, 6, 3, 6});
        } else if (e.tipo == QLatin1String("VPN")) {
            tracejado(mon ? 3.5 : 2.5, {11, 7});
        } else if (e.tipo == QLatin1String("TRUNK")) {
            const QPointF d = b - a;
            const QPointF n = QPointF(-d.y(), d.x()) / std::max(std::hypot(d.x(), d.y()), 1.0);
            p.setPen(redonda(cor, mon ? 3.5 : 2.5));
            p.drawLine(a + 2.4 * n, b + 2.4 * n);
            p.drawLine(a - 2.4 * n, b - 2.4 * n);
        } else {
            p.setPen(redonda(cor, mon ? 3.5 : 2.5));
            p.drawLine(a, b);
        }
        p.restore();
        if (!mon)
            return;
        const bool conhecido = e.entrada_bps >= 0 || e.saida_bps >= 0;
        const QString rx = conhecido ? QStringLiteral("RX ↓ %1").arg(formatarBps(std::max(e.entrada_bps, 0.0)))
                                     : QStringLiteral("aguardando");
        const QString tx = conhecido ? QStringLiteral("TX ↑ %1").arg(formatarBps(std::max(e.saida_bps, 0.0)))
                                     : QStringLiteral("consumo…");
        QFont f = p.font();
        f.setPixelSize(11);
        f.setWeight(QFont::Weight(600));
        const QFontMetricsF fm(f);
        const double largura = std::max(fm.horizontalAdvance(rx), fm.horizontalAdvance(tx)) + 16;
        const QPointF m = (a + b) / 2;
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(15, 23, 42, 217));
        p.drawRoundedRect(QRectF(m.x() - largura / 2, m.y() - 17, largura, 34), 7, 7);
        texto(p, QRectF(m.x() - largura / 2, m.y() - 15, largura, 16), Qt::AlignCenter, rx, 11, 600, -1,
              QColor(226, 232, 240));
        texto(p, QRectF(m.x() - largura / 2, m.y() - 1, largura, 16), Qt::AlignCenter, tx, 11, 600, -1,
              QColor(226, 232, 240));
        p.restore();
    }

    void no(QPainter& p, const TelaMapa& tela, const No& n)
    {
        const QRectF r = retanguloDoNo(n);
        const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(tela.corDoNo(n));
        p.drawPath(formaDoNo(n, r));
        const double k = h / 54;
        double esquerda = x + 12;
        if (!n.imagem.isEmpty()) {
            auto& svg = svgs[n.imagem];
            if (!svg)
                svg = std::make_shared<QSvgRenderer>(QStringLiteral(":/imagens/dispositivos/") + n.imagem);
            const double lado = std::max((h - 12 * k) * std::clamp(n.imagem_escala / 100.0, 0.2, 2.0), 10.0);
            const QRectF alvo(x + 8 * k, y + (h - lado) / 2, lado, lado);
            svg->render(&p, alvo);
            esquerda = alvo.right() + 8;
        } else {
            p.setBrush(QColor(255, 255, 255, 217));
            p.drawEllipse(QPointF(x + w - 14, y + 14), 5, 5);
        }
        const double largura = std::max(x + w - 10 - esquerda, 10.0);
        const QString segunda = n.endereco.isEmpty() ? n.tipo : QStringLiteral("%1 · %2").arg(n.tipo, n.endereco);
        const auto estado = tela.estados().constFind(n.chave);
        const QString resumo = resumoDoEstado(estado == tela.estados().cend() ? nullptr : &*estado);
        const auto linha = [&](const QString& t, double tamanho, int peso, double desvio, const QColor& cor) {
            texto(p, QRectF(esquerda, y + desvio - tamanho, largura, 2 * tamanho), Qt::AlignLeft | Qt::AlignVCenter, t,
                  std::max(7.0, std::round(tamanho)), peso, largura, cor);
        };
        linha(n.nome, 13 * k, 600, 16 * k, Qt::white);
        linha(segunda, 11 * k, 400, 32 * k, QColor(255, 255, 255, 235));
        linha(resumo, 11 * k, 400, 46 * k, QColor(255, 255, 255, 235));
        p.restore();
    }

    void pintar(QPainter& p, const TelaMapa& tela, double t)
    {
        const Mapa& m = tela.mapaMostrado();
        const double z = tela.zoom();
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.fillRect(QRect(QPoint(0, 0), tela.size()), tela.tema().fundoMapa);
        p.save();
        p.translate(tela.deslocamento());
        p.scale(z, z);
        const QRectF visivel = tela.retanguloVisivel();
        const QRectF conteudo = tela.retanguloDoConteudo();
        if (tela.prefs().grade && z >= 0.45) {
            const QRectF area = conteudo.intersected(visivel);
            p.setPen(QPen(tela.tema().gradeMapa, 1 / z));
            for (double gx = std::ceil(area.left() / 50) * 50; gx <= area.right(); gx += 50)
                p.drawLine(QPointF(gx, area.top()), QPointF(gx, area.bottom()));
            for (double gy = std::ceil(area.top() / 50) * 50; gy <= area.bottom(); gy += 50)
                p.drawLine(QPointF(area.left(), gy), QPointF(area.right(), gy));
        }
        QPainterPath anel;
        anel.setFillRule(Qt::OddEvenFill);
        anel.addRect(conteudo.united(visivel).adjusted(-20, -20, 20, 20));
        anel.addRect(conteudo);
        p.fillPath(anel, QColor(100, 116, 139, 41));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(100, 116, 139, 140), 2 / z));
        p.drawRect(conteudo);
        // Recorte simples: a caixa do enlace (com a folga do que se desenha em volta) e o retângulo do nó.
        for (const Enlace& e : m.enlaces) {
            const No* a = m.noPorChave(e.origem);
            const No* b = m.noPorChave(e.destino);
            if (!a || !b || !tela.noNaVista(*a) || !tela.noNaVista(*b))
                continue;
            if (!QRectF(centroDoNo(*a), centroDoNo(*b)).normalized().adjusted(-60, -30, 60, 30).intersects(visivel))
                continue;
            enlace(p, tela, e, *a, *b, t);
        }
        for (const No& n : m.nos)
            if (tela.noNaVista(n) && retanguloDoNo(n).adjusted(-8, -8, 8, 8).intersects(visivel))
                no(p, tela, n);
        p.restore();
        // O minimapa, refeito inteiro: fundo, conteúdo, cada enlace e cada nó, e a vista.
        if (const Minimapa* mm = tela.minimapa(); mm && mm->isVisible()) {
            p.save();
            p.translate(mm->pos() + QPointF(4, 24));
            const QSize area(mm->width() - 8, mm->height() - 28);
            p.setClipRect(QRect(QPoint(0, 0), area));
            const AjusteMinimapa aj = tela.ajusteDoMinimapa(area);
            const auto ponto = [&](const QPointF& w) { return aj.deslocamento + aj.escala * w; };
            p.fillRect(QRect(QPoint(0, 0), area), tela.tema().fundoMapa);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(0x94, 0xa3, 0xb8, 115), 1));
            p.drawRect(QRectF(ponto(conteudo.topLeft()), conteudo.size() * aj.escala));
            p.setPen(QPen(QColor(0x94, 0xa3, 0xb8, 128), 1));
            for (const Enlace& e : m.enlaces) {
                const No* a = m.noPorChave(e.origem);
                const No* b = m.noPorChave(e.destino);
                if (a && b && tela.noNaVista(*a) && tela.noNaVista(*b))
                    p.drawLine(ponto(centroDoNo(*a)), ponto(centroDoNo(*b)));
            }
            p.setPen(Qt::NoPen);
            for (const No& n : m.nos)
                if (tela.noNaVista(n)) {
                    p.setBrush(tela.corDoNo(n));
                    p.drawRect(QRectF(
                        ponto(QPointF(n.x, n.y)),
                        QSizeF(std::max(larguraDoNo(n) * aj.escala, 2.0), std::max(alturaDoNo(n) * aj.escala, 2.0))));
                }
            const QRectF v(ponto(visivel.topLeft()), visivel.size() * aj.escala);
            p.setBrush(QColor(0xfa, 0xcc, 0x15, 31));
            p.drawRect(v);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(0xfa, 0xcc, 0x15), 1.5));
            p.drawRect(v);
            p.restore();
        }
    }
};

// "--so TEXTO": só as interações cujo nome tem o texto (as outras linhas seguem).
QString g_so;

bool medir(const QString& nome)
{
    return g_so.isEmpty() || nome.contains(g_so);
}

PinturaDireta& direta()
{
    static PinturaDireta d;
    return d;
}

// Um quadro da pintura direta na vista de agora da tela, em ms.
double quadroDireto(const TelaMapa& tela, QImage& alvo)
{
    QElapsedTimer t;
    t.start();
    QPainter p(&alvo);
    direta().pintar(p, tela, 1000);
    p.end();
    return t.nsecsElapsed() / 1e6;
}

void relatarQuadro(const char* nome, double nosso, double direto, double orcamento)
{
    relatar(nome, nosso, orcamento, "ms");
    std::printf("    direta %10.2f ms  | quadro de 16.7 ms: nosso %5.0f%%, direta %5.0f%%\n", direto,
                100 * nosso / 16.7, 100 * direto / 16.7);
    std::fflush(stdout);
}

double quadro(TelaMapa& tela, QImage& alvo)
{
    QElapsedTimer t;
    t.start();
    tela.render(&alvo);
    return t.nsecsElapsed() / 1e6;
}

// p50 e p90 de uma série de quadros, em ms.
struct Quadros {
    double p50 = 0;
    double p90 = 0;
};

Quadros percentis(QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.isEmpty())
        return {};
    return {ms.at(ms.size() / 2), ms.at(std::min<qsizetype>(ms.size() - 1, ms.size() * 9 / 10))};
}

// Cada passo muda o que se vê (vista, zoom ou estado) e pinta: quadros refeitos.
Quadros medirQuadros(int n, TelaMapa& tela, QImage& alvo, const std::function<void(int)>& passo)
{
    QList<double> ms;
    for (int i = 0; i < n; ++i) {
        passo(i);
        ms.append(quadro(tela, alvo));
    }
    return percentis(ms);
}

void relatarQuadros(const QString& nome, const Quadros& nosso, const Quadros& direto, double orcamento,
                    const char* guardado)
{
    const QByteArray n = nome.toUtf8();
    relatar(n.constData(), nosso.p90, orcamento, "ms");
    std::printf("    p50 %.2f ms, p90 %.2f ms (cada quadro muda a vista ou o estado; %s) | direta (a mesma imagem, "
                "recorte simples da vista, nada guardado): p50 %.2f, p90 %.2f ms\n",
                nosso.p50, nosso.p90, guardado, direto.p50, direto.p90);
    std::fflush(stdout);
}

// Uma interação medida pela nossa pintura e pela direta, que desenha a mesma
// imagem a cada quadro sem nada do quadro anterior. guardado diz o que a nossa
// reaproveita do quadro anterior e o que refaz.
void interacao(const QString& nome, int n, TelaMapa& tela, QImage& alvo, const std::function<void()>& inicio,
               const std::function<void(int)>& passo, double orcamento, const char* guardado)
{
    if (!medir(nome))
        return;
    inicio();
    quadro(tela, alvo);
    const Quadros nosso = medirQuadros(n, tela, alvo, passo);
    inicio();
    QList<double> ms;
    // A direta leva centenas de ms por quadro (segundos na visão geral de 20.000):
    // uma amostra menor basta de referência, e a passada curta nem a mede.
    const int diretos = n < 10 ? 0 : std::max(n / 15, 2);
    for (int i = 0; i < diretos; ++i) {
        passo(i);
        ms.append(quadroDireto(tela, alvo));
    }
    relatarQuadros(nome, nosso, percentis(ms), orcamento, guardado);
}

// Parado o zoom, a GUI segue com o quadro reduzido enquanto as camadas nítidas se
// pintam ao fundo. gui: a maior volta do laço de eventos nessa espera ou o quadro
// nítido (que compõe as camadas prontas), o que for maior; ate: do fim do intervalo
// da nitidez até as camadas prontas; naGui: o mesmo quadro nítido pintado inteiro
// na linha da GUI, como antes de ir ao fundo.
struct Nitidos {
    QList<double> gui, ate, naGui;
};

constexpr int kIntervaloNitidez = 150;

void esperarNitido(TelaMapa& tela, QImage& alvo, Nitidos& n, bool compararNaGui, int descontar = kIntervaloNitidez)
{
    QElapsedTimer espera;
    espera.start();
    double maior = 0;
    while (tela.nitidezReduzida() && espera.elapsed() < 5000) {
        QElapsedTimer volta;
        volta.start();
        QCoreApplication::processEvents();
        maior = std::max(maior, volta.nsecsElapsed() / 1e6);
        QThread::usleep(200);
    }
    n.ate.append(std::max(espera.nsecsElapsed() / 1e6 - descontar, 0.0));
    n.gui.append(std::max(maior, quadro(tela, alvo)));
    if (compararNaGui) {
        tela.esquecerCamadas();
        n.naGui.append(quadro(tela, alvo));
    }
}

void relatarNitidos(const QString& nome, const Nitidos& n)
{
    const Quadros gui = percentis(n.gui), ate = percentis(n.ate), naGui = percentis(n.naGui);
    relatar(qPrintable(nome + QStringLiteral(": quadro nítido")), gui.p90, orcamentoDoQuadro(), "ms");
    std::printf("    p50 %.2f ms, p90 %.2f ms: a maior espera da GUI, com o reduzido na tela enquanto as camadas "
                "nítidas se pintam ao fundo, ou o quadro que as compõe prontas\n",
                gui.p50, gui.p90);
    relatar(qPrintable(nome + QStringLiteral(": nítido pronto depois de")), ate.p90, 100, "ms");
    std::printf("    p50 %.2f ms, p90 %.2f ms depois dos %d ms do intervalo | pintado inteiro na linha da GUI, "
                "parando-a: p50 %.2f, p90 %.2f ms\n",
                ate.p50, ate.p90, kIntervaloNitidez, naGui.p50, naGui.p90);
    std::fflush(stdout);
}

// A roda de verdade (eventos no meio da tela): enquanto gira, quadros com detalhe
// reduzido; parada, o quadro nítido, refeito inteiro.
void rodaDeVerdade(const QString& prefixo, int n, TelaMapa& tela, QImage& alvo, const QPointF& centro)
{
    if (!medir(prefixo + QStringLiteral("roda")))
        return;
    tela.centrarEm(centro, 1.0);
    quadro(tela, alvo);
    const auto girar = [&](int i) {
        const int passo = (i / 15) % 2 == 0 ? -120 : 120;
        const QPointF meio(tela.width() / 2.0, tela.height() / 2.0);
        QWheelEvent roda(meio, tela.mapToGlobal(meio), QPoint(), QPoint(0, passo), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(&tela, &roda);
    };
    const Quadros girando = medirQuadros(n, tela, alvo, girar);
    Nitidos nitidos;
    for (int i = 0; i < std::max(n / 6, 2); ++i) {
        girar(i);
        quadro(tela, alvo); // o reduzido na tela
        esperarNitido(tela, alvo, nitidos, true);
    }
    relatar(qPrintable(prefixo + QStringLiteral("roda girando (detalhe reduzido)")), girando.p90, orcamentoDoQuadro(),
            "ms");
    std::printf("    p50 %.2f ms, p90 %.2f ms: cada quadro num zoom novo, enlaces em traço fino e nós em retângulos\n",
                girando.p50, girando.p90);
    relatarNitidos(prefixo + QStringLiteral("roda parada"), nitidos);
}

void definirMinimapa(TelaMapa& tela)
{
    tela.definirMinimapaVisivel(true);
}

double cpuDoProcessoMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Processador gasto pela tela mostrada e parada, com o laço de eventos rodando.
double cpuParada(TelaMapa& tela, int ms)
{
    QCoreApplication::processEvents();
    const double antes = cpuDoProcessoMs();
    QElapsedTimer relogio;
    relogio.start();
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
    Q_UNUSED(tela);
    return 100 * (cpuDoProcessoMs() - antes) / double(relogio.elapsed());
}

// Processador por tique com os tiques dados à mão, em passos fixos de 16 ms do relógio
// da animação (parado em cada instante): os mesmos quadros a cada rodada, sem a espera
// entre tiques, para comparar duas versões sem o ruído do laço de eventos. inteira: a
// tela inteira recomposta a cada instante, das camadas guardadas (o jeito direto).
double cpuPorTiqueAMao(TelaMapa& tela, int tiques, bool inteira)
{
    tela.definirIntervaloAnimacao(1000000); // só os tiques daqui
    const auto passo = [&](int i) {
        tela.pararRelogioDaAnimacao(100000 + 16 * i);
        if (inteira)
            tela.update();
        else
            tela.avancarAnimacao();
        QCoreApplication::processEvents();
    };
    for (int i = 0; i < 30; ++i) // a cobertura dos nós e o que se move já vistos
        passo(i);
    const double antes = cpuDoProcessoMs();
    for (int i = 30; i < 30 + tiques; ++i)
        passo(i);
    const double ms = (cpuDoProcessoMs() - antes) / tiques;
    tela.pararRelogioDaAnimacao(-1);
    tela.definirIntervaloAnimacao(16);
    return ms;
}

// O tique dado à mão, o nosso e o direto; o orçamento é o do processador parado (uma
// fração de um núcleo) num tique a cada 16,7 ms.
void relatarTiqueAMao(const char* nome, TelaMapa& tela, bool curto, double fracao)
{
    const int tiques = curto ? 30 : 600;
    const double nosso = cpuPorTiqueAMao(tela, tiques, false);
    const double direto = cpuPorTiqueAMao(tela, curto ? 10 : 120, true);
    relatar(nome, nosso, 16.7 * fracao, "ms");
    std::printf("    %d tiques seguidos, processador do processo | direta (a tela inteira recomposta a cada "
                "instante, das camadas guardadas): %.2f ms\n",
                tiques, direto);
}

// A visão geral de todas as redes do simulador com tantos dispositivos, ajustada, parada
// e animando: o tique dado à mão e o processador do laço de eventos, com o orçamento
// (a fração de um núcleo) dessa escala.
void visaoGeralParada(const PrefsMapa& prefs, int dispositivos, bool curto, double fracao)
{
    ModeloDemo modelo(dispositivos);
    ContaSimulada conta;
    conta.permissao = QStringLiteral("ADMINISTRADOR");
    RespostaMapa resposta;
    if (!lerMapaDoCorpo(RespostaSimulada::ok(modelo.mapaJson(conta)).corpo, resposta))
        std::printf("    o mapa do simulador não foi lido direto dos bytes\n");
    TabelasEstado tabelas;
    if (!lerEstadosDoCorpo(RespostaSimulada::ok(modelo.estadoJson()).corpo, tabelas))
        std::printf("    o estado do simulador não foi lido direto dos bytes\n");
    TelaMapa geral;
    geral.resize(1920, 1080);
    geral.definirPrefs(prefs);
    geral.definirMapa(resposta.mapa);
    definirMinimapa(geral);
    geral.mostrarRede(0);
    geral.definirEstados(tabelas.porNo, tabelas.porEnlace);
    geral.ajustarTudo();
    geral.show();
    geral.grab(); // o primeiro quadro fora da medida
    const QByteArray nome = QStringLiteral("simulador, %1 dispositivos, visão geral parada")
                                .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(dispositivos))
                                .toUtf8();
    relatarTiqueAMao(QByteArray(nome + ": processador por tique dado à mão").constData(), geral, curto, fracao);
    const int janela = curto ? 1500 : 30000;
    relatar(QByteArray(nome + ", animação: % de um núcleo").constData(), cpuParada(geral, janela), 100 * fracao, "%");
    std::printf("    %lld redes; medido em %d ms de laço de eventos\n", qint64(resposta.mapa.redes.size()), janela);
}

// A tela conduzida como um usuário conduz: panorâmica, roda, consulta, ponteiro.
void conduzir(const char* cena, TelaMapa& tela, QImage& alvo, bool curto, const QHash<QString, Estado>& estados,
              const QHash<int, Enlace>& trafego, const QPointF& centro)
{
    const int n = curto ? 6 : 90;
    const QString prefixo = QString::fromUtf8(cena) + QStringLiteral(": ");
    tela.definirIntervaloNitidez(kIntervaloNitidez);
    const auto estadoVariado = [&](int i) {
        QHash<QString, Estado> e = estados;
        int k = 0;
        for (auto it = e.begin(); it != e.end(); ++it, ++k)
            if ((k + i) % 7 == 0)
                it->status =
                    it->status == QLatin1String("online") ? QStringLiteral("offline") : QStringLiteral("online");
        return e;
    };
    const QHash<QString, Estado> outro = estadoVariado(1);
    for (const int passo : {4, 40}) {
        interacao(
            prefixo + QStringLiteral("panorâmica zoom 1, %1 px/quadro").arg(passo), n, tela, alvo,
            [&]() { tela.centrarEm(centro, 1.0); },
            [&](int i) { tela.centrarEm(centro + QPointF(passo * (i + 1), passo * (i + 1) / 3.0), 1.0); },
            orcamentoDoQuadro(),
            "nosso: camadas e quadro animado transladados, só as tiras que entram se pintam; os quadros caem no "
            "mesmo instante da animação, entre dois tiques (com o tique no meio, também o que se move: ver "
            "bench_ponta_a_ponta)");
    }
    tela.ajustarTudo();
    const double ajuste = tela.zoom();
    const QPointF meio = tela.paraMundo(QPointF(tela.width(), tela.height()) / 2);
    interacao(
        prefixo + QStringLiteral("panorâmica ajustada, 4 px/quadro"), n, tela, alvo,
        [&]() { tela.centrarEm(meio, ajuste); },
        [&](int i) { tela.centrarEm(meio + QPointF(4 * (i + 1), 0) / ajuste, ajuste); }, orcamentoDoQuadro(),
        "nosso: camadas e quadro animado transladados, só a tira que entra se pinta; os quadros caem no mesmo "
        "instante da animação, entre dois tiques (com o tique no meio, também o que se move: ver "
        "bench_ponta_a_ponta)");
    interacao(
        prefixo + QStringLiteral("botões de zoom: 1 ↔ 0,2"), n, tela, alvo, [&]() { tela.centrarEm(centro, 1.0); },
        [&](int i) { tela.aplicarZoom((i / 15) % 2 == 0 ? 0.9 : 1 / 0.9); }, orcamentoDoQuadro(),
        "nosso: zoom novo a cada quadro, detalhe reduzido enquanto os cliques se seguem");
    if (medir(prefixo + QStringLiteral("botões de zoom parados"))) {
        // Os botões parados: o quadro nítido, refeito inteiro no zoom em que pararam.
        tela.centrarEm(centro, 1.0);
        quadro(tela, alvo);
        Nitidos nitidos;
        QList<double> diretos;
        for (int i = 0; i < std::max(n / 6, 2); ++i) {
            tela.aplicarZoom((i / 4) % 2 == 0 ? 0.9 : 1 / 0.9);
            quadro(tela, alvo); // o reduzido na tela
            esperarNitido(tela, alvo, nitidos, true);
            if (!curto)
                diretos.append(quadroDireto(tela, alvo));
        }
        relatarNitidos(prefixo + QStringLiteral("botões de zoom parados"), nitidos);
        const Quadros d = percentis(diretos);
        std::printf("    direta (a mesma imagem, recorte simples da vista, nada guardado): p50 %.2f, p90 %.2f ms\n",
                    d.p50, d.p90);
    }
    rodaDeVerdade(prefixo, n, tela, alvo, centro);
    for (const double z : {1.0, ajuste}) {
        const QString nome = prefixo
            + (z == 1.0 ? QStringLiteral("quadro depois da consulta, zoom 1")
                        : QStringLiteral("quadro depois da consulta, ajustado"));
        if (!medir(nome))
            continue;
        // Cada consulta como chega, segundos depois da outra: o quadro que ela pede e,
        // quando as camadas novas vão ao fundo, a espera por elas e o quadro que as compõe.
        tela.centrarEm(z == 1.0 ? centro : meio, z);
        quadro(tela, alvo);
        Nitidos fundo;
        QList<double> gui, pedidos, diretos;
        const int consultas = curto ? 4 : 60;
        for (int i = 0; i < consultas; ++i) {
            tela.definirEstados(i % 2 ? estados : outro, trafego);
            const double pedido = quadro(tela, alvo);
            pedidos.append(pedido);
            if (tela.pintandoAoFundo()) {
                esperarNitido(tela, alvo, fundo, true, 0);
                gui.append(std::max(pedido, fundo.gui.constLast()));
            } else {
                gui.append(pedido);
            }
            if (!curto && i % 15 == 0)
                diretos.append(quadroDireto(tela, alvo));
        }
        const Quadros g = percentis(gui), d = percentis(diretos);
        relatar(qPrintable(nome), g.p90, orcamentoDoQuadro(), "ms");
        std::printf("    p50 %.2f ms, p90 %.2f ms (cada consulta muda o estado; nosso: só os ladrilhos do que o "
                    "estado mudou; passando de meia tela numa cena grande, as camadas novas ao fundo, com as de "
                    "antes na tela, e a maior espera da GUI até o quadro que as compõe) | direta (a mesma imagem, "
                    "recorte simples da vista, nada guardado): p50 %.2f, p90 %.2f ms\n",
                    g.p50, g.p90, d.p50, d.p90);
        if (!fundo.ate.isEmpty()) {
            const Quadros ate = percentis(fundo.ate), naGui = percentis(fundo.naGui);
            relatar(qPrintable(nome + QStringLiteral(": estado novo pronto depois de")), ate.p90, 100, "ms");
            const Quadros p = percentis(pedidos), compoe = percentis(fundo.gui);
            std::printf("    p50 %.2f ms, p90 %.2f ms em %lld de %d consultas | pintado inteiro na linha da GUI, "
                        "parando-a: p50 %.2f, p90 %.2f ms | o quadro que a consulta pede: p50 %.2f, p90 %.2f ms; "
                        "a maior espera até as novas ou o quadro que as compõe: p50 %.2f, p90 %.2f ms\n",
                        ate.p50, ate.p90, qint64(fundo.ate.size()), consultas, naGui.p50, naGui.p90, p.p50, p.p90,
                        compoe.p50, compoe.p90);
        }
        std::fflush(stdout);
    }
    // O primeiro movimento do ponteiro depois de uma consulta: o índice continua valendo.
    tela.noSobCursor(tela.paraMundo(QPointF(400, 300))); // o índice da cena carregada
    QList<double> ponteiro;
    for (int i = 0; i < (curto ? 3 : 20); ++i) {
        tela.definirEstados(i % 2 ? estados : outro, trafego);
        QElapsedTimer t;
        t.start();
        const QPointF mundo = tela.paraMundo(QPointF(400 + i, 300));
        tela.noSobCursor(mundo);
        tela.enlaceSobCursor(mundo);
        ponteiro.append(t.nsecsElapsed() / 1e6);
    }
    relatar(qPrintable(prefixo + QStringLiteral("ponteiro depois da consulta")), percentis(ponteiro).p90, 1, "ms");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool curto = passadaCurta(argc, argv);
    // "--parte cena|parada|leitura|simulador|tique|estados": só essa parte (todas sem a
    // opção); "parada" é só o processador com as cenas paradas e animando (a grade de
    // 5.000 nós e as visões gerais do simulador).
    // "--so TEXTO": dentro delas, só as interações cujo nome tem o texto.
    QByteArray parte;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--parte") == 0)
            parte = argv[i + 1];
        if (std::strcmp(argv[i], "--so") == 0)
            g_so = QString::fromUtf8(argv[i + 1]);
    }
    const auto rodar = [&parte](const char* nome) { return parte.isEmpty() || parte == nome; };
    std::printf("%d núcleos: a tela conduzida com orçamento de %.0f ms por quadro\n", QThread::idealThreadCount(),
                orcamentoDoQuadro());
    const int vezes = curto ? 3 : 30;
    QImage alvo(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    PrefsMapa prefs;
    prefs.animacao = true;

    // A cena de 5.000 nós e 10.000 enlaces, com estado e tráfego.
    const auto montarCena = [&prefs](TelaMapa& tela, const Mapa& m) {
        tela.resize(1920, 1080);
        tela.definirPrefs(prefs);
        tela.definirMapa(m);
        tela.mostrarRede(1);
        tela.definirEstados(estadosDe(m), trafegoDe(m));
    };

    if (rodar("cena")) {
        const Mapa m = grade(100, 50, 200, 110, 0, 0, 10000, false);
        TelaMapa tela;
        montarCena(tela, m);
        std::printf("mapa: %lld nós, %lld enlaces; pintura em %d faixas ao mesmo tempo\n", qint64(m.nos.size()),
                    qint64(m.enlaces.size()), PinturaEmFaixas::faixas(tela.pintor().conjunto()));
        const auto pintarDireto = [&]() {
            QPainter p(&alvo);
            direta().pintar(p, tela, 1000);
        };

        tela.centrarEm(QPointF(5000, 2800), 1.0);
        quadro(tela, alvo);
        const double nosso = medianaMs(vezes, [&]() { tela.render(&alvo); });
        const double dir = medianaMs(curto ? 1 : 3, pintarDireto);
        relatarQuadro("5.000 nós, 10.000 enlaces, zoom 1: quadro", nosso, dir, 16);

        tela.ajustarTudo();
        std::printf("ajustado inteiro: zoom %.3f\n", tela.zoom());
        const double primeiro = quadro(tela, alvo);
        const double seguintes = medianaMs(vezes, [&]() { tela.render(&alvo); });
        const double dirAjustado = medianaMs(curto ? 1 : 3, pintarDireto);
        relatarQuadro("ajustado inteiro: primeiro quadro", primeiro, dirAjustado, 250);
        relatarQuadro("ajustado inteiro: quadros seguintes", seguintes, dirAjustado, 16);

        // O primeiro quadro ajustado depois de uma mudança do desenho (cena, camadas e
        // índice refeitos), contra a pintura direta da mesma imagem.
        const QHash<QString, Estado> estados = estadosDe(m);
        const QHash<int, Enlace> trafego = trafegoDe(m);
        QList<double> primeiros, diretos;
        for (int i = 0; i < (curto ? 2 : 10); ++i) {
            tela.definirPrefs(prefs); // tudo refeito: cena, camadas, índice
            primeiros.append(quadro(tela, alvo));
            diretos.append(quadroDireto(tela, alvo));
        }
        const double primeiroNosso = percentis(primeiros).p50;
        const double primeiroDireto = percentis(diretos).p50;
        relatar("ajustado: primeiro quadro (refeito)", primeiroNosso, primeiroDireto / 2, "ms");
        std::printf("    direta %.2f ms: %.1f× mais rápido (orçamento: 2×)\n", primeiroDireto,
                    primeiroDireto / std::max(primeiroNosso, 1e-6));

        definirMinimapa(tela);
        conduzir("5.000 nós", tela, alvo, curto, estados, trafego, QPointF(5000, 2800));

        // Com o conjunto global do Qt ocupado por tarefas longas, o quadro não espera por elas.
        if (medir(QStringLiteral("conjunto global"))) {
            const int ocupadas = std::max(QThreadPool::globalInstance()->maxThreadCount(), 1);
            for (int i = 0; i < ocupadas; ++i)
                QThreadPool::globalInstance()->start([curto]() { QThread::msleep(curto ? 300 : 1000); });
            tela.centrarEm(QPointF(5000, 2800), 1.0);
            const Quadros ocupado = medirQuadros(curto ? 4 : 20, tela, alvo, [&](int i) {
                tela.centrarEm(QPointF(5000 + 4 * (i + 1), 2800), 1.0);
                tela.esquecerCamadas(); // as faixas todas a cada quadro: é nelas que o conjunto pesaria
            });
            QThreadPool::globalInstance()->waitForDone();
            relatar("conjunto global do Qt ocupado: quadro", ocupado.p90, 16, "ms");
            std::printf("    %d tarefas de %d ms no conjunto global; p50 %.2f ms (camadas refeitas inteiras "
                        "a cada quadro)\n",
                        ocupadas, curto ? 300 : 1000, ocupado.p50);
        }

        // Processador com a tela parada: com animação (só o tique repinta) e sem.
        if (medir(QStringLiteral("parada"))) {
            tela.resize(1920, 1080);
            tela.show();
            tela.centrarEm(QPointF(5000, 2800), 1.0);
            relatarTiqueAMao("parada: processador por tique dado à mão", tela, curto, 0.15);
            const int janela = curto ? 1500 : 30000;
            const double comAnimacao = cpuParada(tela, janela);
            PrefsMapa parado = prefs;
            parado.animacao = false;
            tela.definirPrefs(parado);
            const double semAnimacao = cpuParada(tela, janela);
            tela.hide();
            relatar("parada, animação ligada: % de um núcleo", comAnimacao, 15, "%");
            relatar("parada, animação desligada: % de um núcleo", semAnimacao, 2, "%");
            std::printf("    medido em %d ms de laço de eventos\n", janela);
        }
    }

    if (parte == "parada") {
        // "--so grade", "--so 5.000", "--so 20.000" (ou "--so simulador", as duas visões
        // gerais): só essa cena, para comparar duas versões em rodadas curtas.
        if (medir(QStringLiteral("grade"))) {
            const Mapa m = grade(100, 50, 200, 110, 0, 0, 10000, false);
            TelaMapa tela;
            montarCena(tela, m);
            definirMinimapa(tela);
            tela.show();
            tela.centrarEm(QPointF(5000, 2800), 1.0);
            relatarTiqueAMao("parada: processador por tique dado à mão", tela, curto, 0.15);
            const int janela = curto ? 1500 : 30000;
            relatar("parada, animação ligada: % de um núcleo", cpuParada(tela, janela), 15, "%");
            std::printf("    medido em %d ms de laço de eventos\n", janela);
            tela.hide();
        }
        // A visão geral do simulador, a vista em que a janela abre, ajustada: com 5.000
        // dispositivos (250 redes) e com 20.000 (1.000 redes).
        if (medir(QStringLiteral("simulador 5.000")))
            visaoGeralParada(prefs, 5000, curto, 0.15);
        if (medir(QStringLiteral("simulador 20.000")))
            visaoGeralParada(prefs, 20000, curto, 0.30);
    }

    // A leitura do "/estado.php" de 20.000 dispositivos, sozinha.
    if (rodar("leitura")) {
        ModeloDemo modelo(20000);
        const QByteArray corpo = RespostaSimulada::ok(modelo.estadoJson()).corpo;
        QElapsedTimer relogio;
        relogio.start();
        {
            TabelasEstado t;
            if (!lerEstadosDoCorpo(corpo, t))
                std::printf("    o corpo não foi lido direto dos bytes\n");
        }
        const double primeira = relogio.nsecsElapsed() / 1e6;
        // As seguintes acham as tabelas de antes com as mesmas chaves, como a cada 5 s.
        const double direto = medianaMs(curto ? 3 : 20, [&]() {
            TabelasEstado t;
            if (!lerEstadosDoCorpo(corpo, t))
                std::printf("    o corpo não foi lido direto dos bytes\n");
        });
        const double comum = medianaMs(curto ? 2 : 5, [&]() { lerEstados(QJsonDocument::fromJson(corpo).object()); });
        relatar("leitura do estado, 20.000 dispositivos", direto, 16, "ms");
        std::printf("    %lld bytes; a primeira (tabelas montadas do zero): %.2f ms; pelo QJsonDocument e "
                    "lerEstados: %.2f ms\n",
                    qint64(corpo.size()), primeira, comum);
    }

    // A rede de 20.000 dispositivos do simulador, como o cliente a recebe.
    if (rodar("simulador")) {
        ModeloDemo modelo(20000);
        ContaSimulada conta;
        conta.permissao = QStringLiteral("ADMINISTRADOR");
        // Os corpos como as rotas do simulador os mandam (com "ok": true): o caminho do cliente.
        const QByteArray corpoMapa = RespostaSimulada::ok(modelo.mapaJson(conta)).corpo;
        const QByteArray corpoEstado = RespostaSimulada::ok(modelo.estadoJson()).corpo;
        RespostaMapa resposta;
        const bool mapaDireto = lerMapaDoCorpo(corpoMapa, resposta);
        if (!mapaDireto)
            resposta = lerMapa(QJsonDocument::fromJson(corpoMapa).object());
        TabelasEstado tabelas;
        const bool estadoDireto = lerEstadosDoCorpo(corpoEstado, tabelas);
        if (!estadoDireto)
            tabelas = lerEstados(QJsonDocument::fromJson(corpoEstado).object());
        // Uma cópia só do benchmark (a janela não guarda as tabelas de consultas
        // velhas): as guardadas pela leitura ficam livres para as consultas seguintes.
        tabelas.porNo.detach();
        tabelas.porEnlace.detach();
        std::printf("simulador: corpo do mapa %lld bytes (%s), do estado %lld bytes (%s)\n", qint64(corpoMapa.size()),
                    mapaDireto ? "lido direto dos bytes" : "pelo QJsonDocument", qint64(corpoEstado.size()),
                    estadoDireto ? "lido direto dos bytes" : "pelo QJsonDocument");
        TelaMapa tela;
        tela.resize(1920, 1080);
        tela.definirPrefs(prefs);
        tela.definirMapa(resposta.mapa);
        definirMinimapa(tela);
        std::printf("simulador: %lld dispositivos, %lld enlaces, %lld redes\n", qint64(resposta.mapa.nos.size()),
                    qint64(resposta.mapa.enlaces.size()), qint64(resposta.mapa.redes.size()));
        // As consultas seguintes como chegam: o simulador anda entre uma e outra
        // (medidas, tráfego e alguns estados mudam), os corpos prontos antes da medida.
        QList<QByteArray> corposSeguintes;
        for (int i = 0; i < 4; ++i) {
            modelo.avancar();
            corposSeguintes.append(RespostaSimulada::ok(modelo.estadoJson()).corpo);
        }
        // Os contadores da barra e o resumo do seletor de redes, que a janela refaz a
        // cada consulta, depois do mapa (JanelaPrincipal::distribuirEstado): primeiro
        // atualizarContadores, depois colorirSeletorRede, cada um pedindo a conta.
        ResumoPorRede resumoRedes;
        const auto contadoresDaJanela = [&](const QHash<QString, Estado>& porNo, int rede) {
            resumoRedes.atualizar(resposta.mapa, porNo);
            const int contador =
                rede != codigoTodasAsRedes ? resumoRedes.contagem(rede).online : resumoRedes.dispositivos();
            resumoRedes.atualizar(resposta.mapa, porNo);
            const QHash<int, ResumoRede> resumo = resumoRedes.resumo();
            return contador + int(resumo.size());
        };
        for (const bool geral : {true, false}) {
            tela.mostrarRede(geral ? 0 : resposta.mapa.redes.value(0).codigo);
            tela.definirEstados(tabelas.porNo, tabelas.porEnlace);
            tela.ajustarTudo();
            tela.render(&alvo); // a vista já na tela quando a consulta chega
            // Duas consultas antes da medida: o regime de cada 5 s, com a consulta anterior
            // guardada (e o que a janela guarda do mapa desde que ele chegou).
            for (int i = 0; i < 2; ++i) {
                TabelasEstado lidas;
                if (lerEstadosDoCorpo(corposSeguintes.at(corposSeguintes.size() - 1 - i), lidas)) {
                    tela.definirEstados(lidas.porNo, lidas.porEnlace);
                    contadoresDaJanela(lidas.porNo, tela.redeMostrada());
                }
                tela.render(&alvo);
            }
            const QPointF centro = tela.paraMundo(QPointF(960, 540));
            // A consulta inteira na linha da GUI: ler o corpo, definirEstados, o que a
            // janela refaz com o estado novo e a pintura que a consulta causa. Primeiro
            // com corpos novos a cada consulta (o caso de verdade, com orçamento), depois
            // com o mesmo corpo de novo (nada muda na tela), para comparar. A tela mostrada,
            // como na janela: a pintura é a que ela pede (só os ladrilhos sujos, quando é
            // só o que se refaz), levada à memória da janela; sem o tique no meio.
            tela.show();
            tela.definirIntervaloAnimacao(1000000);
            QCoreApplication::processEvents();
            for (const bool novos : {true, false}) {
                QList<double> consulta, leitura, estados, janela, pintura;
                Nitidos fundo; // as consultas cujas camadas novas vão ao fundo
                int conferencia = 0;
                for (int i = 0; i < (curto ? 4 : 20); ++i) {
                    const QByteArray& corpo =
                        novos ? corposSeguintes.at(i % corposSeguintes.size()) : corposSeguintes.constLast();
                    const quint64 versao = tela.versaoDoDesenho();
                    QElapsedTimer t;
                    t.start();
                    TabelasEstado lidas;
                    if (!lerEstadosDoCorpo(corpo, lidas))
                        lidas = lerEstados(QJsonDocument::fromJson(corpo).object());
                    const double lido = t.nsecsElapsed() / 1e6;
                    tela.definirEstados(lidas.porNo, lidas.porEnlace);
                    const double definido = t.nsecsElapsed() / 1e6;
                    conferencia += contadoresDaJanela(lidas.porNo, tela.redeMostrada());
                    const double contado = t.nsecsElapsed() / 1e6;
                    // Só a pintura que a consulta pede: sem nada mudado na tela, a versão
                    // do desenho fica e a tela não pede quadro nenhum.
                    if (tela.versaoDoDesenho() != versao)
                        QCoreApplication::sendPostedEvents(&tela, QEvent::UpdateRequest);
                    consulta.append(t.nsecsElapsed() / 1e6);
                    leitura.append(lido);
                    estados.append(definido - lido);
                    janela.append(contado - definido);
                    pintura.append(consulta.last() - contado);
                    // As camadas novas ao fundo: a espera da GUI até elas e o quadro que
                    // as compõe vêm noutra volta do laço, cada um um quadro à parte.
                    if (tela.pintandoAoFundo())
                        esperarNitido(tela, alvo, fundo, false, 0);
                }
                if (novos)
                    relatar(geral ? "simulador, visão geral: consulta inteira"
                                  : "simulador, uma rede: consulta inteira",
                            percentis(consulta).p90, geral ? 50 : 16, "ms");
                else
                    std::printf("    o mesmo corpo de novo: consulta inteira p90 %.2f ms\n", percentis(consulta).p90);
                std::printf("    p50: leitura do corpo %.2f ms, definirEstados %.2f ms, contadores da janela %.2f ms, "
                            "quadro %.2f ms (%s; conferência %d)\n",
                            percentis(leitura).p50, percentis(estados).p50, percentis(janela).p50,
                            percentis(pintura).p50, novos ? "corpos novos a cada consulta" : "o mesmo corpo",
                            conferencia);
                if (!fundo.gui.isEmpty()) {
                    const Quadros gui = percentis(fundo.gui), ate = percentis(fundo.ate);
                    std::printf("    em %lld consultas as camadas novas foram ao fundo: prontas depois de p50 %.2f, "
                                "p90 %.2f ms; a maior espera da GUI até elas, ou o quadro que as compõe: p50 %.2f, "
                                "p90 %.2f ms\n",
                                qint64(fundo.gui.size()), ate.p50, ate.p90, gui.p50, gui.p90);
                }
            }
            tela.definirIntervaloAnimacao(16);
            tela.hide();
            conduzir(geral ? "simulador, visão geral" : "simulador, uma rede", tela, alvo, curto, tabelas.porNo,
                     tabelas.porEnlace, centro);
        }
        tela.resize(1920, 1080);
        tela.show();
        tela.mostrarRede(0);
        tela.definirPrefs(prefs);
        relatarTiqueAMao("simulador, visão geral parada: processador por tique dado à mão", tela, curto, 0.30);
        const int janela = curto ? 1500 : 30000;
        relatar("simulador, visão geral parada, animação: % de um núcleo", cpuParada(tela, janela), 30, "%");
        tela.hide();
    }

    if (rodar("tique")) {
        const Mapa m = grade(32, 17, 60, 63, 40, 30, 1000, true);
        TelaMapa tela;
        tela.resize(1920, 1080);
        tela.definirIntervaloAnimacao(1000000); // o tique aqui é chamado à mão
        tela.definirPrefs(prefs);
        tela.definirMapa(m);
        tela.mostrarRede(1);
        tela.centrarEm(QPointF(20 + 31 * 30, 20 + 16 * 31.5), 1.0);
        tela.show();
        QCoreApplication::processEvents();
        quadro(tela, alvo);
        const double tique = medianaMs(vezes * 10, [&]() { tela.avancarAnimacao(); });
        const double animado = medianaMs(vezes, [&]() { tela.render(&alvo); });
        const double dir = medianaMs(curto ? 1 : 3, [&]() {
            QPainter p(&alvo);
            direta().pintar(p, tela, 1000);
        });
        relatar("1.000 enlaces animados: trabalho do tique", tique, 4, "ms");
        relatarQuadro("1.000 enlaces animados: quadro do tique", animado, dir, 16);
        tela.hide();
        const double escondida = medianaMs(vezes * 10, [&]() { tela.avancarAnimacao(); });
        relatar("tique com a tela escondida", escondida, 0.01, "ms");
        tela.show();
        PrefsMapa parado = prefs;
        parado.animacao = false;
        tela.definirPrefs(parado);
        const double semAnimacao = medianaMs(vezes * 10, [&]() { tela.avancarAnimacao(); });
        relatar("tique sem nada animando", semAnimacao, 0.01, "ms");
    }

    if (rodar("estados")) {
        Mapa m;
        for (int r = 1; r <= 500; ++r)
            m.redes.append(
                Rede{r, QStringLiteral("rede %1").arg(r), QString(), false, 0, 0, 0, 0, QColor(), QString()});
        for (int i = 0; i < 20000; ++i) {
            No n;
            n.chave = QString::number(i + 1);
            n.codigo = i + 1;
            n.rede = i % 500 + 1;
            n.temPosicao = true;
            n.x = (i % 200) * 100;
            n.y = (i / 200) * 100;
            m.nos.append(n);
        }
        for (int i = 0; i < 40000; ++i) {
            Enlace e;
            e.codigo = i + 1;
            e.origem = QString::number(i % 20000 + 1);
            e.destino = QString::number((i * 31) % 20000 + 1);
            e.tipo = QString::fromLatin1(kTipos[i % 10]);
            m.enlaces.append(e);
        }
        TelaMapa tela;
        tela.resize(1920, 1080);
        tela.definirMapa(m);
        tela.mostrarRede(0);
        const QHash<QString, Estado> estados = estadosDe(m);
        const QHash<int, Enlace> trafego = trafegoDe(m);
        // Na visão geral as cores das redes se refazem quando ela se mostra: a conta
        // entra aqui (vistaDeRedes), como entraria no quadro seguinte.
        const double ms = medianaMs(vezes, [&]() {
            tela.definirEstados(estados, trafego);
            tela.vistaDeRedes();
        });
        relatar("definirEstados: 500 redes, 20.000 dispositivos", ms, 5, "ms");
    }
    return 0;
}
