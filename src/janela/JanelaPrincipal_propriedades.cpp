// Propriedades de um dispositivo ou objeto, de uma rede e de um enlace: os
// diálogos de aparência com a prévia no mapa e o mapa relido depois de salvar.
#include "JanelaPrincipal.h"

#include <optional>
#include <utility>

#include "dialogos/DialogoAparenciaEnlace.h"
#include "dialogos/DialogoAparenciaNo.h"
#include "dialogos/DialogoAparenciaRede.h"
#include "nucleo/ClienteApi.h"
#include "widgets/CaixaMensagem.h"

namespace kr {

// Network pseudo-nodes stop at the first test, so the dialog below only ever receives a device or
// an object.
void JanelaPrincipal::abrirPropriedadesNo(const No& no)
{
    if (no.ehRede) {
        mostrarStatus(tr("A aparência da rede é editada no cadastro de Redes."), 8000);
        return;
    }
    auto* dialogo = new DialogoAparenciaNo(m_api, no, m_tema, this);
    dialogo->setObjectName(QStringLiteral("dialogoAparenciaNo"));
    // The preview touches only the map screen, if there is one; nothing is sent through m_api at
    // this point.
    connect(dialogo, &DialogoAparenciaNo::previa, this, [this](const No& comoFicaria) {
        if (m_telaMapa)
            m_telaMapa->aplicarAparenciaNo(comoFicaria);
    });
    // After a save the whole map is requested again instead of keeping the previewed node as the
    // result.
    connect(dialogo, &DialogoAparenciaNo::gravou, this, [this]() {
        m_api->buscarMapa();
        mostrarStatus(tr("Propriedades salvas."), 5000);
    });
    CaixaMensagem::executar(dialogo);
    dialogo->deleteLater();
}

void JanelaPrincipal::abrirPropriedadesRede(const No& rede)
{
    // Registered networks have codes from 1 up. Code 0 gathers the nodes without a network, so it
    // has no record to edit.
    if (!rede.ehRede || rede.codigo < 1) {
        mostrarStatus(tr("“Sem rede” é um agrupamento do desenho, não uma rede cadastrada — não tem propriedades para "
                         "editar."),
                      8000);
        return;
    }
    // Starts from the node as received, so fields not copied below keep their values. If no entry
    // of m_mapa.redes has this code, the dialog opens with the node unchanged.
    No completa = rede;
    for (const Rede& r : std::as_const(m_mapa.redes)) {
        if (r.codigo != rede.codigo)
            continue;
        completa.nome = r.nome;
        completa.cor = r.cor;
        // An empty glyph in the record does not erase the one the node already carries.
        if (!r.glifo.isEmpty())
            completa.glifo = r.glifo;
        break;
    }
    auto* dialogo = new DialogoAparenciaRede(m_api, completa, m_tema, this);
    dialogo->setObjectName(QStringLiteral("dialogoAparenciaRede"));
    connect(dialogo, &DialogoAparenciaRede::previa, this, [this](const No& comoFicaria) {
        if (m_telaMapa)
            m_telaMapa->aplicarAparenciaNo(comoFicaria);
    });
    connect(dialogo, &DialogoAparenciaRede::gravou, this, [this]() {
        m_api->buscarMapa();
        mostrarStatus(tr("Propriedades da rede salvas."), 5000);
    });
    CaixaMensagem::executar(dialogo);
    dialogo->deleteLater();
}

// The link comes by value, so this function keeps its own copy even if m_mapa is replaced while
// the dialog is open.
void JanelaPrincipal::abrirPropriedadesEnlace(kr::Enlace enlace)
{
    auto* dialogo = new DialogoAparenciaEnlace(m_api, &m_mapa, enlace, m_tema, this);
    dialogo->setObjectName(QStringLiteral("dialogoAparenciaEnlace"));
    connect(dialogo, &DialogoAparenciaEnlace::gravou, this, [this]() {
        m_api->buscarMapa();
        mostrarStatus(tr("Propriedades do enlace salvas."), 5000);
    });
    connect(dialogo, &DialogoAparenciaEnlace::previa, this, [this](const Enlace& comoFicaria) {
        if (m_telaMapa)
            m_telaMapa->aplicarAparenciaEnlace(comoFicaria);
    });
    // Holds the reconnection request until the dialog is done. It stays empty if none was made,
    // and a later request overwrites an earlier one.
    std::optional<std::pair<Enlace, QString>> religar;
    connect(dialogo, &DialogoAparenciaEnlace::religarPedido, this,
            [&religar](const Enlace& e, const QString& ponta) { religar = std::make_pair(e, ponta); });
    CaixaMensagem::executar(dialogo);
    // The lambda above writes to the local religar by reference, and deleteLater keeps the dialog
    // alive past this function. Cutting the connections first means no late signal can reach a
    // variable that is gone.
    disconnect(dialogo, nullptr, this, nullptr);
    dialogo->deleteLater();
    // O diálogo já fechou: o religar começa com ele fora da tela.
    if (religar)
        iniciarReligar(religar->first, religar->second);
}

} // namespace kr
