// Pintura do mapa em 1920 × 1080 (offscreen, animação ligada, tipos de enlace
// misturados): a nossa ao lado de uma pintura direta da mesma cena, sem guardar
// nem recortar nada; o tique da animação; e definirEstados em escala de provedor.
#include "Medida.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

#include "mapa/DesenhoEnlace.h"
#include "mapa/DesenhoNo.h"
#include "mapa/PinturaEmFaixas.h"
#include "mapa/TelaMapa.h"

using namespace kr;

namespace {

const char* const kFiguras[] = {"roteador.svg", "switch.svg", "servidor.svg", "olt.svg", "radio_cliente.svg",
                                "torre.svg", "modem_onu.svg", "firewall.svg"};
const char* const kTipos[] = {"CABO", "FIBRA", "PTP", "WIFI", "CABO_100M", "TRUNK", "VPN", "PTMP", "FIBRA", "CABO"};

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

// A pintura direta: cada enlace traçado com antialiasing, cada figura do SVG
// desenhada, cada texto medido e cortado, sem cache e sem recorte.
struct PinturaDireta {
    QHash<QString, std::shared_ptr<QSvgRenderer>> svgs;
    void pintar(QPainter& p, const TelaMapa& tela, double t)
    {
        const Mapa& m = tela.mapa();
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.fillRect(QRect(QPoint(0, 0), tela.size()), tela.tema().fundoMapa);
        p.translate(tela.deslocamento());
        p.scale(tela.zoom(), tela.zoom());
        for (const Enlace& e : m.enlaces) {
            const No* a = m.noPorChave(e.origem);
            const No* b = m.noPorChave(e.destino);
            if (!a || !b)
                continue;
            const QPointF ca = centroDoNo(*a), cb = centroDoNo(*b);
            QPen pen(tela.corDoEnlace(e), e.tipo.startsWith(QLatin1String("CABO")) ? 4.2 : 2.5);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            p.drawLine(ca, cb);
            const AnimacaoEnlace an = animacaoDoEnlace(tela.prefs(), e);
            if (!an.animar)
                continue;
            if (e.tipo.startsWith(QLatin1String("CABO")))
                desenharCorrenteDoCabo(&p, ca, cb, 4.2, an.intensidade, an.velocidade, t);
            else if (e.tipo == QLatin1String("FIBRA"))
                desenharCometasDaFibra(&p, ca, cb, pen.color(), an.intensidade, an.velocidade, t);
            else if (e.tipo == QLatin1String("PTP"))
                desenharOndasAnimadas(&p, geometriaDoEnlace(*a, *b), pen.color(), an.intensidade, an.velocidade, t);
        }
        QFont f = p.font();
        for (const No& n : m.nos) {
            const QRectF r = retanguloDoNo(n);
            p.setPen(Qt::NoPen);
            p.setBrush(tela.corDoNo(n));
            p.drawPath(formaDoNo(n, r));
            if (!n.imagem.isEmpty()) {
                auto& svg = svgs[n.imagem];
                if (!svg)
                    svg = std::make_shared<QSvgRenderer>(QStringLiteral(":/imagens/dispositivos/") + n.imagem);
                svg->render(&p, QRectF(r.x() + 8, r.y() + 6, r.height() - 12, r.height() - 12));
            }
            f.setPixelSize(13);
            p.setFont(f);
            p.setPen(Qt::white);
            const QFontMetricsF fm(f);
            p.drawText(QRectF(r.x() + 58, r.y() + 3, r.width() - 68, 26), Qt::AlignVCenter,
                       fm.elidedText(n.nome, Qt::ElideRight, r.width() - 68));
            f.setPixelSize(11);
            p.setFont(f);
            p.drawText(QRectF(r.x() + 58, r.y() + 21, r.width() - 68, 22), Qt::AlignVCenter,
                       QFontMetricsF(f).elidedText(n.endereco, Qt::ElideRight, r.width() - 68));
        }
    }
};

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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool curto = passadaCurta(argc, argv);
    const int vezes = curto ? 3 : 30;
    QImage alvo(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    PrefsMapa prefs;
    prefs.animacao = true;

    {
        const Mapa m = grade(100, 50, 200, 110, 0, 0, 10000, false);
        TelaMapa tela;
        tela.resize(1920, 1080);
        tela.definirPrefs(prefs);
        tela.definirMapa(m);
        tela.mostrarRede(1);
        tela.definirEstados(estadosDe(m), trafegoDe(m));
        std::printf("mapa: %lld nós, %lld enlaces; pintura em %d faixas ao mesmo tempo\n", qint64(m.nos.size()),
                    qint64(m.enlaces.size()), PinturaEmFaixas::faixas(tela.pintor().conjunto()));
        PinturaDireta direta;
        const auto pintarDireto = [&]() {
            QPainter p(&alvo);
            direta.pintar(p, tela, 1000);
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
    }

    {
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
        PinturaDireta direta;
        const double dir = medianaMs(curto ? 1 : 3, [&]() {
            QPainter p(&alvo);
            direta.pintar(p, tela, 1000);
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

    {
        Mapa m;
        for (int r = 1; r <= 500; ++r)
            m.redes.append(Rede{r, QStringLiteral("rede %1").arg(r), QString(), false, 0, 0, 0, 0, QColor(), QString()});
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
        const double ms = medianaMs(vezes, [&]() { tela.definirEstados(estados, trafego); });
        relatar("definirEstados: 500 redes, 20.000 dispositivos", ms, 5, "ms");
    }
    return 0;
}
