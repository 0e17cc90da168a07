/*
 * Decides at startup whether the program must, may or need not be updated. verificarNaEntrada asks
 * the server through consultar, compares the answer with the running version and with the attempt
 * saved in QSettings, then shows the matching dialog and passes on to baixarEAplicar. The saved
 * attempt is written by reiniciar just before the next process starts, and the following run reads
 * it here to notice that a swap had no effect.
 */
#include "AtualizadorApp.h"

#include <memory>

#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include "AmbienteAtualizacao.h"
#include "RegrasVersao.h"
#include "nucleo/ChavesConfiguracao.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/Versao.h"
#include "widgets/CaixaMensagem.h"

namespace kr {

AtualizadorApp::AtualizadorApp(ClienteApi* api, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_ambiente(&AmbienteAtualizacao::sistema())
{
}

void AtualizadorApp::definirAmbiente(AmbienteAtualizacao* ambiente)
{
    // Null goes back to the system layer, so m_ambiente can be used without a check. The caller
    // must keep its own object alive while it is set.
    m_ambiente = ambiente ? ambiente : &AmbienteAtualizacao::sistema();
}

QString AtualizadorApp::versaoAtual() const
{
    return QLatin1String(versaoPrograma);
}

// Turns the asynchronous request into a blocking call with a local event loop. A null api, an
// error or a timeout all return the default-constructed InfoVersao.
InfoVersao AtualizadorApp::consultar(int limiteMs)
{
    InfoVersao resultado;
    if (!m_api)
        return resultado;
    QEventLoop laco;
    bool terminou = false;
    // The callbacks capture locals by reference and may run after a timeout has ended this call.
    // The shared flag is copied into each one and outlives the stack frame, so a late answer sees
    // false and touches nothing.
    auto valendo = std::make_shared<bool>(true);
    m_api->buscarVersao(
        [&, valendo](const QJsonObject& corpo) {
            if (!*valendo)
                return;
            resultado = lerInfoVersao(corpo);
            terminou = true;
            laco.quit();
        },
        this,
        [&, valendo](const QString&) {
            if (!*valendo)
                return;
            terminou = true;
            laco.quit();
        });
    // If the answer came inside buscarVersao itself, the quit() has already been spent and exec()
    // would wait out the whole limit for nothing.
    if (!terminou) {
        QTimer::singleShot(limiteMs, &laco, &QEventLoop::quit);
        laco.exec();
    }
    *valendo = false;
    return resultado;
}

bool AtualizadorApp::verificarNaEntrada(QWidget* pai)
{
    const InfoVersao info = consultar(10000);
    const QString atual = versaoAtual();
    QSettings cfg;
    const QString tentada = cfg.value(chaves::versaoTentada).toString();
    // A troca não pegou: o servidor ainda oferece a versão instalada e este programa segue mais velho.
    const bool naoPegou =
        versaoValida(tentada) && compararVersoes(tentada, info.appsVersao) == 0 && compararVersoes(atual, tentada) < 0;

    // Runs when the attempt worked or the server now offers something else. With 1.4.0 tried and
    // offered, running 1.4.0 clears both keys, while running 1.3.0 keeps them because naoPegou is
    // true. Without a valid answer nothing is cleared.
    if (!tentada.isEmpty() && info.ok && !naoPegou) {
        cfg.remove(chaves::versaoTentada);
        cfg.remove(chaves::lacoAvisado);
    }
    if (!info.ok)
        return false;

    // Comes before the naoPegou test, so an earlier swap that had no effect does not silence a
    // mandatory update. The loop ends only by leaving or by a started update; a failed or
    // cancelled download asks again.
    if (versaoMaisNova(info.appsMinima, atual)) {
        while (true) {
            CaixaMensagem::Escolha caixa;
            caixa.icone = QMessageBox::Critical;
            caixa.nomeObjeto = QStringLiteral("versaoIncompativel");
            caixa.titulo = tr("Atualização obrigatória");
            caixa.texto = tr("Esta versão do programa não é mais compatível com o servidor. Atualize para continuar.");
            caixa.informativo = tr("Versão deste programa: %1 · mínima aceita pelo servidor: %2 · disponível: %3.")
                                    .arg(atual, info.appsMinima, info.appsVersao);
            caixa.botoes = {{tr("Atualizar agora"), QMessageBox::AcceptRole},
                            {tr("Sair"), QMessageBox::DestructiveRole}};
            caixa.padrao = 0;
            if (CaixaMensagem::escolher(pai, caixa) != 0)
                return true;
            QString erro;
            if (baixarEAplicar(info, pai, &erro))
                return true;
        }
    }

    if (versaoMaisNova(info.appsVersao, atual)) {
        if (naoPegou) {
            // The warning appears once per attempt. Later startups return here in silence until
            // the keys are cleared above or reiniciar records a new attempt.
            if (cfg.value(chaves::lacoAvisado, false).toBool())
                return false;
            cfg.setValue(chaves::lacoAvisado, true);
            cfg.sync();
            CaixaMensagem::Pedido caixa;
            caixa.icone = QMessageBox::Warning;
            caixa.nomeObjeto = QStringLiteral("atualizacaoEmLaco");
            caixa.titulo = tr("Atualização não aplicada");
            caixa.texto = tr("O programa foi atualizado para a versão %1, mas continua na %2: o arquivo que o "
                             "servidor entrega não é a versão que ele anuncia.")
                              .arg(tentada, atual);
            caixa.informativo = tr("Para não repetir a troca a cada entrada, o programa não vai mais oferecer esta "
                                   "versão sozinho. Avise quem administra o servidor; depois de corrigido, use "
                                   "\"Verificar atualizações\" na tela Sobre.");
            caixa.botoes = QMessageBox::Ok;
            CaixaMensagem::perguntar(pai, caixa, QMessageBox::Ok);
            return false;
        }
        if (oferecerVersaoNova(info, pai)) {
            QString erro;
            return baixarEAplicar(info, pai, &erro);
        }
    }
    return false;
}

bool AtualizadorApp::oferecerVersaoNova(const InfoVersao& info, QWidget* pai)
{
    CaixaMensagem::Escolha caixa;
    caixa.icone = QMessageBox::Question;
    caixa.nomeObjeto = QStringLiteral("versaoNova");
    caixa.titulo = tr("Versão nova");
    caixa.texto = tr("Versão nova disponível (%1). Atualizar agora?").arg(info.appsVersao);
    caixa.informativo = tr("Você usa a %1. O programa baixa a versão nova do próprio servidor, confere a integridade "
                           "(SHA-256) e reabre sozinho.")
                            .arg(versaoAtual());
    caixa.botoes = {{tr("Atualizar agora"), QMessageBox::AcceptRole}, {tr("Depois"), QMessageBox::RejectRole}};
    caixa.padrao = 0;
    caixa.escape = 1;
    return CaixaMensagem::escolher(pai, caixa) == 0;
}

} // namespace kr
