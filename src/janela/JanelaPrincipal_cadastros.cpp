// As abas dos cadastros (Hierarquia, Cidades, Dispositivos, Objetos, Redes), os
// sinais da tela de cadastros, o estado ao vivo da lista de dispositivos e as
// janelas das salas.
#include "JanelaPrincipal.h"

#include <QComboBox>
#include <QTabWidget>

#include "cadastros/TelaCadastros.h"
#include "dispositivo/TelaPainel.h"
#include "nucleo/ClienteApi.h"

namespace kr {

// Builds the registration screen, puts its pages into m_abas as tabs according to the session's
// "ver" rights, and registers two hosted entries that pass on theme, tab and device state changes.
// What the user asks for on those pages comes back as signals, which reload the map, switch to the
// map tab on a given network, or open a record or a room window. Open room windows are kept in
// m_janelasSala by room code, and theme changes reach them through the second entry.
void JanelaPrincipal::montarAbasCadastros()
{
    m_telaCadastros = new TelaCadastros(m_api, this);
    ligarAviso(m_telaCadastros);
    connect(m_telaCadastros, &TelaCadastros::cadastroMudou, this, [this]() {
        m_api->buscarMapa();
        if (m_telaPainel)
            m_telaPainel->atualizar();
    });
    connect(m_telaCadastros, &TelaCadastros::verNoMapa, this, &JanelaPrincipal::aoPedirVerNoMapa);
    connect(m_telaCadastros, &TelaCadastros::abrirHierarquiaPedida, this, [this]() {
        // indexOf gives -1 when the page never became a tab, as happens without the "hierarquia"
        // right, and the request is then ignored.
        if (m_abas->indexOf(m_telaCadastros->paginaHierarquia()) >= 0)
            m_abas->setCurrentWidget(m_telaCadastros->paginaHierarquia());
    });
    connect(m_telaCadastros, &TelaCadastros::abrirPlantaPedida, this, &JanelaPrincipal::abrirSala);
    connect(m_telaCadastros, &TelaCadastros::abrirFichaPedida, this, &JanelaPrincipal::abrirFicha);

    const Sessao& sessao = m_api->sessao();
    const QString ver = QStringLiteral("ver");
    auto adicionar = [this](QWidget* pagina, const QString& titulo) {
        if (pagina)
            m_abas->addTab(pagina, titulo);
    };
    if (sessao.pode(QStringLiteral("hierarquia"), ver)) {
        adicionar(m_telaCadastros->paginaHierarquia(), tr("Hierarquia"));
        adicionar(m_telaCadastros->paginaCidades(), tr("Cidades"));
    }
    if (sessao.pode(QStringLiteral("dispositivos"), ver))
        adicionar(m_telaCadastros->paginaDispositivos(), tr("Dispositivos"));
    // The objects page depends on the "mapa" right, just as the cities page above depends on
    // "hierarquia"; neither has a right of its own here.
    if (sessao.pode(QStringLiteral("mapa"), ver))
        adicionar(m_telaCadastros->paginaObjetos(), tr("Objetos"));
    if (sessao.pode(QStringLiteral("redes"), ver))
        adicionar(m_telaCadastros->paginaRedes(), tr("Redes"));

    TelaHospedada tela;
    tela.etapa = TelaHospedada::Etapa::Cadastros;
    tela.aplicarTema = [this](const Tema& tema) { m_telaCadastros->aplicarTema(tema); };
    tela.aoTornarAtual = [this](QWidget* pagina) { m_telaCadastros->aoTornarAtual(pagina); };
    // Depois dos contadores e do seletor de redes.
    tela.aoReceberEstado = [this](const QHash<QString, Estado>& porNo, const QHash<int, Enlace>&) {
        m_telaCadastros->definirEstados(porNo);
    };
    registrarTela(tela);

    TelaHospedada salas;
    salas.etapa = TelaHospedada::Etapa::Salas;
    salas.aplicarTema = [this](const Tema& tema) {
        // The open windows are looked up at each theme change, so rooms opened after this
        // registration are included.
        const auto abertas = m_janelasSala.todas();
        for (JanelaSala* janela : abertas)
            janela->aplicarTema(tema);
    };
    registrarTela(salas);
}

void JanelaPrincipal::aoPedirVerNoMapa(int redeCodigo)
{
    if (!m_paginaMapa) {
        mostrarStatus(tr("Seu perfil não vê o mapa."), 6000);
        return;
    }
    m_abas->setCurrentWidget(m_paginaMapa);
    selecionarRedeNoSeletor(redeCodigo);
}

void JanelaPrincipal::abrirSala(int codigo, const QString& nome)
{
    // One window per room code: a room that is already open is brought forward and no second
    // window is created.
    if (m_janelasSala.trazerAFrente(codigo))
        return;
    auto* janela = new JanelaSala(m_api, codigo, nome, m_tema, this);
    m_janelasSala.guardar(codigo, janela);
    ligarAviso(janela);
    connect(janela, &JanelaSala::dispositivoAberto, this, &JanelaPrincipal::abrirFicha);
    janela->show();
}

} // namespace kr
