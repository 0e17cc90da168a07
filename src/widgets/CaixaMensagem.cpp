/*
 * Asks the user something and hands the answer back, either through a real Qt dialog or through a
 * replaceable function kept in a static slot. The functions that open a dialog look at their own
 * slot first: when it is filled, its function supplies the answer and no Qt box is built, except
 * in executar, where the caller's dialog is still shown and the function drives it. confirmar,
 * informar and avisar go through perguntar, and confirmarDestrutiva through escolher, so they have
 * no slot of their own. The slots are shared by the whole process and have no locking; storing an
 * empty function brings the Qt path back.
 */
#include "CaixaMensagem.h"

#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace kr {

namespace {

// The static is built on the first call, so a setter also works while other globals are still
// being initialised. The reference lets the setter replace the stored function in place.
CaixaMensagem::Respondente& respondente()
{
    static CaixaMensagem::Respondente r;
    return r;
}

CaixaMensagem::RespondenteEscolha& respondenteEscolha()
{
    static CaixaMensagem::RespondenteEscolha r;
    return r;
}

CaixaMensagem::RespondenteArquivo& respondenteArquivo()
{
    static CaixaMensagem::RespondenteArquivo r;
    return r;
}

CaixaMensagem::RespondenteTexto& respondenteTexto()
{
    static CaixaMensagem::RespondenteTexto r;
    return r;
}

CaixaMensagem::RespondenteDialogo& respondenteDialogo()
{
    static CaixaMensagem::RespondenteDialogo r;
    return r;
}

} // namespace

void CaixaMensagem::definirRespondenteTexto(const RespondenteTexto& r)
{
    respondenteTexto() = r;
}

void CaixaMensagem::definirRespondenteDialogo(const RespondenteDialogo& r)
{
    respondenteDialogo() = r;
}

bool CaixaMensagem::confirmarDestrutiva(QWidget* pai, const Destrutiva& pedido)
{
    Escolha e;
    e.icone = QMessageBox::Warning;
    e.nomeObjeto = pedido.nomeObjeto;
    e.titulo = pedido.titulo;
    e.texto = pedido.texto;
    e.informativo = pedido.informativo;
    // The order fixes the indexes used below: 0 cancels and 1 confirms. Swapping the two would
    // turn the result around and make the destructive button the default.
    e.botoes = {{QStringLiteral("Cancelar"), QMessageBox::RejectRole},
                {pedido.rotuloConfirmar, QMessageBox::DestructiveRole}};
    e.padrao = 0;
    e.escape = 0;
    // Esc or closing the window counts as button 0, and -1 also differs from 1, so anything but a
    // click on the confirming button gives false.
    return escolher(pai, e) == 1;
}

std::optional<QString> CaixaMensagem::pedirTexto(QWidget* pai, const PedidoTexto& pedido)
{
    if (respondenteTexto())
        return respondenteTexto()(pedido);
    QInputDialog dialogo(pai);
    dialogo.setObjectName(pedido.nomeObjeto);
    dialogo.setWindowTitle(pedido.titulo);
    dialogo.setLabelText(pedido.rotulo);
    dialogo.setTextValue(pedido.textoInicial);
    dialogo.setTextEchoMode(pedido.senha ? QLineEdit::Password : QLineEdit::Normal);
    if (!pedido.rotuloAceitar.isEmpty())
        dialogo.setOkButtonText(pedido.rotuloAceitar);
    if (!pedido.rotuloCancelar.isEmpty())
        dialogo.setCancelButtonText(pedido.rotuloCancelar);
    // QInputDialog has no setter for the placeholder, so its line edit is looked up as a child. If
    // none is found, only the hint is lost.
    if (auto* campo = dialogo.findChild<QLineEdit*>())
        campo->setPlaceholderText(pedido.dica);
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    // Accepting an empty field returns an empty string, which callers can tell apart from the
    // nullopt of a cancel.
    return dialogo.textValue();
}

QString CaixaMensagem::arquivoParaAbrir(QWidget* pai, const QString& titulo, const QString& pasta,
                                        const QString& filtros)
{
    // Opening and saving share one slot; the leading true tells its function that this request is
    // for opening.
    if (respondenteArquivo())
        return respondenteArquivo()({true, titulo, pasta, filtros});
    return QFileDialog::getOpenFileName(pai, titulo, pasta, filtros);
}

int CaixaMensagem::executar(QDialog* dialogo)
{
    if (!respondenteDialogo())
        return dialogo->exec();
    // The function called below may delete the dialog. The guarded pointer then turns null and the
    // wait is skipped, since finished would no longer arrive; the result stays Rejected.
    QPointer<QDialog> vivo(dialogo);
    QEventLoop laco;
    bool terminou = false;
    int resultado = QDialog::Rejected;
    // Connected before the dialog is shown, because the function may accept or reject it at once.
    // Calling quit on a loop that is not yet running has no effect, so terminou records that case
    // and keeps exec from waiting for a signal already gone.
    QObject::connect(dialogo, &QDialog::finished, &laco, [&](int r) {
        terminou = true;
        resultado = r;
        laco.quit();
    });
    dialogo->show();
    respondenteDialogo()(dialogo);
    if (!terminou && vivo)
        laco.exec();
    return resultado;
}

void CaixaMensagem::definirRespondente(const Respondente& r)
{
    respondente() = r;
}

void CaixaMensagem::definirRespondenteEscolha(const RespondenteEscolha& r)
{
    respondenteEscolha() = r;
}

void CaixaMensagem::definirRespondenteArquivo(const RespondenteArquivo& r)
{
    respondenteArquivo() = r;
}

int CaixaMensagem::escolher(QWidget* pai, const Escolha& e)
{
    if (respondenteEscolha())
        return respondenteEscolha()(e);
    QMessageBox caixa(e.icone, e.titulo, e.texto, QMessageBox::NoButton, pai);
    caixa.setObjectName(e.nomeObjeto);
    caixa.setTextFormat(Qt::PlainText);
    if (!e.informativo.isEmpty())
        caixa.setInformativeText(e.informativo);
    // Keeps the buttons in the order of e.botoes, whatever order the platform lays them out in by
    // role, so a position here is the index the caller knows.
    QList<QPushButton*> botoes;
    for (const Botao& b : e.botoes)
        botoes.append(caixa.addButton(b.texto, b.papel));
    // An index outside the list, such as the initial -1, leaves the choice of default button to
    // Qt.
    if (e.padrao >= 0 && e.padrao < botoes.size())
        caixa.setDefaultButton(botoes.at(e.padrao));
    if (e.escape >= 0 && e.escape < botoes.size())
        caixa.setEscapeButton(botoes.at(e.escape));
    caixa.exec();
    // With no clicked button the pointer is null, which is not in the list, so indexOf gives -1.
    return int(botoes.indexOf(qobject_cast<QPushButton*>(caixa.clickedButton())));
}

QString CaixaMensagem::arquivoParaSalvar(QWidget* pai, const QString& titulo, const QString& proposto,
                                         const QString& filtros)
{
    if (respondenteArquivo())
        return respondenteArquivo()({false, titulo, proposto, filtros});
    return QFileDialog::getSaveFileName(pai, titulo, proposto, filtros);
}

QMessageBox::StandardButton CaixaMensagem::perguntar(QWidget* pai, const Pedido& pedido,
                                                     QMessageBox::StandardButton padrao)
{
    // padrao is not passed on: the function sees only pedido and has to choose its answer without
    // knowing the default button.
    if (respondente())
        return respondente()(pedido);
    QMessageBox caixa(pedido.icone, pedido.titulo, pedido.texto, pedido.botoes, pai);
    caixa.setTextFormat(Qt::PlainText); // textos do servidor nunca viram rich text
    caixa.setObjectName(pedido.nomeObjeto);
    if (!pedido.informativo.isEmpty())
        caixa.setInformativeText(pedido.informativo);
    if (padrao != QMessageBox::NoButton)
        caixa.setDefaultButton(padrao);
    return static_cast<QMessageBox::StandardButton>(caixa.exec());
}

bool CaixaMensagem::confirmar(QWidget* pai, const QString& titulo, const QString& texto)
{
    // No is the default, so Enter does not confirm, and any answer other than Yes counts as a
    // refusal. The two empty values are informativo and nomeObjeto.
    return perguntar(pai, {QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No, {}, {}},
                     QMessageBox::No)
        == QMessageBox::Yes;
}

void CaixaMensagem::informar(QWidget* pai, const QString& titulo, const QString& texto)
{
    // The answer is dropped, as Ok is the only button, but the call still blocks until the box is
    // closed.
    perguntar(pai, {QMessageBox::Information, titulo, texto, QMessageBox::Ok, {}, {}});
}

void CaixaMensagem::avisar(QWidget* pai, const QString& titulo, const QString& texto)
{
    perguntar(pai, {QMessageBox::Warning, titulo, texto, QMessageBox::Ok, {}, {}});
}

} // namespace kr
