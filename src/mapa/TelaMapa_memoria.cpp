/*
 * Keeps the map's view, open network, move mode and minimap state in the JSON settings, separately
 * for each m_contexto. Writers read the whole object, change this context's entry and write
 * everything back, so other contexts survive. With an empty context nothing is stored. Views are
 * saved in two steps: agendarSalvarVista takes a snapshot and starts a timer, and salvarVista
 * writes it under the context current at that moment, so gravarVistaPendente belongs before a
 * change of context.
 */
#include "TelaMapa.h"

#include <algorithm>
#include <cmath>

#include <QJsonObject>

#include "ConfiguracaoJson.h"
#include "Minimapa.h"
#include "nucleo/ChavesConfiguracao.h"

namespace kr {

namespace {

// O objeto deste contexto dentro de uma chave das configurações.
QJsonObject doContexto(QLatin1String chave, const QString& contexto)
{
    return lerJsonConfiguracao(chave.data()).value(contexto).toObject();
}

// Replaces the context's whole value. Callers that change one field must first read the object
// with doContexto, or the other fields are lost.
void gravarNoContexto(QLatin1String chave, const QString& contexto, const QJsonValue& valor)
{
    QJsonObject tudo = lerJsonConfiguracao(chave.data());
    tudo.insert(contexto, valor);
    gravarJsonConfiguracao(chave.data(), tudo);
}

// Um número guardado vira inteiro sem estourar; o minimapa depois se prende ao pai.
int inteiroLimitado(double v)
{
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined; 5e9 becomes 1000000.
    return int(std::clamp(v, -1e6, 1e6));
}

} // namespace

// Writes a scheduled view at once instead of waiting for the timer; with nothing pending,
// salvarVista just returns.
void TelaMapa::gravarVistaPendente()
{
    m_timerSalvarVista.stop();
    salvarVista();
}

void TelaMapa::agendarSalvarVista()
{
    if (m_contexto.isEmpty() || !m_redeEscolhida || width() < 2 || height() < 2)
        return;
    // The world point at the middle of the widget, which stays meaningful when the widget size
    // changes. For 800x600, zoom 2 and offset (100, 50) it is ((400-100)/2, (300-50)/2) = (150,
    // 125).
    const QPointF centro = (QPointF(width(), height()) * 0.5 - m_deslocamento) / m_zoom;
    // The network is part of the snapshot, so opening another one before the timer fires does not
    // file this view under the wrong network.
    m_vistaAGravar = VistaGuardada{true, m_redeAtual, m_zoom, centro.x(), centro.y(), width(), height()};
    // Starting again restarts the wait, so a run of pans and zooms ends in one write.
    m_timerSalvarVista.start();
}

void TelaMapa::salvarVista()
{
    if (!m_vistaAGravar.pendente || m_contexto.isEmpty()) {
        m_vistaAGravar.pendente = false;
        return;
    }
    m_vistaAGravar.pendente = false;
    const VistaGuardada& v = m_vistaAGravar;
    QJsonObject tudo = lerJsonConfiguracao(chaves::mapaVistaPos.data());
    QJsonObject meu = tudo.value(m_contexto).toObject();
    meu.insert(QString::number(v.rede),
               QJsonObject{{QStringLiteral("e"), v.e},
                           {QStringLiteral("cx"), v.cx},
                           {QStringLiteral("cy"), v.cy},
                           {QStringLiteral("w"), v.w},
                           {QStringLiteral("h"), v.h}});
    tudo.insert(m_contexto, meu);
    gravarJsonConfiguracao(chaves::mapaVistaPos.data(), tudo);
}

void TelaMapa::esquecerVista()
{
    if (m_contexto.isEmpty())
        return;
    // The pending snapshot is dropped first; otherwise the timer could write back the view being
    // removed.
    m_vistaAGravar.pendente = false;
    m_timerSalvarVista.stop();
    QJsonObject tudo = lerJsonConfiguracao(chaves::mapaVistaPos.data());
    QJsonObject meu = tudo.value(m_contexto).toObject();
    const QString nome = QString::number(m_redeAtual);
    if (!meu.contains(nome))
        return;
    meu.remove(nome);
    tudo.insert(m_contexto, meu);
    gravarJsonConfiguracao(chaves::mapaVistaPos.data(), tudo);
}

// Returns true only when a stored view was applied; on false the current view is untouched and the
// caller has to choose one.
bool TelaMapa::restaurarVistaDaRede(int rede)
{
    if (m_contexto.isEmpty())
        return false;
    // The checks below need the real widget size, so the restore is marked for later while the
    // widget is hidden or has no usable size.
    if (!isVisible() || width() <= 1 || height() <= 1) {
        m_vistaPorRestaurar = true;
        return false;
    }
    const QJsonObject v = doContexto(chaves::mapaVistaPos, m_contexto).value(QString::number(rede)).toObject();
    const QJsonValue ve = v.value(QStringLiteral("e"));
    const QJsonValue vx = v.value(QStringLiteral("cx"));
    const QJsonValue vy = v.value(QStringLiteral("cy"));
    // A missing field also fails isDouble, so this covers a network with no stored view.
    if (!ve.isDouble() || !vx.isDouble() || !vy.isDouble())
        return false;
    const double e = ve.toDouble();
    const QPointF centro(vx.toDouble(), vy.toDouble());
    if (!std::isfinite(e) || !std::isfinite(centro.x()) || !std::isfinite(centro.y()) || e < kZoomMinimo
        || e > kZoomMaximo)
        return false;
    const QRectF limites = limitesDaVista();
    if (limites.width() <= 0 || limites.height() <= 0)
        return false;
    // Rejects a view that would show none of the map, for instance after its nodes moved. With
    // width 800, zoom 2 and centre x 150, the visible span is -50..350; limits starting at x 500
    // do not meet it.
    const QSizeF visivel = QSizeF(width(), height()) / e;
    QRectF mostrado(QPointF(), visivel);
    mostrado.moveCenter(centro);
    if (!mostrado.intersects(limites))
        return false;
    centrarEm(centro, e);
    m_vistaPorRestaurar = false;
    return true;
}

void TelaMapa::definirContexto(const QString& contexto)
{
    // Assigned first because both loaders read m_contexto.
    m_contexto = contexto;
    carregarMinimapa();
    carregarModoMover();
}

void TelaMapa::salvarRedeAberta(int rede)
{
    if (!m_contexto.isEmpty())
        gravarNoContexto(chaves::mapaVistaAberta, m_contexto, rede);
}

int TelaMapa::lerRedeAberta(int padrao) const
{
    if (m_contexto.isEmpty())
        return padrao;
    const QJsonValue v = lerJsonConfiguracao(chaves::mapaVistaAberta.data()).value(m_contexto);
    return v.isDouble() ? v.toInt(padrao) : padrao;
}

void TelaMapa::definirModoMover(bool ligado)
{
    m_modoMover = ligado;
    aplicarCursor(ligado ? Qt::OpenHandCursor : Qt::ArrowCursor);
    // A selection rectangle in progress is cancelled, and the repaint removes it from the screen.
    if (ligado && m_selecionandoRetangulo) {
        m_selecionandoRetangulo = false;
        update();
    }
    if (!m_contexto.isEmpty())
        gravarNoContexto(chaves::mapaMover, m_contexto, ligado);
}

void TelaMapa::carregarModoMover()
{
    if (m_contexto.isEmpty())
        return;
    const QJsonValue v = lerJsonConfiguracao(chaves::mapaMover.data()).value(m_contexto);
    // Assigned directly rather than through definirModoMover, which would write the value just
    // read back to the settings. A missing or non-boolean value means off.
    m_modoMover = v.isBool() && v.toBool();
    aplicarCursor(m_modoMover ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

bool TelaMapa::minimapaVisivel() const
{
    // isHidden reports only the minimap's own state, whereas isVisible would also be false while a
    // parent is not shown.
    return m_minimapa && !m_minimapa->isHidden();
}

void TelaMapa::definirMinimapaVisivel(bool visivel)
{
    if (!m_minimapa)
        return;
    m_minimapa->setVisible(visivel);
    if (visivel) {
        m_minimapa->reposicionar();
        // If the minimap still sticks out of the widget, it returns to its corner. The size test
        // skips this while the widget has no usable area, since then nothing would fit.
        if (!rect().contains(m_minimapa->geometry()) && width() > 1 && height() > 1) {
            m_minimapa->voltarAoCanto();
            m_minimapa->reposicionar();
        }
        m_minimapa->raise();
        m_minimapa->update();
    }
    gravarMinimapa(QStringLiteral("oculto"), !visivel);
    Q_EMIT minimapaMudou(visivel);
}

void TelaMapa::carregarMinimapa()
{
    if (!m_minimapa)
        return;
    // The signal is emitted even without a context, so listeners still learn the current
    // visibility.
    if (m_contexto.isEmpty()) {
        Q_EMIT minimapaMudou(!m_minimapa->isHidden());
        return;
    }
    const QJsonObject o = doContexto(chaves::mapaMinimapa, m_contexto);
    const QJsonValue x = o.value(QStringLiteral("x"));
    const QJsonValue y = o.value(QStringLiteral("y"));
    // The position is used only when both coordinates are numbers; half a position is ignored.
    if (x.isDouble() && y.isDouble())
        m_minimapa->moverPara(QPoint(inteiroLimitado(x.toDouble()), inteiroLimitado(y.toDouble())));
    // The stored flag is the negative one, so a context with no entry starts with the minimap
    // visible.
    const bool oculto = o.value(QStringLiteral("oculto")).toBool(false);
    m_minimapa->setVisible(!oculto);
    Q_EMIT minimapaMudou(!oculto);
}

void TelaMapa::gravarMinimapa(const QString& chave, const QJsonValue& valor)
{
    if (m_contexto.isEmpty())
        return;
    // Reads the current object first so that changing one key keeps the others, such as the
    // position when only "oculto" changes.
    QJsonObject o = doContexto(chaves::mapaMinimapa, m_contexto);
    o.insert(chave, valor);
    gravarNoContexto(chaves::mapaMinimapa, m_contexto, o);
}

void TelaMapa::salvarPosicaoMinimapa(const QPoint& pos)
{
    if (m_contexto.isEmpty())
        return;
    QJsonObject o = doContexto(chaves::mapaMinimapa, m_contexto);
    // Both coordinates go into a single write, so no stored state pairs a new x with an old y.
    o.insert(QStringLiteral("x"), pos.x());
    o.insert(QStringLiteral("y"), pos.y());
    gravarNoContexto(chaves::mapaMinimapa, m_contexto, o);
}

void TelaMapa::esquecerPosicaoMinimapa()
{
    if (m_contexto.isEmpty())
        return;
    QJsonObject o = doContexto(chaves::mapaMinimapa, m_contexto);
    // Nothing is written when there is no position to forget. The "oculto" flag stays as it was.
    if (!o.contains(QStringLiteral("x")) && !o.contains(QStringLiteral("y")))
        return;
    o.remove(QStringLiteral("x"));
    o.remove(QStringLiteral("y"));
    gravarNoContexto(chaves::mapaMinimapa, m_contexto, o);
}

} // namespace kr
