// Tabela de 20.000 linhas × 8 colunas com colunas ajustadas ao conteúdo e
// ordenação, como as telas têm: encher em lote, atualizar o status de 2 % das
// linhas ou de nenhuma, e uma tecla no filtro — cada um com a repintura que
// causa, ao lado do jeito direto de fazer o mesmo.
#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

#include "Medida.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/BarraFiltro.h"
#include "widgets/ItemNumerico.h"
#include "widgets/PreenchimentoEmLote.h"

namespace {

constexpr int linhas = 20000;
constexpr int colunas = 8;

QString texto(int l, int c, int geracao = 0)
{
    switch (c) {
    case 0:
        return QStringLiteral("dispositivo-%1").arg(l);
    case 1:
        return QStringLiteral("10.%1.%2.%3").arg(l / 65536).arg((l / 256) % 256).arg(l % 256);
    case 2:
        return (l + geracao) % 7 ? QStringLiteral("online") : QStringLiteral("offline");
    default:
        return QStringLiteral("valor %1-%2").arg(l * 7 % 1000).arg(c);
    }
}

void preparar(QTableWidget& t)
{
    t.setColumnCount(colunas);
    kr::prepararTabelaPadrao(&t, 0);
    t.setSortingEnabled(true);
    t.resize(1400, 800);
    t.show();
    QApplication::processEvents();
}

void encherEmLote(QTableWidget& t)
{
    kr::PreenchimentoEmLote lote(&t);
    lote.suspender();
    t.setRowCount(linhas);
    for (int l = 0; l < linhas; ++l)
        for (int c = 0; c < colunas; ++c) {
            if (c == 3)
                kr::escreverCelulaNumerica(&t, l, c, texto(l, c), l * 7 % 1000);
            else
                kr::escreverCelula(&t, l, c, texto(l, c));
        }
}

// O status de cada linha numa consulta: muda a cada `mudarCada` linhas.
QStringList consulta(const QTableWidget& t, int mudarCada)
{
    QStringList status;
    for (int l = 0; l < t.rowCount(); ++l) {
        const bool muda = mudarCada > 0 && l % mudarCada == 0;
        const QString atual = t.item(l, 2)->text();
        const QString trocado = atual == QLatin1String("online") ? QStringLiteral("offline") : QStringLiteral("online");
        status.append(muda ? trocado : atual);
    }
    return status;
}

// Escreve o status da consulta; devolve quantas células mudaram.
int atualizarStatus(QTableWidget& t, const QStringList& status)
{
    kr::PreenchimentoEmLote lote(&t);
    int mudou = 0;
    const QColor vermelho(Qt::red);
    for (int l = 0; l < t.rowCount(); ++l) {
        const QString& s = status.at(l);
        mudou += kr::escreverCelula(&t, l, 2, s, s == QLatin1String("offline") ? vermelho : QColor()) ? 1 : 0;
    }
    return mudou;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool curto = kr::passadaCurta(argc, argv);
    const int vezes = curto ? 2 : 5;

    QTableWidget tabela;
    preparar(tabela);
    const double enchimento = kr::medianaMs(vezes, [&] {
        tabela.setRowCount(0);
        encherEmLote(tabela);
        QApplication::processEvents();
    });

    // O direto: linha por linha com as colunas se ajustando a cada célula.
    const int linhasDireto = curto ? 500 : 2000;
    QTableWidget direta;
    preparar(direta);
    direta.setSortingEnabled(false);
    const double diretoParcial = kr::medianaMs(1, [&] {
        for (int l = 0; l < linhasDireto; ++l) {
            direta.insertRow(l);
            for (int c = 0; c < colunas; ++c)
                direta.setItem(l, c, new QTableWidgetItem(texto(l, c)));
        }
        QApplication::processEvents();
    });
    kr::relatar("tabela 20.000×8: enchimento em lote", enchimento, 300, "ms");
    std::printf("    direto, linha a linha com ajuste ao conteúdo: %.0f ms por %d linhas (~%.0f ms para 20.000)\n",
                diretoParcial, linhasDireto, diretoParcial * linhas / linhasDireto);

    // Status: 2 % das linhas mudam (400 células), e nenhuma.
    int geracao = 0;
    int mudadas = 0;
    QList<double> tempos2, tempos0;
    for (int i = 0; i < vezes; ++i) {
        ++geracao;
        const QStringList mudando = consulta(tabela, 50);
        tempos2.append(kr::medianaMs(1, [&] {
            mudadas = atualizarStatus(tabela, mudando);
            QApplication::processEvents();
        }));
        const QStringList igual = consulta(tabela, 0);
        tempos0.append(kr::medianaMs(1, [&] {
            atualizarStatus(tabela, igual);
            QApplication::processEvents();
        }));
    }
    std::sort(tempos2.begin(), tempos2.end());
    std::sort(tempos0.begin(), tempos0.end());
    const double doisPorCento = tempos2.at(tempos2.size() / 2);
    const double nenhuma = tempos0.at(tempos0.size() / 2);
    // O direto reescreve cada célula mudada numa tabela de colunas em modo de
    // ajuste ao conteúdo do Qt: cada célula reajusta a coluna.
    QTableWidget comum(linhas, colunas);
    kr::prepararTabelaPadrao(&comum, 0);
    comum.horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    for (int l = 0; l < linhas; ++l)
        for (int c = 0; c < colunas; ++c)
            comum.setItem(l, c, new QTableWidgetItem(texto(l, c)));
    kr::prepararTabelaPadrao(&comum, 0);
    comum.resize(1400, 800);
    comum.show();
    QApplication::processEvents();
    const int amostra = curto ? 5 : 20;
    const double porCelula =
        kr::medianaMs(1,
                      [&] {
                          for (int i = 0; i < amostra; ++i)
                              comum.item(i * 50, 2)->setText(QStringLiteral("x%1-%2").arg(i).arg(geracao));
                          QApplication::processEvents();
                      })
        / amostra;
    kr::relatar("status com 2 % das células mudadas", doisPorCento, 16, "ms");
    std::printf("    (%d células mudadas) direto, célula a célula fora do lote: %.1f ms por célula (~%.0f ms)\n",
                mudadas, porCelula, porCelula * mudadas);
    kr::relatar("status sem nenhuma célula mudada", nenhuma, 2, "ms");

    // Filtro: uma tecla com o texto de cada linha guardado.
    kr::BarraFiltro filtro(&tabela, {});
    filtro.reindexar();
    const QStringList teclas{QStringLiteral("d"), QStringLiteral("di"), QStringLiteral("dis"),
                             QStringLiteral("dispositivo-1"), QStringLiteral("dispositivo-19")};
    int tecla = 0;
    const double porTecla = kr::medianaMs(int(teclas.size()), [&] {
        filtro.definirTexto(teclas.at(tecla++ % teclas.size()));
        QApplication::processEvents();
    });
    filtro.definirTexto(QString());
    // O direto junta o texto de todas as células a cada tecla.
    const double juntando = kr::medianaMs(curto ? 1 : 3, [&] {
        const QString agulha = QStringLiteral("dispositivo-19");
        for (int l = 0; l < tabela.rowCount(); ++l) {
            QString t;
            for (int c = 0; c < colunas; ++c)
                t += tabela.item(l, c)->text() + QLatin1Char(' ');
            tabela.setRowHidden(l, !t.toLower().contains(agulha));
        }
        QApplication::processEvents();
    });
    kr::relatar("uma tecla no filtro", porTecla, 16, "ms");
    std::printf("    direto, juntando as células a cada tecla: %.1f ms\n", juntando);
    return 0;
}
