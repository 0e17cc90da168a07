/*
 * Links two map nodes through a modal form: the type of link and, when the origin is not an
 * object, the interface to monitor. The constructor builds the widgets and then asks for the
 * interfaces; their answer refills the combo while the form stays usable. confirmar() sends the
 * choices: acceptance emits gravou() and closes, a refusal shows its text and allows another try.
 * Loading and saving share one notice label, so the loading answer checks that its own waiting
 * text is still there before changing it.
 */
#include "DialogoEnlace.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "EstiloDialogo.h"
#include "nucleo/ClienteApi.h"
#include "widgets/ComboAuxiliar.h"

namespace kr {

namespace {

// Second data slot of the interface items. Qt::UserRole holds the index sent to the server; this
// one keeps the plain name, since the visible text may differ from it.
constexpr int papelNomeInterface = Qt::UserRole + 1;

QString tipoDaPonta(const No& no)
{
    return no.objeto ? QStringLiteral("OBJETO") : QStringLiteral("DISPOSITIVO");
}

} // namespace

DialogoEnlace::DialogoEnlace(ClienteApi* api, const No& origem, const No& destino, const Tema& tema, QWidget* parent)
    : QDialog(parent)
    , m_api(api)
    , m_origem(origem)
    , m_destino(destino)
    , m_tema(tema)
{
    // Widgets come first: carregarInterfaces() decides whether to ask by looking at the combo that
    // montar() creates.
    montar();
    setStyleSheet(montarEstiloDialogo(m_tema));
    carregarInterfaces();
}

void DialogoEnlace::montar()
{
    setWindowTitle(tr("Ligar dispositivos"));
    setModal(true);
    setMinimumWidth(520);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 14);
    v->setSpacing(10);

    QLabel* pontas = rotuloSimples(tr("%1  →  %2").arg(m_origem.nome, m_destino.nome), this, QStringLiteral("suave"));
    pontas->setWordWrap(true);
    v->addWidget(pontas);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_comboTipo = new QComboBox(this);
    for (const ParRotuloValor& par : m_api->catalogos().tipos_enlace)
        m_comboTipo->addItem(par.rotulo, par.valor);
    desabilitarComboVazio(m_comboTipo, tr("(os tipos de enlace ainda não chegaram)"));
    m_comboTipo->setCurrentIndex(0);
    form->addRow(rotuloSimples(tr("Tipo de enlace"), this), m_comboTipo);
    // With an object as origin the combo pointer stays null, and that null is what later skips the
    // loading and the monitoring keys.
    if (!m_origem.objeto) {
        m_comboInterface = new QComboBox(this);
        m_comboInterface->addItem(tr("Carregando interfaces…"), QString());
        m_comboInterface->setEnabled(false);
        form->addRow(rotuloSimples(tr("Monitorar interface de %1").arg(m_origem.nome), this), m_comboInterface);
    }
    v->addLayout(form);

    m_rotuloAviso = rotuloSimples(QString(), this, QStringLiteral("avisoEnlace"));
    m_rotuloAviso->setWordWrap(true);
    if (m_comboInterface) {
        // Kept in a member because aoReceberInterfaces() compares the label with it to know
        // whether the notice is still its own.
        m_textoAguardando = tr("As interfaces de %1 ainda estão chegando — salvar agora liga sem monitorar o consumo.")
                                .arg(m_origem.nome);
        m_rotuloAviso->setText(m_textoAguardando);
    } else {
        m_rotuloAviso->hide();
    }
    v->addWidget(m_rotuloAviso);

    m_botaoSalvar = montarLinhaSalvarCancelar(this, v);
    connect(m_botaoSalvar, &QPushButton::clicked, this, &DialogoEnlace::confirmar);
}

void DialogoEnlace::carregarInterfaces()
{
    if (!m_comboInterface)
        return;
    m_api->consultarApp(
        QStringLiteral("/interfaces_ao_vivo.php?dispositivo=%1").arg(m_origem.codigo),
        [this](const QJsonObject& resposta) { aoReceberInterfaces(resposta); }, tr("carregar as interfaces"), this);
}

void DialogoEnlace::aoReceberInterfaces(const QJsonObject& resposta)
{
    // Drops the loading item. The first item added to an empty combo becomes the current one, so
    // the starting choice is not to monitor.
    m_comboInterface->clear();
    m_comboInterface->addItem(tr("— Não monitorar —"), QString());
    for (const QJsonValue& item : resposta.value(QLatin1String("interfaces")).toArray()) {
        const QJsonObject i = item.toObject();
        m_comboInterface->addItem(textoDaInterface(i), indiceComoTexto(i.value(QLatin1String("indice"))));
        m_comboInterface->setItemData(m_comboInterface->count() - 1, i.value(QLatin1String("nome")).toString(),
                                      papelNomeInterface);
    }
    m_comboInterface->setEnabled(true);
    // Um aviso que já mostra outra coisa (gravação ou erro) fica como está.
    if (m_rotuloAviso->text() != m_textoAguardando)
        return;
    // The first item is the choice not to monitor, so a count of 1 means that no interface came,
    // also when the key is missing or is not an array.
    if (m_comboInterface->count() > 1) {
        m_rotuloAviso->clear();
        m_rotuloAviso->hide();
    } else {
        m_rotuloAviso->setText(tr("Nenhuma interface descoberta ainda para %1. O Coletor precisa tê-lo coletado ao "
                                  "menos uma vez. Você pode ligar sem monitorar.")
                                   .arg(m_origem.nome));
    }
}

QString DialogoEnlace::interfaceMonitorada() const
{
    // Empty data covers both the loading item and the choice not to monitor.
    if (!m_comboInterface || m_comboInterface->currentData(Qt::UserRole).toString().isEmpty())
        return {};
    const QString nome = m_comboInterface->currentData(papelNomeInterface).toString();
    return nome.isEmpty() ? m_comboInterface->currentText() : nome;
}

void DialogoEnlace::confirmar()
{
    // Blocks a second click while the request runs; the error path enables the button again.
    m_botaoSalvar->setEnabled(false);
    m_rotuloAviso->setStyleSheet(QString());
    // Replacing the waiting text also keeps a late interface answer from hiding or overwriting the
    // notice.
    m_rotuloAviso->setText(tr("Ligando…"));
    m_rotuloAviso->show();
    // Each attempt gets its own context object, a child of the dialog and so destroyed with it. On
    // the first attempt the pointer is null and delete does nothing.
    delete m_contexto;
    m_contexto = new QObject(this);

    QJsonObject corpo{
        {QStringLiteral("origem"), m_origem.codigo},
        {QStringLiteral("origem_tipo"), tipoDaPonta(m_origem)},
        {QStringLiteral("destino"), m_destino.codigo},
        {QStringLiteral("destino_tipo"), tipoDaPonta(m_destino)},
        {QStringLiteral("tipo"), m_comboTipo->currentData(Qt::UserRole).toString()},
    };
    const QString indice = m_comboInterface ? m_comboInterface->currentData(Qt::UserRole).toString() : QString();
    if (!indice.isEmpty()) {
        // Sem interface, as três chaves ficam de fora ("monitorar" nunca vai falso).
        corpo.insert(QStringLiteral("monitorar"), true);
        corpo.insert(QStringLiteral("interface_dispositivo"), m_origem.codigo);
        corpo.insert(QStringLiteral("interface_indice"), indice);
    }
    RetornoApi r;
    r.contexto = m_contexto;
    r.aoOk = [this]() {
        Q_EMIT gravou();
        accept();
    };
    r.aoErro = [this](const QString& erro) {
        m_rotuloAviso->setText(erro);
        m_rotuloAviso->setStyleSheet(estiloErroDialogo(m_tema));
        m_rotuloAviso->show();
        m_botaoSalvar->setEnabled(true);
    };
    m_api->salvarEnlace(corpo, r);
}

} // namespace kr
