#include <cmath>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QThread>
#include <QtTest>

#include "mapa/CachesDoDesenho.h"
#include "mapa/DesenhoEnlace.h"
#include "mapa/Minimapa.h"
#include "mapa/PinturaEmFaixas.h"
#include "mapa/RasterEfeito.h"
#include "mapa/TelaMapa.h"

using namespace kr;

namespace {

// Dispositivo sem nome nem figura: o centro do cartão mostra só a cor de preenchimento.
No liso(const QString& chave, int rede, double x, double y)
{
    No n;
    n.chave = chave;
    n.rede = rede;
    n.x = x;
    n.y = y;
    n.temPosicao = true;
    return n;
}

Enlace enlace(int codigo, const QString& a, const QString& b, const QString& tipo)
{
    Enlace e;
    e.codigo = codigo;
    e.origem = a;
    e.destino = b;
    e.tipo = tipo;
    return e;
}

bool perto(const QColor& a, const QColor& b, int tolerancia = 6)
{
    return std::abs(a.red() - b.red()) <= tolerancia && std::abs(a.green() - b.green()) <= tolerancia
        && std::abs(a.blue() - b.blue()) <= tolerancia;
}

// Conta as pinturas da tela: é assim que o tique se vê de fora.
class ContaPinturas : public QObject
{
public:
    int pinturas = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++pinturas;
        return QObject::eventFilter(o, e);
    }
};

// Junta as regiões das pinturas da tela: o que o tique pediu para repintar.
class RegiaoPintada : public QObject
{
public:
    QRegion regiao;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            regiao += static_cast<QPaintEvent*>(e)->region();
        return QObject::eventFilter(o, e);
    }
};

// Uma grade de cartões com nome, endereço e figura, enlaces de todos os tipos entre
// vizinhos (alguns monitorados), um enlace longo que sai da tela e nós fora dela.
Mapa mapaDenso()
{
    Mapa m;
    const char* figuras[] = {"roteador.svg", "torre.svg", "", "servidor.svg", "switch.svg", "olt.svg"};
    const int colunas = 6, linhas = 4;
    for (int i = 0; i < colunas * linhas; ++i) {
        No n = liso(QString::number(i + 1), 0, 10 + 150 * (i % colunas), 15 + 120 * (i / colunas));
        n.nome = QStringLiteral("Concentrador %1 centro").arg(i + 1);
        n.endereco = QStringLiteral("10.0.0.%1").arg(i + 1);
        n.imagem = QString::fromLatin1(figuras[i % 6]);
        m.nos.append(n);
    }
    m.nos.append(liso(QStringLiteral("longe"), 0, 3000, 2100));
    m.nos.append(liso(QStringLiteral("fora"), 0, 1900, -400));
    const char* tipos[] = {"CABO", "WIFI", "FIBRA", "VPN", "PTP", "ETH", "CABO_100M", "TRUNK", "PTMP", "FIBRA"};
    int codigo = 0;
    const auto ligar = [&](const QString& a, const QString& b) {
        ++codigo;
        Enlace e = enlace(codigo, a, b, QString::fromLatin1(tipos[codigo % 10]));
        e.monitorar = codigo % 4 == 0;
        m.enlaces.append(e);
    };
    for (int i = 0; i < colunas * linhas; ++i) {
        if (i % colunas + 1 < colunas && i % 3 != 1)
            ligar(QString::number(i + 1), QString::number(i + 2));
        if (i + colunas < colunas * linhas && i % 2 == 0)
            ligar(QString::number(i + 1), QString::number(i + 1 + colunas));
    }
    ligar(QStringLiteral("1"), QStringLiteral("longe"));
    ligar(QStringLiteral("longe"), QStringLiteral("fora"));
    return m;
}

// Dois enlaces do tipo que se cruzam (um monitorado, com rótulo), um WIFI parado
// por baixo e cartões com nome e figura por cima do caminho: o que se move passa
// por baixo dos nós, por cima do que não se move e por cima do outro enlace.
Mapa mapaDoTipo(const QString& tipo, double comprimento)
{
    Mapa m;
    const char* figuras[] = {"roteador.svg", "torre.svg", "", "servidor.svg", "switch.svg", "olt.svg"};
    const QPointF pontos[] = {{40, 60},  {40 + comprimento, 300}, {60, 320}, {40 + comprimento, 40}, {250, 150},
                              {330, 230}};
    for (int i = 0; i < 6; ++i) {
        No n = liso(QString::number(i + 1), 0, pontos[i].x(), pontos[i].y());
        n.nome = QStringLiteral("Concentrador %1 centro").arg(i + 1);
        n.endereco = QStringLiteral("10.0.0.%1").arg(i + 1);
        n.imagem = QString::fromLatin1(figuras[i]);
        m.nos.append(n);
    }
    m.enlaces = {enlace(1, QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("WIFI")),
                 enlace(2, QStringLiteral("1"), QStringLiteral("2"), tipo),
                 enlace(3, QStringLiteral("3"), QStringLiteral("4"), tipo)};
    m.enlaces[1].monitorar = true;
    return m;
}

// Pixels diferentes entre duas imagens (vazio quando iguais), além da tolerância dada
// em cada componente.
QString diferencas(const QImage& a, const QImage& b, int tolerancia = 0)
{
    if (a.size() != b.size())
        return QStringLiteral("tamanhos diferentes");
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int diferentes = 0, pior = 0;
    QPoint primeiro;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            const int dif =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            if (dif <= tolerancia)
                continue;
            if (diferentes++ == 0)
                primeiro = QPoint(i, j);
            pior = std::max(pior, dif);
        }
    if (diferentes == 0)
        return QString();
    return QStringLiteral("%1 pixels diferentes, pior %2, o primeiro em (%3, %4)")
        .arg(diferentes)
        .arg(pior)
        .arg(primeiro.x())
        .arg(primeiro.y());
}

// Uma tela 600 × 400 em zoom 1, com o mundo a partir de (0, 0) no canto.
struct Cena {
    TelaMapa tela;
    explicit Cena(const Mapa& m, int rede = -1)
    {
        tela.resize(600, 400);
        PrefsMapa p;
        p.grade = false;
        tela.definirPrefs(p);
        tela.definirMapa(m);
        tela.mostrarRede(rede);
        tela.centrarEm(QPointF(300, 200), 1);
    }
    QImage imagem() { return tela.grab().toImage(); }
};

// A tela animada com grade, parada no instante dado; o tique vem só da chamada direta.
void prepararAnimada(Cena& c, const QPointF& centro, double zoom, qint64 instante, int intensidade, int velocidade)
{
    PrefsMapa p;
    p.animacao = true;
    p.grade = true;
    p.intensidade = intensidade;
    p.velocidade = velocidade;
    c.tela.definirIntervaloAnimacao(1000000);
    c.tela.definirPrefs(p);
    c.tela.centrarEm(centro, zoom);
    c.tela.pararRelogioDaAnimacao(instante);
}

// O quadro inteiro de uma tela nova do mapa, preparada para o instante dado.
template <typename Preparar>
QImage telaNova(const Mapa& m, const Preparar& preparar, qint64 instante)
{
    Cena nova(m);
    preparar(nova, instante);
    QImage direto(nova.tela.size(), QImage::Format_ARGB32_Premultiplied);
    nova.tela.render(&direto);
    return direto;
}

// A área somada dos retângulos da região, em pixels.
qint64 areaDe(const QRegion& regiao)
{
    qint64 area = 0;
    for (const QRect& r : regiao)
        area += qint64(r.width()) * r.height();
    return area;
}

// Uma malha de fibras (nas linhas) e cabos (nas colunas) que enche a tela de 600 × 400
// em torno de (305, 207): o que se move passa de meia tela.
constexpr int kColunasDaMalha = 7;
constexpr int kLinhasDaMalha = 6;

QString chaveDaMalha(int l, int c)
{
    return QString::number(l * kColunasDaMalha + c + 1);
}

Mapa malhaQueEncheATela()
{
    Mapa m;
    for (int l = 0; l < kLinhasDaMalha; ++l)
        for (int c = 0; c < kColunasDaMalha; ++c)
            m.nos.append(liso(chaveDaMalha(l, c), 0, 20 + c * 95, 20 + l * 75));
    int codigo = 1;
    for (int l = 0; l < kLinhasDaMalha; ++l)
        for (int c = 0; c < kColunasDaMalha; ++c) {
            if (c + 1 < kColunasDaMalha)
                m.enlaces.append(enlace(codigo++, chaveDaMalha(l, c), chaveDaMalha(l, c + 1), QStringLiteral("FIBRA")));
            if (l + 1 < kLinhasDaMalha)
                m.enlaces.append(enlace(codigo++, chaveDaMalha(l, c), chaveDaMalha(l + 1, c), QStringLiteral("CABO")));
        }
    return m;
}

// O que a tela juntada dos pedidos e a da janela (a que está de fato na tela) têm de
// diferente de uma tela nova; vazio quando as duas são iguais a ela.
QString diferencasDaTelaEDaJanela(const QImage& tela, TelaMapa& mapa, const QImage& nova, int tolerancia = 0)
{
    const QString naTela = diferencas(tela, nova, tolerancia);
    if (!naTela.isEmpty())
        return naTela;
    const QString naJanela = diferencas(mapa.screen()->grabWindow(mapa.winId()).toImage(), nova, tolerancia);
    return naJanela.isEmpty() ? QString() : QStringLiteral("na janela, ") + naJanela;
}

// Mostra a tela anotando as regiões que ela pinta, e guarda o quadro inteiro dela.
bool mostrarAnotando(Cena& c, RegiaoPintada& pintada, QImage* quadro)
{
    c.tela.installEventFilter(&pintada);
    c.tela.show();
    if (!QTest::qWaitForWindowExposed(&c.tela))
        return false;
    QCoreApplication::processEvents();
    *quadro = QImage(c.tela.size(), QImage::Format_ARGB32_Premultiplied);
    c.tela.render(quadro);
    return true;
}

} // namespace

class TesteDesenhoMapa : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void corDeEstadoNoCentro_data();
    void corDeEstadoNoCentro();
    void corDoEnlace_data();
    void corDoEnlace();
    void rotuloDoTrafegoNoMeio();
    void foraDaVistaNaoSeDesenha();
    void fundoDasPreferencias();
    void marcaDeSelecaoSoDaVista();
    void tiqueSoComTipoAnimado_data();
    void tiqueSoComTipoAnimado();
    void figurasEmbutidas();
    void figuraComDoisPixelsPorPixelNoLugar_data();
    void figuraComDoisPixelsPorPixelNoLugar();
    void nomeEstranhoNaoViraCaminho_data();
    void nomeEstranhoNaoViraCaminho();
    void animadoIgualAoDesenhoDireto();
    void efeitoRasterizadoIgualAoDireto_data();
    void efeitoRasterizadoIgualAoDireto();
    void parteFixaRasterizadaIgualADireta_data();
    void parteFixaRasterizadaIgualADireta();
    void composicaoDeLinhaIgualAoPintor_data();
    void composicaoDeLinhaIgualAoPintor();
    void sombraEmAreasIgualAInteira_data();
    void sombraEmAreasIgualAInteira();
    void caixasDoQueSeMoveCobremODesenho_data();
    void caixasDoQueSeMoveCobremODesenho();
    void quadroEmFaixasIgualAoDeUmaFaixa_data();
    void quadroEmFaixasIgualAoDeUmaFaixa();
    void consultaIgualATelaNova_data();
    void consultaIgualATelaNova();
    void tiqueRepintaSoOQueSeMove_data();
    void tiqueRepintaSoOQueSeMove();
    void tiqueSemEnlaceAnimadoNaTelaNaoPinta();
    void tiquesSeguidosIguaisATelaNova_data();
    void tiquesSeguidosIguaisATelaNova();
    void tiquesDaVistaParadaIguaisATelaNova();
    void tiquesDaVistaParadaEmAreasIgualATelaNova_data();
    void tiquesDaVistaParadaEmAreasIgualATelaNova();
    void tiqueSemNadaSeMovendoNaTelaNaoPede_data();
    void tiqueSemNadaSeMovendoNaTelaNaoPede();
    void tiqueNaoPedeOQueUmNoOpacoCobre_data();
    void tiqueNaoPedeOQueUmNoOpacoCobre();
    void consultaRepintaSoOQueMudou_data();
    void consultaRepintaSoOQueMudou();
    void consultaNaVisaoGeralIgualATelaNova_data();
    void consultaNaVisaoGeralIgualATelaNova();
    void consultaSemMudancaNaoRepinta_data();
    void consultaSemMudancaNaoRepinta();
    void panoramicaIgualATelaNova_data();
    void panoramicaIgualATelaNova();
    void zoomNitidoQuandoPara_data();
    void zoomNitidoQuandoPara();
    void desfeitaComPinturaAoFundo();
    void consultaGrandeVaiAoFundo_data();
    void consultaGrandeVaiAoFundo();
    void consultaGrandeNaVistaParada();
    void minimapaGuardadoIgualAoRefeito_data();
    void minimapaGuardadoIgualAoRefeito();
    void minimapaPorPedacosIgualAoInteiro();
    void textoCompostoIgualAoDrawText_data();
    void textoCompostoIgualAoDrawText();
    void minimapaTracaOsEnlaces_data();
    void minimapaTracaOsEnlaces();
    void minimapaEmFaixasIgualAoDeUmaFaixa_data();
    void minimapaEmFaixasIgualAoDeUmaFaixa();
};

void TesteDesenhoMapa::corDeEstadoNoCentro_data()
{
    const Tema t;
    QTest::addColumn<QString>("status");
    QTest::addColumn<QColor>("esperado");
    QTest::newRow("online") << QStringLiteral("online") << t.noOnline;
    QTest::newRow("offline") << QStringLiteral("offline") << t.noOffline;
    QTest::newRow("sem estado") << QString() << t.noSemDado;
}

void TesteDesenhoMapa::corDeEstadoNoCentro()
{
    QFETCH(QString, status);
    QFETCH(QColor, esperado);
    Mapa m;
    m.nos = {liso(QStringLiteral("1"), 0, 100, 100)};
    Cena c(m);
    QHash<QString, Estado> estados;
    if (!status.isEmpty()) {
        Estado e;
        e.status = status;
        estados.insert(QStringLiteral("1"), e);
    }
    c.tela.definirEstados(estados, {});
    QCOMPARE(c.imagem().pixelColor(175, 127), esperado);
}

void TesteDesenhoMapa::corDoEnlace_data()
{
    const Tema t;
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("statusA");
    QTest::addColumn<bool>("bEhObjeto");
    QTest::addColumn<QColor>("esperado");
    QTest::newRow("cabo sem cor própria: cor do cabo mesmo fora do ar")
        << QStringLiteral("CABO") << QStringLiteral("offline") << false << t.enlaceCabo;
    QTest::newRow("dois online: verde") << QStringLiteral("ETH") << QStringLiteral("online") << false << t.noOnline;
    QTest::newRow("offline e objeto: vermelho")
        << QStringLiteral("VPN_X") << QStringLiteral("offline") << true << t.noOffline;
    QTest::newRow("online e objeto: neutro") << QString() << QStringLiteral("online") << true << t.enlaceNeutro;
}

void TesteDesenhoMapa::corDoEnlace()
{
    QFETCH(QString, tipo);
    QFETCH(QString, statusA);
    QFETCH(bool, bEhObjeto);
    QFETCH(QColor, esperado);
    Mapa m;
    No b = liso(QStringLiteral("2"), 0, 400, bEhObjeto ? 87 : 100); // objeto tem 80 de altura
    b.objeto = bEhObjeto;
    m.nos = {liso(QStringLiteral("1"), 0, 50, 100), b};
    m.enlaces = {enlace(1, QStringLiteral("1"), QStringLiteral("2"), tipo)};
    Cena c(m);
    Estado ea, eb;
    ea.status = statusA;
    eb.status = QStringLiteral("online");
    c.tela.definirEstados({{QStringLiteral("1"), ea}, {QStringLiteral("2"), eb}}, {});
    QCOMPARE(c.tela.corDoEnlace(m.enlaces.at(0)), esperado);
    // O meio do enlace, entre os cartões (centros em y 127, x 125 e 475).
    QVERIFY2(perto(c.imagem().pixelColor(300, 127), esperado), qPrintable(c.imagem().pixelColor(300, 127).name()));
}

void TesteDesenhoMapa::rotuloDoTrafegoNoMeio()
{
    Mapa m;
    m.nos = {liso(QStringLiteral("1"), 0, 50, 100), liso(QStringLiteral("2"), 0, 400, 100)};
    Enlace e = enlace(1, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("CABO"));
    e.monitorar = true;
    m.enlaces = {e};
    Cena c(m);
    const Tema t;
    // A caixa do rótulo (15, 23, 42 a 217/255) cobre o traço do cabo no meio; acima do
    // texto, na borda de cima da caixa, sobra a própria caixa sobre o fundo.
    const QColor caixa = c.imagem().pixelColor(300, 112);
    const double a = 217 / 255.0;
    const QColor esperado(int(15 * a + t.fundoMapa.red() * (1 - a) + 0.5),
                          int(23 * a + t.fundoMapa.green() * (1 - a) + 0.5),
                          int(42 * a + t.fundoMapa.blue() * (1 - a) + 0.5));
    QVERIFY2(perto(caixa, esperado), qPrintable(caixa.name()));
    // Sem monitorar não há caixa: acima do traço só o fundo.
    m.enlaces[0].monitorar = false;
    c.tela.definirMapa(m);
    QCOMPARE(c.imagem().pixelColor(300, 112), t.fundoMapa);
}

void TesteDesenhoMapa::foraDaVistaNaoSeDesenha()
{
    Mapa m;
    m.nos = {liso(QStringLiteral("1"), 3, 50, 100), liso(QStringLiteral("2"), 3, 400, 100),
             liso(QStringLiteral("3"), 4, 50, 250)};
    m.enlaces = {enlace(1, QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("FIBRA")),
                 enlace(2, QStringLiteral("2"), QStringLiteral("sumiu"), QStringLiteral("CABO"))};
    Cena c(m, 3);
    const QImage img = c.imagem();
    const QColor fundo = Tema().fundoMapa;
    QCOMPARE(img.pixelColor(125, 277), fundo); // nó da rede 4
    QCOMPARE(img.pixelColor(125, 200), fundo); // enlace até ele
    QCOMPARE(img.pixelColor(125, 127), Tema().noSemDado);
}

void TesteDesenhoMapa::fundoDasPreferencias()
{
    Mapa m;
    Cena c(m);
    PrefsMapa p;
    p.fundo = QStringLiteral("#123456");
    c.tela.definirPrefs(p);
    QCOMPARE(c.imagem().pixelColor(5, 5), QColor(0x12, 0x34, 0x56));
    c.tela.aplicarTema(Tema::claro());
    QCOMPARE(c.imagem().pixelColor(5, 5), QColor(0x12, 0x34, 0x56));
    p.fundo.clear();
    p.grade = false;
    c.tela.definirPrefs(p);
    QCOMPARE(c.imagem().pixelColor(5, 5), Tema::claro().fundoMapa);
}

void TesteDesenhoMapa::marcaDeSelecaoSoDaVista()
{
    Mapa m;
    m.nos = {liso(QStringLiteral("1"), 0, 100, 100), liso(QStringLiteral("2"), 5, 300, 100)};
    Cena c(m);
    c.tela.definirSelecao({QStringLiteral("sumiu"), QStringLiteral("2"), QStringLiteral("1")});
    const QImage img = c.imagem();
    const QColor primaria = Tema().primaria;
    QVERIFY(perto(img.pixelColor(175, 96), primaria, 40)); // 4 px acima do nó 1
    QCOMPARE(img.pixelColor(375, 96), Tema().fundoMapa); // o da rede 5 não é marcado
}

void TesteDesenhoMapa::tiqueSoComTipoAnimado_data()
{
    QTest::addColumn<QStringList>("tipos");
    QTest::addColumn<bool>("outraRede");
    QTest::addColumn<bool>("repinta");
    QTest::newRow("só WIFI e VPN: não repinta")
        << QStringList{QStringLiteral("WIFI"), QStringLiteral("VPN")} << false << false;
    QTest::newRow("uma FIBRA na vista: repinta")
        << QStringList{QStringLiteral("WIFI"), QStringLiteral("FIBRA")} << false << true;
    QTest::newRow("PTP parado conta") << QStringList{QStringLiteral("PTP")} << false << true;
    QTest::newRow("CABO com ponta em outra rede: não repinta") << QStringList{QStringLiteral("CABO")} << true << false;
}

void TesteDesenhoMapa::tiqueSoComTipoAnimado()
{
    QFETCH(QStringList, tipos);
    QFETCH(bool, outraRede);
    QFETCH(bool, repinta);
    Mapa m;
    m.nos = {liso(QStringLiteral("1"), 2, 50, 100), liso(QStringLiteral("2"), outraRede ? 9 : 2, 400, 100)};
    for (int i = 0; i < tipos.size(); ++i)
        m.enlaces.append(enlace(i + 1, QStringLiteral("1"), QStringLiteral("2"), tipos.at(i)));
    Cena c(m, 2);
    c.tela.definirIntervaloAnimacao(1000000); // o tique vem só das chamadas diretas
    PrefsMapa p;
    p.animacao = true;
    p.por_dados = true; // nada acima do limiar: o tipo basta para repintar
    c.tela.definirPrefs(p);
    QCOMPARE(c.tela.temEnlaceAnimavelNaVista(), repinta);

    ContaPinturas conta;
    c.tela.installEventFilter(&conta);
    c.tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.tela));
    QCoreApplication::processEvents();
    conta.pinturas = 0;
    c.tela.avancarAnimacao();
    QCoreApplication::processEvents();
    QCOMPARE(conta.pinturas > 0, repinta);

    // Animação desligada ou tela escondida: o tique não pede nada.
    p.animacao = false;
    c.tela.definirPrefs(p);
    QCoreApplication::processEvents();
    conta.pinturas = 0;
    c.tela.avancarAnimacao();
    QCoreApplication::processEvents();
    QCOMPARE(conta.pinturas, 0);
}

void TesteDesenhoMapa::figurasEmbutidas()
{
    TelaMapa tela;
    const char* const nomes[] = {
        "access_point", "antena_dish",     "antena_setorial", "apple",    "banco_dados", "camera",   "casa",
        "celular",      "computador",      "firewall",        "freebsd",  "impressora",  "linux",    "maquina_virtual",
        "mikrotik",     "mikrotik_switch", "modem_onu",       "nobreak",  "notebook",    "nuvem",    "olt",
        "olt_rack",     "predio",          "radio_cliente",   "roteador", "satelite",    "servidor", "storage_nas",
        "switch",       "telefone_ip",     "torre",           "tv",       "vpn",         "windows",  "wireless"};
    QCOMPARE(int(std::size(nomes)), 35);
    for (const char* c : nomes) {
        const QString n = QString::fromLatin1(c);
        QSvgRenderer* r = tela.iconeDoDispositivo(n + QStringLiteral(".svg"));
        QVERIFY2(r && r->isValid(), qPrintable(n));
        QCOMPARE(r->viewBoxF(), QRectF(0, 0, 64, 64));
        QCOMPARE(tela.iconeDoDispositivo(n + QStringLiteral(".svg")), r); // guardado
    }
}

void TesteDesenhoMapa::figuraComDoisPixelsPorPixelNoLugar_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("posicao");
    QTest::newRow("zoom 1, figura à esquerda") << 1.0 << QStringLiteral("ESQ");
    QTest::newRow("zoom 0,6, figura à direita") << 0.6 << QStringLiteral("DIR");
    QTest::newRow("zoom 1,5, figura em cima") << 1.5 << QStringLiteral("CIMA");
}

void TesteDesenhoMapa::figuraComDoisPixelsPorPixelNoLugar()
{
    // Numa tela com dois pixels do dispositivo por pixel lógico o cartão sai o mesmo,
    // só mais fino: a figura no mesmo lugar e do mesmo tamanho, não no dobro.
    QFETCH(double, zoom);
    QFETCH(QString, posicao);
    No no = liso(QStringLiteral("1"), 0, 40, 30);
    no.nome = QStringLiteral("Concentrador");
    no.imagem = QStringLiteral("servidor.svg");
    no.imagem_pos = posicao;
    no.larg = 200;
    no.alt = 90;
    NoDaCena n;
    n.no = no;
    n.retangulo = retanguloDoNo(no);
    n.cor = Tema().noOnline;
    n.icone.reset(new QSvgRenderer(QStringLiteral(":/imagens/dispositivos/") + no.imagem));
    const PintorMapa pintor;
    const auto pintar = [&](int dpr) {
        InstantaneoMapa q;
        q.tema = Tema();
        q.fundo = q.tema.fundoMapa;
        q.zoom = zoom;
        q.deslocamento = QPointF(13, 9);
        q.tamanho = QSize(420, 260);
        q.dpr = dpr;
        q.fonte = QApplication::font();
        QImage img(q.tamanho * dpr, QImage::Format_RGB32);
        img.setDevicePixelRatio(dpr);
        img.fill(q.fundo);
        QPainter p(&img);
        PintorMapa::prepararPintor(p);
        p.translate(q.deslocamento);
        p.scale(q.zoom, q.zoom);
        pintor.desenharNo(&p, q, n);
        p.end();
        return img;
    };
    const QImage um = pintar(1);
    const QImage dois = pintar(2).scaled(um.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Só as bordas mudam com a resolução: na média, pouco; a figura no dobro do
    // lugar mudaria cartão e fundo inteiros.
    double soma = 0;
    for (int y = 0; y < um.height(); ++y)
        for (int x = 0; x < um.width(); ++x) {
            const QRgb a = um.pixel(x, y), b = dois.pixel(x, y);
            soma +=
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    const double media = soma / (um.width() * um.height());
    QVERIFY2(media < 3, qPrintable(QStringLiteral("média %1").arg(media)));
}

void TesteDesenhoMapa::nomeEstranhoNaoViraCaminho_data()
{
    QTest::addColumn<QString>("nome");
    QTest::newRow("vazio") << QString();
    QTest::newRow("sobe de pasta") << QStringLiteral("../../icones/orvel.svg");
    QTest::newRow("caminho absoluto") << QStringLiteral("/etc/passwd");
    QTest::newRow("maiúsculas") << QStringLiteral("ROTEADOR.svg");
    QTest::newRow("sem extensão") << QStringLiteral("roteador");
}

void TesteDesenhoMapa::nomeEstranhoNaoViraCaminho()
{
    QFETCH(QString, nome);
    Mapa m;
    No n = liso(QStringLiteral("1"), 0, 100, 100);
    n.imagem = nome;
    n.so_imagem = true;
    m.nos = {n};
    Cena c(m);
    QVERIFY(!c.tela.iconeDoDispositivo(nome));
    // Cai para o cartão sem figura: a cor do nó no centro e o ponto branco no canto.
    const QImage img = c.imagem();
    QCOMPARE(img.pixelColor(175, 127), Tema().noSemDado);
    QVERIFY(perto(img.pixelColor(236, 114), QColor(255, 255, 255), 50));
}

void TesteDesenhoMapa::animadoIgualAoDesenhoDireto()
{
    // Com a animação ligada o quadro vem em camadas (fixo, o que se move, nós por
    // cima): os cartões continuam cobrindo os enlaces e o traço fixo continua lá.
    Mapa m;
    m.nos = {liso(QStringLiteral("1"), 0, 40, 60), liso(QStringLiteral("2"), 0, 400, 60),
             liso(QStringLiteral("3"), 0, 40, 260), liso(QStringLiteral("4"), 0, 400, 260)};
    m.enlaces = {enlace(1, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("CABO")),
                 enlace(2, QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("WIFI"))};
    Cena c(m);
    PrefsMapa p;
    p.animacao = true;
    p.grade = false;
    p.intensidade = 100;
    c.tela.definirPrefs(p);
    const Tema t;
    for (int quadro = 0; quadro < 5; ++quadro) {
        const QImage img = c.imagem();
        QCOMPARE(img.pixelColor(115, 87), t.noSemDado); // dentro do cartão, sobre o traço do cabo
        QCOMPARE(img.pixelColor(475, 87), t.noSemDado);
        QCoreApplication::processEvents();
    }
    c.tela.definirEstados({}, {});
    QVERIFY(c.tela.temEnlaceAnimavelNaVista());
}

namespace {

// O efeito num fundo escuro, pelo retalho rasterizado ou pelo pintor direto.
QImage efeito(const QString& qual, double zoom, double t, double intensidade, bool rasterizado)
{
    RasterEfeito::definirLigado(rasterizado);
    QImage img(320, 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Tema().fundoMapa);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(17.3, 11.6);
    p.scale(zoom, zoom);
    const QPointF a(20 / zoom, 30 / zoom), b(280 / zoom, 160 / zoom);
    if (qual == QLatin1String("cabo"))
        desenharCorrenteDoCabo(&p, a, b, 4.2, intensidade, 50, t);
    else if (qual == QLatin1String("fibra"))
        desenharCometasDaFibra(&p, a, b, QColor(56, 189, 248), intensidade, 50, t);
    else if (qual == QLatin1String("ondas")) {
        GeometriaEnlace g;
        g.valida = true;
        g.inicio = a;
        g.fim = b;
        g.comprimento = std::hypot(b.x() - a.x(), b.y() - a.y());
        g.direcao = (b - a) / g.comprimento;
        g.angulo = std::atan2(g.direcao.y(), g.direcao.x());
        desenharOndasAnimadas(&p, g, QColor(56, 189, 248), intensidade, 50, t);
    } else
        desenharPontoLuminoso(&p, (a + b) / 2, 3, Qt::white, QColor(125, 211, 252), 0.8);
    p.end();
    RasterEfeito::definirLigado(true);
    return img;
}

} // namespace

void TesteDesenhoMapa::efeitoRasterizadoIgualAoDireto_data()
{
    QTest::addColumn<QString>("qual");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("intensidade");
    QTest::newRow("cabo em zoom 1") << QStringLiteral("cabo") << 1.0 << 400.0 << 50.0;
    QTest::newRow("cabo em zoom 1, pulso saindo da ponta") << QStringLiteral("cabo") << 1.0 << 20.0 << 50.0;
    QTest::newRow("cabo a toda força em zoom 2") << QStringLiteral("cabo") << 2.0 << 1234.0 << 100.0;
    QTest::newRow("cabo fraco em zoom 0,2") << QStringLiteral("cabo") << 0.2 << 777.0 << 0.0;
    QTest::newRow("cometas em zoom 1") << QStringLiteral("fibra") << 1.0 << 900.0 << 50.0;
    QTest::newRow("cometas em zoom 0,25") << QStringLiteral("fibra") << 0.25 << 300.0 << 100.0;
    QTest::newRow("ponto luminoso em zoom 3") << QStringLiteral("ponto") << 3.0 << 0.0 << 0.0;
    QTest::newRow("ondas do rádio em zoom 1") << QStringLiteral("ondas") << 1.0 << 500.0 << 50.0;
    QTest::newRow("ondas do rádio a toda força em zoom 2,5") << QStringLiteral("ondas") << 2.5 << 1800.0 << 100.0;
    QTest::newRow("ondas do rádio em zoom 0,5") << QStringLiteral("ondas") << 0.5 << 90.0 << 50.0;
    QTest::newRow("cabo a toda força em zoom 0,5, pulsos em retalhos separados")
        << QStringLiteral("cabo") << 0.5 << 650.0 << 100.0;
}

void TesteDesenhoMapa::efeitoRasterizadoIgualAoDireto()
{
    // O retalho rasterizado troca só o caminho do desenho: contra o pintor direto
    // a diferença fica nas bordas do antialiasing e nos pontos menores que um
    // pixel, nunca na forma, na cor ou na luz somada.
    QFETCH(QString, qual);
    QFETCH(double, zoom);
    QFETCH(double, t);
    QFETCH(double, intensidade);
    const QImage direto = efeito(qual, zoom, t, intensidade, false);
    const QImage rapido = efeito(qual, zoom, t, intensidade, true);
    const QRgb fundo = QColor(Tema().fundoMapa).rgba();
    int tocados = 0;
    double soma = 0;
    int pior = 0;
    double tintaDireta = 0, tintaRapida = 0; // luz somada acima do fundo
    for (int y = 0; y < direto.height(); ++y)
        for (int x = 0; x < direto.width(); ++x) {
            const QRgb d = direto.pixel(x, y), r = rapido.pixel(x, y);
            if (d != fundo || r != fundo)
                ++tocados;
            const int dif =
                std::max({std::abs(qRed(d) - qRed(r)), std::abs(qGreen(d) - qGreen(r)), std::abs(qBlue(d) - qBlue(r))});
            soma += dif;
            pior = std::max(pior, dif);
            tintaDireta += qRed(d) + qGreen(d) + qBlue(d) - qRed(fundo) - qGreen(fundo) - qBlue(fundo);
            tintaRapida += qRed(r) + qGreen(r) + qBlue(r) - qRed(fundo) - qGreen(fundo) - qBlue(fundo);
        }
    QVERIFY2(tocados > 20, "o efeito não desenhou nada");
    const double media = soma / tocados;
    const double tinta = tintaRapida / tintaDireta;
    QVERIFY2(media < 10.0, qPrintable(QStringLiteral("média %1 em %2 pixels").arg(media).arg(tocados)));
    QVERIFY2(pior < 100, qPrintable(QStringLiteral("pior pixel %1").arg(pior)));
    QVERIFY2(std::abs(tinta - 1) < 0.12, qPrintable(QStringLiteral("tinta %1").arg(tinta)));
}

void TesteDesenhoMapa::parteFixaRasterizadaIgualADireta_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("monitorar");
    const struct {
        const char* tipo;
        bool monitorar;
    } tipos[] = {{"CABO", false},  {"CABO_100M", true}, {"FIBRA", false}, {"FIBRA", true},
                 {"TRUNK", false}, {"ETH", true},       {"ETH", false}};
    for (const auto& t : tipos)
        for (double zoom : {2.0, 1.0, 0.35, 0.2, 0.12})
            QTest::addRow("%s%s em zoom %g", t.tipo, t.monitorar ? " monitorado" : "", zoom)
                << QString::fromLatin1(t.tipo) << zoom << t.monitorar;
}

void TesteDesenhoMapa::parteFixaRasterizadaIgualADireta()
{
    // Sem animação o quadro é só a parte fixa: a linha (com bainha, brilho, núcleo
    // ou em par) e as contas da fibra parada, pelo retalho ou pelo pintor.
    QFETCH(QString, tipo);
    QFETCH(double, zoom);
    QFETCH(bool, monitorar);
    Mapa m;
    m.nos = {liso(QStringLiteral("1"), 0, 0, 0), liso(QStringLiteral("2"), 0, 700, 260),
             liso(QStringLiteral("3"), 0, 40, 420), liso(QStringLiteral("4"), 0, 460, 330)};
    m.enlaces = {enlace(1, QStringLiteral("1"), QStringLiteral("2"), tipo),
                 enlace(2, QStringLiteral("3"), QStringLiteral("4"), tipo),
                 enlace(3, QStringLiteral("1"), QStringLiteral("4"), tipo)};
    for (Enlace& e : m.enlaces)
        e.monitorar = monitorar && e.codigo == 2;
    Mapa semEnlaces = m;
    semEnlaces.enlaces.clear();
    const auto pintar = [&](const Mapa& mapa, bool rasterizado) {
        Cena c(mapa);
        c.tela.centrarEm(QPointF(380, 230), zoom);
        RasterEfeito::definirLigado(rasterizado);
        const QImage img = c.imagem();
        RasterEfeito::definirLigado(true);
        return img;
    };
    const QImage base = pintar(semEnlaces, false);
    const QImage direto = pintar(m, false);
    const QImage rapido = pintar(m, true);
    QCOMPARE(rapido.size(), direto.size());
    int tocados = 0, fortes = 0;
    double soma = 0, tintaDireta = 0, tintaRapida = 0;
    for (int y = 0; y < direto.height(); ++y)
        for (int x = 0; x < direto.width(); ++x) {
            const QRgb d = direto.pixel(x, y), r = rapido.pixel(x, y), fundo = base.pixel(x, y);
            if (d == fundo && r == fundo)
                continue;
            ++tocados;
            const int dif =
                std::max({std::abs(qRed(d) - qRed(r)), std::abs(qGreen(d) - qGreen(r)), std::abs(qBlue(d) - qBlue(r))});
            soma += dif;
            fortes += dif > 48;
            tintaDireta += std::abs(qRed(d) - qRed(fundo)) + std::abs(qGreen(d) - qGreen(fundo))
                + std::abs(qBlue(d) - qBlue(fundo));
            tintaRapida += std::abs(qRed(r) - qRed(fundo)) + std::abs(qGreen(r) - qGreen(fundo))
                + std::abs(qBlue(r) - qBlue(fundo));
        }
    QVERIFY2(tocados > 100, "nada desenhado");
    const double media = soma / tocados;
    const double tinta = tintaRapida / tintaDireta;
    const QString numeros =
        QStringLiteral("média %1, fortes %2 em %3 pixels, tinta %4").arg(media).arg(fortes).arg(tocados).arg(tinta);
    // Só as bordas do antialiasing mudam: poucos pixels, e pouco. Com linhas mais
    // finas que um pixel (zoom pequeno) o fio do pintor reparte a luz do seu jeito:
    // cada pixel muda um pouco mais, a luz somada quase nada.
    const bool fino = zoom < 0.3;
    QVERIFY2(media < (fino ? 14.0 : 3.0), qPrintable(numeros));
    QVERIFY2(fortes < tocados / 50 + 3, qPrintable(numeros));
    QVERIFY2(std::abs(tinta - 1) < (fino ? 0.08 : 0.03), qPrintable(numeros));
}

void TesteDesenhoMapa::quadroEmFaixasIgualAoDeUmaFaixa_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<qint64>("instante");
    QTest::addColumn<int>("faixas");
    QTest::addColumn<bool>("animacao");
    QTest::newRow("zoom 2, três faixas") << 2.0 << qint64(1234) << 3 << true;
    QTest::newRow("zoom 1, sete faixas") << 1.0 << qint64(400) << 7 << true;
    QTest::newRow("zoom 1, pulsos saindo das pontas") << 1.0 << qint64(20) << 5 << true;
    QTest::newRow("zoom 0,5, doze faixas") << 0.5 << qint64(650) << 12 << true;
    QTest::newRow("zoom 0,2, duas faixas") << 0.2 << qint64(2500) << 2 << true;
    QTest::newRow("sem animação, zoom 1, cinco faixas") << 1.0 << qint64(0) << 5 << false;
    QTest::newRow("sem animação, zoom 0,3, nove faixas") << 0.3 << qint64(0) << 9 << false;
}

void TesteDesenhoMapa::quadroEmFaixasIgualAoDeUmaFaixa()
{
    // O quadro animado se pinta em faixas ao mesmo tempo: enlaces de todos os tipos,
    // cruzados, monitorados, saindo da tela e atravessando as bordas das faixas
    // têm de sair pixel a pixel como na pintura de uma faixa só, nós por cima.
    QFETCH(double, zoom);
    QFETCH(qint64, instante);
    QFETCH(int, faixas);
    QFETCH(bool, animacao);
    Mapa m;
    m.nos = {liso(QStringLiteral("1"), 0, 0, 0),     liso(QStringLiteral("2"), 0, 700, 260),
             liso(QStringLiteral("3"), 0, 40, 420),  liso(QStringLiteral("4"), 0, 460, 330),
             liso(QStringLiteral("5"), 0, 900, 40),  liso(QStringLiteral("6"), 0, -300, 300),
             liso(QStringLiteral("7"), 0, 380, -150)};
    const char* tipos[] = {"CABO", "CABO_100M", "FIBRA", "PTP", "WIFI", "ETH", "TRUNK", "VPN", "FIBRA", "CABO"};
    const int pares[][2] = {{1, 2}, {3, 4}, {1, 4}, {2, 5}, {6, 4}, {7, 3}, {5, 3}, {6, 7}, {7, 2}, {6, 5}};
    for (int i = 0; i < 10; ++i) {
        Enlace e =
            enlace(i + 1, QString::number(pares[i][0]), QString::number(pares[i][1]), QString::fromLatin1(tipos[i]));
        e.monitorar = i % 3 == 0;
        m.enlaces.append(e);
    }
    // Cartões com texto e figura, também cortados pelas bordas das faixas.
    const char* figuras[] = {"roteador.svg", "torre.svg", "", "servidor.svg", "switch.svg", "", "olt.svg"};
    for (int i = 0; i < m.nos.size(); ++i) {
        m.nos[i].nome = QStringLiteral("Concentrador %1 centro").arg(i + 1);
        m.nos[i].endereco = QStringLiteral("10.0.0.%1").arg(i + 1);
        m.nos[i].imagem = QString::fromLatin1(figuras[i]);
    }
    const auto pintar = [&](int n) {
        Cena c(m);
        PrefsMapa p;
        p.animacao = animacao;
        p.grade = true;
        p.intensidade = 100;
        c.tela.definirPrefs(p);
        c.tela.centrarEm(QPointF(380, 230), zoom);
        c.tela.pararRelogioDaAnimacao(instante);
        PinturaEmFaixas::definirFaixas(n);
        c.imagem(); // o primeiro quadro monta as camadas; o seguinte é o do tique
        const QImage img = c.imagem();
        PinturaEmFaixas::definirFaixas(0);
        return img.convertToFormat(QImage::Format_RGB32);
    };
    const QImage uma = pintar(1);
    const QImage varias = pintar(faixas);
    QCOMPARE(varias.size(), uma.size());
    int diferentes = 0, pior = 0;
    for (int y = 0; y < uma.height(); ++y)
        for (int x = 0; x < uma.width(); ++x) {
            const QRgb a = uma.pixel(x, y), b = varias.pixel(x, y);
            const int dif =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            diferentes += dif > 0;
            pior = std::max(pior, dif);
        }
    QVERIFY2(pior == 0, qPrintable(QStringLiteral("%1 pixels diferentes, pior %2").arg(diferentes).arg(pior)));
}

void TesteDesenhoMapa::consultaIgualATelaNova_data()
{
    QTest::addColumn<int>("rede");
    QTest::addColumn<bool>("animacao");
    QTest::newRow("uma rede, parada") << 1 << false;
    QTest::newRow("uma rede, animada") << 1 << true;
    QTest::newRow("visão geral") << 0 << false;
}

void TesteDesenhoMapa::consultaIgualATelaNova()
{
    // Uma consulta refaz só o que o estado decide (cores, resumos, tráfego): o
    // quadro e a miniatura têm de sair como os de uma tela que recebeu tudo de uma vez.
    QFETCH(int, rede);
    QFETCH(bool, animacao);
    Mapa m;
    m.redes = {Rede{1, QStringLiteral("Centro"), QString(), false, 0, 0, 0, 0, QColor(), QString()},
               Rede{2, QStringLiteral("Norte"), QString(), false, 0, 0, 0, 0, QColor(), QString()}};
    const char* tipos[] = {"CABO", "FIBRA", "PTP", "WIFI"};
    for (int i = 0; i < 8; ++i) {
        No n = liso(QString::number(i + 1), i < 6 ? 1 : 2, 40 + 130 * (i % 4), 40 + 150 * (i / 4 % 2));
        n.nome = QStringLiteral("Dispositivo %1").arg(i + 1);
        n.tipo = QStringLiteral("ROTEADOR");
        m.nos.append(n);
    }
    for (int i = 0; i < 5; ++i) {
        Enlace e = enlace(i + 1, QString::number(i + 1), QString::number(i + 2), QString::fromLatin1(tipos[i % 4]));
        e.monitorar = i % 2 == 0;
        m.enlaces.append(e);
    }
    const auto estados = [&](bool online) {
        QHash<QString, Estado> porNo;
        for (const No& n : m.nos) {
            Estado s;
            s.status = (n.chave.toInt() % 2 == 0) == online ? QStringLiteral("online") : QStringLiteral("offline");
            s.latencia = n.chave.toInt() * (online ? 3 : 7);
            s.cpu = online ? 20 : 80;
            porNo.insert(n.chave, s);
        }
        QHash<int, Enlace> porEnlace;
        for (const Enlace& e : m.enlaces) {
            Enlace t;
            t.entrada_bps = online ? 2e6 * e.codigo : 5e8;
            t.saida_bps = online ? 1e5 : 3e7 * e.codigo;
            porEnlace.insert(e.codigo, t);
        }
        return qMakePair(porNo, porEnlace);
    };
    const auto preparar = [&](Cena& c) {
        PrefsMapa p;
        p.animacao = animacao;
        p.por_dados = true;
        p.limiar = 1000;
        c.tela.definirPrefs(p);
        c.tela.definirMinimapaVisivel(true);
        c.tela.mostrarRede(rede);
        c.tela.centrarEm(QPointF(300, 200), 1);
        c.tela.pararRelogioDaAnimacao(700);
    };
    const auto primeiro = estados(true);
    const auto segundo = estados(false);
    Cena antiga(m);
    preparar(antiga);
    antiga.tela.definirEstados(primeiro.first, primeiro.second);
    antiga.imagem();
    antiga.tela.noSobCursor(QPointF(100, 100));
    antiga.tela.definirEstados(segundo.first, segundo.second);
    const QImage depois = antiga.imagem();
    Cena nova(m);
    preparar(nova);
    nova.tela.definirEstados(segundo.first, segundo.second);
    const QImage direto = nova.imagem();
    QCOMPARE(depois.size(), direto.size());
    QVERIFY(depois == direto);
}

void TesteDesenhoMapa::tiqueRepintaSoOQueSeMove_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("centro");
    QTest::addColumn<int>("faixas");
    QTest::newRow("zoom 1") << 1.0 << QPointF(380, 230) << 0;
    QTest::newRow("zoom 1, uma faixa") << 1.0 << QPointF(410, 260) << 1;
    QTest::newRow("zoom 0,5") << 0.5 << QPointF(600, 300) << 0;
    QTest::newRow("zoom 2, deslocamento quebrado") << 2.0 << QPointF(317.3, 201.7) << 0;
}

void TesteDesenhoMapa::tiqueRepintaSoOQueSeMove()
{
    // O tique pede só os ladrilhos dos enlaces que se movem, e só neles o quadro se
    // compõe de novo: a tela depois do tique tem de sair igual à de uma tela nova
    // pintada inteira no instante novo.
    QFETCH(double, zoom);
    QFETCH(QPointF, centro);
    QFETCH(int, faixas);
    const Mapa m = mapaDenso();
    const auto preparar = [&](Cena& c, qint64 instante) { prepararAnimada(c, centro, zoom, instante, 100, 50); };
    PinturaEmFaixas::definirFaixas(faixas);
    Cena c(m);
    preparar(c, 300);
    RegiaoPintada pintada;
    QImage tela;
    QVERIFY(mostrarAnotando(c, pintada, &tela));

    c.tela.pararRelogioDaAnimacao(950);
    pintada.regiao = QRegion();
    c.tela.avancarAnimacao();
    QTRY_VERIFY(!pintada.regiao.isEmpty());
    const QRegion regiao = pintada.regiao;
    QVERIFY2(regiao != QRegion(c.tela.rect()), "o tique pediu a tela inteira");
    c.tela.render(&tela, regiao.boundingRect().topLeft(), regiao);

    Cena nova(m);
    preparar(nova, 950);
    QImage direto(nova.tela.size(), QImage::Format_ARGB32_Premultiplied);
    nova.tela.render(&direto);
    PinturaEmFaixas::definirFaixas(0);
    const QString dif = diferencas(tela, direto);
    QVERIFY2(dif.isEmpty(), qPrintable(dif));
}

void TesteDesenhoMapa::tiqueSemEnlaceAnimadoNaTelaNaoPinta()
{
    // A vista tem uma FIBRA, mas longe da tela: o tique não pede pintura nenhuma;
    // trazida a FIBRA para a tela, ele volta a pedir.
    Mapa m;
    m.nos = {liso(QStringLiteral("1"), 0, 50, 100), liso(QStringLiteral("2"), 0, 400, 100),
             liso(QStringLiteral("3"), 0, 4000, 3000), liso(QStringLiteral("4"), 0, 4400, 3000)};
    m.enlaces = {enlace(1, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("WIFI")),
                 enlace(2, QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("FIBRA"))};
    Cena c(m);
    c.tela.definirIntervaloAnimacao(1000000);
    PrefsMapa p;
    p.animacao = true;
    c.tela.definirPrefs(p);
    c.tela.centrarEm(QPointF(300, 200), 1);
    ContaPinturas conta;
    c.tela.installEventFilter(&conta);
    c.tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.tela));
    QCoreApplication::processEvents();
    c.tela.avancarAnimacao(); // o primeiro tique acha as camadas da vista
    QCoreApplication::processEvents();
    conta.pinturas = 0;
    for (int i = 0; i < 3; ++i) {
        c.tela.avancarAnimacao();
        QCoreApplication::processEvents();
    }
    QCOMPARE(conta.pinturas, 0);

    c.tela.centrarEm(QPointF(4200, 3000), 1);
    QCoreApplication::processEvents();
    conta.pinturas = 0;
    c.tela.avancarAnimacao();
    QTRY_VERIFY(conta.pinturas > 0);
}

void TesteDesenhoMapa::tiquesSeguidosIguaisATelaNova_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<double>("comprimento");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("centro");
    QTest::addColumn<int>("intensidade");
    QTest::addColumn<int>("faixas");
    QTest::newRow("cabo, zoom 1") << QStringLiteral("CABO") << 480.0 << 1.0 << QPointF(300, 200) << 50 << 0;
    QTest::newRow("cabo forte, zoom 2, deslocamento quebrado")
        << QStringLiteral("CABO") << 480.0 << 2.0 << QPointF(231.3, 187.7) << 100 << 0;
    QTest::newRow("cabo de 100M fraco, uma faixa")
        << QStringLiteral("CABO_100M") << 480.0 << 1.0 << QPointF(300, 200) << 10 << 1;
    QTest::newRow("fibra, zoom 1") << QStringLiteral("FIBRA") << 480.0 << 1.0 << QPointF(300, 200) << 50 << 0;
    QTest::newRow("fibra longa saindo da tela, zoom 0,5")
        << QStringLiteral("FIBRA") << 3000.0 << 0.5 << QPointF(600, 300) << 100 << 0;
    // Enlaces longos que atravessam a tela de lado a lado, em quatro faixas: o que se
    // move fica em poucos pedaços ao longo da linha, cada um em faixas diferentes.
    QTest::newRow("fibra longa atravessando a tela, zoom 0,1, quatro faixas")
        << QStringLiteral("FIBRA") << 8000.0 << 0.1 << QPointF(4040, 180) << 100 << 4;
    QTest::newRow("cabo longo atravessando a tela, zoom 0,3, quatro faixas")
        << QStringLiteral("CABO") << 3000.0 << 0.3 << QPointF(1540, 180.5) << 100 << 4;
    QTest::newRow("PTP, zoom 1") << QStringLiteral("PTP") << 480.0 << 1.0 << QPointF(300, 200) << 50 << 0;
    QTest::newRow("PTP forte, zoom 1,5, uma faixa")
        << QStringLiteral("PTP") << 480.0 << 1.5 << QPointF(250.4, 170.6) << 100 << 1;
}

void TesteDesenhoMapa::tiquesSeguidosIguaisATelaNova()
{
    // Cada tique pede só onde algo se move de fato (na posição do quadro de antes e
    // na de agora), e só ali o quadro se compõe de novo. Quadro a quadro, juntando
    // à tela só o que foi pedido, ela tem de sair igual a uma tela nova pintada
    // inteira no mesmo instante; e o pedido é pequeno perto da tela.
    QFETCH(QString, tipo);
    QFETCH(double, comprimento);
    QFETCH(double, zoom);
    QFETCH(QPointF, centro);
    QFETCH(int, intensidade);
    QFETCH(int, faixas);
    const Mapa m = mapaDoTipo(tipo, comprimento);
    const auto preparar = [&](Cena& c, qint64 instante) {
        prepararAnimada(c, centro, zoom, instante, intensidade, 70);
    };
    PinturaEmFaixas::definirFaixas(faixas);
    Cena c(m);
    preparar(c, 100);
    RegiaoPintada pintada;
    QImage tela;
    QVERIFY(mostrarAnotando(c, pintada, &tela));

    // Passos de um quadro e saltos maiores: o que estava longe some, o que chega aparece.
    const qint64 instantes[] = {116, 132, 148, 400, 416, 1300, 2950};
    for (const qint64 instante : instantes) {
        c.tela.pararRelogioDaAnimacao(instante);
        pintada.regiao = QRegion();
        c.tela.avancarAnimacao();
        QTRY_VERIFY(!pintada.regiao.isEmpty());
        const QRegion regiao = pintada.regiao;
        qint64 area = 0;
        for (const QRect& r : regiao)
            area += qint64(r.width()) * r.height();
        QVERIFY2(2 * area < qint64(c.tela.width()) * c.tela.height(),
                 qPrintable(QStringLiteral("no instante %1 o tique pediu %2 pixels")
                                .arg(QString::number(instante), QString::number(area))));
        c.tela.render(&tela, regiao.boundingRect().topLeft(), regiao);
        const QString dif = diferencas(tela, telaNova(m, preparar, instante));
        QVERIFY2(dif.isEmpty(), qPrintable(QStringLiteral("no instante %1: %2").arg(QString::number(instante), dif)));
    }
    PinturaEmFaixas::definirFaixas(0);
}

void TesteDesenhoMapa::composicaoDeLinhaIgualAoPintor_data()
{
    QTest::addColumn<int>("largura");
    QTest::addColumn<int>("vazios"); // a cada quantos blocos de oito, um vazio
    QTest::newRow("oito") << 8 << 0;
    QTest::newRow("com sobra de cinco") << 29 << 0;
    QTest::newRow("blocos vazios no meio") << 72 << 2;
    QTest::newRow("menos de um bloco") << 5 << 0;
}

void TesteDesenhoMapa::composicaoDeLinhaIgualAoPintor()
{
    // A linha pré-multiplicada por cima de outra, oito pixels de uma vez: a mesma conta do
    // "source over" do pintor em cada pixel, com origem vazia, opaca ou de meio alfa, sobre
    // destinos opacos e de meio alfa.
    QFETCH(int, largura);
    QFETCH(int, vazios);
    QImage origem(largura, 4, QImage::Format_ARGB32_Premultiplied);
    QImage destino(largura, 4, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator gerador(largura * 31 + vazios);
    const auto pixel = [&](bool opacoPermitido) {
        const int tipo = gerador.bounded(4);
        const uint a = tipo == 0 ? 0 : (tipo == 1 && opacoPermitido ? 255 : gerador.bounded(256));
        const auto canal = [&] { return a == 0 ? 0u : uint(gerador.bounded(int(a) + 1)); };
        return qRgba(int(canal()), int(canal()), int(canal()), int(a));
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < largura; ++x) {
            const bool vazio = vazios > 0 && (x / 8) % vazios == 1;
            origem.setPixel(x, y, vazio ? 0u : pixel(true));
            destino.setPixel(x, y, y % 2 ? pixel(true) : pixel(true) | 0xff000000u);
        }
    QImage pintado = destino.copy();
    {
        QPainter p(&pintado);
        p.drawImage(0, 0, origem);
    }
    QImage composto = destino.copy();
    for (int y = 0; y < 4; ++y)
        RasterEfeito::comporLinha(reinterpret_cast<QRgb*>(composto.scanLine(y)),
                                  reinterpret_cast<const QRgb*>(origem.constScanLine(y)), largura);
    const QString dif = diferencas(composto, pintado);
    QVERIFY2(dif.isEmpty(), qPrintable(dif));
}

void TesteDesenhoMapa::sombraEmAreasIgualAInteira_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("deslocamento");
    QTest::addColumn<QRectF>("conteudo");
    QTest::addColumn<int>("dpr");
    QTest::newRow("zoom 1, conteúdo no meio") << 1.0 << QPointF(13, 9) << QRectF(40, 30, 300, 170) << 1;
    QTest::newRow("zoom 0,37, bordas fracionárias") << 0.37 << QPointF(-7, 21) << QRectF(13.3, 7.9, 801.7, 455.2) << 1;
    QTest::newRow("zoom 2,3, conteúdo maior que a vista") << 2.3 << QPointF(-151, -88) << QRectF(0, 0, 900, 600) << 1;
    QTest::newRow("conteúdo fora da vista") << 1.0 << QPointF(0, 0) << QRectF(900, 700, 50, 50) << 1;
    QTest::newRow("dois pixels por pixel, zoom 0,61") << 0.61 << QPointF(5, -3) << QRectF(21.7, 11.1, 420.4, 250.9)
                                                      << 2;
}

void TesteDesenhoMapa::sombraEmAreasIgualAInteira()
{
    // A sombra de fora do conteúdo pintada área a área (cada uma sob o seu recorte, como
    // numa consulta ou panorâmica) sai igual, pixel a pixel, à pintada de uma vez sem
    // recorte, com as bordas do conteúdo no meio das áreas e entre elas.
    QFETCH(double, zoom);
    QFETCH(QPointF, deslocamento);
    QFETCH(QRectF, conteudo);
    QFETCH(int, dpr);
    InstantaneoMapa q;
    q.tema = Tema();
    q.fundo = q.tema.fundoMapa;
    q.zoom = zoom;
    q.deslocamento = deslocamento;
    q.tamanho = QSize(430, 270);
    q.dpr = dpr;
    q.conteudo = conteudo;
    const PintorMapa pintor;
    const auto pintar = [&](const QRect* area, QImage& img) {
        QPainter p(&img);
        PintorMapa::prepararPintor(p);
        if (area)
            p.setClipRect(*area);
        p.translate(q.deslocamento);
        p.scale(q.zoom, q.zoom);
        pintor.desenharForaDoConteudo(&p, q);
    };
    QImage inteira(q.tamanho * dpr, QImage::Format_RGB32);
    inteira.setDevicePixelRatio(dpr);
    inteira.fill(q.fundo);
    pintar(nullptr, inteira);
    QImage emAreas = inteira.copy();
    emAreas.fill(q.fundo);
    // Áreas de tamanhos que não dividem a tela, sem sobreposição.
    for (int y = 0; y < q.tamanho.height(); y += 23)
        for (int x = 0; x < q.tamanho.width(); x += 37) {
            const QRect area(x, y, 37, 23);
            pintar(&area, emAreas);
        }
    const QString dif = diferencas(emAreas, inteira);
    QVERIFY2(dif.isEmpty(), qPrintable(dif));
}

void TesteDesenhoMapa::caixasDoQueSeMoveCobremODesenho_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("deslocamento");
    QTest::newRow("fibra, zoom 1") << QStringLiteral("FIBRA") << 1.0 << QPointF(0.3, 0.7);
    QTest::newRow("fibra, visão geral (pontos de poucos pixels)")
        << QStringLiteral("FIBRA") << 0.19 << QPointF(12.41, 7.93);
    QTest::newRow("fibra, zoom 3 (retalho grande, o pintor direto)")
        << QStringLiteral("FIBRA") << 3.0 << QPointF(-401.6, -252.2);
    QTest::newRow("cabo, zoom 1,5") << QStringLiteral("CABO") << 1.5 << QPointF(-100.25, -60.5);
}

void TesteDesenhoMapa::caixasDoQueSeMoveCobremODesenho()
{
    // O tique repinta só os ladrilhos das caixas do que se move (na tela, com a folga de
    // cada tipo): todo pixel que a parte animada pinta, em qualquer instante, tem de cair
    // na caixa alinhada aos pixels de alguma delas, senão fica rastro na tela.
    QFETCH(QString, tipo);
    QFETCH(double, zoom);
    QFETCH(QPointF, deslocamento);
    auto cena = std::make_shared<CenaMapa>();
    EnlaceDaCena e;
    e.pa = QPointF(120.3, 140.6);
    e.pb = QPointF(980.7, 515.2);
    e.tipo = tipo;
    e.cor = QColor(56, 189, 248);
    e.animacao.animar = true;
    e.animacao.intensidade = 80;
    e.animacao.velocidade = 60;
    cena->enlaces.append(e);
    InstantaneoMapa q;
    q.cena = cena;
    q.zoom = zoom;
    q.deslocamento = deslocamento;
    q.tamanho = QSize(640, 400);
    const double folga = PintorMapa::folgaDoQueSeMove(e);
    QRectF mundo[kMaxCaixasAnimadas];
    int fora = 0;
    for (int i = 0; i < 40; ++i) {
        q.tempo = 1000 + 73.7 * i;
        QImage imagem(q.tamanho, QImage::Format_ARGB32_Premultiplied);
        imagem.fill(Qt::transparent);
        {
            QPainter p(&imagem);
            PintorMapa::prepararPintor(p);
            PintorMapa::prepararNoMundo(p, q, 0);
            PintorMapa::desenharParteAnimada(&p, q, e);
        }
        const int n = PintorMapa::caixasDoQueSeMove(e, q.tempo, mundo);
        QVERIFY(n > 0);
        QVector<QRect> caixas;
        for (int k = 0; k < n; ++k)
            caixas.append(PintorMapa::telaDaCaixa(q, mundo[k], folga).toAlignedRect());
        for (int y = 0; y < imagem.height(); ++y) {
            const QRgb* linha = reinterpret_cast<const QRgb*>(imagem.constScanLine(y));
            for (int x = 0; x < imagem.width(); ++x)
                if (qAlpha(linha[x]) != 0
                    && std::none_of(caixas.cbegin(), caixas.cend(), [&](const QRect& r) { return r.contains(x, y); }))
                    ++fora;
        }
    }
    QCOMPARE(fora, 0);
}

void TesteDesenhoMapa::tiquesDaVistaParadaEmAreasIgualATelaNova_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("centro");
    QTest::addColumn<bool>("direto"); // os efeitos pelo pintor, com o recorte das áreas
    QTest::newRow("cabo, zoom 1") << QStringLiteral("CABO") << 1.0 << QPointF(300, 200) << false;
    QTest::newRow("fibra, zoom 1,5, deslocamento quebrado")
        << QStringLiteral("FIBRA") << 1.5 << QPointF(297.3, 203.7) << false;
    QTest::newRow("PTP, zoom 1") << QStringLiteral("PTP") << 1.0 << QPointF(300, 200) << false;
    QTest::newRow("cabo, desenho direto") << QStringLiteral("CABO") << 1.0 << QPointF(300, 200) << true;
    QTest::newRow("fibra, desenho direto") << QStringLiteral("FIBRA") << 1.5 << QPointF(297.3, 203.7) << true;
    QTest::newRow("PTP, desenho direto") << QStringLiteral("PTP") << 1.0 << QPointF(300, 200) << true;
}

void TesteDesenhoMapa::tiquesDaVistaParadaEmAreasIgualATelaNova()
{
    // Parada a vista, o tique compõe as suas áreas direto na memória do dispositivo, e o
    // quadro guardado fica para trás nelas. No tique 40 uma consulta tira um nó do ar
    // (numa cena pequena, a tela dela se compõe inteira): antes e depois, juntando à
    // tela só o que foi pedido, ela segue igual a uma tela nova no mesmo instante. E a
    // da janela, também: é nela que a consulta pinta primeiro. Do tique 81 em diante,
    // uma panorâmica por tique, que parte da tela da vista parada.
    QFETCH(QString, tipo);
    QFETCH(double, zoom);
    QFETCH(QPointF, centro);
    QFETCH(bool, direto);
    // Sem o retalho rasterizado, cada efeito recusa e se desenha com o pintor, que então
    // precisa do recorte das áreas (fora delas, a janela tem o quadro de antes). O pintor
    // sob outro recorte (a tela nova se pinta sob o da sua faixa) pode dar uma unidade a
    // mais ou a menos na borda suavizada; um rastro fora das áreas dá muito mais.
    RasterEfeito::definirLigado(!direto);
    const int tolerancia = direto ? 1 : 0;
    const auto religar = qScopeGuard([] { RasterEfeito::definirLigado(true); });
    const Mapa m = mapaDoTipo(tipo, 480);
    QHash<QString, Estado> estados;
    const auto preparar = [&](Cena& c, qint64 instante) {
        prepararAnimada(c, centro, zoom, instante, 100, 70);
        if (!estados.isEmpty())
            c.tela.definirEstados(estados, {});
    };
    Cena c(m);
    preparar(c, 100);
    RegiaoPintada pintada;
    QImage tela;
    QVERIFY(mostrarAnotando(c, pintada, &tela));
    for (int i = 1; i <= 84; ++i) {
        const qint64 instante = 100 + 16 * i;
        if (i > 80) {
            centro += QPointF(9, -4);
            c.tela.centrarEm(centro, zoom);
        }
        if (i == 40) {
            Estado fora;
            fora.status = QStringLiteral("offline");
            estados.insert(QStringLiteral("3"), fora);
            c.tela.definirEstados(estados, {});
        }
        c.tela.pararRelogioDaAnimacao(instante);
        pintada.regiao = QRegion();
        c.tela.avancarAnimacao();
        QTRY_VERIFY(!pintada.regiao.isEmpty());
        const QRegion regiao = pintada.regiao;
        if (i > 30 && i != 40 && i <= 80)
            QVERIFY2(2 * areaDe(regiao) < qint64(c.tela.width()) * c.tela.height(),
                     qPrintable(QStringLiteral("no tique %1 o pedido passou de meia tela").arg(i)));
        c.tela.render(&tela, regiao.boundingRect().topLeft(), regiao);
        if (i % 5 != 0 && (i < 38 || i > 45) && i <= 80)
            continue;
        const QString dif = diferencasDaTelaEDaJanela(tela, c.tela, telaNova(m, preparar, instante), tolerancia);
        QVERIFY2(dif.isEmpty(), qPrintable(QStringLiteral("no tique %1: %2").arg(QString::number(i), dif)));
    }
}

void TesteDesenhoMapa::tiquesDaVistaParadaIguaisATelaNova()
{
    // Uma malha de fibras e cabos que enche a tela: o que se move passa de meia tela, e
    // cada tique pede a tela inteira. Parada a vista, o quadro sai numa faixa só, com os
    // nós compostos só onde a camada deles tem algo, e os tiques seguintes pedem a tela
    // inteira sem contar o que se move. Quadro a quadro, a tela segue igual a uma nova.
    const Mapa m = malhaQueEncheATela();
    const auto chave = chaveDaMalha;
    QPointF centro(305, 207);
    const auto preparar = [&centro](Cena& c, qint64 instante) { prepararAnimada(c, centro, 1.0, instante, 100, 70); };
    Cena c(m);
    preparar(c, 100);
    RegiaoPintada pintada;
    QImage tela;
    QVERIFY(mostrarAnotando(c, pintada, &tela));
    // Meio segundo de tiques na mesma vista e mais outros tantos, que já passam por
    // vários pedidos sem conta. No tique 61 uma consulta tira um nó do ar: a camada dos
    // nós muda, e o quadro da vista parada que volta depois é o do estado novo. Do tique
    // 121 em diante, uma panorâmica por tique, que parte da tela da vista parada.
    QHash<QString, Estado> estados;
    const auto prepararComEstado = [&](Cena& nova, qint64 instante) {
        preparar(nova, instante);
        if (!estados.isEmpty())
            nova.tela.definirEstados(estados, {});
    };
    for (int i = 1; i <= 124; ++i) {
        const qint64 instante = 100 + 16 * i;
        if (i > 120) {
            centro += QPointF(12, -5);
            c.tela.centrarEm(centro, 1.0);
        }
        if (i == 61) {
            Estado fora;
            fora.status = QStringLiteral("offline");
            estados.insert(chave(2, 3), fora);
            c.tela.definirEstados(estados, {});
        }
        c.tela.pararRelogioDaAnimacao(instante);
        pintada.regiao = QRegion();
        c.tela.avancarAnimacao();
        QTRY_VERIFY(!pintada.regiao.isEmpty());
        QVERIFY2(pintada.regiao == QRegion(c.tela.rect()),
                 qPrintable(QStringLiteral("no tique %1 o pedido não foi a tela inteira").arg(i)));
        c.tela.render(&tela, QPoint(), pintada.regiao);
        if (i % 5 != 0 && i < 28)
            continue;
        if (i % 5 != 0 && i > 60 && i < 88)
            continue;
        const QString dif = diferencasDaTelaEDaJanela(tela, c.tela, telaNova(m, prepararComEstado, instante));
        QVERIFY2(dif.isEmpty(), qPrintable(QStringLiteral("no tique %1: %2").arg(QString::number(i), dif)));
    }
}

void TesteDesenhoMapa::tiqueNaoPedeOQueUmNoOpacoCobre_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("centro");
    QTest::newRow("cabo, zoom 1") << QStringLiteral("CABO") << 1.0 << QPointF(300, 200);
    QTest::newRow("fibra, zoom 1") << QStringLiteral("FIBRA") << 1.0 << QPointF(300, 200);
    QTest::newRow("cabo, zoom 1,5, deslocamento quebrado") << QStringLiteral("CABO") << 1.5 << QPointF(297.3, 203.7);
}

void TesteDesenhoMapa::tiqueNaoPedeOQueUmNoOpacoCobre()
{
    // Um enlace de lado a lado da tela e, por cima do meio dele, um cartão largo: onde
    // o cartão cobre ladrilhos inteiros o quadro é o do cartão, o que quer que se mova
    // por baixo, e o tique não pede nada ali. A tela, quadro a quadro, segue igual a
    // uma tela nova; sem o cartão, o tique pede aquele lugar.
    QFETCH(QString, tipo);
    QFETCH(double, zoom);
    QFETCH(QPointF, centro);
    const auto montar = [&](bool comCartao) {
        Mapa m;
        m.nos = {liso(QStringLiteral("1"), 0, -400, 173), liso(QStringLiteral("2"), 0, 900, 173)};
        if (comCartao) {
            No cartao = liso(QStringLiteral("3"), 0, 120, 130);
            cartao.nome = QStringLiteral("Cartão por cima");
            cartao.larg = 360;
            cartao.alt = 140;
            m.nos.append(cartao);
        }
        m.enlaces = {enlace(1, QStringLiteral("1"), QStringLiteral("2"), tipo)};
        return m;
    };
    const auto preparar = [&](Cena& c, qint64 instante) { prepararAnimada(c, centro, zoom, instante, 100, 50); };
    // Os ladrilhos que caem inteiros dentro do cartão, longe da borda arredondada.
    Cena c(montar(true));
    preparar(c, 300);
    const QRectF cartao = QRectF(c.tela.paraTela(QPointF(120, 130)), c.tela.paraTela(QPointF(480, 270)));
    const QRectF dentro = cartao.adjusted(12, 12, -12, -12);
    const int lado = PintorMapa::kLadoFino;
    QRegion cobertos;
    for (int y = 0; y + lado <= c.tela.height(); y += lado)
        for (int x = 0; x + lado <= c.tela.width(); x += lado)
            if (dentro.contains(QRectF(x, y, lado, lado)))
                cobertos += QRect(x, y, lado, lado);
    QVERIFY(!cobertos.isEmpty());

    const qint64 instantes[] = {316, 332, 348, 700, 716, 1100, 1500, 1900, 2300};
    const auto tiques = [&](Cena& cena, QImage& tela, const Mapa& m, QRegion* pedido) -> QString {
        RegiaoPintada pintada;
        if (!mostrarAnotando(cena, pintada, &tela))
            return QStringLiteral("a tela não apareceu");
        for (const qint64 instante : instantes) {
            cena.tela.pararRelogioDaAnimacao(instante);
            pintada.regiao = QRegion();
            cena.tela.avancarAnimacao();
            QCoreApplication::processEvents();
            const QRegion regiao = pintada.regiao;
            *pedido += regiao;
            if (!regiao.isEmpty())
                cena.tela.render(&tela, regiao.boundingRect().topLeft(), regiao);
            const QString dif = diferencas(tela, telaNova(m, preparar, instante));
            if (!dif.isEmpty())
                return QStringLiteral("no instante %1: %2").arg(QString::number(instante), dif);
        }
        return QString();
    };
    QImage tela;
    QRegion pedido;
    QString dif = tiques(c, tela, montar(true), &pedido);
    QVERIFY2(dif.isEmpty(), qPrintable(dif));
    QVERIFY2(!pedido.isEmpty(), "o tique não pediu nada fora do cartão");
    QVERIFY2(!pedido.intersects(cobertos), "o tique pediu ladrilhos que o cartão cobre inteiros");

    Cena semCartao(montar(false));
    preparar(semCartao, 300);
    QRegion pedidoSem;
    dif = tiques(semCartao, tela, montar(false), &pedidoSem);
    QVERIFY2(dif.isEmpty(), qPrintable(dif));
    QVERIFY2(pedidoSem.intersects(cobertos), "sem o cartão, o que se move não passou por ali");
}

void TesteDesenhoMapa::tiqueSemNadaSeMovendoNaTelaNaoPede_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<qint64>("antes");
    QTest::addColumn<qint64>("depois");
    QTest::addColumn<qint64>("chega");
    // Intensidade e velocidade 50: dois pulsos a cada 1650 ms num cabo de 6600, três
    // cometas a cada 1900 ms. Nos dois instantes eles estão longe do trecho na tela.
    QTest::newRow("cabo longo, pulsos longe da tela")
        << QStringLiteral("CABO") << qint64(412) << qint64(428) << qint64(828);
    QTest::newRow("fibra longa, cometas longe da tela")
        << QStringLiteral("FIBRA") << qint64(1425) << qint64(1441) << qint64(1841);
}

void TesteDesenhoMapa::tiqueSemNadaSeMovendoNaTelaNaoPede()
{
    // Um enlace animado atravessa a tela, mas o que se move nele está longe dela nos
    // dois instantes: o tique não pede pintura nenhuma (a tela continua certa).
    QFETCH(QString, tipo);
    QFETCH(qint64, antes);
    QFETCH(qint64, depois);
    QFETCH(qint64, chega);
    Mapa m;
    // Centros em (2000, 200) e (8600, 200); a tela mostra de 3000 a 3600 do enlace.
    m.nos = {liso(QStringLiteral("1"), 0, 1925, 173), liso(QStringLiteral("2"), 0, 8525, 173)};
    m.enlaces = {enlace(1, QStringLiteral("1"), QStringLiteral("2"), tipo)};
    Cena c(m);
    c.tela.definirIntervaloAnimacao(1000000);
    PrefsMapa p;
    p.animacao = true;
    c.tela.definirPrefs(p);
    c.tela.centrarEm(QPointF(5300, 200), 1);
    c.tela.pararRelogioDaAnimacao(antes);
    ContaPinturas conta;
    c.tela.installEventFilter(&conta);
    c.tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.tela));
    QCoreApplication::processEvents();
    c.tela.avancarAnimacao(); // o primeiro tique acha as camadas da vista
    QCoreApplication::processEvents();
    c.tela.pararRelogioDaAnimacao(depois);
    conta.pinturas = 0;
    c.tela.avancarAnimacao();
    QCoreApplication::processEvents();
    QCOMPARE(conta.pinturas, 0);

    // Quando o que se move chega à tela, o tique volta a pedir.
    c.tela.pararRelogioDaAnimacao(chega);
    c.tela.avancarAnimacao();
    QTRY_VERIFY(conta.pinturas > 0);
}

void TesteDesenhoMapa::consultaRepintaSoOQueMudou_data()
{
    QTest::addColumn<bool>("animacao");
    QTest::addColumn<bool>("porDados");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QStringList>("mudam");
    QTest::addColumn<bool>("soLadrilhos"); // na janela, a consulta pede só os ladrilhos
    const QStringList doisNos{QStringLiteral("8"), QStringLiteral("15")};
    QTest::newRow("parada, zoom 1") << false << false << 1.0 << doisNos << true;
    QTest::newRow("animada, zoom 1") << true << false << 1.0 << doisNos << true;
    // Um enlace passa a se mover e outro para: as camadas separadas mudam, a tela inteira.
    QTest::newRow("pelo tráfego, zoom 0,7") << true << true << 0.7 << doisNos << false;
    QTest::newRow("pelo tráfego, zoom 1,5") << true << true << 1.5 << doisNos << false;
    // O nó longe volta: a fibra longa e inclinada que cruza a tela muda de cor, e só
    // os ladrilhos ao longo dela se repintam (a caixa dela cobre a tela toda).
    QTest::newRow("fibra longa muda de cor, parada")
        << false << false << 1.0 << QStringList{QStringLiteral("longe")} << true;
    QTest::newRow("fibra longa muda de cor, animada, zoom 0,7")
        << true << false << 0.7 << QStringList{QStringLiteral("longe")} << true;
}

void TesteDesenhoMapa::consultaRepintaSoOQueMudou()
{
    // Uma consulta que muda poucos dispositivos e enlaces repinta só os ladrilhos
    // deles nas camadas guardadas; pelo tráfego, um enlace passa a se mover e outro
    // para. O quadro tem de sair como o de uma tela nova com o estado novo.
    QFETCH(bool, animacao);
    QFETCH(bool, porDados);
    QFETCH(double, zoom);
    QFETCH(QStringList, mudam);
    QFETCH(bool, soLadrilhos);
    const Mapa m = mapaDenso();
    const auto estados = [&](bool segundo) {
        QHash<QString, Estado> porNo;
        for (const No& n : m.nos) {
            Estado s;
            const int k = n.chave.toInt();
            s.status = k % 5 == 0 ? QStringLiteral("offline") : QStringLiteral("online");
            if (segundo && mudam.contains(n.chave))
                s.status = s.status == QLatin1String("online") ? QStringLiteral("offline") : QStringLiteral("online");
            s.latencia = k + (segundo && k == 3 ? 40 : 0);
            s.cpu = 30;
            porNo.insert(n.chave, s);
        }
        QHash<int, Enlace> porEnlace;
        for (const Enlace& e : m.enlaces) {
            Enlace t;
            t.entrada_bps = 1e5;
            t.saida_bps = 1e5;
            if (e.codigo == 4)
                t.entrada_bps = segundo ? 9e8 : 1e5; // passa do limiar
            if (e.codigo == 8)
                t.saida_bps = segundo ? 1e5 : 7e8; // volta para baixo dele
            porEnlace.insert(e.codigo, t);
        }
        return qMakePair(porNo, porEnlace);
    };
    const auto preparar = [&](Cena& c) {
        PrefsMapa p;
        p.animacao = animacao;
        p.por_dados = porDados;
        p.limiar = 1000000;
        p.grade = true;
        c.tela.definirPrefs(p);
        c.tela.definirMinimapaVisivel(true);
        c.tela.centrarEm(QPointF(420, 240), zoom);
        c.tela.pararRelogioDaAnimacao(610);
    };
    const auto primeiro = estados(false);
    const auto segundo = estados(true);
    Cena antiga(m);
    preparar(antiga);
    antiga.tela.definirEstados(primeiro.first, primeiro.second);
    antiga.imagem();
    antiga.tela.definirEstados(segundo.first, segundo.second);
    const QImage depois = antiga.imagem();
    Cena nova(m);
    preparar(nova);
    nova.tela.definirEstados(segundo.first, segundo.second);
    const QImage direto = nova.imagem();
    const QString dif = diferencas(depois, direto);
    QVERIFY2(dif.isEmpty(), qPrintable(dif));

    // Na janela, a consulta pede só os ladrilhos que repinta, e o resto dela já é o que a
    // tela nova mostra: juntos, a janela sai igual a ela.
    Cena mostrada(m);
    preparar(mostrada);
    mostrada.tela.definirEstados(primeiro.first, primeiro.second);
    RegiaoPintada pintada;
    QImage quadro;
    QVERIFY(mostrarAnotando(mostrada, pintada, &quadro));
    pintada.regiao = QRegion();
    mostrada.tela.definirEstados(segundo.first, segundo.second);
    QTRY_VERIFY(!pintada.regiao.isEmpty());
    if (soLadrilhos)
        QVERIFY2(2 * areaDe(pintada.regiao) < qint64(mostrada.tela.width()) * mostrada.tela.height(),
                 "a consulta pediu mais que meia tela");
    const QString naJanela = diferencas(mostrada.tela.screen()->grabWindow(mostrada.tela.winId()).toImage(), direto);
    QVERIFY2(naJanela.isEmpty(), qPrintable(naJanela));
}

void TesteDesenhoMapa::consultaNaVisaoGeralIgualATelaNova_data()
{
    QTest::addColumn<bool>("animacao");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("todas"); // todas as redes mudam de cor, não só duas
    QTest::addColumn<bool>("numaRede"); // a consulta chega com uma rede aberta; a visão geral volta depois
    QTest::newRow("duas redes mudam, animada, zoom 1") << true << 1.0 << false << false;
    QTest::newRow("todas mudam, animada, zoom 0,5") << true << 0.5 << true << false;
    QTest::newRow("todas mudam, animada, zoom 1,5") << true << 1.5 << true << false;
    QTest::newRow("duas redes mudam, parada, zoom 1") << false << 1.0 << false << false;
    QTest::newRow("duas redes mudam com uma rede aberta, animada") << true << 1.0 << false << true;
    QTest::newRow("todas mudam com uma rede aberta, parada") << false << 0.5 << true << true;
}

void TesteDesenhoMapa::consultaNaVisaoGeralIgualATelaNova()
{
    // Na visão geral uma consulta só muda a cor das redes: com a animação, só a
    // camada dos nós se refaz e o fundo com as fibras longas entre as redes fica.
    // O quadro tem de sair como o de uma tela nova com o estado novo.
    QFETCH(bool, animacao);
    QFETCH(double, zoom);
    QFETCH(bool, todas);
    QFETCH(bool, numaRede);
    Mapa m;
    for (int r = 1; r <= 12; ++r) {
        Rede rede;
        rede.codigo = r;
        rede.nome = QStringLiteral("Rede %1").arg(r);
        rede.temPosicao = true;
        rede.x = 40 + 260 * ((r - 1) % 4);
        rede.y = 30 + 230 * ((r - 1) / 4);
        m.redes.append(rede);
        for (int k = 0; k < 3; ++k)
            m.nos.append(liso(QString::number(r * 10 + k), r, 100 * k, 100 * r));
    }
    // Fibras da primeira rede até as outras: atravessam a tela em pedaços.
    for (int r = 2; r <= 12; ++r)
        m.redeConexoes.append(RedeConexao{r, r == 12 ? 7 : 1, r, QStringLiteral("FIBRA")});
    const auto estados = [&](bool segundo) {
        QHash<QString, Estado> porNo;
        for (const No& n : m.nos) {
            Estado s;
            const bool muda = segundo && (todas || n.rede == 3 || n.rede == 10);
            s.status = (n.rede % 3 == 0) != muda ? QStringLiteral("offline") : QStringLiteral("online");
            porNo.insert(n.chave, s);
        }
        return porNo;
    };
    const auto preparar = [&](Cena& c) {
        PrefsMapa p;
        p.animacao = animacao;
        p.grade = true;
        c.tela.definirPrefs(p);
        c.tela.definirMinimapaVisivel(true);
        c.tela.centrarEm(QPointF(520, 360), zoom);
        c.tela.pararRelogioDaAnimacao(830);
    };
    Cena antiga(m, 0);
    preparar(antiga);
    antiga.tela.definirEstados(estados(false), {});
    const QImage antes = antiga.imagem();
    if (numaRede) {
        antiga.tela.mostrarRede(3);
        antiga.imagem();
    }
    antiga.tela.definirEstados(estados(true), {});
    if (numaRede) {
        antiga.imagem();
        antiga.tela.mostrarRede(0);
        preparar(antiga);
    }
    const QImage depois = antiga.imagem();
    QVERIFY2(!diferencas(antes, depois).isEmpty(), "a consulta não mudou nada na tela");
    Cena nova(m, 0);
    preparar(nova);
    nova.tela.definirEstados(estados(true), {});
    const QString dif = diferencas(depois, nova.imagem());
    QVERIFY2(dif.isEmpty(), qPrintable(dif));
}

void TesteDesenhoMapa::consultaSemMudancaNaoRepinta_data()
{
    QTest::addColumn<int>("rede"); // 0: visão geral
    QTest::addColumn<bool>("animacao");
    QTest::newRow("uma rede, parada") << 1 << false;
    QTest::newRow("uma rede, animada") << 1 << true;
    QTest::newRow("visão geral, animada") << 0 << true;
}

void TesteDesenhoMapa::consultaSemMudancaNaoRepinta()
{
    // A consulta que traz o mesmo estado (outra tabela, os mesmos valores) não pinta
    // nada; a seguinte, com um dispositivo e um enlace mudados, pinta, e o quadro sai
    // como o de uma tela nova com o estado novo.
    QFETCH(int, rede);
    QFETCH(bool, animacao);
    Mapa m;
    for (int r = 1; r <= 2; ++r) {
        Rede n;
        n.codigo = r;
        n.nome = QStringLiteral("Rede %1").arg(r);
        m.redes.append(n);
    }
    for (int i = 0; i < 6; ++i)
        m.nos.append(liso(QString::number(i + 1), i < 4 ? 1 : 2, 60 + 140 * (i % 3), 60 + 160 * (i / 3 % 2)));
    for (int i = 0; i < 3; ++i) {
        Enlace e = enlace(i + 1, QString::number(i + 1), QString::number(i + 2),
                          i == 1 ? QStringLiteral("WIFI") : QStringLiteral("FIBRA"));
        e.monitorar = true;
        m.enlaces.append(e);
    }
    const auto estados = [&](bool mudado) {
        QHash<QString, Estado> porNo;
        for (const No& n : m.nos) {
            Estado s;
            s.status = n.chave == QLatin1String("2") && mudado ? QStringLiteral("offline") : QStringLiteral("online");
            s.latencia = n.chave.toInt() * 2;
            s.cpu = 10;
            porNo.insert(n.chave, s);
        }
        QHash<int, Enlace> porEnlace;
        for (const Enlace& e : m.enlaces) {
            Enlace t;
            t.entrada_bps = e.codigo == 3 && mudado ? 4e8 : 1e6;
            t.saida_bps = 2e5;
            porEnlace.insert(e.codigo, t);
        }
        return qMakePair(porNo, porEnlace);
    };
    const auto preparar = [&](Cena& c) {
        PrefsMapa p;
        p.animacao = animacao;
        c.tela.definirIntervaloAnimacao(1000000); // nenhum tique no meio da contagem
        c.tela.definirPrefs(p);
        c.tela.definirMinimapaVisivel(true);
        c.tela.centrarEm(QPointF(260, 180), 1);
        c.tela.pararRelogioDaAnimacao(420);
    };
    Cena c(m, rede);
    preparar(c);
    const auto primeiro = estados(false);
    c.tela.definirEstados(primeiro.first, primeiro.second);
    ContaPinturas conta;
    c.tela.installEventFilter(&conta);
    c.tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.tela));
    QCoreApplication::processEvents();
    const QImage antes = c.imagem();

    conta.pinturas = 0;
    const auto igual = estados(false);
    c.tela.definirEstados(igual.first, igual.second);
    QCoreApplication::processEvents();
    QCOMPARE(conta.pinturas, 0);
    QVERIFY2(diferencas(c.imagem(), antes).isEmpty(), "a mesma consulta mudou a tela");

    conta.pinturas = 0;
    const auto segundo = estados(true);
    c.tela.definirEstados(segundo.first, segundo.second);
    QTRY_VERIFY(conta.pinturas > 0);
    const QImage depois = c.imagem();
    Cena nova(m, rede);
    preparar(nova);
    nova.tela.definirEstados(segundo.first, segundo.second);
    const QString dif = diferencas(depois, nova.imagem());
    QVERIFY2(dif.isEmpty(), qPrintable(dif));
    if (rede != 0)
        QVERIFY2(!diferencas(antes, depois).isEmpty(), "a consulta mudada não mudou a tela");
}

void TesteDesenhoMapa::panoramicaIgualATelaNova_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("passo"); // pixels da tela por quadro
    QTest::addColumn<int>("quadros");
    QTest::addColumn<bool>("animacao");
    QTest::addColumn<int>("relogio"); // ms que a animação anda a cada quadro
    QTest::newRow("4 px para a direita, parada") << 1.0 << QPointF(4, 0) << 3 << false << 0;
    QTest::newRow("4 px para a direita, animada") << 1.0 << QPointF(4, 0) << 3 << true << 0;
    QTest::newRow("40 px na diagonal, animada") << 1.0 << QPointF(-40, 24) << 3 << true << 0;
    QTest::newRow("zoom 0,5, para cima") << 0.5 << QPointF(0, -30) << 4 << true << 0;
    QTest::newRow("zoom 0,5, para cima, parada") << 0.5 << QPointF(0, -30) << 4 << false << 0;
    QTest::newRow("zoom 2, para baixo e para a esquerda") << 2.0 << QPointF(-6, 10) << 3 << false << 0;
    // Quadros bastantes para andar mais que um passo da âncora: ao menos um a cruza.
    const auto cruzando = [](double px) { return int(std::ceil(1.02 * InstantaneoMapa::kPassoDaAncora / px)); };
    QTest::newRow("passos que cruzam a âncora") << 1.0 << QPointF(150, -90) << cruzando(150) << true << 0;
    QTest::newRow("terço de pixel: a vista no pixel inteiro") << 1.0 << QPointF(4, 4.0 / 3) << 3 << true << 0;
    // Abaixo do zoom 1 os traços ficam mais finos que um pixel e os enlaces longos
    // atravessam as bordas da tela: cada pixel tem de sair igual ao da pintura nova.
    QTest::newRow("zoom 0,3, diagonal, parada") << 0.3 << QPointF(-17, 9) << 4 << false << 0;
    QTest::newRow("zoom 0,3, diagonal, animada") << 0.3 << QPointF(23, -11) << 3 << true << 0;
    QTest::newRow("zoom 0,2, 40 px, animada") << 0.2 << QPointF(40, 0) << 4 << true << 0;
    QTest::newRow("zoom 0,7, passos que cruzam a âncora") << 0.7 << QPointF(-130, 70) << cruzando(130) << false << 0;
    // O relógio andando entre os quadros: o quadro animado translada com as camadas e
    // se recompõe onde algo se move entre os dois instantes.
    QTest::newRow("4 px para a direita, animada, o relógio andando") << 1.0 << QPointF(4, 0) << 4 << true << 37;
    QTest::newRow("40 px na diagonal, animada, o relógio andando") << 1.0 << QPointF(-40, 24) << 3 << true << 53;
    QTest::newRow("zoom 0,3, diagonal, animada, o relógio andando") << 0.3 << QPointF(-17, 9) << 4 << true << 16;
}

void TesteDesenhoMapa::panoramicaIgualATelaNova()
{
    // Na panorâmica de pixels inteiros as camadas se transladam e só o que entra se
    // pinta: cada quadro tem de sair igual ao de uma tela nova na mesma vista.
    QFETCH(double, zoom);
    QFETCH(QPointF, passo);
    QFETCH(int, quadros);
    QFETCH(bool, animacao);
    QFETCH(int, relogio);
    const Mapa m = mapaDenso();
    const auto preparar = [&](Cena& c, const QPointF& centro) {
        PrefsMapa p;
        p.animacao = animacao;
        p.grade = true;
        p.intensidade = 100;
        c.tela.definirPrefs(p);
        c.tela.definirMinimapaVisivel(true);
        c.tela.pararRelogioDaAnimacao(820);
        c.tela.centrarEm(centro, zoom);
    };
    QPointF centro(400, 250);
    Cena c(m);
    preparar(c, centro);
    c.imagem();
    for (int i = 0; i < quadros; ++i) {
        centro -= passo / zoom;
        c.tela.centrarEm(centro, zoom);
        const qint64 instante = 820 + qint64(i + 1) * relogio;
        c.tela.pararRelogioDaAnimacao(instante);
        const QImage depois = c.imagem();
        Cena nova(m);
        preparar(nova, centro);
        nova.tela.pararRelogioDaAnimacao(instante);
        const QString dif = diferencas(depois, nova.imagem());
        QVERIFY2(dif.isEmpty(), qPrintable(QStringLiteral("quadro %1: %2").arg(QString::number(i + 1), dif)));
    }
}

void TesteDesenhoMapa::zoomNitidoQuandoPara_data()
{
    QTest::addColumn<bool>("roda"); // senão, os botões de zoom (aplicarZoom)
    QTest::addColumn<int>("passos"); // positivos aproximam
    QTest::addColumn<QPoint>("ponteiro"); // da roda
    QTest::addColumn<bool>("animacao");
    QTest::addColumn<bool>("minimapa");
    QTest::addColumn<int>("relogio");
    // Depois de parar, com o reduzido ainda na tela: 0 nada; 1 uma vista nova (outro
    // zoom e outro centro), que também se pinta ao fundo; 2 a vista nova e uma
    // consulta que chega com a pintura dela ao fundo rodando.
    QTest::addColumn<int>("depois");
    QTest::newRow("roda aproxima três passos, parada") << true << 3 << QPoint(123, 77) << false << false << 430 << 0;
    QTest::newRow("roda afasta cinco passos, animada") << true << -5 << QPoint(480, 300) << true << false << 430 << 0;
    QTest::newRow("roda aproxima um passo, animada") << true << 1 << QPoint(300, 200) << true << false << 430 << 0;
    QTest::newRow("botões afastam quatro vezes, parada") << false << -4 << QPoint() << false << true << 270 << 0;
    QTest::newRow("botões aproximam duas vezes, animada") << false << 2 << QPoint() << true << true << 270 << 0;
    QTest::newRow("botões afastam até o limite, animada") << false << -12 << QPoint() << true << true << 270 << 0;
    QTest::newRow("roda parada, vista nova com o reduzido na tela")
        << true << 2 << QPoint(200, 150) << true << true << 430 << 1;
    QTest::newRow("roda parada, consulta durante a pintura ao fundo")
        << true << -3 << QPoint(400, 250) << true << false << 430 << 2;
    QTest::newRow("botões parados, consulta durante a pintura ao fundo, sem animação")
        << false << 2 << QPoint() << false << false << 270 << 2;
}

void TesteDesenhoMapa::zoomNitidoQuandoPara()
{
    // Enquanto a roda gira, ou os botões de zoom se seguem, o quadro sai com
    // detalhe reduzido; quando param, o quadro nítido tem de sair igual ao de uma
    // tela nova na mesma vista.
    QFETCH(bool, roda);
    QFETCH(int, passos);
    QFETCH(QPoint, ponteiro);
    QFETCH(bool, animacao);
    QFETCH(bool, minimapa);
    QFETCH(int, relogio);
    QFETCH(int, depois);
    const Mapa m = mapaDenso();
    // A consulta do caso 2: metade dos nós fora do ar.
    QHash<QString, Estado> estados;
    for (int i = 0; i < m.nos.size(); i += 2) {
        Estado e;
        e.status = QStringLiteral("offline");
        estados.insert(m.nos.at(i).chave, e);
    }
    const auto preparar = [&](Cena& c) {
        PrefsMapa p;
        p.animacao = animacao;
        p.grade = true;
        p.intensidade = 100;
        c.tela.definirPrefs(p);
        if (minimapa)
            c.tela.definirMinimapaVisivel(true);
        c.tela.definirIntervaloNitidez(20);
        c.tela.pararRelogioDaAnimacao(relogio);
    };
    Cena c(m);
    preparar(c);
    const QImage antes = c.imagem();
    for (int i = 0; i < std::abs(passos); ++i) {
        if (roda) {
            QWheelEvent evento(QPointF(ponteiro), c.tela.mapToGlobal(QPointF(ponteiro)), QPoint(),
                               QPoint(0, passos > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                               false);
            QApplication::sendEvent(&c.tela, &evento);
        } else {
            c.tela.aplicarZoom(passos > 0 ? 1.2 : 1 / 1.2);
        }
    }
    QVERIFY(c.tela.nitidezReduzida());
    const QImage reduzido = c.imagem();
    QTRY_VERIFY(!c.tela.nitidezReduzida());
    if (depois > 0) {
        // O quadro desta vista ainda não se pintou: o reduzido segue na tela, e a
        // vista nova, que não sai das camadas transladadas, vai ao fundo também.
        const QPointF meio = c.tela.paraMundo(QPointF(c.tela.width(), c.tela.height()) / 2);
        c.tela.centrarEm(meio + QPointF(37, -21), c.tela.zoom() * 1.05);
        c.imagem();
        QVERIFY(c.tela.nitidezReduzida());
        if (depois == 2)
            c.tela.definirEstados(estados, {});
        QTRY_VERIFY(!c.tela.nitidezReduzida());
    }
    const QImage parado = c.imagem();
    QVERIFY(reduzido != parado);
    QVERIFY(parado != antes);

    Cena nova(m);
    preparar(nova);
    if (depois == 2)
        nova.tela.definirEstados(estados, {});
    const QPointF centro = c.tela.paraMundo(QPointF(c.tela.width(), c.tela.height()) / 2);
    nova.tela.centrarEm(centro, c.tela.zoom());
    const QString dif = diferencas(parado, nova.imagem());
    QVERIFY2(dif.isEmpty(), qPrintable(dif));
}

void TesteDesenhoMapa::desfeitaComPinturaAoFundo()
{
    // A tela se desfaz com as camadas nítidas se pintando ao fundo: o trabalho acaba
    // antes do pintor e das camadas, e o aviso de pronto, que ficou na fila, não roda.
    const Mapa m = mapaDenso();
    for (int i = 0; i < 3; ++i) {
        auto c = std::make_unique<Cena>(m);
        PrefsMapa p;
        p.animacao = i != 1;
        c->tela.definirPrefs(p);
        c->tela.definirIntervaloNitidez(0);
        c->tela.aplicarZoom(1.2);
        c->imagem();
        QTRY_VERIFY(!c->tela.nitidezReduzida());
        c->tela.centrarEm(QPointF(250, 180), 0.8);
        c->imagem();
        QVERIFY(c->tela.nitidezReduzida());
        if (i == 2)
            QThread::msleep(30); // sem laço de eventos: se o trabalho acabou, o aviso está na fila
        c.reset();
        QCoreApplication::processEvents();
    }
}

void TesteDesenhoMapa::consultaGrandeVaiAoFundo_data()
{
    QTest::addColumn<bool>("animacao");
    // Com as camadas novas se pintando ao fundo: 0 nada; 1 outra consulta; 2 um nó
    // movido (a cena muda, não só o estado); 3 uma panorâmica.
    QTest::addColumn<int>("durante");
    QTest::newRow("parada") << false << 0;
    QTest::newRow("animada") << true << 0;
    QTest::newRow("outra consulta durante, animada") << true << 1;
    QTest::newRow("outra consulta durante, parada") << false << 1;
    QTest::newRow("nó movido durante, animada") << true << 2;
    QTest::newRow("panorâmica durante, animada") << true << 3;
}

void TesteDesenhoMapa::consultaGrandeVaiAoFundo()
{
    // Numa cena grande, a consulta que muda a tela quase toda não para a GUI: a tela
    // segue com as camadas de antes enquanto as novas se pintam ao fundo, e prontas,
    // o quadro sai igual ao de uma tela nova com o mesmo estado.
    QFETCH(bool, animacao);
    QFETCH(int, durante);
    Mapa m = mapaDenso();
    const auto todos = [&](const QString& status, int pulo) {
        QHash<QString, Estado> porNo;
        for (int i = 0; i < m.nos.size(); i += pulo) {
            Estado e;
            e.status = status;
            porNo.insert(m.nos.at(i).chave, e);
        }
        return porNo;
    };
    const QHash<QString, Estado> primeiro = todos(QStringLiteral("online"), 1);
    const QHash<QString, Estado> segundo = todos(QStringLiteral("offline"), 1);
    const QHash<QString, Estado> terceiro = todos(QStringLiteral("offline"), 2);
    const auto preparar = [&](Cena& c) {
        PrefsMapa p;
        p.animacao = animacao;
        p.grade = true;
        p.intensidade = 100;
        c.tela.definirIntervaloAnimacao(1000000);
        c.tela.definirPrefs(p);
        c.tela.pararRelogioDaAnimacao(610);
        c.tela.definirLimiteAoFundo(0);
        // O minimapa mostra o estado novo já: fora, o quadro de antes se compara inteiro.
        c.tela.definirMinimapaVisivel(false);
    };
    Cena c(m);
    preparar(c);
    c.tela.definirEstados(primeiro, {});
    const QImage antes = c.imagem();
    QVERIFY(!c.tela.pintandoAoFundo());

    c.tela.definirEstados(segundo, {});
    const QImage noLugar = c.imagem();
    QVERIFY(c.tela.pintandoAoFundo());
    // O quadro que a consulta pede é o de antes, como estava (com a animação no mesmo instante).
    QVERIFY2(diferencas(noLugar, antes).isEmpty(), qPrintable(diferencas(noLugar, antes)));
    QHash<QString, Estado> fim = segundo;
    if (durante == 1) {
        c.tela.definirEstados(terceiro, {});
        fim = terceiro;
        c.imagem();
    } else if (durante == 2) {
        m.nos[3].x += 40;
        c.tela.definirMapa(m);
        c.imagem();
    } else if (durante == 3) {
        c.tela.centrarEm(QPointF(330, 190), 1);
        c.imagem();
    }
    QTRY_VERIFY(!c.tela.pintandoAoFundo());
    const QImage depois = c.imagem();

    Cena nova(m);
    preparar(nova);
    nova.tela.definirEstados(fim, {});
    if (durante == 3)
        nova.tela.centrarEm(QPointF(330, 190), 1);
    const QString dif = diferencas(depois, nova.imagem());
    QVERIFY2(dif.isEmpty(), qPrintable(dif));
}

void TesteDesenhoMapa::consultaGrandeNaVistaParada()
{
    // Parada a vista, com o que se move passando de meia tela, cada tique compõe o quadro
    // inteiro direto na memória do dispositivo, e o quadro guardado fica para trás. Numa
    // cena grande, a consulta vai ao fundo: enquanto as camadas novas se pintam, a tela
    // pedida inteira é a do último tique, com o estado de antes; prontas, a de uma tela
    // nova com o estado novo.
    const Mapa m = malhaQueEncheATela();
    QHash<QString, Estado> estados;
    const auto preparar = [&](Cena& c, qint64 instante) {
        prepararAnimada(c, QPointF(305, 207), 1.0, instante, 100, 70);
        c.tela.definirLimiteAoFundo(0);
        c.tela.definirMinimapaVisivel(false);
        if (!estados.isEmpty())
            c.tela.definirEstados(estados, {});
    };
    Cena c(m);
    preparar(c, 100);
    RegiaoPintada pintada;
    QImage tela;
    QVERIFY(mostrarAnotando(c, pintada, &tela));
    qint64 instante = 100;
    for (int i = 1; i <= 45; ++i) {
        instante = 100 + 16 * i;
        c.tela.pararRelogioDaAnimacao(instante);
        pintada.regiao = QRegion();
        c.tela.avancarAnimacao();
        QTRY_VERIFY(!pintada.regiao.isEmpty());
        c.tela.render(&tela, QPoint(), pintada.regiao);
    }
    const QImage doUltimoTique = tela.copy();
    QVERIFY(!c.tela.pintandoAoFundo());

    for (int l = 0; l < kLinhasDaMalha; ++l)
        for (int col = 0; col < kColunasDaMalha; col += 2) {
            Estado fora;
            fora.status = QStringLiteral("offline");
            estados.insert(chaveDaMalha(l, col), fora);
        }
    c.tela.definirEstados(estados, {});
    c.tela.render(&tela);
    QVERIFY(c.tela.pintandoAoFundo());
    QString dif = diferencas(tela, doUltimoTique);
    QVERIFY2(dif.isEmpty(), qPrintable(QStringLiteral("com as camadas de antes: %1").arg(dif)));

    QTRY_VERIFY(!c.tela.pintandoAoFundo());
    c.tela.render(&tela);
    dif = diferencas(tela, telaNova(m, preparar, instante));
    QVERIFY2(dif.isEmpty(), qPrintable(QStringLiteral("com as camadas novas: %1").arg(dif)));
}

void TesteDesenhoMapa::minimapaGuardadoIgualAoRefeito_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("passo"); // pixels da tela por quadro
    QTest::addColumn<bool>("consultas"); // a cada quadro uma consulta muda a cor de um nó
    QTest::newRow("zoom 1, a vista dentro do conteúdo") << 1.0 << QPointF(12, -7) << false;
    QTest::newRow("zoom 0,3, a vista maior que o conteúdo") << 0.3 << QPointF(-9, 5) << false;
    QTest::newRow("zoom 1, consultas entre os quadros") << 1.0 << QPointF(12, -7) << true;
    QTest::newRow("zoom 0,3, só as consultas") << 0.3 << QPointF(0, 0) << true;
}

void TesteDesenhoMapa::minimapaGuardadoIgualAoRefeito()
{
    // Enquanto a vista anda, o minimapa guarda o conteúdo numa imagem e só redesenha
    // o retângulo da vista por cima: tem de sair igual ao minimapa de uma tela nova.
    QFETCH(double, zoom);
    QFETCH(QPointF, passo);
    QFETCH(bool, consultas);
    const Mapa m = mapaDenso();
    // Na consulta i, o nó i + 1 fica fora do ar e os outros no ar.
    const auto estados = [&](int i) {
        QHash<QString, Estado> porNo;
        for (const No& n : m.nos) {
            Estado e;
            e.status = n.chave == QString::number(i + 1) ? QStringLiteral("offline") : QStringLiteral("online");
            porNo.insert(n.chave, e);
        }
        return porNo;
    };
    const auto preparar = [&](Cena& c, const QPointF& centro) {
        c.tela.definirMinimapaVisivel(true);
        c.tela.centrarEm(centro, zoom);
    };
    QPointF centro(420, 260);
    Cena c(m);
    preparar(c, centro);
    c.imagem();
    for (int i = 0; i < 4; ++i) {
        centro -= passo / zoom;
        c.tela.centrarEm(centro, zoom);
        if (consultas)
            c.tela.definirEstados(estados(i), {});
        c.imagem();
        const QImage guardado = c.tela.minimapa()->grab().toImage();
        Cena nova(m);
        preparar(nova, centro);
        if (consultas)
            nova.tela.definirEstados(estados(i), {});
        nova.imagem();
        const QString dif = diferencas(guardado, nova.tela.minimapa()->grab().toImage());
        QVERIFY2(dif.isEmpty(), qPrintable(QStringLiteral("quadro %1: %2").arg(QString::number(i + 1), dif)));
    }
}

void TesteDesenhoMapa::minimapaPorPedacosIgualAoInteiro()
{
    // O tique do mapa pede áreas esparsas, e o Qt repinta o minimapa só onde elas o
    // cruzam: pintado pedaço a pedaço por cima do fundo, tem de sair o minimapa
    // inteiro (cada pedaço no lugar dele, nada fora dos pedaços).
    const Mapa m = mapaDenso();
    Cena c(m);
    c.tela.definirMinimapaVisivel(true);
    c.imagem();
    Minimapa* mini = c.tela.minimapa();
    QVERIFY(mini);
    const QSize tamanho = mini->size();
    const QColor fundo(40, 90, 160);
    QImage inteiro(tamanho, QImage::Format_ARGB32_Premultiplied);
    inteiro.fill(fundo);
    mini->render(&inteiro);
    // Faixas de 16 pixels com pedaços alternados, como as do tique, e o resto depois.
    QRegion pedacos;
    for (int y = 0; y < tamanho.height(); y += 16)
        for (int x = (y / 16) % 2 * 16; x < tamanho.width(); x += 32)
            pedacos += QRect(x, y, 16, 16);
    pedacos &= QRect(QPoint(0, 0), tamanho);
    QVERIFY(pedacos.rectCount() > 1);
    QImage aos = inteiro;
    aos.fill(fundo);
    mini->render(&aos, QPoint(), pedacos);
    // Fora dos pedaços, o fundo.
    QImage so = aos;
    for (int y = 0; y < tamanho.height(); ++y)
        for (int x = 0; x < tamanho.width(); ++x)
            if (!pedacos.contains(QPoint(x, y)))
                QCOMPARE(so.pixelColor(x, y), fundo);
    mini->render(&aos, QPoint(), QRegion(QRect(QPoint(0, 0), tamanho)) - pedacos);
    const QString dif = diferencas(aos, inteiro);
    QVERIFY2(dif.isEmpty(), qPrintable(dif));
}

void TesteDesenhoMapa::textoCompostoIgualAoDrawText_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("px");
    QTest::addColumn<int>("peso");
    QTest::addColumn<double>("largura");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QRectF>("retangulo");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("deslocamento");
    QTest::addColumn<bool>("porGlifos");
    const int linha = Qt::AlignLeft | Qt::AlignVCenter;
    const int centro = Qt::AlignCenter;
    const QString nome = QStringLiteral("CPE-4821 bairro São João");
    // As linhas do cartão (k = 1), o rótulo do tráfego, o nome da rede, e o cartão nos
    // zooms do mapa, com deslocamentos que não caem em pixels inteiros.
    QTest::newRow("nome do cartão, zoom 1")
        << nome << 13 << 600 << 82.0 << linha << QRectF(58, 3, 82, 26) << 1.0 << QPointF(0, 0) << true;
    QTest::newRow("segunda linha cortada") << QStringLiteral("RADIO · 10.200.154.77 e mais um pouco") << 11 << 400
                                           << 60.0 << linha << QRectF(58, 21, 60, 22) << 1.0 << QPointF(0, 0) << true;
    QTest::newRow("resumo, zoom 0,2") << QStringLiteral("12 ms · CPU 37%") << 11 << 400 << 82.0 << linha
                                      << QRectF(5058, 2835, 82, 22) << 0.2 << QPointF(-930.4, -540.2) << true;
    QTest::newRow("nome, zoom 0,7 e meio pixel")
        << nome << 13 << 600 << 82.0 << linha << QRectF(258.5, 113.25, 82, 26) << 0.7 << QPointF(3.5, -12.75) << true;
    QTest::newRow("nome, zoom 2,5") << nome << 13 << 600 << 82.0 << linha << QRectF(18, 13, 82, 26) << 2.5
                                    << QPointF(-7, 4) << true;
    QTest::newRow("rótulo do tráfego centrado") << QStringLiteral("RX ↓ 152,4 Mbps") << 11 << 600 << -1.0 << centro
                                                << QRectF(40, 30, 96, 16) << 1.0 << QPointF(0, 0) << true;
    QTest::newRow("nome da rede centrado e cortado")
        << QStringLiteral("Rede do provedor regional norte") << 13 << 600 << 88.0 << centro << QRectF(6, 40, 100, 18)
        << 0.5 << QPointF(11, 7) << true;
    // Fonte de 7 numa faixa de 2,4 de alto: o texto passa do retângulo e se recorta nele.
    QTest::newRow("maior que o retângulo")
        << nome << 7 << 600 << 40.0 << linha << QRectF(20, 20, 40, 2.4) << 3.0 << QPointF(0, 0) << true;
    QTest::newRow("texto da direita para a esquerda") << QStringLiteral("שרת ראשי") << 12 << 600 << 70.0 << linha
                                                      << QRectF(10, 10, 70, 24) << 1.0 << QPointF(0, 0) << true;
    // Quebra de linha e "&": o próprio drawText.
    QTest::newRow("com quebra de linha") << QStringLiteral("linha um\nlinha dois") << 11 << 400 << 90.0 << centro
                                         << QRectF(10, 10, 90, 40) << 1.0 << QPointF(0, 0) << false;
    QTest::newRow("com e comercial") << QStringLiteral("Loja & Cia") << 11 << 400 << 90.0 << linha
                                     << QRectF(10, 10, 90, 22) << 1.0 << QPointF(0, 0) << false;
}

void TesteDesenhoMapa::textoCompostoIgualAoDrawText()
{
    QFETCH(QString, texto);
    QFETCH(int, px);
    QFETCH(int, peso);
    QFETCH(double, largura);
    QFETCH(int, flags);
    QFETCH(QRectF, retangulo);
    QFETCH(double, zoom);
    QFETCH(QPointF, deslocamento);
    QFETCH(bool, porGlifos);
    const CachesDoDesenho caches;
    const QFont base = QApplication::font();
    QCOMPARE(caches.composto(base, texto, px, peso, largura, flags, retangulo.size())->porGlifos, porGlifos);
    const auto pintar = [&](bool composto) {
        QImage imagem(240, 160, QImage::Format_ARGB32_Premultiplied);
        imagem.fill(QColor(22, 101, 52));
        QPainter p(&imagem);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.translate(deslocamento);
        p.scale(zoom, zoom);
        p.setPen(QColor(255, 255, 255, 235));
        if (composto) {
            caches.pintarTexto(&p, base, retangulo, flags, texto, px, peso, largura);
        } else {
            QFont f = base;
            f.setPixelSize(px);
            f.setWeight(QFont::Weight(peso));
            p.setFont(f);
            const QString t = largura < 0 ? texto : QFontMetricsF(f).elidedText(texto, Qt::ElideRight, largura);
            p.drawText(retangulo, flags, t);
        }
        return imagem;
    };
    const QImage esperado = pintar(false);
    QImage fundo(esperado.size(), esperado.format());
    fundo.fill(QColor(22, 101, 52));
    QVERIFY2(esperado != fundo, "o texto não apareceu");
    // Duas vezes: a segunda vem da composição guardada.
    QCOMPARE(pintar(true), esperado);
    QCOMPARE(pintar(true), esperado);
}

void TesteDesenhoMapa::minimapaTracaOsEnlaces_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("um pixel por pixel") << qreal(1);
    QTest::newRow("dois pixels por pixel") << qreal(2);
}

void TesteDesenhoMapa::minimapaTracaOsEnlaces()
{
    // Um enlace vertical no minimapa: a cobertura somada numa linha da imagem que o
    // cruza é a largura do traço (um pixel lógico), e longe dele fica o fundo.
    QFETCH(qreal, dpr);
    Mapa m;
    m.nos = {liso(QStringLiteral("a"), 0, 0, 0), liso(QStringLiteral("b"), 0, 0, 3000),
             liso(QStringLiteral("c"), 0, 3000, 0)};
    m.enlaces = {enlace(1, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("VPN"))};
    Cena c(m);
    const QSize area(190, 140);
    QImage imagem(area * dpr, QImage::Format_ARGB32_Premultiplied);
    imagem.setDevicePixelRatio(dpr);
    imagem.fill(Qt::black);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    const AjusteMinimapa a = c.tela.desenharMinimapa(&p, area);
    p.end();
    QVERIFY(a.valido);
    const QPointF meio = a.deslocamento + a.escala * centroDoNo(m.nos.at(0)) + QPointF(0, 40);
    const int y = int(meio.y() * dpr);
    const int x = int(meio.x() * dpr);
    const QColor fundo = imagem.pixelColor(x + int(20 * dpr), y);
    QCOMPARE(imagem.pixelColor(x - int(15 * dpr), y), fundo);
    // Cobertura pelo vermelho: 0 no fundo, 1 com o traço inteiro (0x94 a 128/255 por cima).
    const double cheio = 0x94 * (128 / 255.0) + fundo.red() * (1 - 128 / 255.0);
    double soma = 0;
    for (int k = x - int(4 * dpr); k <= x + int(4 * dpr); ++k)
        soma += (imagem.pixelColor(k, y).red() - fundo.red()) / (cheio - fundo.red());
    QVERIFY2(std::abs(soma - dpr) < 0.1, qPrintable(QString::number(soma)));
    // A marca do nó sem estado, na cor dele: o pixel que ela cobre inteiro.
    const No& sem = m.nos.at(2);
    const QPointF canto = (a.deslocamento + a.escala * QPointF(sem.x, sem.y)) * dpr;
    const QColor marca = imagem.pixelColor(int(std::floor(canto.x())) + 1, int(std::floor(canto.y())) + 1);
    QCOMPARE(marca.rgba(), Tema().noSemDado.rgba());
}

void TesteDesenhoMapa::minimapaEmFaixasIgualAoDeUmaFaixa_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<int>("faixas");
    QTest::newRow("um pixel por pixel, faixas de sempre") << qreal(1) << 0;
    QTest::newRow("dois pixels por pixel, três faixas") << qreal(2) << 3;
}

void TesteDesenhoMapa::minimapaEmFaixasIgualAoDeUmaFaixa()
{
    // Com muitos enlaces o minimapa traça as linhas em faixas de linhas da imagem, ao
    // mesmo tempo: onde as linhas se cruzam a ordem de cada pixel é a mesma, e a
    // miniatura sai igual à traçada numa faixa só.
    QFETCH(qreal, dpr);
    QFETCH(int, faixas);
    Mapa m;
    for (int i = 0; i < 60; ++i)
        m.nos.append(liso(QString::number(i + 1), 0, (i * 397) % 3000, (i * 211) % 2000));
    for (int i = 0; i < 400; ++i)
        m.enlaces.append(enlace(i + 1, QString::number(i % 60 + 1), QString::number((i * 7 + 13) % 60 + 1),
                                QStringLiteral("VPN")));
    const auto miniatura = [&](int n) {
        PinturaEmFaixas::definirFaixas(n);
        Cena c(m);
        QImage imagem(QSize(190, 140) * dpr, QImage::Format_ARGB32_Premultiplied);
        imagem.setDevicePixelRatio(dpr);
        imagem.fill(Qt::black);
        QPainter p(&imagem);
        p.setRenderHint(QPainter::Antialiasing);
        c.tela.desenharMinimapa(&p, QSize(190, 140));
        p.end();
        PinturaEmFaixas::definirFaixas(0);
        return imagem;
    };
    const QImage emFaixas = miniatura(faixas);
    const QImage numaFaixa = miniatura(1);
    const QString dif = diferencas(emFaixas, numaFaixa);
    QVERIFY2(dif.isEmpty(), qPrintable(dif));
}

QTEST_MAIN(TesteDesenhoMapa)
#include "TesteDesenhoMapa.moc"
