// Comandos de um dispositivo (pingar, reiniciar, habilitar SNMP) e a ficha
// aberta numa aba escolhida, pedidos pelos menus do mapa.
#include "JanelaPrincipal.h"

#include <QJsonObject>

#include "dialogos/DialogoComando.h"
#include "dispositivo/FichaDispositivo.h"

namespace kr {

void JanelaPrincipal::abrirFichaNaAba(const No& no, int aba)
{
    abrirFicha(no.codigo, no.nome);
    if (FichaDispositivo* ficha = m_fichas.aberta(no.codigo))
        ficha->mostrarAba(aba);
}

void JanelaPrincipal::abrirComando(const No& no, const QString& tipo)
{
    const QJsonObject pedido{{QStringLiteral("dispositivo"), no.codigo}, {QStringLiteral("tipo"), tipo}};
    QString titulo;
    QString descricao;
    if (tipo == QLatin1String("PING")) {
        titulo = tr("Pingar a partir de %1").arg(no.nome);
        descricao = tr("O ping é executado NO dispositivo, para o destino informado.");
    } else if (tipo == QLatin1String("REINICIAR")) {
        titulo = tr("Reiniciar %1").arg(no.nome);
        descricao = tr("ATENÇÃO: isto REINICIA o equipamento de verdade — ele ficará fora do ar por alguns minutos.");
    } else if (tipo == QLatin1String("HABILITAR_SNMP")) {
        titulo = tr("Habilitar SNMP em %1").arg(no.nome);
        descricao = tr("A IA vai acessar o equipamento por SSH e configurar o agente SNMP para que ele possa ser "
                       "monitorado. Requer SSH e credenciais cadastrados. Comandos destrutivos são bloqueados "
                       "automaticamente. Isso pode levar alguns minutos.");
    } else {
        titulo = tr("%1 — %2").arg(tipo, no.nome);
    }
    // Sem modalidade e sem referência guardada: o diálogo cuida de si e se apaga ao fechar.
    auto* dialogo = new DialogoComando(m_api, titulo, descricao, m_tema, this);
    dialogo->show();
    if (tipo == QLatin1String("PING"))
        dialogo->montarPing(pedido);
    else if (tipo == QLatin1String("REINICIAR"))
        dialogo->montarReiniciar(pedido, no.nome);
    else if (tipo == QLatin1String("HABILITAR_SNMP"))
        dialogo->montarHabilitarSnmp(pedido);
    else
        dialogo->enfileirar(pedido);
}

} // namespace kr
