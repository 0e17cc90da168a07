/*
 * Installs five responders in CaixaMensagem for the lifetime of the object, so modal questions get
 * an answer without a person. A request is first recorded in the public list of its kind, then
 * answered from the front of the matching queue. With the queue empty, a cancelling default is
 * used and inesperadas goes up.
 */
#include "RespostasModais.h"

#include <QDialog>

namespace kr {

RespostasModais::RespostasModais()
{
    CaixaMensagem::definirRespondente([this](const CaixaMensagem::Pedido& p) {
        caixas.append(p);
        if (!m_caixas.isEmpty())
            return m_caixas.dequeue();
        ++inesperadas;
        // Cancel wins over No; a box offering neither gets Ok.
        return p.botoes.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
            : p.botoes.testFlag(QMessageBox::No)      ? QMessageBox::No
                                                      : QMessageBox::Ok;
    });
    CaixaMensagem::definirRespondenteEscolha([this](const CaixaMensagem::Escolha& e) {
        escolhas.append(e);
        if (!m_escolhas.isEmpty())
            return m_escolhas.dequeue();
        ++inesperadas;
        return e.escape;
    });
    CaixaMensagem::definirRespondenteTexto([this](const CaixaMensagem::PedidoTexto& p) -> std::optional<QString> {
        textos.append(p);
        if (!m_textos.isEmpty())
            return m_textos.dequeue();
        ++inesperadas;
        return std::nullopt;
    });
    CaixaMensagem::definirRespondenteArquivo([this](const CaixaMensagem::PedidoArquivo& p) {
        arquivos.append(p);
        if (!m_arquivos.isEmpty())
            return m_arquivos.dequeue();
        ++inesperadas;
        return QString();
    });
    CaixaMensagem::definirRespondenteDialogo([this](QDialog* d) {
        dialogos.append(d->objectName());
        if (!m_dialogos.isEmpty()) {
            // The entry leaves the queue before it runs, so a nested dialog takes the next one.
            m_dialogos.dequeue()(d);
            return;
        }
        ++inesperadas;
        d->reject();
    });
}

RespostasModais::~RespostasModais()
{
    // The responders capture this, so they must not outlive the object.
    CaixaMensagem::definirRespondente({});
    CaixaMensagem::definirRespondenteEscolha({});
    CaixaMensagem::definirRespondenteTexto({});
    CaixaMensagem::definirRespondenteArquivo({});
    CaixaMensagem::definirRespondenteDialogo({});
}

} // namespace kr
