/*
 * Each command sends the selected nodes' rectangles to a layout function, writes the resulting
 * Arranjo back into the map, then calls mudou() and reports the moves. Nothing happens when the
 * view is not editable or too few nodes are selected.
 */
#include "TelaMapa.h"

#include "ArranjoMapa.h"

namespace kr {

namespace {

// Aplica um arranjo aos nós das chaves e devolve as chaves na ordem do informe.
QStringList aplicar(Mapa& m, const QStringList& chaves, const Arranjo& a)
{
    QStringList ordem;
    for (qsizetype i = 0; i < chaves.size(); ++i) {
        if (No* no = m.noPorChave(chaves.at(i))) {
            no->x = a.posicoes.at(i).x();
            no->y = a.posicoes.at(i).y();
        }
    }
    // a.ordem holds indices into chaves: with keys A, B, C and ordem 2, 0, 1, the result is C, A,
    // B.
    for (int i : a.ordem)
        ordem.append(chaves.at(i));
    return ordem;
}

// One rectangle per key, in the same order, so index i stays the same node through the Arranjo;
// every key must exist in m.
QList<QRectF> retangulos(const Mapa& m, const QStringList& chaves)
{
    QList<QRectF> r;
    for (const QString& chave : chaves)
        r.append(retanguloDoNo(*m.noPorChave(chave)));
    return r;
}

} // namespace

void TelaMapa::alinharSelecao(const QString& modo)
{
    const QStringList chaves = chavesSelecionadas();
    if (!podeEditarAVista() || chaves.size() < 2)
        return;
    Mapa& m = mapaMostradoEditavel();
    // The argument is evaluated first, so all rectangles are read before aplicar moves any node.
    const QStringList ordem = aplicar(m, chaves, alinhar(retangulos(m, chaves), modo));
    mudou();
    emitirMovimentos(ordem);
}

void TelaMapa::distribuirSelecao(bool horizontal)
{
    const QStringList chaves = chavesSelecionadas();
    if (!podeEditarAVista() || chaves.size() < 3)
        return;
    Mapa& m = mapaMostradoEditavel();
    const QStringList ordem = aplicar(m, chaves, distribuir(retangulos(m, chaves), horizontal));
    mudou();
    emitirMovimentos(ordem);
}

void TelaMapa::organizarEmGrade()
{
    const QStringList chaves = chavesSelecionadas();
    if (!podeEditarAVista() || chaves.size() < 2)
        return;
    Mapa& m = mapaMostradoEditavel();
    const QStringList ordem = aplicar(m, chaves, emGrade(retangulos(m, chaves)));
    mudou();
    emitirMovimentos(ordem);
}

} // namespace kr
