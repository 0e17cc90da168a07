// A conversa do agente de IA: a consulta de 2,5 s que não traz nada novo
// (ler a resposta e montar a assinatura) e o redesenho depois que só a última
// interação mudou, ao lado do documento refeito inteiro.
#include <cstdio>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>

#include "../nucleo/Medida.h"
#include "agente/DocumentoConversa.h"
#include "agente/RegrasAgente.h"

using namespace kr;

namespace {

// Times two costs of the agent conversation: noticing that a polled history is unchanged, and
// redrawing when only its last item grew. Deterministic generators build the history, and each
// method runs on the same data as its direct counterpart. In the first part the signature read
// from the raw reply must equal the one computed from the JSON array. In the second, the
// incrementally updated view must end with the same text as a view rebuilt from scratch, so the
// rebuild has to come after the last update.
QString saida(int i, int bytes)
{
    QString s;
    // Adds whole lines until the length is reached and then cuts the excess. The current length
    // goes into each line, so no two are alike, and <ok> and & are characters that HTML has to
    // escape.
    while (s.size() < bytes)
        s += QStringLiteral("ether%1  rx=%2 tx=%3 <ok> & pronto\n").arg(i % 24).arg(i * 37 % 1000).arg(s.size());
    s.truncate(bytes);
    return s;
}

// Sizes spread over the range without randomness: with 1024 to 2048, item 8 gives 1048 % 1025 =
// 23, so 1047. Equal limits give exactly that size; the maximum must not be below the minimum.
QJsonArray historico(int itens, int bytesMin, int bytesMax)
{
    QJsonArray lista;
    for (int i = 1; i <= itens; ++i) {
        const int bytes = bytesMin + (i * 131) % (bytesMax - bytesMin + 1);
        QJsonObject o{
            {QStringLiteral("codigo"), i},
            {QStringLiteral("status"), i % 7 == 0 ? QStringLiteral("EXECUTADA") : QStringLiteral("RESPONDIDA")},
            {QStringLiteral("pedido"), QStringLiteral("mostre a interface ether%1").arg(i % 24)},
            {QStringLiteral("resposta"), QStringLiteral("Aqui está o que a ether%1 mostra agora.").arg(i % 24)},
            {QStringLiteral("saida"), saida(i, bytes)},
            {QStringLiteral("motor"), QStringLiteral("ia-local")}};
        lista.append(o);
    }
    return lista;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool curta = passadaCurta(argc, argv);
    const int vezes = curta ? 2 : 15;

    // 1. Consulta sem novidade: 500 itens com 4 KB de saída cada.
    const QJsonArray grande = historico(500, 4096, 4096);
    // Wraps the items as a reply body, so the timed part starts from bytes as a real poll does.
    const QByteArray corpo = QJsonDocument(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("itens"), grande}})
                                 .toJson(QJsonDocument::Compact);
    // The reference comes from the array, while the first method below works from the reply bytes;
    // both have to give the same signature.
    const QString guardada = assinaturaHistorico(grande);
    // Gathers the comparisons of all three methods, so one mismatch in any run is reported.
    bool igual = true;
    const double nossa = medianaMs(vezes, [&] {
        const std::optional<ResumoHistorico> resumo = resumirHistorico(corpo);
        // An empty optional makes the result false before the signature is accessed.
        igual = igual && resumo && resumo->assinatura == guardada;
    });
    const double arvore = medianaMs(vezes, [&] {
        const QJsonArray itens = QJsonDocument::fromJson(corpo).object().value(QLatin1String("itens")).toArray();
        igual = igual && assinaturaHistorico(itens) == guardada;
    });
    // Direto: comparar o histórico inteiro reserializado com o anterior.
    const QByteArray anterior = QJsonDocument(grande).toJson(QJsonDocument::Compact);
    // Both sides use the compact format, so unchanged data gives identical bytes.
    const double direta = medianaMs(vezes, [&] {
        const QJsonArray itens = QJsonDocument::fromJson(corpo).object().value(QLatin1String("itens")).toArray();
        igual = igual && QJsonDocument(itens).toJson(QJsonDocument::Compact) == anterior;
    });
    relatar("consulta sem novidade, 500 itens x 4 KB", nossa, 5.0, "ms");
    relatar("  montando a árvore do JSON", arvore, 5.0, "ms");
    relatar("  direto: reserializar e comparar", direta, 5.0, "ms");
    if (!igual)
        std::printf("ERRO: a assinatura mudou sem mudança\n");

    // 2. 200 interações, só a última muda, como a consulta do modo detalhado.
    const QString estilo = QStringLiteral("body { font-size: 12px; } td.eu { background-color: #2563eb; } "
                                          "td.ia { background-color: #1e293b; } pre { white-space: pre-wrap; }");
    QJsonArray itens = historico(200, 1024, 2048);
    QTextBrowser vista;
    vista.resize(700, 600);
    // Has to be set before the content, because a default style sheet applies only to HTML loaded
    // afterwards.
    vista.document()->setDefaultStyleSheet(estilo);
    vista.show();
    DocumentoConversa documento(&vista);
    // The first full drawing is untimed; the samples then measure updates to an existing document.
    documento.mostrar(desenharConversa(itens, true, true, {}));
    // Kept to check at the end that the updates edited this document instead of swapping it.
    const QTextDocument* mesmo = vista.document();
    int passo = 0;
    bool noFim = true;
    // Each pass adds one line to the last item, so the output keeps growing: passo 1, then passo
    // 2. Generating the drawing is part of the time.
    const double incremental = medianaMs(vezes * 2, [&] {
        QJsonObject ultimo = itens.last().toObject();
        const QString mais =
            ultimo.value(QLatin1String("saida")).toString() + QStringLiteral("passo %1\n").arg(++passo);
        ultimo.insert(QStringLiteral("saida"), mais);
        // toObject returned a copy, so the changed item must be put back into the array.
        itens.replace(itens.size() - 1, ultimo);
        documento.mostrar(desenharConversa(itens, true, true, {}));
        // The cursor must be at the end after every pass, not just the last.
        noFim = noFim && vista.textCursor().atEnd();
    });
    relatar("redesenho com a última mudada, 200 x 1-2 KB", incremental, 50.0, "ms");
    if (vista.document() != mesmo || !noFim)
        std::printf("ERRO: o documento foi trocado ou a vista saiu do fim\n");

    QTextBrowser inteira;
    // Same size and style as the first view, so the two do comparable work.
    inteira.resize(700, 600);
    inteira.document()->setDefaultStyleSheet(estilo);
    inteira.show();
    const double refeito = medianaMs(curta ? 1 : vezes, [&] {
        inteira.setHtml(desenharConversa(itens, true, true, {}).html());
        // textCursor returns a copy; moving it has no effect on the view until setTextCursor.
        QTextCursor fim = inteira.textCursor();
        fim.movePosition(QTextCursor::End);
        inteira.setTextCursor(fim);
        inteira.ensureCursorVisible();
    });
    relatar("  direto: o documento inteiro refeito", refeito, 50.0, "ms");
    // The items have not changed since the last incremental pass, so both views must hold the same
    // text.
    if (inteira.toPlainText() != vista.toPlainText())
        std::printf("ERRO: o redesenho do fim difere do documento inteiro\n");
    return 0;
}
