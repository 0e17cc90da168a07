/*
 * Runs a remote command in three stages: it queues a request on the server, polls its status with
 * a timer and shows the state and the output. An optional form for ping, restart or enabling SNMP
 * is added after construction; its button completes m_pedido where needed and calls enfileirar.
 * The server answers with a code, consultar asks about that code on each tick, and
 * aoResponderStatus updates the window until the command ends or the poll limit is reached.
 * Replies can arrive late, so each carries the generation, or the code and poll number, that it
 * belongs to.
 */
#include "DialogoComando.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogos/EstiloDialogo.h"
#include "nucleo/ClienteApi.h"

namespace kr {

DialogoComando::DialogoComando(ClienteApi* api, const QString& titulo, const QString& descricao, const Tema& tema,
                               QWidget* parent)
    : QDialog(parent)
    , m_api(api)
    , m_tema(tema)
{
    setObjectName(QStringLiteral("dialogoComando"));
    setWindowTitle(titulo);
    // Not modal, so the rest of the program stays usable while a command is followed.
    setModal(false);
    // Closing deletes the dialog and its timer, which ends the polling; no request to cancel the
    // command is sent.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(620, 380);

    m_coluna = new QVBoxLayout(this);
    m_coluna->setContentsMargins(14, 12, 14, 12);
    auto* rotuloDescricao = rotuloSimples(descricao, this);
    rotuloDescricao->setObjectName(QStringLiteral("descricaoComando"));
    rotuloDescricao->setWordWrap(true);
    m_coluna->addWidget(rotuloDescricao);
    // O status e a saída vêm do servidor: sempre texto simples.
    m_rotuloEstado = rotuloSimples(tr("enfileirando…"), this);
    m_rotuloEstado->setObjectName(QStringLiteral("rotuloEstado"));
    m_rotuloEstado->setWordWrap(true);
    m_coluna->addWidget(m_rotuloEstado);
    m_saida = new QPlainTextEdit(this);
    m_saida->setObjectName(QStringLiteral("saida"));
    m_saida->setReadOnly(true);
    m_saida->setPlaceholderText(tr("a saída do equipamento aparece aqui"));
    m_coluna->addWidget(m_saida, 1);
    m_linhaBotoes = new QHBoxLayout;
    m_linhaBotoes->addStretch(1);
    m_botaoFechar = new QPushButton(tr("Fechar"), this);
    m_botaoFechar->setObjectName(QStringLiteral("botaoFechar"));
    // Keeps Enter in a form field from pressing this button and closing the window.
    m_botaoFechar->setAutoDefault(false);
    connect(m_botaoFechar, &QPushButton::clicked, this, &QDialog::accept);
    m_linhaBotoes->addWidget(m_botaoFechar);
    m_coluna->addLayout(m_linhaBotoes);

    setStyleSheet(montarEstiloDialogo(m_tema));
    m_temporizador.setInterval(intervaloConsultaMs);
    connect(&m_temporizador, &QTimer::timeout, this, &DialogoComando::consultar);
}

// Index 1 puts the form between the description and the status line. The initial queueing text is
// cleared because, with a form, nothing is queued until its button is pressed.
void DialogoComando::inserirFormulario(QWidget* formulario, QPushButton* acao)
{
    m_coluna->insertWidget(1, formulario);
    m_linhaBotoes->addWidget(acao);
    m_rotuloEstado->clear();
}

QPushButton* DialogoComando::criarBotaoAcao(const QString& texto, const QString& nome, const QString& estilo)
{
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nome);
    if (!estilo.isEmpty())
        b->setStyleSheet(estilo);
    return b;
}

void DialogoComando::montarPing(const QJsonObject& pedido)
{
    // Keeps the base request; aoPingar adds the typed fields to a copy, so each new ping starts
    // from the same base.
    m_pedido = pedido;
    auto* formulario = new QWidget(this);
    auto* coluna = new QVBoxLayout(formulario);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->addWidget(rotuloSimples(tr("Destino (IP ou hostname)"), formulario));
    m_campoDestino = new QLineEdit(formulario);
    m_campoDestino->setObjectName(QStringLiteral("campoDestino"));
    m_campoDestino->setPlaceholderText(tr("ex.: 8.8.8.8"));
    coluna->addWidget(m_campoDestino);
    coluna->addWidget(rotuloSimples(tr("Pacotes"), formulario));
    m_comboContagem = new QComboBox(formulario);
    m_comboContagem->setObjectName(QStringLiteral("comboContagem"));
    // The number is stored as item data too, so the request takes an integer and does not depend
    // on the text shown.
    for (int n : {4, 8, 10, 20})
        m_comboContagem->addItem(QString::number(n), n);
    coluna->addWidget(m_comboContagem);

    m_botaoPingar = criarBotaoAcao(tr("Pingar"), QStringLiteral("botaoPingar"), {});
    // Enter in the destination field starts the ping.
    m_botaoPingar->setDefault(true);
    connect(m_botaoPingar, &QPushButton::clicked, this, &DialogoComando::aoPingar);
    inserirFormulario(formulario, m_botaoPingar);
    m_campoDestino->setFocus(Qt::OtherFocusReason);
}

void DialogoComando::aoPingar()
{
    const QString destino = m_campoDestino->text().trimmed();
    if (destino.isEmpty()) {
        // Clears the error style that a previous failure may have left on the label.
        m_rotuloEstado->setStyleSheet(QString());
        m_rotuloEstado->setText(tr("Informe o destino."));
        return;
    }
    if (!destinoPingValido(destino)) {
        m_rotuloEstado->setStyleSheet(QString());
        m_rotuloEstado->setText(tr("Destino inválido."));
        return;
    }
    QJsonObject corpo = m_pedido;
    corpo.insert(QStringLiteral("destino"), destino);
    corpo.insert(QStringLiteral("contagem"), m_comboContagem->currentData().toInt());
    // Blocked until liberarBotoes runs, so a second click cannot queue the same ping while the
    // first is being followed.
    m_botaoPingar->setEnabled(false);
    enfileirar(corpo);
}

// Restarting asks for the device name to be typed. The name is stored trimmed and compared with
// the trimmed text, so outer spaces do not matter but upper and lower case do.
void DialogoComando::montarReiniciar(const QJsonObject& pedido, const QString& nomeDispositivo)
{
    m_pedido = pedido;
    m_nomeDispositivo = nomeDispositivo.trimmed();
    auto* formulario = new QWidget(this);
    auto* coluna = new QVBoxLayout(formulario);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->addWidget(rotuloSimples(tr("Para confirmar, digite o nome do dispositivo:"), formulario));
    m_campoConfirmacao = new QLineEdit(formulario);
    m_campoConfirmacao->setObjectName(QStringLiteral("campoConfirmacao"));
    m_campoConfirmacao->setPlaceholderText(nomeDispositivo);
    coluna->addWidget(m_campoConfirmacao);
    m_botaoFechar->setText(tr("Cancelar"));

    m_botaoReiniciar = criarBotaoAcao(
        tr("Reiniciar"), QStringLiteral("perigo"),
        QStringLiteral("QPushButton { background: %1; color: #ffffff; border-color: %1; font-weight: 600; }"
                       "QPushButton:disabled { background: %2; color: %3; border-color: %2; }")
            .arg(m_tema.noOffline.name(), m_tema.superficie.name(), m_tema.textoSuave.name()));
    m_botaoReiniciar->setEnabled(false);
    // Enter must not trigger a restart, so neither this button nor the closing one answers to it.
    m_botaoReiniciar->setAutoDefault(false);
    connect(m_campoConfirmacao, &QLineEdit::textChanged, this,
            [this](const QString& texto) { m_botaoReiniciar->setEnabled(texto.trimmed() == m_nomeDispositivo); });
    connect(m_botaoReiniciar, &QPushButton::clicked, this, &DialogoComando::aoReiniciar);
    inserirFormulario(formulario, m_botaoReiniciar);
    m_campoConfirmacao->setFocus(Qt::OtherFocusReason);
}

void DialogoComando::aoReiniciar()
{
    const QString digitado = m_campoConfirmacao->text().trimmed();
    // Checks the name again at the moment of the action, whatever the state of the button.
    if (digitado != m_nomeDispositivo)
        return;
    QJsonObject corpo = m_pedido;
    corpo.insert(QStringLiteral("confirmacao"), digitado);
    m_botaoReiniciar->setEnabled(false);
    enfileirar(corpo);
}

// The checkbox alone serves as the form. It changes only what this window displays and is not
// added to the request; its pointer also tells aoResponderStatus that this is the SNMP command.
void DialogoComando::montarHabilitarSnmp(const QJsonObject& pedido)
{
    m_pedido = pedido;
    m_caixaDetalhado = new QCheckBox(tr(" Modo Detalhado (mostrar o que a IA faz em tempo real)"), this);
    m_caixaDetalhado->setObjectName(QStringLiteral("caixaDetalhado"));
    m_botaoFechar->setText(tr("Cancelar"));
    m_botaoHabilitarSnmp =
        criarBotaoAcao(tr("Habilitar SNMP"), QStringLiteral("primario"),
                       QStringLiteral("QPushButton { background: %1; color: %2; border-color: %1; font-weight: 600; }"
                                      "QPushButton:disabled { background: %3; color: %4; border-color: %3; }")
                           .arg(m_tema.primaria.name(), m_tema.textoPrimaria.name(), m_tema.superficie.name(),
                                m_tema.textoSuave.name()));
    m_botaoHabilitarSnmp->setDefault(true);
    connect(m_botaoHabilitarSnmp, &QPushButton::clicked, this, &DialogoComando::aoHabilitarSnmp);
    inserirFormulario(m_caixaDetalhado, m_botaoHabilitarSnmp);
}

void DialogoComando::aoHabilitarSnmp()
{
    m_botaoHabilitarSnmp->setEnabled(false);
    enfileirar(m_pedido);
}

// Clears what is left of the previous command before sending the new one: timer, code, poll count
// and output.
void DialogoComando::enfileirar(const QJsonObject& pedido)
{
    m_temporizador.stop();
    m_codigo = 0;
    m_consultas = 0;
    // Numbers this attempt. If another is started before the reply arrives, the captured 1 no
    // longer equals the current 2 and the old reply is dropped.
    const int geracao = ++m_geracao;
    m_acompanhamento.reiniciar(0);
    m_saida->clear();
    m_rotuloEstado->setStyleSheet(QString());
    m_rotuloEstado->setText(tr("Enfileirando…"));
    m_api->enviarApp(
        QStringLiteral("/comando_enfileirar.php"), pedido,
        [this, geracao](const QJsonObject& resposta) {
            if (geracao != m_geracao)
                return;
            // A code that is absent, or is not a JSON number, reads as 0 and falls into the branch
            // without tracking.
            m_codigo = resposta.value(QLatin1String("codigo")).toInt();
            if (m_codigo >= 1) {
                m_acompanhamento.reiniciar(m_codigo);
                m_rotuloEstado->setText(tr("Aguardando o daemon…"));
                // Polling starts only once there is a code to ask about; the first query goes out
                // one interval later.
                m_temporizador.start();
                return;
            }
            m_codigo = 0;
            m_rotuloEstado->setText(tr("O servidor aceitou, mas não devolveu o código do comando — não é possível "
                                       "acompanhar aqui."));
            // Counts as finished and not as a queueing failure: the server accepted the command,
            // so a restart must not be offered as if it had been refused.
            liberarBotoes(Liberacao::Terminou);
        },
        tr("enfileirar o comando"), this,
        [this, geracao](const QString& erro) {
            if (geracao != m_geracao)
                return;
            mostrarErro(erro);
            // The request did not get into the queue, so the restart button may be released as
            // well.
            liberarBotoes(Liberacao::FalhaNaFila);
        });
}

// Runs on each timer tick. No error callback is passed and the timer is left running, so after a
// failed query the next tick simply asks again.
void DialogoComando::consultar()
{
    if (m_codigo < 1) {
        m_temporizador.stop();
        return;
    }
    // Tested before the count goes up, so exactly maximoConsultas queries are sent and the tick
    // after the last one gives up. The five minutes in the message depend on this limit and on
    // intervaloConsultaMs, and must be revised with them.
    if (m_consultas >= maximoConsultas) {
        m_temporizador.stop();
        m_acompanhamento.desistir();
        m_rotuloEstado->setStyleSheet(QString());
        m_rotuloEstado->setText(tr("Sem resposta em 5 minutos. O comando pode continuar na fila — confira se o "
                                   "daemon do Coletor está rodando."));
        liberarBotoes(Liberacao::Terminou);
        return;
    }
    // The number and the code are captured when the query is sent, because both members may have
    // changed by the time the reply arrives.
    const int numero = ++m_consultas;
    const int codigo = m_codigo;
    m_api->consultarApp(
        QStringLiteral("/comando_status.php?codigo=%1").arg(codigo),
        [this, codigo, numero](const QJsonObject& resposta) { aoResponderStatus(codigo, numero, resposta); },
        tr("consultar o comando"), this);
}

// Handles one status reply. m_acompanhamento decides from the code, the poll number and the status
// whether it still counts; a refused reply changes nothing on screen.
void DialogoComando::aoResponderStatus(int codigo, int numero, const QJsonObject& resposta)
{
    const QString status = resposta.value(QLatin1String("status")).toString();
    const QString resultado = resposta.value(QLatin1String("resultado")).toString();
    if (!m_acompanhamento.aceitar(codigo, numero, status))
        return;

    // Partial output is hidden only for SNMP without detailed mode, and only while processing; the
    // final output is always eligible to be shown. The checkbox is read on each reply, so it can
    // be changed midway.
    const bool escondeSaida =
        m_caixaDetalhado && !m_caixaDetalhado->isChecked() && status == QLatin1String("PROCESSANDO");
    // Rewriting equal text would reset the scroll position and the selection on each poll.
    if (!escondeSaida && !resultado.isEmpty() && resultado != m_saida->toPlainText())
        m_saida->setPlainText(resultado);

    // Goes back to the normal style before the status is examined; the error branch then applies
    // its own through mostrarErro.
    m_rotuloEstado->setStyleSheet(QString());
    if (status == QLatin1String("PENDENTE")) {
        m_rotuloEstado->setText(tr("Aguardando o daemon…"));
    } else if (status == QLatin1String("PROCESSANDO")) {
        if (!m_caixaDetalhado)
            m_rotuloEstado->setText(tr("Executando no dispositivo…"));
        else if (m_caixaDetalhado->isChecked())
            m_rotuloEstado->setText(tr("A IA está acessando o equipamento e configurando o SNMP…"));
        else
            m_rotuloEstado->setText(tr("A IA está acessando o equipamento e configurando o SNMP…  (marque “Modo "
                                       "Detalhado” para ver os passos)"));
    } else if (status == QLatin1String("CONCLUIDO")) {
        m_temporizador.stop();
        m_rotuloEstado->setText(tr("concluído."));
        // Tells a command that ended without output apart from one whose output has yet to arrive.
        if (resultado.isEmpty())
            m_saida->setPlainText(tr("(sem saída)"));
        liberarBotoes(Liberacao::Terminou);
    } else if (status == QLatin1String("ERRO")) {
        m_temporizador.stop();
        mostrarErro(tr("o equipamento devolveu ERRO (a saída está abaixo)."));
        liberarBotoes(Liberacao::Terminou);
    } else {
        // An unknown status is shown as received and the polling goes on. The seconds count two
        // per query, so the seventh shows 14 s; the factor must follow intervaloConsultaMs.
        m_rotuloEstado->setText(tr("%1… (%2 s)").arg(status.toLower()).arg(m_consultas * 2));
    }
}

void DialogoComando::mostrarErro(const QString& texto)
{
    m_rotuloEstado->setText(texto);
    m_rotuloEstado->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(m_tema.erro.name()));
}

// Gives the action buttons back after an attempt. The pointers of forms that were not built are
// null, so each one is tested.
void DialogoComando::liberarBotoes(Liberacao motivo)
{
    if (m_botaoPingar)
        m_botaoPingar->setEnabled(true);
    if (m_botaoHabilitarSnmp)
        m_botaoHabilitarSnmp->setEnabled(true);
    // Um reinício aceito pelo servidor nunca é oferecido de novo neste diálogo.
    if (m_botaoReiniciar && motivo == Liberacao::FalhaNaFila)
        m_botaoReiniciar->setEnabled(m_campoConfirmacao->text().trimmed() == m_nomeDispositivo);
}

} // namespace kr
