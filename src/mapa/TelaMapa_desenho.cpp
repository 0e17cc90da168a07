#include "TelaMapa.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include "Minimapa.h"

namespace kr {

namespace {

constexpr double kFolgaNo = 8;

bool mesmoRetangulo(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// Translada a imagem em dx, dy pixels; o que entra fica como estava (quem chama repinta).
void deslocarImagem(QImage& imagem, int dx, int dy)
{
    const int w = imagem.width(), h = imagem.height();
    const int bytes = imagem.depth() / 8;
    const qsizetype linha = imagem.bytesPerLine();
    uchar* bits = imagem.bits();
    const size_t copia = size_t(w - std::abs(dx)) * bytes;
    const size_t para = size_t(std::max(dx, 0)) * bytes;
    const size_t de = size_t(std::max(-dx, 0)) * bytes;
    const auto mover = [&](int y) { std::memmove(bits + linha * y + para, bits + linha * (y - dy) + de, copia); };
    if (dy > 0) {
        for (int y = h - 1; y >= dy; --y)
            mover(y);
    } else {
        for (int y = 0; y < h + dy; ++y)
            mover(y);
    }
}

// A imagem na tela só nos retângulos dados (os do recorte do evento), sem mexer no
// recorte: cada retângulo cortado pelo recorte do sistema (o mesmo conjunto deles)
// custaria uma conta de regiões por retângulo. Em fatias baixas, porque sob o
// recorte complexo o Qt repartiria uma cópia alta em trechos pelo conjunto global
// de linhas, e esperar por elas custa mais que copiar.
void copiarPorRetangulos(QPainter& p, const QImage& imagem, const QVector<QRect>& retangulos)
{
    constexpr int kFatia = 48;
    const qreal dpr = imagem.devicePixelRatio();
    for (const QRect& r : retangulos)
        for (int y = r.top(); y <= r.bottom(); y += kFatia) {
            const QRect f(r.left(), y, r.width(), std::min(kFatia, r.bottom() + 1 - y));
            p.drawImage(QRectF(f), imagem, QRectF(f.x() * dpr, f.y() * dpr, f.width() * dpr, f.height() * dpr));
        }
}

// A memória do dispositivo do pintor (a imagem da janela, ou a de QWidget::render), para
// a tela ir direto a ela: só quando o pintor leva a tela ao dispositivo por uma
// translação de pixels inteiros, na escala k, e o dispositivo é uma imagem de 32 bits
// opaca ou pré-multiplicada, só dele; senão, destino nulo.
struct MemoriaDoDispositivo {
    QImage* destino = nullptr;
    int dx = 0;
    int dy = 0;
    int e = 1;
};

MemoriaDoDispositivo memoriaDoDispositivo(QPainter& p, qreal k)
{
    QPaintEngine* motor = p.paintEngine();
    QPaintDevice* dispositivo = motor ? motor->paintDevice() : nullptr;
    if (!dispositivo || dispositivo->devType() != QInternal::Image)
        return {};
    // Compartilhada, bits() a copiaria, e o pintor seguiria na memória de antes.
    QImage& destino = *static_cast<QImage*>(dispositivo);
    if ((destino.format() != QImage::Format_RGB32 && destino.format() != QImage::Format_ARGB32_Premultiplied)
        || !destino.isDetached())
        return {};
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != k || t.m22() != k || k != std::round(k)
        || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()))
        return {};
    return {&destino, int(t.dx()), int(t.dy()), int(k)};
}

// A imagem na tela direto na memória do dispositivo do pintor, linha a linha nos
// retângulos dados (os da região do evento, pixels lógicos): drawImage passa pelo
// recorte e pelo preparo do pintor a cada chamada, e na visão geral o tique pede
// centenas de retângulos. Com os retângulos dentro do dispositivo; senão, false (nada
// copiado) e quem chamou usa drawImage.
bool copiarDireto(QPainter& p, const QImage& imagem, const QVector<QRect>& retangulos)
{
    if (imagem.format() != QImage::Format_RGB32)
        return false;
    const MemoriaDoDispositivo m = memoriaDoDispositivo(p, imagem.devicePixelRatio());
    if (!m.destino)
        return false;
    QImage& destino = *m.destino;
    const int dx = m.dx, dy = m.dy, e = m.e;
    const QRect dentroDoDestino(QPoint(0, 0), destino.size());
    const QRect dentroDaImagem(QPoint(0, 0), imagem.size());
    for (const QRect& r : retangulos) {
        const QRect origem(r.x() * e, r.y() * e, r.width() * e, r.height() * e);
        if (!dentroDaImagem.contains(origem) || !dentroDoDestino.contains(origem.translated(dx, dy)))
            return false;
    }
    uchar* bits = destino.bits();
    const qsizetype linha = destino.bytesPerLine();
    for (const QRect& r : retangulos)
        for (int y = r.top() * e; y < (r.bottom() + 1) * e; ++y)
            std::memcpy(bits + linha * (y + dy) + size_t(r.left() * e + dx) * 4,
                        imagem.constScanLine(y) + size_t(r.left() * e) * 4, size_t(r.width() * e) * 4);
    return true;
}

// A tela inteira na memória do dispositivo do pintor, como outra imagem do tamanho do
// quadro (a mesma memória, sem cópia), para o quadro se compor ali direto; nula quando
// o dispositivo não serve (veja memoriaDoDispositivo) ou não contém a tela.
QImage telaNaMemoriaDoDispositivo(QPainter& p, const QImage& modelo)
{
    if (modelo.format() != QImage::Format_RGB32)
        return QImage();
    const MemoriaDoDispositivo m = memoriaDoDispositivo(p, modelo.devicePixelRatio());
    if (!m.destino || !QRect(QPoint(0, 0), m.destino->size()).contains(QRect(QPoint(m.dx, m.dy), modelo.size())))
        return QImage();
    const qsizetype linha = m.destino->bytesPerLine();
    QImage tela(m.destino->bits() + linha * m.dy + qsizetype(m.dx) * 4, modelo.width(), modelo.height(), linha,
                m.destino->format());
    tela.setDevicePixelRatio(modelo.devicePixelRatio());
    return tela;
}

// A área somada dos retângulos (sem sobreposição), em pixels.
template <typename Retangulos>
qint64 areaDe(const Retangulos& retangulos)
{
    qint64 soma = 0;
    for (const QRect& r : retangulos)
        soma += qint64(r.width()) * r.height();
    return soma;
}

} // namespace

void TelaMapa::guardarQuadroDaTela()
{
    // Só numa cena grande, em que a consulta vai ao fundo e a tela segue como estava; nas
    // outras, a tela da consulta se compõe inteira, já com o estado novo.
    if (!m_nitidez.quadroSoNaTela || !m_cena)
        return;
    InstantaneoMapa q = instantaneo();
    if (!cenaGrande(q))
        return;
    m_nitidez.quadroSoNaTela = false;
    // O quadro guardado, o da tela, no instante em que ela saiu: com a vista e as
    // camadas de então; já outras, ele nem serve, e o próximo se compõe inteiro.
    if (arrastandoNos() || m_nitidez.quadroPorCompor || !(chaveDasCamadas(q) == m_chaveCamadas)) {
        m_nitidez.quadroPorCompor = true;
        return;
    }
    q.tempo = m_tempoPintado;
    // A consulta espera por ele na linha da GUI: em todas as faixas, mesmo com a vista
    // parada (na visão geral de 20.000 dispositivos, de 6,5 a 9 ms numa faixa só para 3 a
    // 4,5 ms).
    m_pintor.pintarQuadroAnimado(q, m_camadas, nullptr, nullptr, PintorMapa::Faixas::Todas);
}

void TelaMapa::mudouEstado()
{
    // A tela de agora, com o estado de antes, é o que a consulta mostra enquanto as
    // camadas novas se pintam ao fundo: ela se guarda antes de a cena mudar.
    guardarQuadroDaTela();
    // Só cores, textos do estado e tráfego: posições, nós e índice continuam valendo.
    // Com a cena em dia, ela se atualiza já; se nada do que ela mostra mudou (a
    // consulta trouxe o mesmo), a tela fica como está: nem versão nova, nem pintura.
    if (m_cena && m_geometriaCena == m_versaoGeometria && m_versaoCena == m_versao && !m_arrasto.montadas) {
        if (!atualizarEstadoDaCena())
            return;
        ++m_versao;
        m_versaoCena = m_versao;
        pedirPinturaDaConsulta();
        return;
    }
    ++m_versao;
    update();
}

void TelaMapa::pedirPinturaDaConsulta()
{
    // Quando o quadro seguinte só repinta os ladrilhos sujos das camadas (veja
    // repintarSoOSujo), só eles se pedem: o resto da janela já tem o que ele pintaria, e
    // a cópia da tela inteira até ela (e dela até a tela do sistema) custava mais que
    // repintá-los. Em qualquer outro caso (o sujo desde as camadas passando de meia tela,
    // a vista ou a separação mudadas, a nitidez ou o arrasto em curso), a tela inteira.
    const InstantaneoMapa q = instantaneo();
    const bool escalaInteira = q.dpr >= 1 && q.dpr == std::round(q.dpr);
    if (!isVisible() || !escalaInteira || arrastandoNos() || m_timerNitidez.isActive() || m_nitidez.rodando
        || m_nitidez.reduzidoNaTela || m_nitidez.antigasNaTela || m_nitidez.quadroPorCompor
        || !soOEstadoMudou(chaveDasCamadas(q))) {
        update();
        return;
    }
    bool muitas = false;
    const QVector<QRect> areas = ladrilhosSujos(q, &muitas);
    if (muitas) {
        update();
        return;
    }
    QRegion regiao;
    regiao.setRects(areas.constData(), int(areas.size()));
    update(regiao);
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
    m_sujo = EstadoSujo();
}

bool TelaMapa::atualizarEstadoDaCena()
{
    bool mudou = false;
    // A pintura ao fundo pode estar com a cena: ela então se copia, e a do trabalho
    // fica como estava até ele acabar.
    if (m_cena.use_count() > 1)
        m_cena = std::make_shared<CenaMapa>(*m_cena);
    // O que mudou fica anotado, pela versão da cena de antes: as camadas pintadas
    // nela só precisam repintar esses lugares.
    if (m_sujo.desde == ~quint64(0))
        m_sujo.desde = m_versaoCena;
    const Mapa& m = mapaMostrado();
    for (NoDaCena& n : m_cena->nos) {
        const QColor cor = n.cor, propria = n.no.cor;
        const QString resumo = n.resumo;
        estadoDoNo(n, m.nos.at(n.indice));
        if (n.cor != cor || n.no.cor != propria || n.resumo != resumo) {
            m_sujo.mundo.append(n.retangulo.adjusted(-kFolgaNo, -kFolgaNo, kFolgaNo, kFolgaNo));
            mudou = true;
        }
    }
    m_cena->algumAnimando = false;
    for (EnlaceDaCena& e : m_cena->enlaces) {
        const QColor cor = e.cor;
        const AnimacaoEnlace animacao = e.animacao;
        const bool animando = e.animando;
        const QString rx = e.rx, tx = e.tx;
        estadoDoEnlace(e, m.enlaces.at(e.indice));
        m_cena->algumAnimando = m_cena->algumAnimando || e.animando;
        if (e.cor != cor || e.animando != animando || e.animacao.animar != animacao.animar
            || e.animacao.intensidade != animacao.intensidade || e.animacao.velocidade != animacao.velocidade
            || e.rx != rx || e.tx != tx) {
            m_sujo.enlaces.append(int(&e - m_cena->enlaces.data()));
            if (e.monitorar)
                m_sujo.mundo.append(caixaDoRotulo(e.pa, e.pb));
            m_sujo.soNos = false;
            mudou = true;
        }
    }
    m_versaoCena = m_versao;
    return mudou;
}

InstantaneoMapa TelaMapa::instantaneo() const
{
    InstantaneoMapa q;
    q.cena = m_cena;
    q.tema = m_tema;
    q.fundo = m_prefs.fundo.isEmpty() ? m_tema.fundoMapa : QColor::fromString(m_prefs.fundo);
    q.grade = m_prefs.grade;
    // O zoom da pintura vai para a grade de 2^-16: mundo × zoom sai exato para as
    // posições inteiras e meias do mapa, e somado ao deslocamento inteiro não
    // arredonda para um lado numa vista e para o outro na vista ao lado (a conta em
    // ponto flutuante com um zoom qualquer, como 0,7, arredonda conforme a grandeza
    // do deslocamento). O centro da tela fica no lugar; a borda, a menos de um
    // décimo de pixel da conta exata.
    const double zoom = std::round(m_zoom * 65536) / 65536;
    q.zoom = zoom;
    // A vista se pinta no pixel inteiro do dispositivo mais perto (a menos de meio
    // pixel da conta exata): uma panorâmica qualquer vira translação de pixels
    // inteiros, e as camadas se deslocam em vez de se repintar.
    const qreal dpr = devicePixelRatioF();
    const QPointF centro = (QPointF(width(), height()) * 0.5 - m_deslocamento) / m_zoom;
    const QPointF deslocamento = m_deslocamento + (m_zoom - zoom) * centro;
    q.deslocamento = QPointF(std::round(deslocamento.x() * dpr), std::round(deslocamento.y() * dpr)) / dpr;
    q.tamanho = size();
    q.dpr = devicePixelRatioF();
    q.tempo = m_relogioParado >= 0 ? double(m_relogioParado) : m_tempoDoQuadro;
    q.fonte = font();
    q.conteudo = retanguloDoConteudo();
    q.ancora = InstantaneoMapa::ancoraDe(q.zoom, q.deslocamento, q.tamanho, q.dpr);
    q.poupar = m_tiquesNaMesmaVista >= kTiquesAtePoupar && chaveDasCamadas(q) == m_chaveDoTique;
    return q;
}

TelaMapa::ChaveCamadas TelaMapa::chaveDasCamadas(const InstantaneoMapa& q) const
{
    ChaveCamadas chave;
    chave.versao = m_versao;
    chave.zoom = q.zoom;
    chave.deslocamento = q.deslocamento;
    chave.tamanho = size();
    chave.escala = q.dpr;
    chave.separadas = m_prefs.animacao && m_cena && m_cena->algumAnimando;
    return chave;
}

bool TelaMapa::soOEstadoMudou(const ChaveCamadas& chave) const
{
    // Desde as camadas só o estado ao vivo mudou, na mesma vista e com a mesma
    // separação: a cena é a mesma, nos mesmos índices, só com cores e textos novos.
    ChaveCamadas antes = m_chaveCamadas;
    antes.versao = chave.versao;
    return m_sujo.desde != ~quint64(0) && m_sujo.desde == m_chaveCamadas.versao && antes == chave;
}

bool TelaMapa::cenaGrande(const InstantaneoMapa& q) const
{
    // Nós e enlaces que tocam a vista: com muitos, pintar tudo passa de um quadro.
    const QRectF visivel = q.visivel();
    int n = 0;
    for (const NoDaCena& no : std::as_const(q.cena->nos))
        n += no.retangulo.intersects(visivel);
    for (const EnlaceDaCena& e : std::as_const(q.cena->enlaces))
        n += e.caixa.intersects(visivel);
    return n >= m_limiteAoFundo;
}

QVector<QRect> TelaMapa::ladrilhosSujos(const InstantaneoMapa& q, bool* muitas) const
{
    const QVector<QRect> areas = PintorMapa::ladrilhosDasAreas(q, m_sujo.mundo, m_sujo.enlaces);
    *muitas = 2 * areaDe(areas) > qint64(width()) * height();
    return areas;
}

bool TelaMapa::repintarSoOSujo(const InstantaneoMapa& q, const ChaveCamadas& chave, bool senaoAoFundo,
                               QVector<QRect>* repintadas)
{
    // Só o estado ao vivo mudou desde as camadas (mesma vista, mesma separação):
    // repintam-se os ladrilhos do que mudou, quando são menos que meia tela. Mais
    // que isso, e podendo ir ao fundo, tudo vai ao fundo.
    if (!soOEstadoMudou(chave))
        return false;
    bool muitas = false;
    const QVector<QRect> areas = ladrilhosSujos(q, &muitas);
    // Fora da escala inteira as camadas se repintam inteiras.
    const bool inteira = q.dpr >= 1 && q.dpr == std::round(q.dpr);
    if (muitas && senaoAoFundo)
        return false;
    // Só cores e resumos de nós (a visão geral numa consulta): com os nós na sua
    // camada, só ela se refaz, e o fundo com os enlaces fica.
    if (chave.separadas && m_sujo.soNos) {
        m_pintor.pintarCamadas(q, m_camadas, true, nullptr, muitas ? nullptr : &areas, true);
        if (!muitas && inteira)
            *repintadas = areas;
        return true;
    }
    if (muitas)
        return false;
    m_pintor.pintarCamadas(q, m_camadas, chave.separadas, nullptr, &areas);
    if (inteira)
        *repintadas = areas;
    return true;
}

bool TelaMapa::deslocarCamadas(const InstantaneoMapa& q, const ChaveCamadas& chave, QPoint* passo,
                               QVector<QRect>* tiras)
{
    // Panorâmica de pixels inteiros, em escala inteira, sem nada mais mudado e com a
    // mesma âncora: as camadas se transladam e só o que entra na tela se pinta.
    const ChaveCamadas& antes = m_chaveCamadas;
    if (antes.versao != chave.versao || antes.zoom != chave.zoom || antes.tamanho != chave.tamanho
        || antes.escala != chave.escala || antes.separadas != chave.separadas
        || antes.deslocamento == chave.deslocamento || q.dpr != std::round(q.dpr) || q.dpr < 1)
        return false;
    const QRectF ancora = InstantaneoMapa::ancoraDe(antes.zoom, antes.deslocamento, antes.tamanho, antes.escala);
    if (!mesmoRetangulo(ancora, q.ancora))
        return false;
    const QPointF d = chave.deslocamento - antes.deslocamento;
    const int dx = int(std::lround(d.x())), dy = int(std::lround(d.y()));
    if (std::abs(d.x() - dx) > 1e-6 || std::abs(d.y() - dy) > 1e-6)
        return false;
    const int w = width(), h = height();
    // Entrando mais que meia tela, a pintura inteira não sai mais cara.
    if (2 * (qint64(std::abs(dx)) * h + qint64(std::abs(dy)) * w) > qint64(w) * h)
        return false;
    const int k = int(q.dpr);
    deslocarImagem(m_camadas.fundo, dx * k, dy * k);
    if (chave.separadas)
        deslocarImagem(m_camadas.nos, dx * k, dy * k);
    m_camadas.esquecerCobertura();
    QVector<QRect> areas;
    if (dx > 0)
        areas.append(QRect(0, 0, dx, h));
    else if (dx < 0)
        areas.append(QRect(w + dx, 0, -dx, h));
    const int x0 = std::max(dx, 0), largura = w - std::abs(dx);
    if (dy > 0)
        areas.append(QRect(x0, 0, largura, dy));
    else if (dy < 0)
        areas.append(QRect(x0, h + dy, largura, -dy));
    m_pintor.pintarCamadas(q, m_camadas, chave.separadas, nullptr, &areas);
    *passo = QPoint(dx * k, dy * k);
    *tiras = areas;
    return true;
}

void TelaMapa::comecarNitidez()
{
    // Um trabalho de cada vez: o que roda, ao acabar, vê se a vista ainda é a dele.
    // Com as camadas do arrasto ainda montadas (o nó acabou de ser solto), a cena
    // tem as posições do começo do arrasto: o próximo quadro a refaz e decide.
    if (m_nitidez.rodando || arrastandoNos())
        return;
    if (m_arrasto.montadas) {
        update();
        return;
    }
    garantirCena();
    const InstantaneoMapa q = instantaneo();
    const ChaveCamadas chave = chaveDasCamadas(q);
    if (chave == m_chaveCamadas) {
        update();
        return;
    }
    if (!m_nitidez.reserva)
        m_nitidez.reserva = std::make_shared<PintorMapa::Camadas>();
    m_nitidez.rodando = true;
    m_nitidez.chave = chave;
    m_pintor.pintarCamadasAoFundo(q, std::move(m_nitidez.reserva), chave.separadas, this,
                                  [this](std::shared_ptr<PintorMapa::Camadas> c) { receberNitidas(std::move(c)); });
}

void TelaMapa::receberNitidas(std::shared_ptr<PintorMapa::Camadas> c)
{
    m_nitidez.rodando = false;
    // A vista mudou enquanto se pintavam (a roda de novo, uma consulta, um tamanho
    // novo): as imagens voltam à reserva e, parada a roda, a vista de agora se pinta.
    const bool valem =
        !arrastandoNos() && !m_timerNitidez.isActive() && m_nitidez.chave == chaveDasCamadas(instantaneo());
    if (valem) {
        std::swap(m_camadas.fundo, c->fundo);
        std::swap(m_camadas.nos, c->nos);
        std::swap(m_camadas.quadro, c->quadro);
        std::swap(m_camadas.enlaces, c->enlaces);
        std::swap(m_camadas.animadosVisiveis, c->animadosVisiveis);
        std::swap(m_camadas.coberturaDosNos, c->coberturaDosNos);
        std::swap(m_camadas.blocosDosNos, c->blocosDosNos);
        std::swap(m_camadas.queSeMove, c->queSeMove);
        m_chaveCamadas = m_nitidez.chave;
        m_sujo = EstadoSujo();
        m_nitidez.quadroPorCompor = true;
    }
    m_nitidez.reserva = std::move(c);
    if (!valem && !m_timerNitidez.isActive() && (m_nitidez.reduzidoNaTela || m_nitidez.antigasNaTela))
        comecarNitidez();
    update();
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

void TelaMapa::paintEvent(QPaintEvent* evento)
{
    const bool arrastando = arrastandoNos();
    if (!arrastando)
        descartarCamadasDoArrasto();
    const bool cenaRefeita = !m_cena || m_geometriaCena != m_versaoGeometria;
    garantirCena();
    InstantaneoMapa q = instantaneo();
    const double tempoDoQuadroGuardado = m_tempoPintado;
    m_tempoPintado = q.tempo; // o que este quadro pintar de animado está neste instante
    const QRectF visivel = q.visivel();
    const ChaveCamadas chave = chaveDasCamadas(q);
    const bool separadas = chave.separadas;
    bool reduzido = false;
    bool antigas = false; // as camadas de antes, na mesma vista, no lugar das desta versão
    QVector<QRect> daConsulta; // as áreas das camadas que só uma consulta repintou
    QPoint passoDaPanoramica; // camadas transladadas (pixels do dispositivo), e as tiras que entraram
    QVector<QRect> tirasDaPanoramica;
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
        // A roda girando, ou as camadas desta vista se pintando ao fundo: as camadas
        // ficam como estão e o quadro sai no lugar delas, com detalhe reduzido ou, se
        // desde elas só o estado ao vivo mudou, com elas mesmas (o estado de antes, por
        // um quadro ou dois). Ainda com o reduzido na tela, uma vista que pede tudo de
        // novo (uma panorâmica logo depois do zoom) também vai ao fundo; e numa cena
        // grande, uma consulta que pede tudo de novo também, em vez de parar a GUI.
        const bool soEstado = soOEstadoMudou(chave);
        bool noLugar = m_timerNitidez.isActive() || (m_nitidez.rodando && m_nitidez.chave == chave);
        const bool aoFundo = m_nitidez.reduzidoNaTela || (soEstado && cenaGrande(q));
        if (!noLugar && !deslocarCamadas(q, chave, &passoDaPanoramica, &tirasDaPanoramica)
            && !repintarSoOSujo(q, chave, aoFundo, &daConsulta)) {
            if (aoFundo) {
                noLugar = true;
                if (!m_nitidez.rodando)
                    comecarNitidez();
            } else {
                m_pintor.pintarCamadas(q, m_camadas, separadas);
            }
        }
        antigas = noLugar && soEstado && !m_timerNitidez.isActive();
        reduzido = noLugar && !antigas;
        if (reduzido) {
            if (!(m_nitidez.chaveDoReduzido == chave)) {
                m_pintor.pintarReduzido(q, m_camadas);
                m_nitidez.chaveDoReduzido = chave;
            }
            // O quadro animado guardado não é o deste instante: o próximo se compõe inteiro.
            m_nitidez.quadroPorCompor = true;
        } else if (!antigas) {
            m_chaveCamadas = chave;
            m_sujo = EstadoSujo();
        }
    }
    // No arrasto o quadro sai das camadas dele, nítido.
    m_nitidez.reduzidoNaTela = reduzido;
    m_nitidez.antigasNaTela = antigas;

    QPainter p(this);
    PintorMapa::prepararPintor(p);
    if (reduzido) {
        copiarPorRetangulos(p, m_camadas.reduzido, {rect()});
    } else if (separadas && !arrastando) {
        // O tique pede só os ladrilhos do que se move: o quadro se compõe só neles.
        const QRegion regiao = evento ? evento->region() : QRegion();
        const bool inteira = regiao.isEmpty() || (regiao.rectCount() == 1 && regiao.boundingRect().contains(rect()));
        // O quadro guardado é o da tela: dá para partir dele.
        const bool quadroGuardado = !m_nitidez.quadroPorCompor && !m_nitidez.quadroSoNaTela;
        if (antigas && quadroGuardado) {
            // Com as camadas de antes, o quadro composto por último (no instante dele)
            // vale como está, e a animação espera as novas: compor o que se move com o
            // estado novo sobre as camadas velhas misturaria os dois.
            copiarPorRetangulos(p, m_camadas.quadro, {rect()});
            m_tempoPintado = tempoDoQuadroGuardado;
        } else if (!tirasDaPanoramica.isEmpty() && inteira && quadroGuardado) {
            // Panorâmica: o quadro composto por último se translada com as camadas, e
            // se recompõe só nas tiras que entram e onde algo se move entre o instante
            // dele e o de agora (o que o tique repintaria), no lugar da tela inteira.
            // No mesmo instante do quadro (entre dois tiques) só as tiras; passando de
            // meia tela, a composição inteira sai mais barata.
            QRegion aRecompor;
            for (const QRect& tira : std::as_const(tirasDaPanoramica))
                aRecompor += tira; // as duas tiras de uma diagonal não formam faixas
            const qint64 metade = qint64(width()) * height() / 2;
            bool tudo = false;
            if (tempoDoQuadroGuardado != q.tempo) {
                // O que se move passando de meia tela (a visão geral ajustada), tudo se
                // compõe: nem se vê o que os nós cobrem.
                const QVector<QRect> movem = PintorMapa::areasDoQueSeMove(
                    q, m_camadas.animadosVisiveis, tempoDoQuadroGuardado, q.tempo, m_camadas, metade, &tudo);
                QRegion doQueSeMove;
                doQueSeMove.setRects(movem.constData(), int(movem.size()));
                aRecompor += doQueSeMove;
            }
            if (tudo || areaDe(aRecompor) > metade) {
                m_pintor.pintarQuadroAnimado(q, m_camadas);
            } else {
                deslocarImagem(m_camadas.quadro, passoDaPanoramica.x(), passoDaPanoramica.y());
                const QVector<QRect> so(aRecompor.begin(), aRecompor.end());
                m_pintor.pintarQuadroAnimado(q, m_camadas, &so);
            }
            copiarPorRetangulos(p, m_camadas.quadro, {rect()});
        } else if (!daConsulta.isEmpty() && inteira && quadroGuardado) {
            // A consulta repintou só estes ladrilhos das camadas: o quadro se recompõe
            // só neles, no instante em que o resto dele se compôs; o tique seguinte
            // leva tudo ao instante dele, como sempre.
            InstantaneoMapa noInstante = q;
            noInstante.tempo = tempoDoQuadroGuardado;
            m_pintor.pintarQuadroAnimado(noInstante, m_camadas, &daConsulta);
            copiarPorRetangulos(p, m_camadas.quadro, {rect()});
            m_tempoPintado = tempoDoQuadroGuardado;
        } else if (!m_nitidez.quadroPorCompor && !inteira) {
            // Com a vista parada, as áreas se compõem direto na memória da janela (veja
            // abaixo); o quadro guardado fica para trás nelas.
            const QVector<QRect> so(regiao.begin(), regiao.end());
            QImage naTela = q.poupar ? telaNaMemoriaDoDispositivo(p, m_camadas.fundo) : QImage();
            if (!naTela.isNull()) {
                m_pintor.pintarQuadroAnimado(q, m_camadas, &so, &naTela);
                m_nitidez.quadroSoNaTela = true;
            } else {
                m_pintor.pintarQuadroAnimado(q, m_camadas, &so);
                if (!copiarDireto(p, m_camadas.quadro, so))
                    copiarPorRetangulos(p, m_camadas.quadro, so);
            }
        } else {
            // Com a vista parada e a tela inteira pedida, o quadro inteiro se compõe direto
            // na memória da janela: a cópia dele até ela, a cada tique, custava quase tanto
            // quanto compô-lo (a memória dos dois, fria depois de 16 ms parada). Nunca além
            // da região pedida: ali a janela tem o que os filhos pintaram por cima. Enquanto
            // a vista anda, no quadro guardado, de onde a panorâmica parte.
            QImage naTela = q.poupar && inteira ? telaNaMemoriaDoDispositivo(p, m_camadas.fundo) : QImage();
            if (!naTela.isNull()) {
                m_pintor.pintarQuadroAnimado(q, m_camadas, nullptr, &naTela);
                m_nitidez.quadroSoNaTela = true;
            } else {
                m_pintor.pintarQuadroAnimado(q, m_camadas);
                copiarPorRetangulos(p, m_camadas.quadro, {rect()});
                m_nitidez.quadroSoNaTela = false;
            }
            m_nitidez.quadroPorCompor = false;
        }
    } else {
        copiarPorRetangulos(p, m_camadas.fundo, {rect()});
        if (arrastando)
            p.drawImage(QPointF(0, 0), m_camadas.enlaces);
    }
    p.save();
    p.translate(q.deslocamento);
    p.scale(q.zoom, q.zoom);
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
        p.translate(q.deslocamento);
        p.scale(q.zoom, q.zoom);
        const QRectF alcanceNos = visivel.adjusted(-kFolgaNo, -kFolgaNo, kFolgaNo, kFolgaNo);
        for (const No* no : std::as_const(m_arrasto.nos))
            if (retanguloDoNo(*no).intersects(alcanceNos))
                m_pintor.desenharNo(&p, q, noDaCena(*no, -1));
    }

    if (!m_selecao.isEmpty()) {
        p.setPen(QPen(m_tema.primaria, 2 / q.zoom));
        p.setBrush(Qt::NoBrush);
        const double folga = 4 / q.zoom;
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
    if (!m_cena->temTipoAnimado)
        return;
    // O instante novo vale para todo quadro até o próximo tique.
    m_tempoDoQuadro = m_relogioParado >= 0 ? double(m_relogioParado) : double(m_relogioAnimacao.elapsed());
    // Camadas por refazer (vista, estado ou arrasto): o quadro inteiro.
    const InstantaneoMapa q = instantaneo();
    const ChaveCamadas chave = chaveDasCamadas(q);
    if (chave == m_chaveDoTique) {
        m_tiquesNaMesmaVista = std::min(m_tiquesNaMesmaVista + 1, kTiquesAtePoupar);
    } else {
        m_chaveDoTique = chave;
        m_tiquesNaMesmaVista = 0;
    }
    // Com as camadas de antes na tela, enquanto as da consulta se pintam ao fundo, a
    // animação espera por elas (um quadro ou dois): nada se pede.
    if (!arrastandoNos() && m_nitidez.antigasNaTela && !m_timerNitidez.isActive() && soOEstadoMudou(chave))
        return;
    if (arrastandoNos() || !(chave == m_chaveCamadas)) {
        update();
        return;
    }
    if (chave.separadas) {
        // Só onde algo se move de fato: o que se move na posição do quadro pintado e
        // na de agora. Nada disso na tela, nada se pede. Passando de meia tela (a visão
        // geral ajustada), a tela inteira: o quadro inteiro, composto linha a linha de
        // cada faixa, gasta menos processador e sai mais cedo que o de centenas de áreas
        // esparsas, e a cobertura dos nós nem se vê. Com a vista parada, depois de um
        // tique assim, os seguintes pedem a tela inteira sem contar o que se move (a
        // conta, até passar de meia tela, custava uma fração do próprio quadro).
        if (q.poupar && m_tiquesSemContar > 0 && m_tiquesSemContar < kTiquesPorConta) {
            ++m_tiquesSemContar;
            update();
            return;
        }
        bool tudo = false;
        const qint64 metade = qint64(width()) * height() / 2;
        const QVector<QRect> areas = PintorMapa::areasDoQueSeMove(q, m_camadas.animadosVisiveis, m_tempoPintado,
                                                                  q.tempo, m_camadas, metade, &tudo);
        m_tiquesSemContar = tudo && q.poupar ? 1 : 0;
        if (tudo) {
            update();
            return;
        }
        if (!areas.isEmpty()) {
            QRegion regiao;
            regiao.setRects(areas.constData(), int(areas.size()));
            update(regiao);
        }
        return;
    }
    // Nada se move, mas a vista tem um tipo animado na tela: o tique repinta um
    // ladrilho dele (a mesma imagem), como sempre fez.
    if (!(m_tique.chave == chave)) {
        const QRectF visivel = q.visivel();
        QRegion regiao;
        for (const EnlaceDaCena& e : std::as_const(m_cena->enlaces)) {
            if (!e.tipoAnimado || !e.caixa.intersects(visivel))
                continue;
            const QPointF a = e.pa * q.zoom + q.deslocamento, b = e.pb * q.zoom + q.deslocamento;
            const QPointF meio = (a + b) / 2;
            const int lado = PintorMapa::kLadoFino;
            const int x = std::clamp(int(std::floor(meio.x() / lado)) * lado, 0, std::max(width() - lado, 0));
            const int y = std::clamp(int(std::floor(meio.y() / lado)) * lado, 0, std::max(height() - lado, 0));
            regiao = QRegion(QRect(x, y, lado, lado).intersected(rect()));
            break;
        }
        m_tique = {chave, regiao};
    }
    if (!m_tique.regiao.isEmpty())
        update(m_tique.regiao);
}

} // namespace kr
