// Ligar duas redes, ligar dois itens pelo diálogo do enlace e religar uma ponta
// de um enlace sem perder o histórico de consumo.
#include "JanelaPrincipal.h"

#include <memory>
#include <utility>

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "dialogos/DialogoEnlace.h"
#include "dialogos/EstiloDialogo.h"
#include "nucleo/ClienteApi.h"
#include "widgets/CaixaMensagem.h"
#include "widgets/ComboAuxiliar.h"

namespace kr {

namespace {

QVBoxLayout* colunaDoModal(QDialog* dialogo)
{
    // Building the layout with the dialog as parent installs it as the dialog's layout, and the
    // dialog then owns it.
    auto* v = new QVBoxLayout(dialogo);
    v->setContentsMargins(16, 14, 16, 14);
    v->setSpacing(10);
    return v;
}

} // namespace

// Chooses the path for two chosen nodes. One network among them is enough for the network dialog,
// which checks its own permission. Between items, the right to edit either end is enough: with a
// editable and b not, the item dialog still opens.
void JanelaPrincipal::aoPedirLigacao(const No& a, const No& b)
{
    if (a.ehRede || b.ehRede)
        abrirModalLigarRedes(a, b);
    else if (podeEditarNo(a) || podeEditarNo(b))
        abrirModalLigarItens(a, b);
    else
        mostrarStatus(tr("Você só pode ligar um dispositivo cadastrado por você."), 8000);
}

void JanelaPrincipal::abrirModalLigarRedes(const No& a, const No& b)
{
    // A code below 1 is the "Sem rede" grouping, which has no record to link. The Ligar mode is
    // restarted with no first end before the message, so that the mode's own prompt does not cover
    // the refusal.
    if (a.codigo < 1 || b.codigo < 1) {
        if (m_telaMapa)
            m_telaMapa->definirModoEdicao(TelaMapa::Ligar, QString());
        mostrarStatus(tr("“Sem rede” não é uma rede — não pode ser ligada."), 8000);
        return;
    }
    // Linking networks depends on the right to edit networks, not on the right to edit the map.
    if (!m_api->sessao().pode(QStringLiteral("redes"), QStringLiteral("editar"))) {
        mostrarStatus(tr("Ligar ou desligar redes é alterar a topologia — seu perfil só visualiza as redes."), 8000);
        return;
    }

    // The main window is the parent, so without the deleteLater at the end each opened dialog
    // would stay in memory as long as the window does.
    auto* dialogo = new QDialog(this);
    dialogo->setObjectName(QStringLiteral("dialogoLigarRedes"));
    dialogo->setWindowTitle(tr("Ligar redes"));
    dialogo->setModal(true);
    // Sem largura mínima a caixa do tipo fica espremida ao lado do rótulo.
    dialogo->setMinimumWidth(420);
    dialogo->setStyleSheet(montarEstiloAplicacao(m_tema));
    QVBoxLayout* v = colunaDoModal(dialogo);
    QLabel* pontas = rotuloSimples(tr("%1  →  %2").arg(a.nome, b.nome), dialogo, QStringLiteral("suave"));
    pontas->setWordWrap(true);
    v->addWidget(pontas);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto* tipo = new QComboBox(dialogo);
    tipo->setObjectName(QStringLiteral("tipoEnlaceRede"));
    for (const ParRotuloValor& par : m_api->catalogos().tipos_enlace_rede)
        tipo->addItem(par.rotulo, par.valor);
    // With no types in the catalogue the combo would be empty; this call receives the text that
    // explains why.
    desabilitarComboVazio(tipo, tr("(os tipos de enlace ainda não chegaram)"));
    form->addRow(rotuloSimples(tr("Tipo de enlace"), dialogo), tipo);
    v->addLayout(form);
    QLabel* erro = rotuloSimples(QString(), dialogo, QStringLiteral("erroLigarRedes"));
    erro->setWordWrap(true);
    erro->hide();
    v->addWidget(erro);
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    auto* cancelar = new QPushButton(tr("Cancelar"), dialogo);
    // Without autoDefault, Cancelar does not take over the Enter key when it has focus; Enter
    // stays with Ligar.
    cancelar->setAutoDefault(false);
    auto* ligar = new QPushButton(tr("Ligar"), dialogo);
    ligar->setDefault(true);
    linha->addWidget(cancelar);
    linha->addWidget(ligar);
    v->addLayout(linha);
    connect(cancelar, &QPushButton::clicked, dialogo, &QDialog::reject);

    // The click handler and the end of this method must see the same context object. The lambda
    // copies its captures, so the shared_ptr gives both the same holder, and the QPointer inside
    // becomes null if the object dies first, which makes deleting it again harmless.
    auto contexto = std::make_shared<QPointer<QObject>>();
    // The codes are copied out so that the click handler does not depend on a and b.
    const int origem = a.codigo;
    const int destino = b.codigo;
    connect(ligar, &QPushButton::clicked, dialogo, [=]() {
        // Disabled while the request is in flight, so a second click cannot send the same link
        // twice. The error callback enables it again for another try.
        ligar->setEnabled(false);
        // The error label also serves as the progress line; a failure replaces this text with the
        // reason.
        erro->setText(tr("Ligando…"));
        erro->show();
        // Each attempt gets a fresh context. Deleting the former one first cuts off an answer
        // still tied to an earlier click.
        delete contexto->data();
        *contexto = new QObject(dialogo);
        const QJsonObject corpo{{QStringLiteral("origem"), origem},
                                {QStringLiteral("destino"), destino},
                                {QStringLiteral("tipo"), tipo->currentData(Qt::UserRole).toString()}};
        m_api->enviarApp(
            QStringLiteral("/rede_conexao_salvar.php"), corpo,
            [this, dialogo](const QJsonObject&) {
                // Success leaves the Ligar mode and asks for the map again, since the new link is
                // only drawn once the server's map arrives. accept() comes last and makes the test
                // after the dialog skip restarting the mode.
                if (m_telaMapa)
                    m_telaMapa->definirModoEdicao(TelaMapa::Nenhum, QString());
                mostrarStatus(tr("Redes ligadas."), 6000);
                m_api->buscarMapa();
                dialogo->accept();
            },
            tr("ligar as redes"), contexto->data(),
            [erro, ligar](const QString& texto) {
                erro->setText(texto);
                ligar->setEnabled(true);
            });
    });

    const int resultado = CaixaMensagem::executar(dialogo);
    // Uma resposta que chegue depois de fechado não faz mais nada.
    delete contexto->data();
    dialogo->deleteLater();
    // Closed without linking: the mode starts over with no first end chosen. If the map has left
    // Ligar in the meantime, it is left alone.
    if (resultado != QDialog::Accepted && m_telaMapa && m_telaMapa->modoEdicao() == TelaMapa::Ligar)
        m_telaMapa->definirModoEdicao(TelaMapa::Ligar, QString());
}

void JanelaPrincipal::abrirModalLigarItens(const No& a, const No& b)
{
    // Items can be linked only within one network: rede 3 with rede 3 goes on, rede 3 with rede 5
    // is refused.
    if (a.rede != b.rede) {
        // O modo volta antes do aviso: o convite do Ligar não cobre a recusa.
        if (m_telaMapa)
            m_telaMapa->definirModoEdicao(TelaMapa::Ligar, QString());
        mostrarStatus(tr("“%1” e “%2” estão em redes diferentes — um enlace entre redes não aparece no mapa. Ligue "
                         "itens da mesma rede.")
                          .arg(a.nome, b.nome),
                      10000);
        return;
    }
    auto* dialogo = new DialogoEnlace(m_api, a, b, m_tema, this);
    dialogo->setObjectName(QStringLiteral("dialogoEnlace"));
    // Records whether gravou arrived, which decides below if the Ligar mode is restarted. The
    // lambda holds it by reference, so the disconnect after the dialog closes must stay: a later
    // signal would write to a variable that no longer exists.
    bool ligado = false;
    const QString nomeA = a.nome;
    const QString nomeB = b.nome;
    connect(dialogo, &DialogoEnlace::gravou, this, [this, dialogo, &ligado, nomeA, nomeB]() {
        ligado = true;
        if (m_telaMapa)
            m_telaMapa->definirModoEdicao(TelaMapa::Nenhum, QString());
        m_api->buscarMapa();
        // Read from the dialog when it reports the save, so the message names the interface chosen
        // there. Empty means the link was made without monitoring.
        const QString interface = dialogo->interfaceMonitorada();
        if (interface.isEmpty())
            mostrarStatus(tr("Ligado: “%1” ⇆ “%2”.").arg(nomeA, nomeB), 10000);
        else
            mostrarStatus(tr("Ligado: “%1” ⇆ “%2” (monitorando %3).").arg(nomeA, nomeB, interface), 10000);
    });
    connect(dialogo, &DialogoEnlace::aviso, this, [this](const QString& texto) { mostrarStatus(texto, 6000); });
    CaixaMensagem::executar(dialogo);
    // Depois de fechado, nem a gravação atrasada nem os avisos chegam aqui.
    disconnect(dialogo, nullptr, this, nullptr);
    dialogo->deleteLater();
    // Cancelled: unlike the network dialog, the mode comes back with a already set as the first
    // end, so only the second has to be clicked again.
    if (!ligado && m_telaMapa && m_telaMapa->modoEdicao() == TelaMapa::Ligar)
        m_telaMapa->definirModoEdicao(TelaMapa::Ligar, a.chave);
}

// Decides which end leaves, then hands over to iniciarReligar. The monitored interface settles it
// when its device is one of the two ends; otherwise the user is asked, and cancelling changes
// nothing.
void JanelaPrincipal::religarEnlaceDoMapa(const Enlace& enlace)
{
    const No* origem = std::as_const(m_mapa).noPorChave(enlace.origem);
    const No* destino = std::as_const(m_mapa).noPorChave(enlace.destino);
    // The code alone is not enough: an object or a network could carry the same number as the
    // device, so both are ruled out. A null node, one not on the map, never matches.
    auto donoDaInterface = [&enlace](const No* no) {
        return no && !no->objeto && !no->ehRede && no->codigo == enlace.if_dispositivo;
    };
    QString sai;
    // With if_dispositivo 12 and an origin whose code is 12, the origin stays and sai becomes
    // "destino". If neither end matches, sai stays empty and the question below appears.
    if (enlace.monitorar && enlace.if_dispositivo > 0) {
        // A ponta dona da interface monitorada fica: sem pergunta.
        if (donoDaInterface(origem))
            sai = QStringLiteral("destino");
        else if (donoDaInterface(destino))
            sai = QStringLiteral("origem");
    }
    if (sai.isEmpty()) {
        const QString interrogacao = QStringLiteral("?");
        auto* dialogo = new QDialog(this);
        dialogo->setObjectName(QStringLiteral("dialogoReligarEnlace"));
        dialogo->setWindowTitle(tr("Religar enlace"));
        dialogo->setModal(true);
        dialogo->setStyleSheet(montarEstiloAplicacao(m_tema));
        QVBoxLayout* v = colunaDoModal(dialogo);
        QLabel* pergunta = rotuloSimples(tr("Qual equipamento SAI do enlace?"), dialogo);
        pergunta->setWordWrap(true);
        v->addWidget(pergunta);
        QLabel* nota = rotuloSimples(tr("O outro fica onde está, e o histórico de consumo é preservado."), dialogo,
                                     QStringLiteral("suave"));
        nota->setWordWrap(true);
        v->addWidget(nota);
        auto* linha = new QHBoxLayout;
        QString escolhida;
        const QList<QPair<QString, const No*>> pontas{{QStringLiteral("origem"), origem},
                                                      {QStringLiteral("destino"), destino}};
        // One button per end. An end that is not on the map still gets its button, with "?" for a
        // name.
        for (const auto& [ponta, no] : pontas) {
            auto* b = new QPushButton(tr("Sai “%1”").arg(no ? no->nome : interrogacao), dialogo);
            b->setObjectName(QStringLiteral("sai_%1").arg(ponta));
            // No button here takes Enter, so a stray key press cannot choose which equipment
            // leaves.
            b->setAutoDefault(false);
            // A plain copy, because C++17 does not let a lambda capture a structured binding by
            // name.
            const QString qual = ponta;
            connect(b, &QPushButton::clicked, dialogo, [dialogo, &escolhida, qual]() {
                escolhida = qual;
                dialogo->accept();
            });
            linha->addWidget(b);
        }
        auto* cancelar = new QPushButton(tr("Cancelar"), dialogo);
        cancelar->setAutoDefault(false);
        connect(cancelar, &QPushButton::clicked, dialogo, &QDialog::reject);
        linha->addWidget(cancelar);
        v->addLayout(linha);
        const int resultado = CaixaMensagem::executar(dialogo);
        dialogo->deleteLater();
        // After the dialog, only the chosen word is used. The node pointers are not touched again,
        // since the map may have changed while it was open; iniciarReligar looks the ends up
        // afresh by key.
        if (resultado != QDialog::Accepted || escolhida.isEmpty())
            return;
        sai = escolhida;
    }
    iniciarReligar(enlace, sai);
}

// Stores the pending operation and puts the map in Religar mode. concluirReligar later takes the
// link and the leaving end from these fields, so they are filled before the map is called.
void JanelaPrincipal::iniciarReligar(const Enlace& enlace, const QString& pontaQueSai)
{
    const bool saiOrigem = pontaQueSai == QLatin1String("origem");
    const No* fica = std::as_const(m_mapa).noPorChave(saiOrigem ? enlace.destino : enlace.origem);
    const No* sai = std::as_const(m_mapa).noPorChave(saiOrigem ? enlace.origem : enlace.destino);
    // The end that stays must be on the map, as the mode starts from it. The one that leaves may
    // be missing; it then appears as "?".
    if (!fica) {
        mostrarStatus(tr("A outra ponta deste enlace não está no mapa agora — recarregue e tente de novo."), 8000);
        return;
    }
    // From here on a copy is used, so nothing depends on a pointer into m_mapa staying valid.
    const No ficaCopia = *fica;
    m_enlaceEmReligacao = enlace;
    m_pontaQueSai = pontaQueSai;
    m_nomeQueSai = sai ? sai->nome : QStringLiteral("?");
    m_religando = true;
    if (!m_telaMapa) {
        m_religando = false;
        return;
    }
    m_telaMapa->iniciarReligar(ficaCopia, m_nomeQueSai);
    // O mapa recusou (sem direito, ou na vista de todas as redes): nada fica
    // pendente e o aviso dele fica na barra, sem um convite que não leva a nada.
    if (m_telaMapa->modoEdicao() != TelaMapa::Religar) {
        m_religando = false;
        return;
    }
    statusBar()->showMessage(tr("Religar: “%1” fica. Clique no equipamento que entra no lugar de “%2” (Esc cancela).")
                                 .arg(ficaCopia.nome, m_nomeQueSai));
}

// Runs when the replacement is chosen and does nothing unless a relink is pending. Success clears
// m_religando; an error keeps it, so another click can call this again with the same link and
// leaving end.
void JanelaPrincipal::concluirReligar(kr::No novoDestino)
{
    if (!m_religando)
        return;
    statusBar()->showMessage(tr("Religando…"));
    // Deleting the old guard removes the signal connection of a failed earlier attempt. Without
    // this, each retry would add one more handler for the same link.
    delete m_guardaReligar;
    m_guardaReligar = new QObject(this);
    const int codigo = m_enlaceEmReligacao.codigo;
    // Carries the final text from the signal handler to aoOk. It stays empty if the signal was not
    // accepted, and aoOk then shows nothing.
    auto concluido = std::make_shared<QString>();
    // The signal belongs to the shared client, so the handler accepts it only for this link's code
    // and while the relink is still pending.
    connect(m_api, &ClienteApi::enlaceReligado, m_guardaReligar, [this, codigo, concluido](int c, int amostras) {
        if (c != codigo || !m_religando || m_enlaceEmReligacao.codigo != codigo)
            return;
        m_religando = false;
        if (m_telaMapa)
            m_telaMapa->definirModoEdicao(TelaMapa::Nenhum, QString());
        m_api->buscarMapa();
        *concluido = tr("Religado. %1 amostra(s) de consumo preservada(s).").arg(amostras);
        mostrarStatus(*concluido, 10000);
    });
    RetornoApi retorno;
    retorno.contexto = m_guardaReligar;
    // O aviso geral "religar o enlace: salvo." chega logo depois do sinal e
    // cobriria a contagem preservada: ela volta à barra por último.
    retorno.aoOk = [this, concluido]() {
        if (!concluido->isEmpty())
            mostrarStatus(*concluido, 10000);
    };
    // An error that arrives after the relink has ended is dropped: its advice to click another
    // equipment would no longer apply.
    retorno.aoErro = [this](const QString& erro) {
        if (m_religando)
            mostrarStatus(tr("%1 — clique em outro equipamento ou aperte Esc.").arg(erro), 12000);
    };
    m_api->religarEnlace(codigo, m_pontaQueSai, novoDestino.objeto, novoDestino.codigo, retorno);
}

} // namespace kr
