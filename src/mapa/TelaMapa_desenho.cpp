#include "TelaMapa.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

#include "Minimapa.h"

namespace kr {

namespace {

constexpr double kFolgaNo = 8;

bool mesmoRetangulo(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

} // namespace

void TelaMapa::mudouEstado()
{
    // Só cores, textos do estado e tráfego: posições, nós e índice continuam valendo.
    ++m_versao;
    update();
}

void TelaMapa::garantirCena()
{
    if (m_cena && m_geometriaCena == m_versaoGeometria) {
        if (m_versaoCena != m_versao)
            atualizarEstadoDaCena();
        return;
    }
    montarCena();
}

void TelaMapa::montarCena()
{
    auto cena = std::make_shared<CenaMapa>();
    const Mapa& m = mapaMostrado();
    // Posição de cada nó do mapa na cena (-1: fora da vista).
    QVector<int> naCena(m.nos.size(), -1);
    cena->nos.reserve(m.nos.size());
    for (int i = 0; i < m.nos.size(); ++i) {
        const No& no = m.nos.at(i);
        if (!noNaVista(no))
            continue;
        naCena[i] = int(cena->nos.size());
        cena->nos.append(noDaCena(no, i));
    }
    const No* primeiro = m.nos.isEmpty() ? nullptr : &m.nos.first();
    const auto posicao = [&](const No* no) { return naCena.at(int(no - primeiro)); };
    cena->enlaces.reserve(m.enlaces.size());
    for (int i = 0; i < m.enlaces.size(); ++i) {
        const Enlace& enlace = m.enlaces.at(i);
        const No* a = m.noPorChave(enlace.origem);
        const No* b = m.noPorChave(enlace.destino);
        if (!a || !b || posicao(a) < 0 || posicao(b) < 0)
            continue;
        EnlaceDaCena e = enlaceDaCena(enlace, i, *a, *b);
        e.a = posicao(a);
        e.b = posicao(b);
        cena->temTipoAnimado = cena->temTipoAnimado || e.tipoAnimado;
        cena->algumAnimando = cena->algumAnimando || e.animando;
        cena->enlaces.append(e);
    }
    m_cena = cena;
    m_versaoCena = m_versao;
    m_geometriaCena = m_versaoGeometria;
}

void TelaMapa::atualizarEstadoDaCena()
{
    // A pintura nunca guarda a cena além do quadro: aqui ela é só desta tela.
    if (m_cena.use_count() > 1)
        m_cena = std::make_shared<CenaMapa>(*m_cena);
    const Mapa& m = mapaMostrado();
    for (NoDaCena& n : m_cena->nos)
        estadoDoNo(n, m.nos.at(n.indice));
    m_cena->algumAnimando = false;
    for (EnlaceDaCena& e : m_cena->enlaces) {
        estadoDoEnlace(e, m.enlaces.at(e.indice));
        m_cena->algumAnimando = m_cena->algumAnimando || e.animando;
    }
    m_versaoCena = m_versao;
}

InstantaneoMapa TelaMapa::instantaneo() const
{
    InstantaneoMapa q;
    q.cena = m_cena;
    q.tema = m_tema;
    q.fundo = m_prefs.fundo.isEmpty() ? m_tema.fundoMapa : QColor::fromString(m_prefs.fundo);
    q.grade = m_prefs.grade;
    q.zoom = m_zoom;
    q.deslocamento = m_deslocamento;
    q.tamanho = size();
    q.dpr = devicePixelRatioF();
    q.tempo = double(m_relogioParado >= 0 ? m_relogioParado : m_relogioAnimacao.elapsed());
    q.fonte = font();
    q.conteudo = retanguloDoConteudo();
    return q;
}

void TelaMapa::pintarFundo(QPainter* p) const
{
    m_pintor.pintarFundo(p, instantaneo());
}

void TelaMapa::desenharGrade(QPainter* p) const
{
    m_pintor.desenharGrade(p, instantaneo());
}

void TelaMapa::desenharForaDoConteudo(QPainter* p) const
{
    m_pintor.desenharForaDoConteudo(p, instantaneo());
}

void TelaMapa::montarCamadasDoArrasto(const InstantaneoMapa& q, bool separadas, const ChaveCamadas& chave)
{
    m_arrasto = CamadasDoArrasto();
    QSet<QString> chaves;
    if (m_arrastoEmGrupo) {
        for (auto it = m_posicoesIniciais.cbegin(); it != m_posicoesIniciais.cend(); ++it)
            chaves.insert(it.key());
    } else {
        chaves.insert(m_chaveArrastada);
    }
    const Mapa& m = mapaMostrado();
    QVector<bool> deFora(m_cena->nos.size(), false);
    for (int i = 0; i < m_cena->nos.size(); ++i) {
        const NoDaCena& n = m_cena->nos.at(i);
        if (chaves.contains(n.no.chave)) {
            m_arrasto.nos.append(&m.nos.at(n.indice));
            deFora[i] = true;
        }
    }
    for (int i = 0; i < m_cena->enlaces.size(); ++i) {
        const EnlaceDaCena& e = m_cena->enlaces.at(i);
        if (deFora.at(e.a) || deFora.at(e.b))
            m_arrasto.enlaces.append(i);
    }
    m_pintor.pintarCamadas(q, m_camadas, separadas, &deFora);
    m_arrasto.montadas = true;
    m_arrasto.versao = m_versao;
    m_arrasto.chave = chave;
    m_arrasto.conteudo = q.conteudo;
    // As camadas comuns agora guardam o quadro do arrasto.
    m_chaveCamadas = ChaveCamadas();
}

void TelaMapa::descartarCamadasDoArrasto()
{
    if (!m_arrasto.montadas)
        return;
    m_arrasto = CamadasDoArrasto();
    // Durante o arrasto a cena seguiu a versão sem refazer as posições movidas.
    m_geometriaCena = ~quint64(0);
    m_chaveCamadas = ChaveCamadas();
}

void TelaMapa::paintEvent(QPaintEvent*)
{
    const bool arrastando = arrastandoNos();
    if (!arrastando)
        descartarCamadasDoArrasto();
    const bool cenaRefeita = !m_cena || m_geometriaCena != m_versaoGeometria;
    garantirCena();
    InstantaneoMapa q = instantaneo();
    const QRectF visivel = q.visivel();
    const bool separadas = m_prefs.animacao && m_cena->algumAnimando;
    ChaveCamadas chave;
    chave.versao = m_versao;
    chave.zoom = m_zoom;
    chave.deslocamento = m_deslocamento;
    chave.tamanho = size();
    chave.escala = q.dpr;
    chave.separadas = separadas;
    if (arrastando) {
        ChaveCamadas vista = chave;
        vista.versao = 0;
        if (m_arrasto.montadas && m_arrasto.versao == m_versao && m_versaoCena == m_versao
            && m_arrasto.chave == vista) {
            // O conteúdo cresce ou encolhe com os nós arrastados: só o fundo se refaz.
            if (!mesmoRetangulo(m_arrasto.conteudo, q.conteudo)) {
                QPainter pf(&m_camadas.fundo);
                PintorMapa::prepararPintor(pf);
                m_pintor.pintarFundo(&pf, q);
                m_arrasto.conteudo = q.conteudo;
            }
        } else {
            // Começo do arrasto, ou algo além das posições arrastadas mudou: a cena
            // volta a valer para as posições de agora e as camadas saem sem os arrastados.
            if (m_arrasto.montadas && !cenaRefeita) {
                montarCena();
                q.cena = m_cena;
            }
            montarCamadasDoArrasto(q, separadas, vista);
        }
    } else if (!(chave == m_chaveCamadas)) {
        m_pintor.pintarCamadas(q, m_camadas, separadas);
        m_chaveCamadas = chave;
    }

    QPainter p(this);
    PintorMapa::prepararPintor(p);
    if (separadas && !arrastando) {
        m_pintor.pintarQuadroAnimado(q, m_camadas);
        p.drawImage(QPointF(0, 0), m_camadas.quadro);
    } else {
        p.drawImage(QPointF(0, 0), m_camadas.fundo);
        if (arrastando)
            p.drawImage(QPointF(0, 0), m_camadas.enlaces);
    }
    p.save();
    p.translate(m_deslocamento);
    p.scale(m_zoom, m_zoom);
    const Mapa& m = mapaMostrado();
    if (arrastando) {
        if (separadas)
            for (int i : std::as_const(m_camadas.animadosVisiveis))
                m_pintor.desenharEnlace(&p, q, m_cena->enlaces.at(i), false, true, false);
        // Entre as camadas: os enlaces dos nós arrastados, inteiros e nas posições de
        // agora, por cima dos outros enlaces e por baixo de todos os nós.
        for (int i : std::as_const(m_arrasto.enlaces)) {
            const int indice = m_cena->enlaces.at(i).indice;
            const Enlace& enlace = m.enlaces.at(indice);
            const No* a = m.noPorChave(enlace.origem);
            const No* b = m.noPorChave(enlace.destino);
            if (!a || !b)
                continue;
            const EnlaceDaCena e = enlaceDaCena(enlace, indice, *a, *b);
            if (e.caixa.intersects(visivel))
                m_pintor.desenharEnlace(&p, q, e, true, true, true);
        }
        p.restore();
        p.drawImage(QPointF(0, 0), m_camadas.nos);
        p.save();
        p.translate(m_deslocamento);
        p.scale(m_zoom, m_zoom);
        const QRectF alcanceNos = visivel.adjusted(-kFolgaNo, -kFolgaNo, kFolgaNo, kFolgaNo);
        for (const No* no : std::as_const(m_arrasto.nos))
            if (retanguloDoNo(*no).intersects(alcanceNos))
                m_pintor.desenharNo(&p, q, noDaCena(*no, -1));
    }

    if (!m_selecao.isEmpty()) {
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

void TelaMapa::avancarAnimacao()
{
    if (!m_prefs.animacao)
        return;
    // Escondida, a tela não pinta: nem a cena se prepara.
    if (!isVisible())
        return;
    garantirCena();
    if (m_cena->temTipoAnimado)
        update();
}

} // namespace kr
