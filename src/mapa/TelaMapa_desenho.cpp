#include "TelaMapa.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "Minimapa.h"

namespace kr {

namespace {

// Folga do desenho de um enlace além do segmento entre os centros: brilho,
// faíscas, antenas e ondas; o rótulo do tráfego tem a sua própria.
constexpr double kFolgaEnlace = 30;
constexpr double kFolgaNo = 8;

void prepararPintor(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Alcance do desenho de um enlace entre dois nós, com a folga do rótulo quando monitorado.
QRectF caixaDoEnlace(const No& na, const No& nb, bool monitorar)
{
    const QPointF a = centroDoNo(na);
    const QPointF b = centroDoNo(nb);
    QRectF caixa = QRectF(a, b).normalized().adjusted(-kFolgaEnlace, -kFolgaEnlace, kFolgaEnlace, kFolgaEnlace);
    if (monitorar)
        caixa = caixa.united(QRectF((a + b) / 2 - QPointF(100, 22), QSizeF(200, 44)));
    return caixa;
}

bool mesmoRetangulo(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

} // namespace

void TelaMapa::garantirCena()
{
    if (m_cena.versao == m_versao)
        return;
    m_cena = Cena();
    m_cena.versao = m_versao;
    const Mapa& m = mapaMostrado();
    m_cena.enlaces.reserve(m.enlaces.size());
    for (const Enlace& enlace : m.enlaces) {
        EnlaceDaCena e;
        e.enlace = &enlace;
        e.a = m.noPorChave(enlace.origem);
        e.b = m.noPorChave(enlace.destino);
        if (!e.a || !e.b || !noNaVista(*e.a) || !noNaVista(*e.b))
            continue;
        e.caixa = caixaDoEnlace(*e.a, *e.b, enlace.monitorar);
        e.cor = corDoEnlace(enlace);
        e.animacao = animacaoDoEnlace(m_prefs, enlace);
        e.tipoAnimado = enlaceTemTipoAnimado(enlace.tipo);
        e.animando = e.tipoAnimado && e.animacao.animar;
        m_cena.temTipoAnimado = m_cena.temTipoAnimado || e.tipoAnimado;
        m_cena.algumAnimando = m_cena.algumAnimando || e.animando;
        m_cena.enlaces.append(e);
    }
    m_cena.nos.reserve(m.nos.size());
    for (const No& no : m.nos)
        if (noNaVista(no))
            m_cena.nos.append(&no);
}

void TelaMapa::pintarFundo(QPainter* p) const
{
    const QColor fundo = m_prefs.fundo.isEmpty() ? m_tema.fundoMapa : QColor::fromString(m_prefs.fundo);
    p->fillRect(rect(), fundo);
    p->translate(m_deslocamento);
    p->scale(m_zoom, m_zoom);
    if (m_prefs.grade)
        desenharGrade(p);
    desenharForaDoConteudo(p);
}

void TelaMapa::pintarCamadas(const QRectF& visivel, bool separadas, const QSet<const No*>* deFora)
{
    // No arrasto (com o conjunto dos nós de fora), os enlaces e os nós vão cada um para a sua camada
    // transparente: o fundo acompanha o conteúdo, e o que ficou de fora se desenha
    // entre as camadas.
    const bool arrasto = deFora != nullptr;
    const bool nosAParte = separadas || arrasto;
    const qreal dpr = devicePixelRatioF();
    const QSize px = size() * dpr;
    if (m_camadaFundo.size() != px) {
        m_camadaFundo = QImage(px, QImage::Format_RGB32);
        m_camadaFundo.setDevicePixelRatio(dpr);
    }
    m_animadosVisiveis.clear();

    QPainter p(&m_camadaFundo);
    prepararPintor(p);
    pintarFundo(&p);
    QPainter* pe = &p;
    QPainter pEnlaces;
    if (arrasto) {
        p.end();
        if (m_camadaEnlaces.size() != px) {
            m_camadaEnlaces = QImage(px, QImage::Format_ARGB32_Premultiplied);
            m_camadaEnlaces.setDevicePixelRatio(dpr);
        }
        m_camadaEnlaces.fill(Qt::transparent);
        pEnlaces.begin(&m_camadaEnlaces);
        prepararPintor(pEnlaces);
        pEnlaces.translate(m_deslocamento);
        pEnlaces.scale(m_zoom, m_zoom);
        pe = &pEnlaces;
    }
    for (int i = 0; i < m_cena.enlaces.size(); ++i) {
        const EnlaceDaCena& e = m_cena.enlaces.at(i);
        if (!e.caixa.intersects(visivel))
            continue;
        if (arrasto && (deFora->contains(e.a) || deFora->contains(e.b)))
            continue;
        const bool anima = separadas && e.animando;
        if (anima)
            m_animadosVisiveis.append(i);
        // Quando algo anima, o rótulo do enlace animado vai para a camada dos nós,
        // por cima do que se move, como no desenho em ordem.
        desenharEnlaceResolvido(pe, e, true, !separadas, !anima);
    }

    QPainter* pn = pe;
    QPainter pNos;
    if (nosAParte) {
        pe->end();
        if (m_camadaNos.size() != px) {
            m_camadaNos = QImage(px, QImage::Format_ARGB32_Premultiplied);
            m_camadaNos.setDevicePixelRatio(dpr);
        }
        m_camadaNos.fill(Qt::transparent);
        pNos.begin(&m_camadaNos);
        prepararPintor(pNos);
        pNos.translate(m_deslocamento);
        pNos.scale(m_zoom, m_zoom);
        for (int i : std::as_const(m_animadosVisiveis)) {
            const EnlaceDaCena& e = m_cena.enlaces.at(i);
            if (e.enlace->monitorar)
                desenharRotuloDoEnlace(&pNos, *e.enlace, centroDoNo(*e.a), centroDoNo(*e.b));
        }
        pn = &pNos;
    }
    const QRectF alcanceNos = visivel.adjusted(-kFolgaNo, -kFolgaNo, kFolgaNo, kFolgaNo);
    for (const No* no : std::as_const(m_cena.nos))
        if (retanguloDoNo(*no).intersects(alcanceNos) && !(arrasto && deFora->contains(no)))
            desenharNo(pn, *no);
}

void TelaMapa::montarCamadasDoArrasto(const QRectF& visivel, bool separadas, const ChaveCamadas& chave)
{
    m_arrasto = CamadasDoArrasto();
    QSet<QString> chaves;
    if (m_arrastoEmGrupo) {
        for (auto it = m_posicoesIniciais.cbegin(); it != m_posicoesIniciais.cend(); ++it)
            chaves.insert(it.key());
    } else {
        chaves.insert(m_chaveArrastada);
    }
    QSet<const No*> deFora;
    for (const No* no : std::as_const(m_cena.nos)) {
        if (chaves.contains(no->chave)) {
            m_arrasto.nos.append(no);
            deFora.insert(no);
        }
    }
    for (int i = 0; i < m_cena.enlaces.size(); ++i) {
        const EnlaceDaCena& e = m_cena.enlaces.at(i);
        if (deFora.contains(e.a) || deFora.contains(e.b))
            m_arrasto.enlaces.append(i);
    }
    pintarCamadas(visivel, separadas, &deFora);
    m_arrasto.montadas = true;
    m_arrasto.versao = m_versao;
    m_arrasto.chave = chave;
    m_arrasto.conteudo = retanguloDoConteudo();
    // As camadas comuns agora guardam o quadro do arrasto.
    m_chaveCamadas = ChaveCamadas();
}

void TelaMapa::descartarCamadasDoArrasto()
{
    if (!m_arrasto.montadas)
        return;
    m_arrasto = CamadasDoArrasto();
    // Durante o arrasto a cena seguiu a versão sem refazer as caixas dos enlaces movidos.
    m_cena.versao = ~quint64(0);
    m_chaveCamadas = ChaveCamadas();
}

void TelaMapa::paintEvent(QPaintEvent*)
{
    const bool arrastando = arrastandoNos();
    if (!arrastando)
        descartarCamadasDoArrasto();
    const bool cenaRefeita = m_cena.versao != m_versao;
    garantirCena();
    const QRectF visivel = retanguloVisivel();
    const bool separadas = m_prefs.animacao && m_cena.algumAnimando;
    ChaveCamadas chave;
    chave.versao = m_versao;
    chave.zoom = m_zoom;
    chave.deslocamento = m_deslocamento;
    chave.tamanho = size();
    chave.escala = devicePixelRatioF();
    chave.separadas = separadas;
    if (arrastando) {
        ChaveCamadas vista = chave;
        vista.versao = 0;
        if (m_arrasto.montadas && m_arrasto.versao == m_versao && m_cena.versao == m_versao
            && m_arrasto.chave == vista) {
            // O conteúdo cresce ou encolhe com os nós arrastados: só o fundo se refaz.
            const QRectF conteudo = retanguloDoConteudo();
            if (!mesmoRetangulo(m_arrasto.conteudo, conteudo)) {
                QPainter pf(&m_camadaFundo);
                prepararPintor(pf);
                pintarFundo(&pf);
                m_arrasto.conteudo = conteudo;
            }
        } else {
            // Começo do arrasto, ou algo além das posições arrastadas mudou: a cena
            // volta a valer para as posições de agora e as camadas saem sem os arrastados.
            if (m_arrasto.montadas && !cenaRefeita) {
                m_cena.versao = ~quint64(0);
                garantirCena();
            }
            montarCamadasDoArrasto(visivel, separadas, vista);
        }
    } else if (!(chave == m_chaveCamadas)) {
        pintarCamadas(visivel, separadas);
        m_chaveCamadas = chave;
    }

    QPainter p(this);
    prepararPintor(p);
    p.drawImage(QPointF(0, 0), m_camadaFundo);
    if (arrastando)
        p.drawImage(QPointF(0, 0), m_camadaEnlaces);
    p.save();
    p.translate(m_deslocamento);
    p.scale(m_zoom, m_zoom);
    if (separadas)
        for (int i : std::as_const(m_animadosVisiveis))
            desenharEnlaceResolvido(&p, m_cena.enlaces.at(i), false, true, false);
    if (arrastando) {
        // Entre as camadas: os enlaces dos nós arrastados, inteiros, por cima dos
        // outros enlaces e por baixo de todos os nós.
        for (int i : std::as_const(m_arrasto.enlaces)) {
            const EnlaceDaCena& e = m_cena.enlaces.at(i);
            if (caixaDoEnlace(*e.a, *e.b, e.enlace->monitorar).intersects(visivel))
                desenharEnlaceResolvido(&p, e, true, true, true);
        }
    }
    if (separadas || arrastando) {
        p.restore();
        p.drawImage(QPointF(0, 0), m_camadaNos);
        p.save();
        p.translate(m_deslocamento);
        p.scale(m_zoom, m_zoom);
    }
    if (arrastando) {
        const QRectF alcanceNos = visivel.adjusted(-kFolgaNo, -kFolgaNo, kFolgaNo, kFolgaNo);
        for (const No* no : std::as_const(m_arrasto.nos))
            if (retanguloDoNo(*no).intersects(alcanceNos))
                desenharNo(&p, *no);
    }

    if (!m_selecao.isEmpty()) {
        const Mapa& m = mapaMostrado();
        p.setPen(QPen(m_tema.primaria, 2 / m_zoom));
        p.setBrush(Qt::NoBrush);
        const double folga = 4 / m_zoom;
        for (const QString& chaveNo : std::as_const(m_selecao)) {
            const No* no = m.noPorChave(chaveNo);
            if (no && noNaVista(*no))
                p.drawRect(retanguloDoNo(*no).adjusted(-folga, -folga, folga, folga));
        }
    }
    p.restore();

    if (m_selecionandoRetangulo) {
        const QRectF r = QRectF(m_inicioRetangulo, m_fimRetangulo).normalized();
        QColor preenchimento = m_tema.primaria;
        preenchimento.setAlpha(40);
        p.setBrush(preenchimento);
        p.setPen(QPen(m_tema.primaria, 1, Qt::DashLine));
        p.drawRect(r);
    }
    p.end();
    if (m_minimapa)
        m_minimapa->atualizarSeMudou();
}

void TelaMapa::desenharGrade(QPainter* p) const
{
    if (m_zoom < 0.45)
        return;
    const QRectF area = retanguloDoConteudo().intersected(retanguloVisivel());
    if (area.width() <= 0 || area.height() <= 0)
        return;
    p->setPen(QPen(m_tema.gradeMapa, 1 / m_zoom));
    QVector<QLineF> linhas;
    for (double x = std::ceil(area.left() / 50) * 50; x <= area.right(); x += 50)
        linhas.append(QLineF(x, area.top(), x, area.bottom()));
    for (double y = std::ceil(area.top() / 50) * 50; y <= area.bottom(); y += 50)
        linhas.append(QLineF(area.left(), y, area.right(), y));
    p->drawLines(linhas);
}

void TelaMapa::desenharForaDoConteudo(QPainter* p) const
{
    const QRectF c = retanguloDoConteudo();
    const QPointF vistoIni = -m_deslocamento / m_zoom;
    const QPointF vistoFim = (QPointF(width(), height()) - m_deslocamento) / m_zoom;
    const QPointF ini(std::min(c.left(), vistoIni.x()) - 20, std::min(c.top(), vistoIni.y()) - 20);
    const QPointF fim(std::max(c.right(), vistoFim.x()) + 20, std::max(c.bottom(), vistoFim.y()) + 20);
    p->save();
    QPainterPath anel;
    anel.setFillRule(Qt::OddEvenFill);
    anel.addRect(QRectF(ini, fim));
    anel.addRect(c);
    p->setPen(Qt::NoPen);
    p->fillPath(anel, QColor(100, 116, 139, 41));
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(QColor(100, 116, 139, 140), 2 / m_zoom));
    p->drawRect(c);
    p->restore();
}

void TelaMapa::avancarAnimacao()
{
    if (!m_prefs.animacao)
        return;
    // Escondida, a tela não pinta: nem a cena se prepara.
    if (!isVisible())
        return;
    garantirCena();
    if (m_cena.temTipoAnimado)
        update();
}

} // namespace kr
