// O que o painel do agente manda: o pedido em linguagem natural e a decisão das propostas.
#include "PainelAgenteIA.h"

#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

#include "RegrasAgente.h"
#include "nucleo/ClienteApi.h"
#include "widgets/CaixaMensagem.h"

namespace kr {

void PainelAgenteIA::enviarPedido()
{
    if (!m_motivo.isEmpty()) {
        Q_EMIT aviso(m_motivo);
        return;
    }
    // Um pedido por vez, também pelo `perguntar`, que não passa pelo botão.
    if (m_enviando)
        return;
    // Trimming makes a request of spaces or line breaks count as empty, and the length check below
    // ignores them at the ends.
    const QString pedido = m_entrada->toPlainText().trimmed();
    if (pedido.isEmpty()) {
        Q_EMIT aviso(tr("Escreva o que você quer antes de enviar."));
        return;
    }
    // size() counts UTF-16 units, so a character outside the basic plane, such as an emoji, uses
    // two of the 2000.
    if (pedido.size() > limitePedido) {
        Q_EMIT aviso(tr("Pedido muito longo (máximo de %1 caracteres).").arg(limitePedido));
        return;
    }
    m_enviando = true;
    m_botaoEnviar->setEnabled(false);
    m_botaoEnviar->setText(tr("Enviando…"));
    m_api->enviarApp(
        QStringLiteral("/agente_enviar.php"),
        {{QStringLiteral("dispositivo"), m_dispositivo}, {QStringLiteral("pedido"), pedido}},
        [this](const QJsonObject&) {
            m_entrada->clear();
            // Makes the response to the atualizar below redraw even if its signature equals the
            // current one.
            m_assinatura = marcadorRedesenhar();
            terminarEnvio();
            Q_EMIT aviso(tr("Pedido enviado. A IA está processando no servidor."));
            atualizar();
            // Started by hand because the history has not arrived yet. aplicarAndamento stops it
            // if the response shows nothing in progress.
            m_temporizador.start();
        },
        tr("enviar o pedido à IA"), this,
        [this](const QString& erro) {
            terminarEnvio();
            Q_EMIT aviso(tr("Não consegui enviar o pedido: %1").arg(erro));
        });
}

void PainelAgenteIA::terminarEnvio()
{
    m_enviando = false;
    // The availability answer may arrive while a request is on its way. The button then stays
    // disabled.
    m_botaoEnviar->setEnabled(m_motivo.isEmpty());
    m_botaoEnviar->setText(tr("Enviar"));
}

void PainelAgenteIA::aoClicarLink(const QUrl& url)
{
    const LinkDecisao link = lerLinkDecisao(url);
    // The link must name a proposal in the current drawing that has no decision under way, and the
    // user must have approval rights.
    if (!link.valido || !m_pendentes.contains(link.codigo) || m_decidindo.contains(link.codigo) || !m_podeAprovar)
        return;
    if (link.acao == QLatin1String("recusar")) {
        decidir(link.codigo, QStringLiteral("recusar"), QString());
        return;
    }
    if (link.acao != QLatin1String("aplicar"))
        return;
    // The stored value is the critical flag. False approves straight away, while true first asks
    // for the device name.
    if (!m_pendentes.value(link.codigo)) {
        decidir(link.codigo, QStringLiteral("aprovar"), QString());
        return;
    }
    CaixaMensagem::PedidoTexto pedido;
    pedido.titulo = tr("Alteração CRÍTICA");
    pedido.rotulo = tr("Para aplicar, digite o nome do dispositivo:");
    pedido.nomeObjeto = QStringLiteral("confirmacaoCritica");
    pedido.dica = m_nomeDispositivo;
    pedido.rotuloAceitar = tr("Aplicar");
    pedido.rotuloCancelar = tr("Cancelar");
    const std::optional<QString> digitado = CaixaMensagem::pedirTexto(this, pedido);
    if (!digitado)
        return;
    const QString nome = digitado->trimmed();
    // The comparison is exact apart from spaces at the ends: "Borda-1" does not match "borda-1".
    if (nome != m_nomeDispositivo) {
        Q_EMIT aviso(tr("O nome digitado não confere com “%1” — a proposta não foi aplicada.").arg(m_nomeDispositivo));
        return;
    }
    decidir(link.codigo, QStringLiteral("aprovar"), nome);
}

void PainelAgenteIA::decidir(int interacao, const QString& acao, const QString& confirmacao)
{
    const bool aprovar = acao == QLatin1String("aprovar");
    QJsonObject corpo{{QStringLiteral("interacao"), interacao}, {QStringLiteral("acao"), acao}};
    if (aprovar && !confirmacao.isEmpty())
        corpo.insert(QStringLiteral("confirmacao"), confirmacao);
    // Inserted before the redraw, so the buttons give way to the sending text and a second click
    // on the same proposal is ignored.
    m_decidindo.insert(interacao);
    redesenhar(itens());
    // Serves success and failure alike. The code leaves the set before the history is requested,
    // and the marker forces a redraw. After a failure the history may be unchanged, and without
    // the marker the buttons would not come back.
    auto concluir = [this, interacao](const QString& texto) {
        m_decidindo.remove(interacao);
        m_assinatura = marcadorRedesenhar();
        Q_EMIT aviso(texto);
        atualizar();
    };
    m_api->enviarApp(
        QStringLiteral("/agente_decidir.php"), corpo,
        [concluir, aprovar, this](const QJsonObject&) {
            concluir(aprovar ? tr("Aprovado. O servidor vai executar e trazer a saída.") : tr("Proposta recusada."));
        },
        aprovar ? tr("aprovar a proposta") : tr("recusar a proposta"), this, concluir);
}

} // namespace kr
