// Coleta forçada na aba "WiFi": o pedido, o seguimento por re-leituras do
// inventário e o texto de situação ao lado do botão.
#include "FichaDispositivo.h"

#include <QLabel>
#include <QPushButton>

#include "nucleo/ClienteApi.h"

namespace kr {

namespace {

// Shared by the code that shows this text and the code that later recognises it:
// atualizarAvisoSinal compares the label with it before clearing.
QString textoAguardando()
{
    return QStringLiteral("atualização pedida, aguardando o equipamento…");
}

QString textoSemResposta()
{
    return QStringLiteral("sem resposta do servidor — tente de novo.");
}

} // namespace

// Disables the button until one of three things happens: the request fails, encerrarSeguimento
// closes the follow-up, or the wait for the server runs out.
void FichaDispositivo::pedirAtualizacaoSinal()
{
    m_botaoSinal->setEnabled(false);
    m_falhaExibida = false;
    m_avisoSinal->setText(tr("pedindo…"));
    m_api->enviarApp(
        QStringLiteral("/inventario_forcar.php"), QJsonObject{{QStringLiteral("dispositivo"), m_codigo}},
        [this](const QJsonObject&) {
            // A non-zero value marks a follow-up in progress. It is set on acceptance and not on
            // the click, so readings requested earlier can be told apart; the one sent just below
            // already counts.
            m_forcadoEm = agora();
            m_avisoSinal->setText(tr("atualizando…"));
            m_timerReleitura.start();
            carregarInventario();
        },
        tr("pedir a atualização do sinal"), this,
        [this](const QString& erro) {
            if (erro == QLatin1String("sem_permissao"))
                m_avisoSinal->setText(tr("Seu perfil não pode pedir esta atualização."));
            else if (erro == QLatin1String("nao_encontrado"))
                m_avisoSinal->setText(tr("Este dispositivo não existe mais no servidor."));
            else if (erro.isEmpty())
                m_avisoSinal->setText(tr("Não foi possível pedir agora."));
            else
                m_avisoSinal->setText(erro);
            m_botaoSinal->setEnabled(true);
        });
    // The single shot can't be cancelled, so it carries the number of its request. If a first
    // click fails and a second follows, the first timer brings 1, finds 2 and does nothing.
    ++m_geracaoSinal;
    const int geracao = m_geracaoSinal;
    QTimer::singleShot(m_intervalos.semResposta, Qt::CoarseTimer, this,
                       [this, geracao] { aoConferirSemResposta(geracao); });
}

void FichaDispositivo::aoConferirSemResposta(int geracao)
{
    // Gives up waiting only if this is still the latest request, the server hasn't accepted it,
    // and no failure has released the button.
    if (geracao != m_geracaoSinal || m_forcadoEm != 0 || m_botaoSinal->isEnabled())
        return;
    m_avisoSinal->setText(textoSemResposta());
    m_botaoSinal->setEnabled(true);
}

void FichaDispositivo::encerrarSeguimento(const QString& texto, bool falha)
{
    m_avisoSinal->setText(texto);
    m_timerReleitura.stop();
    m_forcadoEm = 0;
    m_botaoSinal->setEnabled(true);
    // Remembered so that the next ordinary reading doesn't wipe the failure message at once.
    if (falha)
        m_falhaExibida = true;
}

void FichaDispositivo::aoReleitura()
{
    // Time limit for the whole follow-up, needed when readings bring no usable answer and
    // atualizarAvisoSinal can't end it.
    if (m_forcadoEm != 0 && agora() - m_forcadoEm > m_intervalos.limiteMs) {
        encerrarSeguimento(textoSemResposta(), true);
        return;
    }
    carregarInventario();
}

// During a follow-up only its outcome may change the notice; outside one, the notice reflects the
// ordinary state of the collection.
void FichaDispositivo::atualizarAvisoSinal(const QJsonObject& resposta, qint64 pedidoEm)
{
    const bool pendente = resposta.value(QLatin1String("forcado_pendente")).toBool(false);
    const QString erro = resposta.value(QLatin1String("erro_coleta")).toString();

    if (m_forcadoEm != 0) {
        if (pedidoEm < m_forcadoEm)
            return; // pedido que saiu antes de o servidor aceitar a leitura forçada
        if (!pendente) {
            // A leitura terminou; com erro de coleta, ela falhou (nunca "sinal atualizado").
            if (erro.isEmpty())
                encerrarSeguimento(tr("sinal atualizado agora."), false);
            else
                encerrarSeguimento(tr("não foi possível ler o equipamento — %1").arg(erro), true);
            return;
        }
        if (agora() - m_forcadoEm <= m_intervalos.pendenteMs)
            return;
        encerrarSeguimento(erro.isEmpty() ? tr("o equipamento não respondeu — o coletor tenta de novo.")
                                          : tr("não foi possível ler o equipamento — %1").arg(erro),
                           true);
        return;
    }

    // The failure message stays while the server still reports the reading as pending; the first
    // answer without that flag releases it.
    if (m_falhaExibida) {
        if (pendente)
            return;
        m_falhaExibida = false;
    }
    if (!erro.isEmpty()) {
        m_avisoSinal->setText(erro);
        m_ultimoErroColeta = erro;
        return;
    }
    if (!pendente) {
        const QString atual = m_avisoSinal->text();
        // Clears only the waiting text or the last collection error, so a message such as the one
        // confirming an update survives later readings.
        if (atual == textoAguardando() || (!m_ultimoErroColeta.isEmpty() && atual == m_ultimoErroColeta)) {
            m_avisoSinal->clear();
            m_ultimoErroColeta.clear();
        }
        return;
    }
    m_avisoSinal->setText(textoAguardando());
}

} // namespace kr
