#include "CaixaMensagem.h"

#include <QFileDialog>
#include <QPushButton>

namespace kr {

namespace {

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

} // namespace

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
    QList<QPushButton*> botoes;
    for (const Botao& b : e.botoes)
        botoes.append(caixa.addButton(b.texto, b.papel));
    if (e.padrao >= 0 && e.padrao < botoes.size())
        caixa.setDefaultButton(botoes.at(e.padrao));
    if (e.escape >= 0 && e.escape < botoes.size())
        caixa.setEscapeButton(botoes.at(e.escape));
    caixa.exec();
    return int(botoes.indexOf(qobject_cast<QPushButton*>(caixa.clickedButton())));
}

QString CaixaMensagem::arquivoParaSalvar(QWidget* pai, const QString& titulo, const QString& proposto)
{
    if (respondenteArquivo())
        return respondenteArquivo()(titulo, proposto);
    return QFileDialog::getSaveFileName(pai, titulo, proposto);
}

QMessageBox::StandardButton CaixaMensagem::perguntar(QWidget* pai, const Pedido& pedido,
                                                     QMessageBox::StandardButton padrao)
{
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
    return perguntar(pai, {QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No, {}, {}},
                     QMessageBox::No) == QMessageBox::Yes;
}

void CaixaMensagem::informar(QWidget* pai, const QString& titulo, const QString& texto)
{
    perguntar(pai, {QMessageBox::Information, titulo, texto, QMessageBox::Ok, {}, {}});
}

void CaixaMensagem::avisar(QWidget* pai, const QString& titulo, const QString& texto)
{
    perguntar(pai, {QMessageBox::Warning, titulo, texto, QMessageBox::Ok, {}, {}});
}

} // namespace kr
