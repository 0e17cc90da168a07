/*
 * Shared pieces for the dialogs: style sheets built from a theme, small rows of widgets, and
 * conversions between server values and displayed text. The functions keep no state between calls;
 * they work on the widgets or values handed in. Widgets they create are parented to the row,
 * dialog or parent given, so Qt deletes them with it.
 */
#include "EstiloDialogo.h"

#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "widgets/ComboAuxiliar.h"
#include "widgets/Formatacao.h"
#include "widgets/Tema.h"

namespace kr {

QString montarEstiloDialogo(const Tema& tema)
{
    // The four-string form of arg() replaces everything in one pass, so %2 and %4 can repeat. The
    // order of arguments is background, text, surface, border.
    return QStringLiteral("QDialog { background: %1; } QLabel { color: %2; }"
                          "QPlainTextEdit { background: %3; color: %2; border: 1px solid %4;  border-radius: 6px; "
                          "padding: 3px 6px; }"
                          "QPushButton { background: %3; color: %2; border: 1px solid %4;  border-radius: 6px; "
                          "padding: 5px 12px; }"
                          "QCheckBox { color: %2; }")
        .arg(tema.fundo.name(), tema.texto.name(), tema.superficie.name(), tema.borda.name());
}

QString estiloErroDialogo(const Tema& tema)
{
    return QStringLiteral("color: %1; font-weight: 600;").arg(tema.erro.name());
}

QWidget* montarLinhaBarra(QSlider* barra, QLabel* valor, QWidget* pai)
{
    auto* linha = new QWidget(pai);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    h->addWidget(rotuloSimples(QStringLiteral("▪"), linha, QStringLiteral("suave")));
    // The slider and the value label become children of the row, so they are hidden and deleted
    // with it, whatever parent they had before.
    barra->setParent(linha);
    h->addWidget(barra, 1);
    QLabel* grande = rotuloSimples(QStringLiteral("◼"), linha, QStringLiteral("suave"));
    QFont f = grande->font();
    f.setPixelSize(17);
    grande->setFont(f);
    h->addWidget(grande);
    valor->setParent(linha);
    h->addWidget(valor);
    return linha;
}

void preencherComboCatalogo(QComboBox* combo, const QList<ParRotuloValor>& catalogo, const QString& aviso,
                            const QString& atual)
{
    for (const ParRotuloValor& par : catalogo)
        combo->addItem(par.rotulo, par.valor);
    // This has to follow the filling, because only then is it known whether the catalogue left the
    // box empty.
    desabilitarComboVazio(combo, aviso);
    // The first match wins when values repeat. Without a match the current item stays as it was,
    // so an unknown value is not reported to the caller.
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i, Qt::UserRole).toString() == atual) {
            combo->setCurrentIndex(i);
            break;
        }
    }
}

QString valorDoCombo(const QComboBox* combo)
{
    return combo->currentData(Qt::UserRole).toString();
}

QString corComoTexto(const QColor& cor)
{
    // An invalid QColor would give "#000000" from name(), turning the automatic colour into black;
    // the test keeps it as empty text.
    return cor.isValid() ? cor.name() : QString();
}

QColor textoComoCor(const QString& texto)
{
    return texto.isEmpty() ? QColor() : QColor::fromString(texto);
}

QLabel* rotuloSimples(const QString& texto, QWidget* pai, const QString& nomeObjeto)
{
    auto* rotulo = new QLabel(pai);
    // Set before the text, so Qt never gets to guess from the content that it is rich text.
    rotulo->setTextFormat(Qt::PlainText);
    rotulo->setText(texto);
    if (!nomeObjeto.isEmpty())
        rotulo->setObjectName(nomeObjeto);
    return rotulo;
}

// Each part is added only if usable: "ether1" with description "Uplink" and speed 0 gives "ether1
// (Uplink)". A speed sent as a string is not a JSON number and is left out.
QString textoDaInterface(const QJsonObject& interface)
{
    QString texto = interface.value(QLatin1String("nome")).toString();
    const QJsonValue descricao = interface.value(QLatin1String("descricao"));
    if (descricao.isString() && !descricao.toString().isEmpty())
        texto += QStringLiteral(" (%1)").arg(descricao.toString());
    const QJsonValue velocidade = interface.value(QLatin1String("velocidade"));
    if (velocidade.isDouble() && velocidade.toDouble() > 0)
        texto += QStringLiteral(" — %1").arg(formatarBps(velocidade.toDouble()));
    return texto;
}

QString indiceComoTexto(const QJsonValue& indice)
{
    // Format 'f' with no decimals keeps all the digits: 12345678 stays "12345678", where the
    // default format would give "1.23457e+07".
    if (indice.isDouble())
        return QString::number(indice.toDouble(), 'f', 0);
    return indice.toString();
}

QPushButton* montarLinhaSalvarCancelar(QDialog* dialogo, QBoxLayout* layout)
{
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    auto* cancelar = new QPushButton(QDialog::tr("Cancelar"), dialogo);
    // Push buttons in a dialog are auto-default, so with focus here Enter would trigger Cancel;
    // turning it off leaves Enter to Save.
    cancelar->setAutoDefault(false);
    QObject::connect(cancelar, &QPushButton::clicked, dialogo, &QDialog::reject);
    auto* salvar = new QPushButton(QDialog::tr("Salvar"), dialogo);
    salvar->setDefault(true);
    linha->addWidget(cancelar);
    linha->addWidget(salvar);
    layout->addLayout(linha);
    return salvar;
}

} // namespace kr
