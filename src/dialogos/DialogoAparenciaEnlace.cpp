/*
 * Edits how a link looks on the map and which device interface it monitors. The constructor builds
 * the fields from the stored link and the catalogues, then asks the server for the live interfaces
 * of the chosen device; changing the device asks again, and answers for a device no longer chosen
 * are ignored. Type and colour changes are sent out as previews built on a copy, so the stored
 * link stays intact and rejecting can restore it. Saving sends the choices to the server, and
 * relinking closes the dialog and hands the request to whoever listens.
 */
#include "DialogoAparenciaEnlace.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "EstiloDialogo.h"
#include "nucleo/ClienteApi.h"

namespace kr {

namespace {

// Accepts null, so the ends of a link can be tested without checking first whether the map found
// them.
bool ehDispositivo(const No* no)
{
    return no && !no->objeto && !no->ehRede;
}

} // namespace

DialogoAparenciaEnlace::DialogoAparenciaEnlace(ClienteApi* api, const Mapa* mapa, const Enlace& enlace,
                                               const Tema& tema, QWidget* parent)
    : DialogoAparencia(api, tema, parent)
    , m_mapa(mapa)
    , m_enlace(enlace)
{
    // The order matters: carregarInterfaces() works on the combos and the status label that
    // montar() creates.
    montar();
    setStyleSheet(montarEstiloDialogo(m_tema));
    carregarInterfaces();
}

// The flag alone is not enough: without an interface index there is nothing to find or keep in the
// list.
bool DialogoAparenciaEnlace::monitoraInterface() const
{
    return m_enlace.monitorar && !m_enlace.if_indice.isEmpty();
}

QString DialogoAparenciaEnlace::nomeDaInterfaceMonitorada() const
{
    return m_enlace.if_nome.isEmpty() ? m_enlace.if_indice : m_enlace.if_nome;
}

// Builds the fields from top to bottom. Some exist only in certain cases: the device combo needs
// two device ends, the interface combo at least one, and the relinking buttons the right to edit
// the map. The other methods therefore test those combos for null.
void DialogoAparenciaEnlace::montar()
{
    const Catalogos& cat = m_api->catalogos();
    const No* origem = m_mapa->noPorChave(m_enlace.origem);
    const No* destino = m_mapa->noPorChave(m_enlace.destino);
    const QString interrogacao = QStringLiteral("?");
    setWindowTitle(
        tr("Enlace %1 ↔ %2").arg(origem ? origem->nome : interrogacao, destino ? destino->nome : interrogacao));
    setMinimumWidth(500);
    QVBoxLayout* v = montarLayout(6);

    const bool editaMapa = m_api->sessao().pode(QStringLiteral("mapa"), QStringLiteral("editar"));
    auto proprio = [this](const No* no) { return ehDispositivo(no) && m_mapa->proprios.contains(no->codigo); };
    // Saving is open to whoever may edit the map and also to anyone with one of the two end
    // devices listed in m_mapa->proprios.
    m_podeSalvar = editaMapa || proprio(origem) || proprio(destino);

    v->addWidget(rotuloSimples(tr("Tipo (define o traço)"), this));
    m_tipo = new QComboBox(this);
    preencherComboCatalogo(m_tipo, cat.tipos_enlace, tr("(os tipos de enlace ainda não chegaram)"), m_enlace.tipo);
    v->addWidget(m_tipo);

    v->addWidget(rotuloSimples(tr("Cor (Auto = pelo status)"), this));
    v->addWidget(montarGradeAmostras(this));
    adicionarAmostraCor(QString(), tr("Auto"), tr("Cor automática pelo status"));
    for (const QString& cor : cat.cores_mapa)
        adicionarAmostraCor(cor, QString());
    // An empty text stands for the automatic colour and matches the “Auto” swatch, whose colour is
    // empty too.
    m_corAtual = corComoTexto(m_enlace.cor);
    if (!m_corAtual.isEmpty()) {
        bool noCatalogo = false;
        for (const QPushButton* b : std::as_const(m_amostras))
            noCatalogo = noCatalogo || b->property("cor").toString().compare(m_corAtual, Qt::CaseInsensitive) == 0;
        // A cor guardada fora do catálogo ganha a sua própria amostra, marcada.
        if (!noCatalogo)
            adicionarAmostraCor(m_corAtual, QString());
    }
    atualizarAmostras();

    if (ehDispositivo(origem))
        m_dispositivosDasPontas.append({origem->codigo, origem->nome});
    if (ehDispositivo(destino))
        m_dispositivosDasPontas.append({destino->codigo, destino->nome});
    if (!m_dispositivosDasPontas.isEmpty()) {
        v->addWidget(rotuloSimples(tr("Monitorar consumo de interface"), this));
        // With a single device end there is nothing to choose, so no combo is made and
        // dispositivoEscolhido() answers with that one.
        if (m_dispositivosDasPontas.size() == 2) {
            m_dispositivo = new QComboBox(this);
            for (const auto& [codigo, nome] : std::as_const(m_dispositivosDasPontas))
                m_dispositivo->addItem(nome, codigo);
            if (m_enlace.if_dispositivo >= 1) {
                const int i = m_dispositivo->findData(m_enlace.if_dispositivo);
                // If the monitored device is at neither end, findData() gives -1 and the first
                // device stays selected.
                if (i >= 0)
                    m_dispositivo->setCurrentIndex(i);
            }
            v->addWidget(m_dispositivo);
            // Connected only after the initial selection, so opening the dialog makes a single
            // request, the one from the constructor.
            connect(m_dispositivo, &QComboBox::currentIndexChanged, this, &DialogoAparenciaEnlace::carregarInterfaces);
        }
        m_interface = new QComboBox(this);
        v->addWidget(m_interface);
        m_statusInterfaces = rotuloSimples(QString(), this, QStringLiteral("suave"));
        m_statusInterfaces->setWordWrap(true);
        v->addWidget(m_statusInterfaces);
    }

    if (editaMapa)
        montarReligar(v, origem, destino);

    montarRodape(v);
    // Has to come after montarRodape(), which creates the save button.
    if (!m_podeSalvar) {
        botaoSalvar()->setEnabled(false);
        botaoSalvar()->setToolTip(tr("Alterar o enlace é alterar o mapa — seu perfil só visualiza."));
    }
    // Connected last, so filling the type combo emits no preview.
    connect(m_tipo, &QComboBox::currentIndexChanged, this, &DialogoAparenciaEnlace::emitirPrevia);
}

// Offers one button for each end of the link, except the end that owns the monitored interface,
// which gets an explanation instead. If device 12 is the origin and if_dispositivo is 12, only the
// destination can be swapped.
void DialogoAparenciaEnlace::montarReligar(QVBoxLayout* v, const No* origem, const No* destino)
{
    v->addWidget(rotuloSimples(tr("Religar (trocar uma ponta)"), this));
    const bool monitorado = m_enlace.monitorar && m_enlace.if_dispositivo > 0;
    const QList<QPair<QString, const No*>> pontas{{QStringLiteral("origem"), origem},
                                                  {QStringLiteral("destino"), destino}};
    for (const auto& [ponta, no] : pontas) {
        const bool presa = monitorado && no && !no->objeto && no->codigo == m_enlace.if_dispositivo;
        if (presa) {
            QLabel* trava = rotuloSimples(
                tr("📈 “%1” fica: a placa monitorada (%2) é dele. Para trocá-lo, mude antes a interface monitorada "
                   "acima.")
                    .arg(no->nome, m_enlace.if_nome.isEmpty() ? tr("interface") : m_enlace.if_nome),
                this, QStringLiteral("suave"));
            trava->setWordWrap(true);
            v->addWidget(trava);
            continue;
        }
        auto* b = new QPushButton(tr("🔀 Trocar “%1” por outro…").arg(no ? no->nome : QStringLiteral("?")), this);
        // In a QDialog push buttons are auto-default, and Enter could trigger this one and close
        // the dialog.
        b->setAutoDefault(false);
        b->setProperty("ponta", ponta);
        b->setStyleSheet(QStringLiteral("text-align: left;"));
        v->addWidget(b);
        // A named copy for the lambda: structured bindings cannot be captured before C++20.
        const QString qual = ponta;
        connect(b, &QPushButton::clicked, this, [this, qual]() {
            // reject() runs first so that the preview is undone before the relinking starts; the
            // copy keeps the link's data independent of what closing the dialog sets off.
            const Enlace enlace = m_enlace;
            reject();
            Q_EMIT religarPedido(enlace, qual);
        });
    }
    QLabel* dica = rotuloSimples(
        tr("Depois é só clicar, no mapa, no equipamento que entra no lugar. O histórico de consumo é preservado."),
        this, QStringLiteral("suave"));
    dica->setWordWrap(true);
    v->addWidget(dica);
}

// Returns 0 when neither end is a device; in that case there is no interface combo either.
int DialogoAparenciaEnlace::dispositivoEscolhido() const
{
    if (m_dispositivo)
        return m_dispositivo->currentData().toInt();
    return m_dispositivosDasPontas.isEmpty() ? 0 : m_dispositivosDasPontas.first().first;
}

// Adds the stored interface as an entry of its own and selects it, but only while the chosen
// device is the one that owns it. An index is meaningful only within its device, so it must not be
// offered for the other end.
void DialogoAparenciaEnlace::adicionarInterfaceAtual()
{
    if (!monitoraInterface() || dispositivoEscolhido() != m_enlace.if_dispositivo)
        return;
    m_interface->addItem(tr("%1 (atual)").arg(nomeDaInterfaceMonitorada()), m_enlace.if_indice);
    m_interface->setCurrentIndex(m_interface->count() - 1);
}

// Restarts the list for the chosen device. Until the answer arrives the combo is disabled and
// holds only “não monitorar” and, where it applies, the current interface, so the stored choice is
// already selected before the server replies.
void DialogoAparenciaEnlace::carregarInterfaces()
{
    if (!m_interface)
        return;
    m_interface->clear();
    m_interface->setEnabled(false);
    m_interface->addItem(tr("— Não monitorar —"), QString());
    adicionarInterfaceAtual();
    m_statusInterfaces->setText(tr("Carregando interfaces…"));
    m_statusInterfaces->show();
    // The device is fixed in both callbacks, which compare it with the choice in force when the
    // answer arrives.
    const int d = dispositivoEscolhido();
    m_api->consultarApp(
        QStringLiteral("/interfaces_ao_vivo.php?dispositivo=%1").arg(d),
        [this, d](const QJsonObject& resposta) { aoReceberInterfaces(d, resposta); },
        tr("carregar as interfaces do enlace"), this, [this, d](const QString&) { aoFalharInterfaces(d); });
}

// Rebuilds the list from the answer and then restores the monitored interface. If index 3 is
// stored and still listed, its row is selected; if it is gone, it comes back as “(atual)” with a
// notice, so saving does not turn monitoring off just because the list is short.
void DialogoAparenciaEnlace::aoReceberInterfaces(int d, const QJsonObject& resposta)
{
    // Resposta de um dispositivo que não é mais o escolhido: outra já está a caminho.
    if (d != dispositivoEscolhido())
        return;
    m_interface->clear();
    m_interface->addItem(tr("— Não monitorar —"), QString());
    const QJsonArray lista = resposta.value(QLatin1String("interfaces")).toArray();
    for (const QJsonValue& item : lista) {
        const QJsonObject i = item.toObject();
        // The index is stored as text because if_indice is text and the exact search below
        // compares the values as they are.
        m_interface->addItem(textoDaInterface(i), indiceComoTexto(i.value(QLatin1String("indice"))));
    }
    m_interface->setEnabled(true);
    if (lista.isEmpty()) {
        m_statusInterfaces->setText(tr("Nenhuma interface descoberta ainda (o Coletor precisa vê-las primeiro)."));
        m_statusInterfaces->show();
    } else {
        m_statusInterfaces->hide();
    }
    if (monitoraInterface() && d == m_enlace.if_dispositivo) {
        const int i = m_interface->findData(m_enlace.if_indice, Qt::UserRole, Qt::MatchExactly);
        if (i >= 0) {
            m_interface->setCurrentIndex(i);
        } else {
            adicionarInterfaceAtual();
            m_statusInterfaces->setText(
                tr("A interface monitorada (%1) não apareceu na lista atual do equipamento — mantida como está.")
                    .arg(nomeDaInterfaceMonitorada()));
            m_statusInterfaces->show();
        }
    }
}

// The entries put in by carregarInterfaces() are left alone and the combo is enabled again, so the
// user can still choose not to monitor. A failure for a device already swapped is ignored, as its
// message would cover the status of the newer request.
void DialogoAparenciaEnlace::aoFalharInterfaces(int d)
{
    if (d != dispositivoEscolhido())
        return;
    m_statusInterfaces->setText(tr("Não foi possível carregar as interfaces (a sessão pode ter expirado). A "
                                   "interface monitorada foi mantida."));
    m_statusInterfaces->show();
    m_interface->setEnabled(true);
}

// Works on a copy, so m_enlace goes on holding the saved appearance. An empty type, as when the
// catalogue has not arrived, leaves the stored one in place.
Enlace DialogoAparenciaEnlace::comoFicaria() const
{
    Enlace e = m_enlace;
    const QString tipo = valorDoCombo(m_tipo);
    if (!tipo.isEmpty())
        e.tipo = tipo;
    e.cor = textoComoCor(m_corAtual);
    return e;
}

void DialogoAparenciaEnlace::emitirPrevia()
{
    Q_EMIT previa(comoFicaria());
}

// The right is tested here as well as on the button, because this is a public slot and can be
// called without it.
void DialogoAparenciaEnlace::confirmar()
{
    if (!m_podeSalvar)
        return;
    prepararGravacao(true);
    QJsonObject corpo{
        {QStringLiteral("codigo"), m_enlace.codigo},
        {QStringLiteral("tipo"), valorDoCombo(m_tipo)},
        {QStringLiteral("cor"), m_corAtual},
    };
    // Without a device end there is no combo and the interface keys are left out altogether. With
    // one, “não monitorar” sends an empty index and no device; a chosen interface sends both.
    if (m_interface) {
        const QString indice = m_interface->currentData(Qt::UserRole).toString();
        corpo.insert(QStringLiteral("interface_indice"), indice);
        if (!indice.isEmpty())
            corpo.insert(QStringLiteral("interface_dispositivo"), dispositivoEscolhido());
    }
    m_api->salvarAparenciaEnlace(corpo, retornoDaGravacao());
}

// Restores the stored appearance on the map before closing. Escape and the window's close button
// also reach this through QDialog, while accept() does not, so a saved preview is not undone.
void DialogoAparenciaEnlace::reject()
{
    Q_EMIT previa(m_enlace);
    DialogoAparencia::reject();
}

} // namespace kr
