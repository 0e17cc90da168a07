// "⚙ Configurações" → "Gráficos e animações": o diálogo das preferências do
// mapa, a prévia dele no mapa e o que o mapa guarda quando ele fecha.
#include "JanelaPrincipal.h"

#include "dialogos/DialogoGraficosAnimacoes.h"
#include "nucleo/ClienteApi.h"
#include "widgets/CaixaMensagem.h"

namespace kr {

void JanelaPrincipal::abrirGraficosAnimacoes()
{
    DialogoGraficosAnimacoes dialogo(m_api, m_tema, this);
    connect(&dialogo, &DialogoGraficosAnimacoes::previaPrefs, this, [this](const PrefsMapa& prefs) {
        if (m_telaMapa)
            m_telaMapa->definirPrefs(prefs);
    });
    connect(&dialogo, &DialogoGraficosAnimacoes::modoPorDadosMudou, this, [this](bool porDados) {
        if (porDados)
            mostrarStatus(tr("Animação pelo tráfego: %1 enlace(s) acima do mínimo animando agora (os outros ficam "
                             "parados até passar banda).")
                              .arg(m_telaMapa ? m_telaMapa->contarEnlacesAnimandoPorDados() : 0),
                          6000);
        else
            mostrarStatus(tr("Animação manual: valem as barras de intensidade e velocidade."), 6000);
    });
    connect(&dialogo, &DialogoGraficosAnimacoes::animacaoMudou, this, [this](bool ligada) {
        if (!ligada)
            mostrarStatus(tr("Animações desligadas."), 6000);
        else if (m_telaMapa && m_telaMapa->temEnlaceAnimavelNaVista())
            mostrarStatus(tr("Animações ligadas (luz na fibra, corrente no cabo, ondas no ponto a ponto)."), 10000);
        else
            mostrarStatus(tr("Animações ligadas — elas aparecem nos enlaces de FIBRA (luz), de CABO (corrente "
                             "elétrica) e PONTO A PONTO (ondas de rádio), e não há nenhum destes nesta vista (mude o "
                             "tipo do enlace em Propriedades…)."),
                          10000);
    });
    CaixaMensagem::executar(&dialogo);
    if (!m_telaMapa)
        return;
    // Com gravações sem resposta, o mapa fica com o que o diálogo mostrava até
    // prefsMapaSalvas chegar; sem nenhuma, volta ao que o servidor confirmou.
    m_telaMapa->definirPrefs(dialogo.gravacoesEnviadas() > 0 ? dialogo.prefs() : m_api->prefsMapa());
}

} // namespace kr
