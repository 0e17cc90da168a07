/*
 * Exercises display helpers for Qt widgets: rate text, empty combo boxes, drop-down list geometry,
 * table cell updates and a combo box that keeps its own size measurement. Qt Test runs the private
 * slots in declared order, and a slot ending in _data fills a table whose rows are fed one by one
 * to the slot of the same name. Pure functions are checked against fixed values, while widget
 * behaviour is checked on real windows, often next to a plain QComboBox given the same changes.
 * Effects that arrive through the event loop are awaited with the QTRY macros rather than read at
 * once. The tests share one application object, so an event filter or property put on it by one
 * slot is still there for later ones.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QTableWidget>
#include <QtTest>

#include "widgets/AuxiliarTabela.h"
#include "widgets/CaixaAjustadaAosTextos.h"
#include "widgets/ComboAuxiliar.h"
#include "widgets/Formatacao.h"
#include "widgets/ItemNumerico.h"
#include "widgets/Tema.h"

using kr::MedidasPopupCombo;

// Lets the optional rectangle be a test column: addColumn and QFETCH identify and carry values
// through Qt's meta-type system.
Q_DECLARE_METATYPE(std::optional<QRect>)

class TesteAuxiliares : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatarBps_data();
    void formatarBps();
    void comboVazioFicaDesabilitadoComAviso();
    void comboComItensOuNuloNaoMuda();
    void geometriaDaLista_data();
    void geometriaDaLista();
    void ajustadorInstaladoUmaVezSo();
    void listaAbertaCresceQuandoChegamItens();
    void listaCabeAEntradaMaisLongaLaEmbaixo();
    void trocarCelulaSoQuandoMuda();
    void caixaAjustadaMedeComoOQt_data();
    void caixaAjustadaMedeComoOQt();
    void caixaAjustadaNaoPedeArranjoPorIcone();
};

void TesteAuxiliares::formatarBps_data()
{
    QTest::addColumn<double>("bps");
    QTest::addColumn<QString>("texto");
    QTest::newRow("zero") << 0.0 << "0 bps";
    QTest::newRow("abaixo de mil") << 999.0 << "999 bps";
    QTest::newRow("mil vira k") << 1000.0 << "1 kbps";
    QTest::newRow("uma decimal") << 1234.0 << "1.2 kbps";
    // 1.25 lies exactly halfway between two one-decimal results, so this row pins the tie to go up
    // to 1.3 and not to the even digit 1.2.
    QTest::newRow("meio arredonda para cima") << 1.25e6 << "1.3 Mbps";
    QTest::newRow("negativo sem sinal") << -2500.0 << "2.5 kbps";
    // The unit is chosen before rounding: 999960 is below a million, so it is divided by 1000 to
    // give 999.96, which rounds to 1000 and stays in k instead of becoming 1 Mbps.
    QTest::newRow("999.96 k fica em k") << 999960.0 << "1000 kbps";
    QTest::newRow("999.96 fica em bps") << 999.96 << "1000 bps";
    // 3.05 has no exact binary form and is stored slightly below the tie, yet 3.1 is expected;
    // printing the stored value directly with one decimal would give 3.0.
    QTest::newRow("giga") << 3.05e9 << "3.1 Gbps";
    // T is the last prefix, so beyond it only the number grows: 5e15 / 1e12 = 5000.
    QTest::newRow("acima de tera só cresce") << 5e15 << "5000 Tbps";
    QTest::newRow("fração pequena") << 0.3 << "0.3 bps";
}

void TesteAuxiliares::formatarBps()
{
    QFETCH(double, bps);
    QTEST(kr::formatarBps(bps), "texto");
}

void TesteAuxiliares::comboVazioFicaDesabilitadoComAviso()
{
    QComboBox combo;
    kr::desabilitarComboVazio(&combo, QStringLiteral("nenhuma interface"));
    QCOMPARE(combo.count(), 1);
    QCOMPARE(combo.currentText(), QStringLiteral("nenhuma interface"));
    QVERIFY(!combo.isEnabled());
    // An invalid QVariant also converts to an empty string, so validity and type are checked
    // first: the notice item must carry a real QString that happens to be empty.
    const QVariant dado = combo.currentData();
    QVERIFY(dado.isValid());
    QCOMPARE(dado.metaType(), QMetaType::fromType<QString>());
    QVERIFY(dado.toString().isEmpty());
}

void TesteAuxiliares::comboComItensOuNuloNaoMuda()
{
    // A null combo must be accepted and ignored; the test passes this point simply by not
    // crashing.
    kr::desabilitarComboVazio(nullptr, QStringLiteral("x"));
    QComboBox combo;
    combo.addItem(QStringLiteral("eth0"), QStringLiteral("1"));
    kr::desabilitarComboVazio(&combo, QStringLiteral("vazio"));
    QCOMPARE(combo.count(), 1);
    QCOMPARE(combo.currentText(), QStringLiteral("eth0"));
    QVERIFY(combo.isEnabled());
    // Nunca habilita nada.
    QComboBox desabilitado;
    desabilitado.addItem(QStringLiteral("a"));
    desabilitado.setEnabled(false);
    kr::desabilitarComboVazio(&desabilitado, QStringLiteral("vazio"));
    QVERIFY(!desabilitado.isEnabled());
}

void TesteAuxiliares::geometriaDaLista_data()
{
    QTest::addColumn<MedidasPopupCombo>("medidas");
    QTest::addColumn<std::optional<QRect>>("esperado");
    // The base case is a list opened downwards, since the combo's top (70) is above the list's top
    // (100). Its column needs 150 + 2 = 152 px, less than the current 200, so the width stays put
    // unless a row changes it.
    MedidasPopupCombo base;
    base.disponivel = QRect(0, 0, 1920, 1000);
    base.atual = QRect(100, 100, 200, 300);
    base.topoCombo = QPoint(100, 70);
    base.alturaLinha = 24;
    base.larguraColuna = 150;
    base.margemV = 2;
    base.margemH = 2;

    MedidasPopupCombo m = base;
    m.itens = 50;
    // All rows would need 50 * 24 + 2 = 1202 px, but the height stops at 62% of the 1000 px
    // available, which is 620.
    QTest::newRow("50 itens param em 62% da tela") << m << std::optional<QRect>(QRect(100, 100, 200, 620));
    m.itens = 20;
    // 20 * 24 + 2 = 482 px is under the 620 px ceiling, so each row gets its space and the top
    // stays where it was.
    QTest::newRow("20 itens cabem inteiros") << m << std::optional<QRect>(QRect(100, 100, 200, 482));
    m.atual = QRect(100, 500, 200, 100);
    m.topoCombo = QPoint(100, 600);
    // The combo's top (600) is now below the list's top (500), so the bottom edge at 600 is the
    // one that stays fixed: 600 - 482 = 118. Growing downwards would cover the combo.
    QTest::newRow("aberta para cima cresce para cima") << m << std::optional<QRect>(QRect(100, 118, 200, 482));
    m = base;
    m.itens = 5;
    // Five rows need only 122 px against the current 300, and the width is enough, so nothing has
    // to change. That is reported as an empty optional, not as a copy of the current rectangle.
    QTest::newRow("nunca encolhe") << m << std::optional<QRect>();
    m.larguraColuna = 350;
    // Width grows alone: 350 + 2 = 352, while the height keeps its 300 px because five rows need
    // less.
    QTest::newRow("alarga até o item mais largo") << m << std::optional<QRect>(QRect(100, 100, 352, 300));
    m = base;
    m.itens = 20;
    m.atual = QRect(1800, 800, 200, 100);
    m.topoCombo = QPoint(1800, 770);
    // Growth at the old position would reach x = 2000 and y = 1282, outside 1920 by 1000. The
    // rectangle is moved back, not cut: 1920 - 200 = 1720 and 1000 - 482 = 518.
    QTest::newRow("volta para dentro da tela") << m << std::optional<QRect>(QRect(1720, 518, 200, 482));
    m = base;
    m.disponivel = QRect(0, 0, 800, 60);
    m.atual = QRect(0, 0, 200, 10);
    m.topoCombo = QPoint(0, -30);
    m.itens = 50;
    // 62% of 60 px is about 37, less than two rows. The three-row minimum raises that to 3 * 24 +
    // 2 = 74, and the screen height then limits it to 60, so the available area wins over the
    // minimum.
    QTest::newRow("tela baixa mostra ao menos três linhas") << m << std::optional<QRect>(QRect(0, 0, 200, 60));
}

void TesteAuxiliares::geometriaDaLista()
{
    QFETCH(MedidasPopupCombo, medidas);
    QFETCH(std::optional<QRect>, esperado);
    QCOMPARE(kr::geometriaPopupDeCombo(medidas), esperado);
}

// Building the style for two themes and then installing explicitly must leave a single adjuster. A
// second one would handle the same popup events twice. The search covers only direct children of
// the application object, so the adjuster has to be parented there and keep its object name.
void TesteAuxiliares::ajustadorInstaladoUmaVezSo()
{
    kr::montarEstiloAplicacao(kr::Tema());
    kr::montarEstiloAplicacao(kr::Tema::claro());
    kr::instalarAjustadorDePopupDeCombo();
    QVERIFY(qApp->property("kr_ajuste_popup_combo").toBool());
    const auto filtros =
        qApp->findChildren<QObject*>(QStringLiteral("ajustadorDePopupDeCombo"), Qt::FindDirectChildrenOnly);
    QCOMPARE(filtros.size(), 1);
}

// Nothing is installed here; the adjuster left on the application object by the earlier slot is
// the one at work. The list is opened with 3 entries and must grow while it stays open.
void TesteAuxiliares::listaAbertaCresceQuandoChegamItens()
{
    QWidget janela;
    janela.resize(300, 200);
    auto* combo = new QComboBox(&janela);
    combo->setObjectName(QStringLiteral("caixaTeste"));
    combo->move(10, 10);
    combo->addItems({QStringLiteral("um"), QStringLiteral("dois"), QStringLiteral("três")});
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    combo->showPopup();
    // The view sits inside a separate top-level popup container, and it is that window, not the
    // view, whose size and position matter.
    QWidget* lista = combo->view()->window();
    QTRY_VERIFY(lista->isVisible());
    const int alturaLinha = combo->view()->sizeHintForRow(0);
    QVERIFY(alturaLinha > 0);
    QTRY_VERIFY(lista->height() >= 3 * alturaLinha);
    // Taken only after the list has settled at three rows or more; an earlier reading could
    // mistake the opening itself for growth.
    const int antes = lista->height();

    QStringList mais;
    for (int i = 0; i < 12; ++i)
        mais << QStringLiteral("item %1").arg(i);
    combo->addItems(mais); // muitas mudanças no mesmo giro do laço
    QTRY_VERIFY(lista->height() > antes);
    const QRect area = combo->screen()->availableGeometry();
    // 3 + 12 = 15 rows are expected unless 62% of the screen is smaller. With 20 px rows on an 800
    // px area, that is min(300, 496) = 300. It is a lower bound because the container may add its
    // own margins.
    QTRY_VERIFY(lista->height() >= std::min(15 * alturaLinha, static_cast<int>(area.height() * 0.62)));
    QVERIFY(area.contains(lista->geometry()));
    // The pending mark must be gone once the adjustment has run; if it stayed set, it would no
    // longer tell whether an adjustment is still waiting.
    QVERIFY(!lista->property("kr_ajuste_popup_pendente").toBool());
    combo->hidePopup();
}

void TesteAuxiliares::listaCabeAEntradaMaisLongaLaEmbaixo()
{
    // A entrada mais longa fica abaixo das primeiras: a lista tem de caber nela
    // inteira, sem cortar o nome no meio.
    QWidget janela;
    janela.resize(900, 700);
    janela.setStyleSheet(kr::montarEstiloAplicacao(kr::Tema::porNome(QStringLiteral("claro"))));
    auto* combo = new QComboBox(&janela);
    // Much narrower than the entries, so a list that merely copied the combo's width would fail
    // the check below.
    combo->setFixedWidth(150);
    QPixmap bolinha(12, 12);
    bolinha.fill(Qt::red);
    QString longa;
    for (int i = 0; i < 60; ++i) {
        longa = QStringLiteral("Rede número %1 da cidade grande do interior (%2)")
                    .arg(QString::number(i), QString::number(i * 7));
        combo->addItem(QIcon(bolinha), longa);
    }
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    combo->showPopup();
    QWidget* lista = combo->view()->window();
    QTRY_VERIFY(lista->isVisible());
    // Na folha da casa o texto começa 40 px depois da borda da vista (recuo do item,
    // ícone e espaço) e tem 8 px de recuo à direita; com menos, o Qt o corta no meio.
    const int precisa = combo->view()->fontMetrics().horizontalAdvance(longa) + 48;
    QTRY_VERIFY2(combo->view()->viewport()->width() > precisa,
                 qPrintable(QStringLiteral("%1 <= %2").arg(combo->view()->viewport()->width()).arg(precisa)));
    combo->hidePopup();
}

void TesteAuxiliares::trocarCelulaSoQuandoMuda()
{
    QTableWidget t(3, 2);
    for (int l = 0; l < 3; ++l) {
        // Texts go in as n2, n1, n0 with user data 10, 11, 12. Ascending order reverses the rows,
        // and n1 with 11 remains in the middle, so row 1 can be addressed before and after
        // sorting.
        auto* item = new QTableWidgetItem(QStringLiteral("n%1").arg(2 - l));
        item->setData(Qt::UserRole, 10 + l);
        t.setItem(l, 0, item);
        t.setItem(l, 1, new kr::ItemNumerico(QString::number(l), l));
    }
    t.setSortingEnabled(true);
    t.sortByColumn(0, Qt::AscendingOrder);
    QTableWidgetItem* antes = t.item(1, 0);
    // Writing the same text must return false and keep the very same item, as the pointer
    // comparison confirms.
    QVERIFY(!kr::trocarCelula(&t, 1, 0, antes->text()));
    QCOMPARE(t.item(1, 0), antes);
    // Fora da coluna da ordem: a linha não se move, os dados do item ficam.
    QVERIFY(kr::trocarCelulaNumerica(&t, 1, 1, QStringLiteral("7"), 7, QColor(Qt::red)));
    QCOMPARE(t.item(1, 1)->text(), QStringLiteral("7"));
    QCOMPARE(dynamic_cast<kr::ItemNumerico*>(t.item(1, 1))->valor, 7.0);
    QCOMPARE(t.item(1, 1)->foreground().color(), QColor(Qt::red));
    QVERIFY(!kr::trocarCelulaNumerica(&t, 1, 1, QStringLiteral("7"), 7, QColor(Qt::red)));
    // With sorting on, "zz" would move to the last row at once and row 1 would then hold n2 with
    // 10. Switching it off keeps the row in place, so the 11 read below shows that the user data
    // survived the text change.
    t.setSortingEnabled(false);
    QVERIFY(kr::trocarCelula(&t, 1, 0, QStringLiteral("zz")));
    QCOMPARE(t.item(1, 0)->data(Qt::UserRole).toInt(), 11);
}

// A mudança aplicada às duas caixas: a de referência, com o ajuste ao conteúdo do Qt,
// e a que guarda a medida.
enum class MudancaNaCaixa { TextoMaisLongo, TextoMaisCurto, SoIcone, SoDado, Fonte, Estilo, ItemNovo, Vazia };
Q_DECLARE_METATYPE(MudancaNaCaixa)

void TesteAuxiliares::caixaAjustadaMedeComoOQt_data()
{
    QTest::addColumn<MudancaNaCaixa>("mudanca");
    QTest::newRow("texto de um item mais longo") << MudancaNaCaixa::TextoMaisLongo;
    QTest::newRow("o texto mais longo encurtado") << MudancaNaCaixa::TextoMaisCurto;
    QTest::newRow("só o ícone de um item") << MudancaNaCaixa::SoIcone;
    QTest::newRow("só um dado de um item") << MudancaNaCaixa::SoDado;
    QTest::newRow("fonte maior") << MudancaNaCaixa::Fonte;
    QTest::newRow("folha de estilo com margem") << MudancaNaCaixa::Estilo;
    QTest::newRow("item novo com ícone") << MudancaNaCaixa::ItemNovo;
    QTest::newRow("esvaziada") << MudancaNaCaixa::Vazia;
}

void TesteAuxiliares::caixaAjustadaMedeComoOQt()
{
    QFETCH(MudancaNaCaixa, mudanca);
    QComboBox referencia;
    referencia.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    kr::CaixaAjustadaAosTextos caixa;
    QPixmap ponto(12, 12);
    ponto.fill(Qt::green);
    // Both boxes get identical content through the base class; the cast gives the list a single
    // pointer type.
    for (QComboBox* c : {&referencia, static_cast<QComboBox*>(&caixa)}) {
        c->addItem(QStringLiteral("Todas as redes"), -2);
        c->addItem(QStringLiteral("Centro (12)"), 1);
        c->addItem(QStringLiteral("Bairro Industrial Norte (340)"), 2);
    }
    // Medidas já guardadas antes da mudança.
    QCOMPARE(caixa.sizeHint(), referencia.sizeHint());
    QCOMPARE(caixa.minimumSizeHint(), referencia.minimumSizeHint());
    for (QComboBox* c : {&referencia, static_cast<QComboBox*>(&caixa)}) {
        switch (mudanca) {
        case MudancaNaCaixa::TextoMaisLongo:
            c->setItemText(1, QStringLiteral("Centro expandido com um nome bem mais comprido (12)"));
            break;
        case MudancaNaCaixa::TextoMaisCurto:
            // This was the longest text, so the width has to shrink to the next longest. A stored
            // maximum that only ever grew would fail here.
            c->setItemText(2, QStringLiteral("B (3)"));
            break;
        case MudancaNaCaixa::SoIcone:
            c->setItemIcon(2, QIcon(ponto));
            break;
        case MudancaNaCaixa::SoDado:
            // The extra role is not drawn, so the size must stay equal to the reference even
            // though the model reports a change.
            c->setItemData(1, QStringLiteral("offline"), Qt::UserRole + 1);
            break;
        case MudancaNaCaixa::Fonte: {
            QFont f = c->font();
            f.setPointSize(f.pointSize() * 2);
            c->setFont(f);
            break;
        }
        case MudancaNaCaixa::Estilo:
            c->setStyleSheet(QStringLiteral("QComboBox { padding: 2px 30px; }"));
            break;
        case MudancaNaCaixa::ItemNovo:
            c->addItem(QIcon(ponto), QStringLiteral("Sem rede (1)"), -1);
            break;
        case MudancaNaCaixa::Vazia:
            c->clear();
            break;
        }
    }
    // A conferência da caixa vem depois das mudanças, no laço de eventos.
    QTRY_COMPARE(caixa.sizeHint(), referencia.sizeHint());
    QCOMPARE(caixa.minimumSizeHint(), referencia.minimumSizeHint());
}

// Conta os pedidos de arranjo que chegam a um widget sem layout (como a QTabWidget,
// que a cada um refaz e repinta a aba inteira).
class ContaArranjos : public QObject
{
public:
    int pedidos = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::LayoutRequest)
            ++pedidos;
        // The base class returns false, so the event is only counted and still reaches its widget.
        return QObject::eventFilter(o, e);
    }
};

void TesteAuxiliares::caixaAjustadaNaoPedeArranjoPorIcone()
{
    QWidget pai;
    // Both boxes are declared after their parent and so are destroyed before it, detaching
    // themselves; in the reverse order the parent would try to delete objects living on the stack.
    QComboBox referencia(&pai);
    referencia.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    kr::CaixaAjustadaAosTextos caixa(&pai);
    QPixmap verde(12, 12), vermelho(12, 12);
    verde.fill(Qt::green);
    vermelho.fill(Qt::red);
    for (QComboBox* c : {&referencia, static_cast<QComboBox*>(&caixa)})
        for (int i = 0; i < 50; ++i)
            c->addItem(QIcon(verde), QStringLiteral("Rede %1 (%2)").arg(QString::number(i), QString::number(i * 7)), i);
    // The parent must be visible: Qt posts layout requests to a parent without a layout only while
    // it is shown.
    pai.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pai));
    ContaArranjos conta;
    pai.installEventFilter(&conta);
    const auto trocarIcones = [&](QComboBox* c) {
        // Touches 17 of the 50 entries (0, 3, ... 48), each with an icon of the same size and a
        // role that is not drawn, so no measurement really changes.
        for (int i = 0; i < c->count(); i += 3) {
            c->setItemIcon(i, QIcon(vermelho));
            c->setItemData(i, QStringLiteral("offline"), Qt::UserRole + 1);
        }
        // Requests are posted, not sent directly, so they must be delivered before the counter is
        // read or reset. The second pass picks up work queued during the first.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    // O ajuste do Qt pede o arranjo a cada ícone trocado (é o que a caixa evita).
    trocarIcones(&referencia);
    // Shows that the counter does see requests; without this, the zero expected from the other box
    // would prove nothing.
    QVERIFY(conta.pedidos > 0);
    conta.pedidos = 0;
    const QSize antes = caixa.sizeHint();
    trocarIcones(&caixa);
    QCOMPARE(conta.pedidos, 0);
    QCOMPARE(caixa.sizeHint(), antes);
    // Um texto mais longo pede o arranjo, uma vez, com a medida nova.
    caixa.setItemText(4, QStringLiteral("Rede com um nome muito mais comprido que as outras (4)"));
    referencia.setItemText(4, caixa.itemText(4));
    QTRY_VERIFY(conta.pedidos > 0);
    QCOMPARE(caixa.sizeHint(), referencia.sizeHint());
}

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TesteAuxiliares)
#include "TesteAuxiliares.moc"
