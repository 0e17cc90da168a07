/*
 * Builds the form for creating or editing a policy and turns its fields into the JSON that the
 * salvar signal carries. The constructor fills the combo boxes from the catalogues, restores the
 * values of an existing policy and connects the signals at the end, so the first limit range comes
 * from a direct call to atualizarCampos. Later changes of condition or action run that method
 * again. Saving disables the button and emits the body. Nothing here stores the policy or closes
 * the dialog on success: the receiver does that.
 */
#include "DialogoPolitica.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "RegrasVigia.h"

namespace kr {

namespace {

// The text under chaveTexto is what the user sees. The text under "chave" goes in as item data,
// which findData, atualizarCampos and corpo rely on, so the visible label may change freely.
void preencher(QComboBox* caixa, const QJsonArray& lista, const QString& chaveTexto)
{
    for (const QJsonValue& v : lista) {
        const QJsonObject o = v.toObject();
        caixa->addItem(textoJson(o, chaveTexto), textoJson(o, QStringLiteral("chave")));
    }
}

} // namespace

DialogoPolitica::DialogoPolitica(const QJsonObject& politica, const QJsonObject& catalogos, const QColor& corErro,
                                 QWidget* parent)
    : QDialog(parent)
    , m_politica(politica)
    , m_catalogos(catalogos)
{
    setObjectName(QStringLiteral("dialogoPolitica"));
    setWindowTitle(politica.isEmpty() ? tr("Nova política") : tr("Editar política"));
    setMinimumWidth(480);
    m_formulario = new QFormLayout(this);

    m_caixaDispositivo = new QComboBox(this);
    m_caixaDispositivo->setObjectName(QStringLiteral("caixaDispositivo"));
    // Goes in first so that it holds index 0, the fallback used below when the policy's device is
    // not in the list.
    m_caixaDispositivo->addItem(tr("Todos os monitorados"), QString());
    for (const QJsonValue& v : catalogos.value(QLatin1String("dispositivos")).toArray()) {
        const QJsonObject o = v.toObject();
        // Codes are kept as decimal text. The lookup for an existing policy builds the same form,
        // and corpo sends it as it stands.
        m_caixaDispositivo->addItem(textoJson(o, QStringLiteral("nome")),
                                    QString::number(inteiroJson(o.value(QLatin1String("codigo")))));
    }
    m_caixaCondicao = new QComboBox(this);
    m_caixaCondicao->setObjectName(QStringLiteral("caixaCondicao"));
    preencher(m_caixaCondicao, catalogos.value(QLatin1String("condicoes")).toArray(), QStringLiteral("rotulo"));
    m_campoLimiar = new QSpinBox(this);
    m_campoLimiar->setObjectName(QStringLiteral("campoLimiar"));
    // Provisional range. atualizarCampos replaces it with the limits of the selected condition, so
    // it lasts only while no condition is selected.
    m_campoLimiar->setRange(1, 1440);
    m_rotuloDica = new QLabel(this);
    m_rotuloDica->setObjectName(QStringLiteral("rotuloDicaLimiar"));
    m_rotuloDica->setTextFormat(Qt::PlainText);
    m_rotuloDica->setWordWrap(true);
    m_caixaAcao = new QComboBox(this);
    m_caixaAcao->setObjectName(QStringLiteral("caixaAcao"));
    preencher(m_caixaAcao, catalogos.value(QLatin1String("acoes")).toArray(), QStringLiteral("rotulo"));
    m_campoParametro = new QLineEdit(this);
    m_campoParametro->setObjectName(QStringLiteral("campoParametro"));
    m_campoParametro->setMaxLength(255);
    m_marcaAtiva = new QCheckBox(tr("Política ativa"), this);
    m_marcaAtiva->setObjectName(QStringLiteral("marcaAtiva"));
    m_marcaAtiva->setChecked(true);

    if (!politica.isEmpty()) {
        const QJsonValue dispositivo = politica.value(QLatin1String("dispositivo"));
        // Only a numeric device is looked up. A null, missing or text value gives -1 and ends at
        // index 0.
        const int indice =
            dispositivo.isDouble() ? m_caixaDispositivo->findData(QString::number(inteiroJson(dispositivo))) : -1;
        m_caixaDispositivo->setCurrentIndex(indice > 0 ? indice : 0);
        // A key that is not in the catalogue makes findData return -1, which leaves the combo box
        // without a selection rather than on a wrong entry. The other methods test for that index.
        // The same goes for the action below.
        m_caixaCondicao->setCurrentIndex(m_caixaCondicao->findData(textoJson(politica, QStringLiteral("condicao"))));
        m_caixaAcao->setCurrentIndex(m_caixaAcao->findData(textoJson(politica, QStringLiteral("acao"))));
        m_campoParametro->setText(textoJson(politica, QStringLiteral("parametro")));
        m_marcaAtiva->setChecked(politica.value(QLatin1String("ativo")).toBool(true));
    }

    m_formulario->addRow(tr("Vale para"), m_caixaDispositivo);
    m_formulario->addRow(tr("Se"), m_caixaCondicao);
    m_formulario->addRow(tr("Limiar"), m_campoLimiar);
    m_formulario->addRow(QString(), m_rotuloDica);
    m_formulario->addRow(tr("Então"), m_caixaAcao);
    m_formulario->addRow(tr("Destino do ping (vazio = o endereço do próprio ativo)"), m_campoParametro);
    m_formulario->addRow(QString(), m_marcaAtiva);
    m_rotuloErro = new QLabel(this);
    m_rotuloErro->setObjectName(QStringLiteral("rotuloErro"));
    // Plain text keeps any markup inside an error message from being interpreted.
    m_rotuloErro->setTextFormat(Qt::PlainText);
    m_rotuloErro->setWordWrap(true);
    m_rotuloErro->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(corErro.name()));
    m_rotuloErro->hide();
    m_formulario->addRow(m_rotuloErro);
    m_botoes = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    m_botoes->setObjectName(QStringLiteral("botoesPolitica"));
    m_formulario->addRow(m_botoes);

    // Must come after the rows exist, because setRowVisible needs the field in the layout, and
    // before the saved limit is restored, because this call also writes the condition's default.
    // With a default of 10 and a saved 30, the reverse order would show 10.
    atualizarCampos();
    if (!politica.isEmpty()) {
        // setValue clamps to the current range, so an unreadable limit, set as 0, shows the
        // minimum when that is above zero.
        if (const std::optional<int> limiar = inteiroFlexivel(politica.value(QLatin1String("limiar"))))
            m_campoLimiar->setValue(*limiar);
        else
            m_campoLimiar->setValue(0);
    }
    // Connected after the initial values are in place, so filling and restoring the combo boxes
    // does not trigger updates halfway through construction.
    connect(m_caixaCondicao, &QComboBox::currentIndexChanged, this, &DialogoPolitica::atualizarCampos);
    connect(m_caixaAcao, &QComboBox::currentIndexChanged, this, &DialogoPolitica::atualizarCampos);
    connect(m_botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_botoes, &QDialogButtonBox::accepted, this, &DialogoPolitica::aoSalvar);
}

void DialogoPolitica::atualizarCampos()
{
    const QString condicao = m_caixaCondicao->currentData().toString();
    for (const QJsonValue& v : m_catalogos.value(QLatin1String("condicoes")).toArray()) {
        const QJsonObject c = v.toObject();
        // With nothing selected no entry passes, and the range, value and hint stay as they were.
        if (m_caixaCondicao->currentIndex() < 0 || textoJson(c, QStringLiteral("chave")) != condicao)
            continue;
        const int minimo = inteiroJson(c.value(QLatin1String("min")));
        const int maximo = inteiroJson(c.value(QLatin1String("max")));
        // The range goes before the value, since the spin box would clamp the new default to the
        // previous condition's limits.
        m_campoLimiar->setRange(minimo, maximo);
        m_campoLimiar->setValue(inteiroJson(c.value(QLatin1String("padrao")), 10));
        // With the unit "minutos" and limits 5 and 60 the hint reads "em minutos, de 5 a 60".
        m_rotuloDica->setText(
            tr("em %1, de %2 a %3")
                .arg(textoJson(c, QStringLiteral("unidade")), QString::number(minimo), QString::number(maximo)));
    }
    // Stays false when no action is selected or the entry lacks the flag, which hides the row.
    bool parametro = false;
    const QString acao = m_caixaAcao->currentData().toString();
    for (const QJsonValue& v : m_catalogos.value(QLatin1String("acoes")).toArray()) {
        const QJsonObject a = v.toObject();
        if (m_caixaAcao->currentIndex() >= 0 && textoJson(a, QStringLiteral("chave")) == acao)
            parametro = a.value(QLatin1String("parametro")).toBool(false);
    }
    // Hides the label together with the field. The typed text is kept, and corpo still reads it.
    m_formulario->setRowVisible(m_campoParametro, parametro);
}

QJsonObject DialogoPolitica::corpo() const
{
    QJsonObject c{
        {QStringLiteral("dispositivo"), m_caixaDispositivo->currentData().toString()},
        {QStringLiteral("condicao"),
         m_caixaCondicao->currentIndex() < 0 ? QString() : m_caixaCondicao->currentData().toString()},
        {QStringLiteral("limiar"), m_campoLimiar->value()},
        {QStringLiteral("acao"), m_caixaAcao->currentIndex() < 0 ? QString() : m_caixaAcao->currentData().toString()},
        {QStringLiteral("parametro"), m_campoParametro->text().trimmed()},
        {QStringLiteral("ativo"), m_marcaAtiva->isChecked() ? 1 : 0}};
    // An existing policy also sends its code. A new one was built from an empty object and goes
    // without it.
    if (!m_politica.isEmpty())
        c.insert(QStringLiteral("codigo"), inteiroJson(m_politica.value(QLatin1String("codigo"))));
    return c;
}

void DialogoPolitica::aoSalvar()
{
    // The button and the old error are dealt with before the signal, because a directly connected
    // receiver may call mostrarErro before the emit returns, and its changes must be the last
    // ones.
    m_botoes->button(QDialogButtonBox::Save)->setEnabled(false);
    m_rotuloErro->hide();
    Q_EMIT salvar(corpo());
}

void DialogoPolitica::mostrarErro(const QString& texto)
{
    m_rotuloErro->setText(texto);
    m_rotuloErro->show();
    m_botoes->button(QDialogButtonBox::Save)->setEnabled(true);
}

} // namespace kr
