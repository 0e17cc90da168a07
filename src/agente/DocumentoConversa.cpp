/*
 * Keeps a text view in step with a drawn conversation while rewriting only the changed tail. Each
 * drawing is compared with the pieces of the last one, the document is cut at the first difference
 * and the rest is appended. m_pedacos and m_inicios run in parallel, so both are cleared or
 * replaced together.
 */
#include "DocumentoConversa.h"

#include <algorithm>

#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include "RegrasAgente.h"

namespace kr {

DocumentoConversa::DocumentoConversa(QTextBrowser* vista)
    : m_vista(vista)
{
}

void DocumentoConversa::esquecer()
{
    m_pedacos.clear();
    m_inicios.clear();
}

void DocumentoConversa::mostrar(const ConversaDesenhada& desenho)
{
    if (desenho.pedacos.isEmpty()) {
        esquecer();
        m_vista->setHtml(desenho.vazia);
    } else {
        qsizetype igual = 0;
        const qsizetype comum = std::min(m_pedacos.size(), desenho.pedacos.size());
        while (igual < comum && m_pedacos.at(igual) == desenho.pedacos.at(igual))
            ++igual;
        if (igual == 0) {
            m_vista->clear();
        } else if (igual < m_pedacos.size()) {
            QTextCursor fim(m_vista->document());
            // With three old pieces and two equal, everything from the third start onwards is
            // removed, and the first two starts remain valid.
            fim.setPosition(m_inicios.at(igual));
            fim.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            fim.removeSelectedText();
        }
        m_inicios = m_inicios.mid(0, igual);
        QTextCursor cursor(m_vista->document());
        cursor.beginEditBlock();
        for (qsizetype i = igual; i < desenho.pedacos.size(); ++i) {
            cursor.movePosition(QTextCursor::End);
            m_inicios.append(cursor.position());
            cursor.insertHtml(desenho.pedacos.at(i));
        }
        cursor.endEditBlock();
        m_pedacos = desenho.pedacos;
    }
    QTextCursor fim = m_vista->textCursor();
    fim.movePosition(QTextCursor::End);
    m_vista->setTextCursor(fim);
    m_vista->ensureCursorVisible();
}

} // namespace kr
