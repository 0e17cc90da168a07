#include "CaixaMensagem.h"

namespace kr {

namespace {

CaixaMensagem::Respondente& respondente()
{
    static CaixaMensagem::Respondente r;
    return r;
}

} // namespace

void CaixaMensagem::definirRespondente(const Respondente& r)
{
    respondente() = r;
}

QMessageBox::StandardButton CaixaMensagem::perguntar(QWidget* pai, const Pedido& pedido,
                                                     QMessageBox::StandardButton padrao)
{
    if (respondente())
        return respondente()(pedido);
    QMessageBox caixa(pedido.icone, pedido.titulo, pedido.texto, pedido.botoes, pai);
    caixa.setTextFormat(Qt::PlainText); // textos do servidor nunca viram rich text
    if (padrao != QMessageBox::NoButton)
        caixa.setDefaultButton(padrao);
    return static_cast<QMessageBox::StandardButton>(caixa.exec());
}

bool CaixaMensagem::confirmar(QWidget* pai, const QString& titulo, const QString& texto)
{
    return perguntar(pai, {QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No},
                     QMessageBox::No) == QMessageBox::Yes;
}

void CaixaMensagem::informar(QWidget* pai, const QString& titulo, const QString& texto)
{
    perguntar(pai, {QMessageBox::Information, titulo, texto, QMessageBox::Ok});
}

void CaixaMensagem::avisar(QWidget* pai, const QString& titulo, const QString& texto)
{
    perguntar(pai, {QMessageBox::Warning, titulo, texto, QMessageBox::Ok});
}

} // namespace kr
