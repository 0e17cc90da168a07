// A aba do painel e as janelas abertas por código (fichas de dispositivo e
// janelas de consumo), com o seu registro no contrato das telas.
#include "JanelaPrincipal.h"

#include <QTabWidget>

#include "dispositivo/FichaDispositivo.h"
#include "dispositivo/JanelaConsumo.h"
#include "dispositivo/TelaPainel.h"
#include "nucleo/ClienteApi.h"

namespace kr {

// The screen has to exist before it is connected, added to m_abas and registered. The lambdas
// capture only this and read m_telaPainel when they run.
void JanelaPrincipal::montarAbaPainel()
{
    m_telaPainel = new TelaPainel(m_api, this);
    connect(m_telaPainel, &TelaPainel::dispositivoAberto, this, &JanelaPrincipal::abrirFicha);
    m_abas->addTab(m_telaPainel, tr("Dashboard"));
    // First load. Later ones come from aoTornarAtual, which receives a page and refreshes only
    // when that page is this screen.
    m_telaPainel->atualizar();

    TelaHospedada tela;
    tela.etapa = TelaHospedada::Etapa::Painel;
    tela.aplicarTema = [this](const Tema& tema) { m_telaPainel->aplicarTema(tema); };
    tela.aoTornarAtual = [this](QWidget* pagina) {
        if (pagina == m_telaPainel)
            m_telaPainel->atualizar();
    };
    registrarTela(tela);
}

void JanelaPrincipal::registrarJanelasPorCodigo()
{
    TelaHospedada fichas;
    fichas.etapa = TelaHospedada::Etapa::Fichas;
    fichas.aplicarTema = [this](const Tema& tema) {
        // The open windows are asked for on each call, so a ficha opened long after this
        // registration still gets the new theme.
        for (FichaDispositivo* ficha : m_fichas.todas())
            ficha->aplicarTema(tema);
    };
    fichas.aoReceberEstado = [this](const QHash<QString, Estado>& porNo, const QHash<int, Enlace>&) {
        for (FichaDispositivo* ficha : m_fichas.todas()) {
            // porNo is keyed by the code as text: the ficha of device 12 looks up "12". Without an
            // entry, the ficha keeps the state it already shows.
            const auto it = porNo.constFind(QString::number(ficha->codigo()));
            if (it != porNo.constEnd())
                ficha->definirEstado(it.value());
        }
    };
    registrarTela(fichas);

    TelaHospedada consumo;
    consumo.etapa = TelaHospedada::Etapa::Consumo;
    consumo.aplicarTema = [this](const Tema& tema) {
        for (JanelaConsumo* janela : m_janelasConsumo.todas())
            janela->aplicarTema(tema);
    };
    registrarTela(consumo);
}

// Keeps one ficha per device code: if trazerAFrente finds one, nothing new is built.
void JanelaPrincipal::abrirFicha(int codigo, const QString& nome)
{
    if (m_fichas.trazerAFrente(codigo))
        return;
    // -1 stands for "not in the index". The range test also covers an index that points past the
    // end of nos; in both cases a minimal No is built from the code and name received.
    const int posicao = m_mapa.indice.value(QString::number(codigo), -1);
    No no;
    if (posicao >= 0 && posicao < m_mapa.nos.size()) {
        no = m_mapa.nos.at(posicao);
    } else {
        no.chave = QString::number(codigo);
        no.codigo = codigo;
        no.nome = nome;
    }
    auto* ficha = new FichaDispositivo(m_api, no, m_tema, this);
    m_fichas.guardar(codigo, ficha);
    // Nome e endereço salvos na ficha: o mapa mostra os novos.
    connect(ficha, &FichaDispositivo::precisaRecarregarMapa, this, [this] { m_api->buscarMapa(); });
    // Hands over the state already known, so the ficha need not wait for the next round through
    // aoReceberEstado.
    const auto estado = m_estados.constFind(QString::number(codigo));
    if (estado != m_estados.constEnd())
        ficha->definirEstado(estado.value());
    ficha->show();
}

void JanelaPrincipal::abrirConsumo(const Enlace& enlace)
{
    if (m_janelasConsumo.trazerAFrente(enlace.codigo))
        return;
    // Turns an end's key into its name, or "?" when the map does not have that node, so the title
    // can always be built.
    auto nomeDe = [this](const QString& chave) {
        const int posicao = m_mapa.indice.value(chave, -1);
        return posicao >= 0 && posicao < m_mapa.nos.size() ? m_mapa.nos.at(posicao).nome : QStringLiteral("?");
    };
    const QString titulo = tr("%1 ⇆ %2 (%3)")
                               .arg(nomeDe(enlace.origem), nomeDe(enlace.destino),
                                    enlace.if_nome.isEmpty() ? enlace.tipo : enlace.if_nome);
    auto* janela = new JanelaConsumo(m_api, enlace, titulo, m_tema, this);
    // Stored under the link's code, the same key trazerAFrente tests above, so reopening this link
    // finds this window.
    m_janelasConsumo.guardar(enlace.codigo, janela);
    janela->show();
}

} // namespace kr
