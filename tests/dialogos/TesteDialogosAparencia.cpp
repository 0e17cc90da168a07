// Diálogos de aparência do nó e da rede contra o servidor simulado: tamanhos
// pela barra, legendas dos ladrilhos, os corpos como saem (tipos de cada um),
// a prévia e a volta ao cancelar, a recusa sem nome e a gravação com erro.
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "ApoioDialogos.h"
#include "ConfiguracoesTemporarias.h"
#include "ModeloDemo.h"
#include "dialogos/DialogoAparenciaNo.h"
#include "dialogos/DialogoAparenciaRede.h"
#include "dialogos/EstiloDialogo.h"
#include "mapa/DesenhoNo.h"
#include "widgets/Tema.h"

using namespace kr;

namespace {

// Stands for a device that has never been given a size or a colour: larg, alt and cor stay at
// their defaults, so the dialog must choose the starting size itself. The tests expect bar
// position 13, which for a card is 152 × 55. The key is the bare code as text, and noPorChave uses
// that same "3" to find the node after a save.
No dispositivoSemTamanho()
{
    No n;
    n.chave = QStringLiteral("3");
    n.codigo = 3;
    n.nome = QStringLiteral("Switch 3");
    n.tipo = QStringLiteral("switch");
    n.imagem = QStringLiteral("switch.svg");
    n.imagem_pos = QStringLiteral("ESQ");
    return n;
}

// Map object with a name and a colour but no size; the caller picks the shape because the shape
// decides the proportions. The key has an "o" before the code, unlike a device key. Setting objeto
// is what makes the dialog save to /objeto_salvar.php, send measures as numbers and insist on a
// name.
No objetoSemTamanho(const QString& forma)
{
    No n;
    n.chave = QStringLiteral("o1");
    n.codigo = 1;
    n.objeto = true;
    n.nome = QStringLiteral("Limite do CPD");
    n.forma = forma;
    n.cor = QColor(QStringLiteral("#64748b"));
    return n;
}

// Network with no size, colour or glyph, so whatever the dialog shows or sends for those three
// comes from its own defaults.
No redeCentro()
{
    No n;
    n.chave = QStringLiteral("r1");
    n.codigo = 1;
    n.ehRede = true;
    n.nome = QStringLiteral("Centro");
    return n;
}

} // namespace

// The dialogs are built on the stack and never run with exec(); the tests drive them through their
// accessors, as a user would with clicks and typing. The usual order is: create the signal spy,
// click save, wait for gravou, then read the body that reached the simulated server or fetch the
// map again. Previews need no waiting, because previa is emitted while the widget is being
// changed.
class TesteDialogosAparencia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void tamanhoPorBarra_data();
    void tamanhoPorBarra();
    void posicaoDaBarraVoltaAoMesmoLugar();
    void legendaDoLadrilho_data();
    void legendaDoLadrilho();
    void corpoDoNoSemMexer_data();
    void corpoDoNoSemMexer();
    void nenhumaImagemDesligaSoImagem();
    void objetoSemNomeRecusadoENomeAparado();
    void cancelarDevolveAAparenciaGuardada();
    void erroNaLinhaDoDialogoESegundaTentativa();
    void ladrilhosComFigurasGuardadas();
    void redeSemTamanhoESemGlifo();
    void redeSemNomeECorForaDoCatalogo();
    void redeGravadaApareceNoMapa();

private:
    // Dialogs receive a raw pointer to this session's api(), so the session has to outlive them.
    // It does: they are locals of the test body and are gone before cleanup runs.
    std::unique_ptr<SessaoSimulada> m_sessao;
    // The same theme goes to the dialogs and to estiloErroDialogo, so the expected error style is
    // computed rather than copied here as text.
    Tema m_tema = Tema::claro();
};

// Runs once, ahead of the first init, so this setup is in place before any session is created.
void TesteDialogosAparencia::initTestCase()
{
    usarConfiguracoesTemporarias(QStringLiteral("dialogos-aparencia"));
}

// Qt Test calls this before each test function and again before each data row. Every run therefore
// starts with its own session, which checks such as contar(...) == 0 and contar(...) == 2 depend
// on. Login has to come before the map is fetched, and a failure in either one keeps the test body
// from running.
void TesteDialogosAparencia::init()
{
    m_sessao = std::make_unique<SessaoSimulada>();
    QVERIFY(m_sessao->entrar());
    QVERIFY(!buscarMapaDemo(*m_sessao).nos.isEmpty());
}

void TesteDialogosAparencia::cleanup()
{
    m_sessao.reset();
}

// The rows fit a straight line from the smallest to the largest width: 110 to 430 for a card, 24
// to 600 for the other shapes. Height follows from the width, at 0.36 for a card and 0.64 for a
// rectangle, while squares and circles use one measure for both sides.
void TesteDialogosAparencia::tamanhoPorBarra_data()
{
    QTest::addColumn<QString>("forma");
    QTest::addColumn<int>("valor");
    QTest::addColumn<QSize>("tamanho");
    QTest::newRow("cartão 0") << "CARTAO" << 0 << QSize(110, 40);
    QTest::newRow("cartão 50") << "CARTAO" << 50 << QSize(270, 97);
    QTest::newRow("cartão 100") << "CARTAO" << 100 << QSize(430, 155);
    // 110 + 3.2 × 13 = 151.6, rounded to 152; then 152 × 0.36 = 54.72, rounded to 55.
    QTest::newRow("cartão 13 (dispositivo sem tamanho)") << "CARTAO" << 13 << QSize(152, 55);
    QTest::newRow("quadrado 0") << "QUADRADO" << 0 << QSize(24, 24);
    QTest::newRow("círculo 50") << "CIRCULO" << 50 << QSize(312, 312);
    QTest::newRow("quadrado 100") << "QUADRADO" << 100 << QSize(600, 600);
    // 24 × 0.64 would give a height of about 15, so the lower limit of 24 applies and the
    // rectangle comes out square.
    QTest::newRow("retângulo 0 (altura mínima)") << "RETANGULO" << 0 << QSize(24, 24);
    QTest::newRow("retângulo 50") << "RETANGULO" << 50 << QSize(312, 200);
    // An empty shape gets the rectangle's proportions: 600 × 0.64 = 384.
    QTest::newRow("sem forma 100") << "" << 100 << QSize(600, 384);
    QTest::newRow("fora da faixa vira 100") << "RETANGULO" << 140 << QSize(600, 384);
}

void TesteDialogosAparencia::tamanhoPorBarra()
{
    QFETCH(QString, forma);
    QFETCH(int, valor);
    QFETCH(QSize, tamanho);
    QCOMPARE(DialogoAparenciaNo::tamanhoPorBarra(forma, valor), tamanho);
}

// Saves a size for each bar position and reopens the dialog with it: the bar must land on the
// position it came from, otherwise opening and saving without touching anything would slowly
// change the size. For a card at 13 the width is 152, and (152 − 110) / 3.2 = 13.1 goes back to
// 13. Steps of 3.2 pixels or more keep rounded widths distinct.
void TesteDialogosAparencia::posicaoDaBarraVoltaAoMesmoLugar()
{
    for (const QString& forma : {QStringLiteral("CARTAO"), QStringLiteral("RETANGULO"), QStringLiteral("QUADRADO")}) {
        for (int p = 0; p <= 100; ++p) {
            No n = forma == QLatin1String("CARTAO") ? dispositivoSemTamanho() : objetoSemTamanho(forma);
            // Only the width is filled in and the height stays at its default, so the position has
            // to be worked out from the width alone.
            n.larg = DialogoAparenciaNo::tamanhoPorBarra(forma, p).width();
            DialogoAparenciaNo d(&m_sessao->api(), n, m_tema, nullptr);
            QCOMPARE(d.posicaoDaBarra(), p);
        }
    }
    // The network dialog exposes the inverse as a static function, so this half needs no dialog
    // per position.
    for (int p = 0; p <= 100; ++p)
        QCOMPARE(DialogoAparenciaRede::posicaoPorLargura(DialogoAparenciaRede::tamanhoPorBarra(p).width()), p);
}

// Words are joined while the line stays short: "abcd efgh" and "Access Point" (12 characters) fit,
// whereas "abcd efgh ijkl" (14) breaks. A caption has at most three lines; when words are left
// over, the third line ends in "…". A single long word is not cut.
void TesteDialogosAparencia::legendaDoLadrilho_data()
{
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QString>("legenda");
    QTest::newRow("quatro palavras de 10 letras") << "abcdefghij klmnopqrst uvwxyzabcd efghijklmn"
                                                  << "abcdefghij\nklmnopqrst\nuvwxyzabcd…";
    QTest::newRow("quatro palavras de 4 letras") << "abcd efgh ijkl mnop"
                                                 << "abcd efgh\nijkl mnop";
    QTest::newRow("palavra longa fica inteira") << "Concentradorzão"
                                                << "Concentradorzão";
    QTest::newRow("brancos a mais") << "  Access   Point  "
                                    << "Access Point";
    // With no word to lay out, the label comes back untouched, blanks included, instead of
    // becoming empty.
    QTest::newRow("sem palavra") << "   "
                                 << "   ";
}

void TesteDialogosAparencia::legendaDoLadrilho()
{
    QFETCH(QString, rotulo);
    QFETCH(QString, legenda);
    QCOMPARE(DialogoAparenciaNo::legendaDoLadrilho(rotulo), legenda);
}

void TesteDialogosAparencia::corpoDoNoSemMexer_data()
{
    QTest::addColumn<No>("no");
    QTest::addColumn<int>("posicao");
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QJsonObject>("corpo");
    // The device has no valid colour, so cor goes out as an empty string. It also has no nome,
    // forma or exibir_nome, which belong to the object body.
    QTest::newRow("dispositivo: medidas em texto")
        << dispositivoSemTamanho() << 13 << "/dispositivo_aparencia_salvar.php"
        << json(R"({"codigo": 3, "cor": "", "larg": "152", "alt": "55", "imagem": "switch.svg",
                    "imagem_pos": "ESQ", "imagem_escala": 100, "so_imagem": "0"})");
    QTest::newRow("objeto retângulo: números")
        << objetoSemTamanho(QStringLiteral("RETANGULO")) << 18 << "/objeto_salvar.php"
        << json(R"({"codigo": 1, "nome": "Limite do CPD", "forma": "RETANGULO", "cor": "#64748b", "larg": 128,
                    "alt": 82, "imagem": "", "imagem_pos": "ESQ", "imagem_escala": 100, "so_imagem": "0",
                    "exibir_nome": true})");
    QTest::newRow("objeto quadrado")
        << objetoSemTamanho(QStringLiteral("QUADRADO")) << 18 << "/objeto_salvar.php"
        << json(R"({"codigo": 1, "nome": "Limite do CPD", "forma": "QUADRADO", "cor": "#64748b", "larg": 128,
                    "alt": 128, "imagem": "", "imagem_pos": "ESQ", "imagem_escala": 100, "so_imagem": "0",
                    "exibir_nome": true})");
}

// Compares the whole object, so an extra key, a missing key or a number sent as text makes it
// fail. The explicit type checks at the end repeat part of that to make a type mistake easy to
// read in the failure message.
void TesteDialogosAparencia::corpoDoNoSemMexer()
{
    QFETCH(No, no);
    QFETCH(int, posicao);
    QFETCH(QString, caminho);
    QFETCH(QJsonObject, corpo);
    DialogoAparenciaNo d(&m_sessao->api(), no, m_tema, nullptr);
    QCOMPARE(d.barraTamanho()->value(), posicao);
    QSignalSpy gravou(&d, &DialogoAparenciaNo::gravou);
    d.botaoSalvar()->click();
    // The save is asynchronous: wait() runs the event loop until the reply has been handled. The
    // 20000 ms are an upper limit, not a pause.
    QVERIFY(gravou.wait(20000));
    QCOMPARE(d.result(), int(QDialog::Accepted));
    const QJsonObject enviado = ultimoCorpo(*m_sessao, caminho);
    QCOMPARE(enviado, corpo);
    // Os tipos contam: dispositivo leva medidas em texto, objeto em número.
    QCOMPARE(enviado.value(QStringLiteral("larg")).isString(), !no.objeto);
    QCOMPARE(enviado.value(QStringLiteral("imagem_escala")).isDouble(), true);
    QCOMPARE(enviado.value(QStringLiteral("so_imagem")).isString(), true);
}

// The option to show just the image makes no sense without an image, so choosing "Nenhuma" must
// both clear and disable the checkbox. The test follows that change through the widget, the
// preview, the saved body and the map fetched afterwards.
void TesteDialogosAparencia::nenhumaImagemDesligaSoImagem()
{
    No n = dispositivoSemTamanho();
    n.so_imagem = true;
    DialogoAparenciaNo d(&m_sessao->api(), n, m_tema, nullptr);
    // One tile per catalogue image plus the leading "Nenhuma", which is why first() is the one
    // clicked below.
    QCOMPARE(d.ladrilhos().size(), m_sessao->api().catalogos().imagens.size() + 1);
    QVERIFY(d.caixaSoImagem()->isChecked());
    QVERIFY(d.caixaSoImagem()->isEnabled());
    QSignalSpy previas(&d, &DialogoAparenciaNo::previa);
    d.ladrilhos().first()->click(); // "Nenhuma"
    QVERIFY(!d.caixaSoImagem()->isChecked());
    QVERIFY(!d.caixaSoImagem()->isEnabled());
    QCOMPARE(d.caixaSoImagem()->text(), QStringLiteral(" Mostrar apenas a imagem (escolha um ícone acima)"));
    QVERIFY(d.ladrilhos().first()->isChecked());
    QVERIFY(!previas.isEmpty());
    const No ultima = previas.last().at(0).value<No>();
    QCOMPARE(ultima.imagem, QString());
    QCOMPARE(ultima.so_imagem, false);

    QSignalSpy gravou(&d, &DialogoAparenciaNo::gravou);
    d.botaoSalvar()->click();
    QVERIFY(gravou.wait(20000));
    const QJsonObject corpo = ultimoCorpo(*m_sessao, QStringLiteral("/dispositivo_aparencia_salvar.php"));
    // An empty string is expected, not an absent key: a missing value would be Undefined and would
    // not equal QJsonValue(QString()).
    QCOMPARE(corpo.value(QStringLiteral("imagem")), QJsonValue(QString()));
    QCOMPARE(corpo.value(QStringLiteral("so_imagem")), QJsonValue(QStringLiteral("0")));
    // O mapa seguinte mostra a mudança.
    const Mapa depois = buscarMapaDemo(*m_sessao);
    QCOMPARE(depois.noPorChave(QStringLiteral("3"))->imagem, QString());
}

// A name made of blanks counts as no name. The refusal happens in the dialog, before any request,
// and leaves the save button enabled so the user can correct the name in the same window.
void TesteDialogosAparencia::objetoSemNomeRecusadoENomeAparado()
{
    DialogoAparenciaNo d(&m_sessao->api(), objetoSemTamanho(QStringLiteral("RETANGULO")), m_tema, nullptr);
    d.show();
    d.campoNome()->setText(QStringLiteral("   "));
    d.botaoSalvar()->click();
    QCOMPARE(d.rotuloStatus()->text(), QStringLiteral("Informe o nome do objeto."));
    // isVisibleTo asks whether the label would show inside the dialog, whatever the state of the
    // window itself.
    QVERIFY(d.rotuloStatus()->isVisibleTo(&d));
    QCOMPARE(d.rotuloStatus()->styleSheet(), estiloErroDialogo(m_tema));
    QVERIFY(d.botaoSalvar()->isEnabled());
    QCOMPARE(m_sessao->contar(QStringLiteral("/objeto_salvar.php")), 0);

    QSignalSpy previas(&d, &DialogoAparenciaNo::previa);
    d.campoNome()->setText(QStringLiteral("  Rack 1  "));
    // The preview carries the text exactly as typed; the blanks at the ends are removed just for
    // the body that is sent, checked below as "Rack 1".
    QCOMPARE(previas.last().at(0).value<No>().nome, QStringLiteral("  Rack 1  "));
    QSignalSpy gravou(&d, &DialogoAparenciaNo::gravou);
    d.botaoSalvar()->click();
    QVERIFY(gravou.wait(20000));
    QCOMPARE(ultimoCorpo(*m_sessao, QStringLiteral("/objeto_salvar.php")).value(QStringLiteral("nome")).toString(),
             QStringLiteral("Rack 1"));
    QCOMPARE(buscarMapaDemo(*m_sessao).noPorChave(QStringLiteral("o1"))->nome, QStringLiteral("Rack 1"));
}

// Previews alter what the map shows before anything is saved, so leaving without saving has to
// emit one last preview holding the original node. Both ways out are covered: reject() in the node
// dialog and closing the window in the network dialog.
void TesteDialogosAparencia::cancelarDevolveAAparenciaGuardada()
{
    const No original = objetoSemTamanho(QStringLiteral("RETANGULO"));
    {
        DialogoAparenciaNo d(&m_sessao->api(), original, m_tema, nullptr);
        QSignalSpy previas(&d, &DialogoAparenciaNo::previa);
        d.barraTamanho()->setValue(70);
        d.amostras().last()->click();
        d.ladrilhos().at(3)->click();
        d.barraEscala()->setValue(150);
        // Four controls were changed and each must have produced at least one preview. The scale
        // was changed last, so the last preview has to hold 150.
        QVERIFY(previas.size() >= 4);
        QCOMPARE(previas.last().at(0).value<No>().imagem_escala, 150);
        d.reject();
        const No ultima = previas.last().at(0).value<No>();
        QCOMPARE(ultima.larg, original.larg);
        QCOMPARE(ultima.cor, original.cor);
        QCOMPARE(ultima.imagem, original.imagem);
        QCOMPARE(ultima.imagem_escala, original.imagem_escala);
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }
    {
        const No rede = redeCentro();
        DialogoAparenciaRede d(&m_sessao->api(), rede, m_tema, nullptr);
        QSignalSpy previas(&d, &DialogoAparenciaRede::previa);
        d.campoNome()->setText(QStringLiteral("Outro"));
        d.botoesGlifo().last()->click();
        // QDialog turns close() into reject() only while the dialog is visible; without show() the
        // closing preview would not be exercised.
        d.show();
        d.close(); // o botão da barra de título é o mesmo que "Cancelar"
        const No ultima = previas.last().at(0).value<No>();
        QCOMPARE(ultima.nome, rede.nome);
        QCOMPARE(ultima.glifo, rede.glifo);
    }
    QCOMPARE(m_sessao->contar(QStringLiteral("/objeto_salvar.php")), 0);
    QCOMPARE(m_sessao->contar(QStringLiteral("/app/rede_aparencia_salvar.php")), 0);
}

// A refused save keeps the dialog open, shows the server's message in the status line and allows
// another try. The scripted error answers the first request; the second one is then accepted,
// which is why the count ends at 2.
void TesteDialogosAparencia::erroNaLinhaDoDialogoESegundaTentativa()
{
    const QString caminho = QStringLiteral("/dispositivo_aparencia_salvar.php");
    m_sessao->servidor().roteirizar(caminho, RespostaSimulada::erro(400, QStringLiteral("<b>Imagem</b> recusada.")));
    DialogoAparenciaNo d(&m_sessao->api(), dispositivoSemTamanho(), m_tema, nullptr);
    d.show();
    QSignalSpy gravou(&d, &DialogoAparenciaNo::gravou);
    d.botaoSalvar()->click();
    // The button is disabled as soon as the click is handled, which prevents a second save while
    // the first is pending. Its being enabled again is what the wait below uses to know the
    // refusal arrived.
    QVERIFY(!d.botaoSalvar()->isEnabled());
    QObject* primeiro = d.contexto();
    QVERIFY(primeiro);
    QTRY_VERIFY_WITH_TIMEOUT(d.botaoSalvar()->isEnabled(), 20000);
    QCOMPARE(d.rotuloStatus()->text(), QStringLiteral("<b>Imagem</b> recusada."));
    // Texto do servidor é texto simples.
    QCOMPARE(d.rotuloStatus()->textFormat(), Qt::PlainText);
    QCOMPARE(d.rotuloStatus()->styleSheet(), estiloErroDialogo(m_tema));
    QVERIFY(d.isVisible());
    QCOMPARE(gravou.size(), 0);

    // The guard is set up before the second click because that click destroys the old context. It
    // must already be null when click() returns, so replies tied to the earlier attempt have no
    // receiver left.
    QPointer<QObject> vigia(primeiro);
    d.botaoSalvar()->click();
    QVERIFY(vigia.isNull()); // o contexto da tentativa anterior morreu
    QVERIFY(gravou.wait(20000));
    QCOMPARE(m_sessao->contar(caminho), 2);
}

// Tile pictures are kept in a store shared between dialogs. It is emptied first so this dialog has
// to produce its pictures itself, whatever earlier tests left there.
void TesteDialogosAparencia::ladrilhosComFigurasGuardadas()
{
    DialogoAparenciaNo::esquecerFiguras();
    No n = dispositivoSemTamanho();
    n.imagem = QStringLiteral("nao_existe.svg");
    DialogoAparenciaNo d(&m_sessao->api(), n, m_tema, nullptr);
    const auto& ladrilhos = d.ladrilhos();
    QCOMPARE(ladrilhos.first()->text(), QStringLiteral("Nenhuma"));
    QVERIFY(ladrilhos.first()->icon().isNull());
    for (qsizetype i = 1; i < ladrilhos.size(); ++i) {
        // On failure the message gives the tile's "img" property, which tells which picture could
        // not be drawn.
        QVERIFY2(!ladrilhos.at(i)->icon().isNull(), qPrintable(ladrilhos.at(i)->property("img").toString()));
        QCOMPARE(ladrilhos.at(i)->size(), QSize(84, 84));
    }
    // Um valor que não nomeia figura nenhuma não marca ladrilho, mas é mantido.
    for (const QToolButton* b : ladrilhos)
        QVERIFY(!b->isChecked());
    QCOMPARE(d.comoFicaria().imagem, QStringLiteral("nao_existe.svg"));
    // Um segundo diálogo reaproveita as mesmas figuras.
    DialogoAparenciaNo outro(&m_sessao->api(), n, m_tema, nullptr);
    // Copies of one QIcon share a cacheKey, while icons built separately get different keys, so
    // equality here means reuse and not just an identical look.
    QCOMPARE(outro.ladrilhos().at(1)->icon().cacheKey(), ladrilhos.at(1)->icon().cacheKey());
}

// Covers the network's defaults: bar at 13 and glyph "HUB", with exactly one glyph button checked.
// The saved size fits 120 + 3.2 × 13 = 161.6, rounded to 162, and 162 × 0.625 = 101.25, rounded to
// 101.
void TesteDialogosAparencia::redeSemTamanhoESemGlifo()
{
    DialogoAparenciaRede d(&m_sessao->api(), redeCentro(), m_tema, nullptr);
    QCOMPARE(d.barraTamanho()->value(), 13);
    QCOMPARE(d.glifoAtual(), QStringLiteral("HUB"));
    int marcados = 0;
    for (const QToolButton* b : d.botoesGlifo())
        if (b->isChecked()) {
            ++marcados;
            QCOMPARE(b->property("glifo").toString(), QStringLiteral("HUB"));
        }
    QCOMPARE(marcados, 1);
    // "NENHUM" é o hexágono liso; um glifo que o desenho do mapa conhece aparece por cima.
    QPixmap liso(64, 40);
    // A new QPixmap has undefined contents, so it must be cleared before the pixel comparison. The
    // inner block then ends the painter before the pixmap is read.
    liso.fill(Qt::transparent);
    {
        QPainter p(&liso);
        p.setRenderHint(QPainter::Antialiasing);
        // The images are compared pixel by pixel: size, inset, colour and antialiasing here must
        // match what previaGlifo uses, and a change there has to be repeated here.
        p.fillPath(caminhoHexagonoRede(QRectF(1, 1, 62, 38)), QColor(QStringLiteral("#3b82f6")));
    }
    QCOMPARE(DialogoAparenciaRede::previaGlifo(QStringLiteral("NENHUM")).toImage(), liso.toImage());
    QVERIFY(DialogoAparenciaRede::previaGlifo(QStringLiteral("GLOBO")).toImage() != liso.toImage());

    QSignalSpy gravou(&d, &DialogoAparenciaRede::gravou);
    d.botaoSalvar()->click();
    // Read right after the click, before the event loop can deliver the reply that would replace
    // this text.
    QCOMPARE(d.rotuloStatus()->text(), QStringLiteral("Salvando…"));
    QVERIFY(gravou.wait(20000));
    QCOMPARE(ultimoCorpo(*m_sessao, QStringLiteral("/app/rede_aparencia_salvar.php")),
             json(R"({"codigo": 1, "nome": "Centro", "cor": "", "larg": 162, "alt": 101, "glifo": "HUB"})"));
}

// A colour outside the catalogue checks no swatch, yet it must survive a save in which the user
// changed just the name. The link dialog treats the same case differently, by adding a swatch for
// it.
void TesteDialogosAparencia::redeSemNomeECorForaDoCatalogo()
{
    No rede = redeCentro();
    rede.cor = QColor(QStringLiteral("#123456"));
    DialogoAparenciaRede d(&m_sessao->api(), rede, m_tema, nullptr);
    for (const QPushButton* b : d.amostras())
        QVERIFY(!b->isChecked());
    d.campoNome()->setText(QStringLiteral(" "));
    d.botaoSalvar()->click();
    QCOMPARE(d.rotuloStatus()->text(), QStringLiteral("Informe o nome da rede."));
    QCOMPARE(m_sessao->contar(QStringLiteral("/app/rede_aparencia_salvar.php")), 0);
    d.campoNome()->setText(QStringLiteral(" Centro novo "));
    QSignalSpy gravou(&d, &DialogoAparenciaRede::gravou);
    d.botaoSalvar()->click();
    QVERIFY(gravou.wait(20000));
    const QJsonObject corpo = ultimoCorpo(*m_sessao, QStringLiteral("/app/rede_aparencia_salvar.php"));
    QCOMPARE(corpo.value(QStringLiteral("cor")).toString(), QStringLiteral("#123456"));
    QCOMPARE(corpo.value(QStringLiteral("nome")).toString(), QStringLiteral("Centro novo"));
}

// Goes the whole way round: values chosen in the dialog, saved, then read back from a freshly
// fetched map. Position 50 gives 120 + 3.2 × 50 = 280 wide and 280 × 0.625 = 175 high.
void TesteDialogosAparencia::redeGravadaApareceNoMapa()
{
    DialogoAparenciaRede d(&m_sessao->api(), redeCentro(), m_tema, nullptr);
    d.barraTamanho()->setValue(50);
    // Swatch 0 comes before the catalogue colours, so index 1 is the first of them, as the last
    // comparison confirms.
    d.amostras().at(1)->click();
    for (QToolButton* b : d.botoesGlifo())
        if (b->property("glifo").toString() == QLatin1String("GLOBO"))
            b->click();
    QSignalSpy gravou(&d, &DialogoAparenciaRede::gravou);
    d.botaoSalvar()->click();
    QVERIFY(gravou.wait(20000));
    const Mapa m = buscarMapaDemo(*m_sessao);
    const auto it = std::find_if(m.redes.cbegin(), m.redes.cend(), [](const Rede& r) { return r.codigo == 1; });
    QVERIFY(it != m.redes.cend());
    QCOMPARE(it->larg, 280);
    QCOMPARE(it->alt, 175);
    QCOMPARE(it->glifo, QStringLiteral("GLOBO"));
    QCOMPARE(corComoTexto(it->cor), m_sessao->api().catalogos().cores_mapa.first());
}

QTEST_MAIN(TesteDialogosAparencia)
#include "TesteDialogosAparencia.moc"
