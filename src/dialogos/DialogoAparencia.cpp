/*
 * Gives the appearance dialogs their common frame: colour swatches, a status line, the save and
 * cancel row, and the steps of a save. A derived dialog builds its layout from these pieces, adds
 * its own fields and supplies the preview and the confirmation. Clicking a swatch changes the
 * shared current colour, re-marks the grid and asks for a preview. The grid must exist before
 * swatches are added, and the footer before a save is prepared; the save's callbacks are requested
 * after that preparation, since they carry the context it creates.
 */
#include "DialogoAparencia.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

#include "EstiloDialogo.h"

namespace kr {

DialogoAparencia::DialogoAparencia(ClienteApi* api, const Tema& tema, QWidget* parent)
    : QDialog(parent)
    , m_api(api)
    , m_tema(tema)
{
    setModal(true);
}

QVBoxLayout* DialogoAparencia::montarLayout(int espacamento)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(espacamento);
    return layout;
}

QWidget* DialogoAparencia::montarGradeAmostras(QWidget* pai)
{
    auto* caixa = new QWidget(pai);
    m_grade = new QGridLayout(caixa);
    m_grade->setContentsMargins(0, 0, 0, 0);
    m_grade->setSpacing(6);
    // Swatches fill columns 0 to 5; the empty column 6 takes the spare width and keeps them to the
    // left.
    m_grade->setColumnStretch(6, 1);
    m_contadorAmostras = 0;
    return caixa;
}

void DialogoAparencia::adicionarAmostraCor(const QString& cor, const QString& rotulo, const QString& dica)
{
    auto* b = new QPushButton(rotulo, m_grade->parentWidget());
    b->setCheckable(true);
    // Marking is done by atualizarAmostras(), by colour, and not by Qt's exclusive groups.
    b->setAutoExclusive(false);
    b->setProperty("cor", cor);
    b->setFixedHeight(30);
    const QString marcado = QStringLiteral("QPushButton:checked { border: 2px solid %1; }").arg(m_tema.texto.name());
    if (!cor.isEmpty()) {
        b->setFixedWidth(30);
        b->setToolTip(cor);
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: 8px; border: 2px solid %2; } ")
                             .arg(cor, m_tema.borda.name())
                         + marcado);
    } else {
        b->setFixedWidth(58);
        b->setToolTip(dica);
        b->setStyleSheet(marcado);
    }
    // The counter gives the cell: the seventh swatch, with counter 6, goes to row 1, column 0.
    m_grade->addWidget(b, m_contadorAmostras / 6, m_contadorAmostras % 6);
    ++m_contadorAmostras;
    m_amostras.append(b);
    connect(b, &QPushButton::clicked, this, [this, b]() {
        m_corAtual = b->property("cor").toString();
        // A click has already toggled the button; marking again keeps the chosen swatch checked
        // even when it is clicked twice.
        atualizarAmostras();
        emitirPrevia();
    });
}

void DialogoAparencia::atualizarAmostras()
{
    for (QPushButton* b : std::as_const(m_amostras))
        b->setChecked(b->property("cor").toString() == m_corAtual);
}

void DialogoAparencia::montarRodape(QVBoxLayout* layout)
{
    m_status = rotuloSimples(QString(), this, QStringLiteral("statusDialogo"));
    m_status->setWordWrap(true);
    m_status->hide();
    layout->addWidget(m_status);

    m_salvar = montarLinhaSalvarCancelar(this, layout);
    connect(m_salvar, &QPushButton::clicked, this, &DialogoAparencia::confirmar);
}

void DialogoAparencia::prepararGravacao(bool mostrarSalvando)
{
    m_salvar->setEnabled(false);
    if (mostrarSalvando) {
        m_status->setStyleSheet(QString());
        m_status->setText(tr("Salvando…"));
        m_status->show();
    } else {
        m_status->hide();
    }
    // Uma resposta atrasada da tentativa anterior não encontra mais ninguém.
    delete m_contexto;
    m_contexto = new QObject(this);
}

// Call it after prepararGravacao(), because it takes the context as it stands at that moment.
// Success announces the save before closing; an error keeps the dialog open for another try.
RetornoApi DialogoAparencia::retornoDaGravacao()
{
    RetornoApi r;
    r.contexto = m_contexto;
    r.aoOk = [this]() {
        Q_EMIT gravou();
        accept();
    };
    r.aoErro = [this](const QString& erro) {
        mostrarErro(erro);
        m_salvar->setEnabled(true);
    };
    return r;
}

void DialogoAparencia::mostrarErro(const QString& texto)
{
    m_status->setText(texto);
    // prepararGravacao() clears this style when it shows the next “Salvando…”, so the error look
    // does not stick.
    m_status->setStyleSheet(estiloErroDialogo(m_tema));
    m_status->show();
}

} // namespace kr
