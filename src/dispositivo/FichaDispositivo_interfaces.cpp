// Aba "Interfaces" da ficha: uma aba interna por categoria, tabelas
// atualizadas no lugar (só a célula cujo texto mudou é reescrita).
#include "FichaDispositivo.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>

#include "dispositivo/LeiturasFicha.h"
#include "nucleo/ClienteApi.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/Formatacao.h"
#include "widgets/PreenchimentoEmLote.h"

namespace kr {

namespace {

// Sorts the device's interfaces into categories and shows each non-empty category as an inner tab
// with its own table. carregarInterfaces fetches the list and preencherInterfaces compares it with
// the last one, groups it, then updates, creates or removes tabs to match. The category code ties
// the parts together: it keys m_tabelasInterfaces and is stored as tab data, so a tab can be found
// again after indexes shift.
struct Categoria {
    QString codigo;
    QString rotulo;
};

// Built once, on first use, so the labels keep the translation active at that moment. The
// translation context is spelled out because a free function has no tr() of its own.
const QList<Categoria>& categoriasInterface()
{
    static const QList<Categoria> lista = [] {
        auto tr = [](const char* texto) { return QCoreApplication::translate("kr::FichaDispositivo", texto); };
        return QList<Categoria>{{QStringLiteral("ETHERNET"), tr("Ethernet")},
                                {QStringLiteral("VLAN"), tr("VLAN")},
                                {QStringLiteral("PPPOE"), tr("PPPoE")},
                                {QStringLiteral("VPN"), tr("VPN")},
                                {QStringLiteral("WIRELESS"), tr("Wireless")},
                                {QStringLiteral("LOOPBACK"), tr("Loopback")},
                                {QStringLiteral("VIRTUAL"), tr("Virtual/Bridges")},
                                {QStringLiteral("OUTRA"), tr("Outras")}};
    }();
    return lista;
}

// A rate of 0 that is present is formatted as a number; the dash is kept for a missing reading.
QString taxa(const QJsonObject& o, const char* chave)
{
    const QJsonValue v = o.value(QLatin1String(chave));
    return presente(v) ? formatarBps(v.toDouble(0)) : QStringLiteral("—");
}

// Writes one row per interface, by position, into the five columns created in preencherInterfaces.
// Both places must agree on column count and order.
void preencherTabelaInterfaces(QTableWidget* tabela, const QList<QJsonObject>& grupo)
{
    const int n = int(grupo.size());
    PreenchimentoEmLote lote(tabela);
    // Rows are resized only when the count changes; otherwise the existing cells are reused.
    if (tabela->rowCount() != n) {
        lote.suspender();
        tabela->setRowCount(n);
    }
    for (int i = 0; i < n; ++i) {
        const QJsonObject& o = grupo.at(i);
        const QString descricao = textoJson(o, QStringLiteral("descricao"));
        const double velocidade = o.value(QLatin1String("velocidade")).toDouble(0);
        escreverCelula(tabela, i, 0, textoJson(o, QStringLiteral("nome")));
        escreverCelula(tabela, i, 1, descricao.isEmpty() ? QStringLiteral("—") : descricao);
        // Unlike the rates, a speed of 0 is treated as unknown and shown as a dash.
        escreverCelula(tabela, i, 2, velocidade > 0 ? formatarBps(velocidade) : QStringLiteral("—"));
        escreverCelula(tabela, i, 3, taxa(o, "entrada"));
        escreverCelula(tabela, i, 4, taxa(o, "saida"));
    }
}

} // namespace

// A reply without the list is handled as an empty one, which removes the category tabs.
void FichaDispositivo::carregarInterfaces()
{
    consultarUmaVez(QStringLiteral("interfaces"),
                    QStringLiteral("/interfaces_ao_vivo.php?dispositivo=%1").arg(m_codigo),
                    tr("carregar as interfaces"), [this](const QJsonObject& resposta) {
                        preencherInterfaces(resposta.value(QLatin1String("interfaces")).toArray());
                    });
}

void FichaDispositivo::preencherInterfaces(const QJsonArray& interfaces)
{
    // A cada 5 s a mesma lista volta quase sempre igual: nada a escrever.
    if (m_interfacesLidas && interfaces == m_ultimasInterfaces)
        return;
    // The flag lets the first reply through even when it is empty and thus equal to the initial
    // m_ultimasInterfaces.
    m_interfacesLidas = true;
    m_ultimasInterfaces = interfaces;
    const QList<Categoria>& categorias = categoriasInterface();
    QHash<QString, QList<QJsonObject>> grupos;
    for (const QJsonValue& v : interfaces) {
        const QJsonObject o = v.toObject();
        // Upper-casing makes "vlan" match VLAN. Codes outside the list, or missing ones, go to
        // OUTRA, so no interface is dropped.
        QString codigo = o.value(QLatin1String("categoria")).toString().toUpper();
        bool conhecida = false;
        for (const Categoria& c : categorias)
            conhecida = conhecida || c.codigo == codigo;
        if (!conhecida)
            codigo = QStringLiteral("OUTRA");
        grupos[codigo].append(o);
    }

    const int atual = m_abasInterfaces->currentIndex();
    // The selected tab is remembered by code, since removing VLAN from Ethernet, VLAN, VPN moves
    // VPN from index 2 to 1. With no tabs the string is empty and nothing is restored.
    const QString lembrada = atual >= 0 ? m_abasInterfaces->tabBar()->tabData(atual).toString() : QString();

    // Four cases: table and rows updates, table without rows removes, rows without table creates,
    // neither does nothing. New tabs go to the end, so a category that appears later does not take
    // its place in the list order.
    for (const Categoria& c : categorias) {
        const QList<QJsonObject> grupo = grupos.value(c.codigo);
        const int n = int(grupo.size());
        QTableWidget* tabela = m_tabelasInterfaces.value(c.codigo);
        const QString texto = QStringLiteral("%1 (%2)").arg(c.rotulo).arg(n);
        if (tabela && n > 0) {
            const int indice = m_abasInterfaces->indexOf(tabela);
            if (indice >= 0 && m_abasInterfaces->tabText(indice) != texto)
                m_abasInterfaces->setTabText(indice, texto);
            preencherTabelaInterfaces(tabela, grupo);
        } else if (tabela) {
            const int indice = m_abasInterfaces->indexOf(tabela);
            if (indice >= 0)
                m_abasInterfaces->removeTab(indice);
            // removeTab does not delete the page, so the table is deleted explicitly. Its hash
            // entry goes too, or the next reply would use a dangling pointer.
            m_tabelasInterfaces.remove(c.codigo);
            tabela->deleteLater();
        } else if (n > 0) {
            tabela = new QTableWidget(0, 5, m_abasInterfaces);
            tabela->setObjectName(QStringLiteral("tabelaInterfaces"));
            tabela->setHorizontalHeaderLabels(
                {tr("Interface"), tr("Descrição"), tr("Velocidade"), tr("↓ Entrada"), tr("↑ Saída")});
            prepararTabelaPadrao(tabela, -1);
            tabela->setSelectionBehavior(QAbstractItemView::SelectItems);
            // Rows are filled by index; with sorting on, writing a cell could move its row halfway
            // through the fill.
            tabela->setSortingEnabled(false);
            const int indice = m_abasInterfaces->addTab(tabela, texto);
            // The label contains a count that changes, so the code is stored separately to
            // identify the tab.
            m_abasInterfaces->tabBar()->setTabData(indice, c.codigo);
            m_tabelasInterfaces.insert(c.codigo, tabela);
            preencherTabelaInterfaces(tabela, grupo);
        }
    }

    if (lembrada.isEmpty())
        return;
    // If the remembered category has disappeared, no tab matches and the selection Qt made stays.
    for (int i = 0; i < m_abasInterfaces->count(); ++i) {
        if (m_abasInterfaces->tabBar()->tabData(i).toString() == lembrada) {
            if (m_abasInterfaces->currentIndex() != i)
                m_abasInterfaces->setCurrentIndex(i);
            break;
        }
    }
}

} // namespace kr
