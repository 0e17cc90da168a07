#include "TelaMapa.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Minimapa.h"
#include "PinturaEmFaixas.h"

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

// As linhas da camada que caem na faixa, por cima do que a faixa já tem.
void comporNaFaixa(QPainter& p, const QImage& faixa, int y0, const QImage& camada)
{
    const qreal dpr = faixa.devicePixelRatio();
    p.drawImage(QRectF(0, 0, faixa.width() / dpr, faixa.height() / dpr), camada,
                QRectF(0, y0, camada.width(), faixa.height()));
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
    // Os nós vão sempre para a sua camada transparente, pintada em faixas ao mesmo
    // tempo que o fundo e os enlaces (estes numa linha só: os tracejados e os traços
    // longos do pintor dependem do recorte). No arrasto (com o conjunto dos nós de
    // fora) os enlaces têm também a sua camada: o fundo acompanha o conteúdo, e o
    // que ficou de fora se desenha entre as camadas. Sem animação nem arrasto, os
    // nós se juntam ao fundo no fim.
    const bool arrasto = deFora != nullptr;
    const qreal dpr = devicePixelRatioF();
    const QSize px = size() * dpr;
    garantirCamada(m_camadaFundo, px, dpr, QImage::Format_RGB32);
    garantirCamada(m_camadaNos, px, dpr, QImage::Format_ARGB32_Premultiplied);
    if (arrasto)
        garantirCamada(m_camadaEnlaces, px, dpr, QImage::Format_ARGB32_Premultiplied);

    const auto deixado = [&](const No* no) { return arrasto && deFora->contains(no); };
    m_animadosVisiveis.clear();
    if (separadas)
        for (int i = 0; i < m_cena.enlaces.size(); ++i) {
            const EnlaceDaCena& e = m_cena.enlaces.at(i);
            if (e.animando && e.caixa.intersects(visivel) && !deixado(e.a) && !deixado(e.b))
                m_animadosVisiveis.append(i);
        }

    const auto fundoEEnlaces = [&]() {
        QPainter p(&m_camadaFundo);
        prepararPintor(p);
        pintarFundo(&p);
        QPainter* pe = &p;
        QPainter pEnlaces;
        if (arrasto) {
            p.end();
            m_camadaEnlaces.fill(Qt::transparent);
            pEnlaces.begin(&m_camadaEnlaces);
            prepararNoMundo(pEnlaces, 0);
            pe = &pEnlaces;
        }
        for (int i = 0; i < m_cena.enlaces.size(); ++i) {
            const EnlaceDaCena& e = m_cena.enlaces.at(i);
            if (!e.caixa.intersects(visivel) || deixado(e.a) || deixado(e.b))
                continue;
            // Quando algo anima, o rótulo do enlace animado vai para a camada dos nós,
            // por cima do que se move, como no desenho em ordem.
            desenharEnlaceResolvido(pe, e, true, !separadas, !(separadas && e.animando));
        }
    };
    const QRectF alcanceNos = visivel.adjusted(-kFolgaNo, -kFolgaNo, kFolgaNo, kFolgaNo);
    const auto nos = [&](QImage& faixa, int y0) {
        std::memset(faixa.bits(), 0, size_t(faixa.bytesPerLine()) * size_t(faixa.height())); // transparente
        QPainter p(&faixa);
        const double topo = y0 / dpr;
        prepararNoMundo(p, topo);
        const QRectF mundo = faixaNoMundo(topo, faixa.height() / dpr);
        for (int i : std::as_const(m_animadosVisiveis)) {
            const EnlaceDaCena& e = m_cena.enlaces.at(i);
            if (e.enlace->monitorar && e.caixa.intersects(mundo))
                desenharRotuloDoEnlace(&p, *e.enlace, centroDoNo(*e.a), centroDoNo(*e.b));
        }
        const QRectF alcanceFaixa = mundo.adjusted(-kFolgaNo, -kFolgaNo, kFolgaNo, kFolgaNo);
        for (const No* no : std::as_const(m_cena.nos)) {
            const QRectF r = retanguloDoNo(*no);
            if (r.intersects(alcanceNos) && r.intersects(alcanceFaixa) && !deixado(no))
                desenharNo(&p, *no);
        }
    };
    PinturaEmFaixas::pintar(m_camadaNos, nos, fundoEEnlaces);
    if (separadas || arrasto)
        return;
    PinturaEmFaixas::pintar(m_camadaFundo, [&](QImage& faixa, int y0) {
        QPainter p(&faixa);
        comporNaFaixa(p, faixa, y0, m_camadaNos);
    });
}

void TelaMapa::garantirCamada(QImage& camada, const QSize& px, qreal dpr, QImage::Format formato)
{
    if (camada.size() != px || camada.format() != formato)
        camada = QImage(px, formato);
    camada.setDevicePixelRatio(dpr);
}

QRectF TelaMapa::faixaNoMundo(double topo, double altura) const
{
    // Com a folga da borda suavizada: o que toca a faixa por um pixel entra nela.
    const double folga = 2 / m_zoom;
    return QRectF(QPointF(-m_deslocamento.x(), topo - m_deslocamento.y()) / m_zoom,
                  QSizeF(width(), altura) / m_zoom)
        .adjusted(-folga, -folga, folga, folga);
}

void TelaMapa::prepararNoMundo(QPainter& p, double topo) const
{
    prepararPintor(p);
    p.translate(m_deslocamento - QPointF(0, topo));
    p.scale(m_zoom, m_zoom);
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
    m_tempoDoQuadro = double(m_relogioParado >= 0 ? m_relogioParado : m_relogioAnimacao.elapsed());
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
    if (separadas && !arrastando) {
        pintarQuadroAnimado();
        p.drawImage(QPointF(0, 0), m_quadro);
    } else {
        p.drawImage(QPointF(0, 0), m_camadaFundo);
        if (arrastando)
            p.drawImage(QPointF(0, 0), m_camadaEnlaces);
    }
    p.save();
    p.translate(m_deslocamento);
    p.scale(m_zoom, m_zoom);
    if (separadas && arrastando)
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
    if (arrastando) {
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

void TelaMapa::pintarQuadroAnimado()
{
    const qreal dpr = m_camadaFundo.devicePixelRatio();
    if (m_quadro.size() != m_camadaFundo.size() || m_quadro.format() != m_camadaFundo.format())
        m_quadro = QImage(m_camadaFundo.size(), m_camadaFundo.format());
    m_quadro.setDevicePixelRatio(dpr);
    PinturaEmFaixas::pintar(m_quadro, [this, dpr](QImage& faixa, int y0) {
        const int linhas = faixa.height();
        const size_t bytes = size_t(std::min(faixa.bytesPerLine(), m_camadaFundo.bytesPerLine()));
        for (int y = 0; y < linhas; ++y)
            std::memcpy(faixa.scanLine(y), m_camadaFundo.constScanLine(y0 + y), bytes);

        QPainter q(&faixa);
        const double topo = y0 / dpr;
        prepararNoMundo(q, topo);
        const QRectF mundo = faixaNoMundo(topo, linhas / dpr);
        for (int i : std::as_const(m_animadosVisiveis)) {
            const EnlaceDaCena& e = m_cena.enlaces.at(i);
            if (e.caixa.intersects(mundo))
                desenharEnlaceResolvido(&q, e, false, true, false);
        }
        q.resetTransform();
        comporNaFaixa(q, faixa, y0, m_camadaNos);
    });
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
