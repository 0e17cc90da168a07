#pragma once

#include <QList>
#include <QStringList>

class QTextBrowser;

namespace kr {

struct ConversaDesenhada;

// O documento da conversa numa vista: guarda a marcação de cada interação e
// onde ela começa, e a cada desenho troca só do primeiro pedaço que mudou
// até o fim (a consulta do modo detalhado muda quase sempre só o último).
// Depois de cada desenho a vista mostra o fim.
class DocumentoConversa
{
public:
    explicit DocumentoConversa(QTextBrowser* vista);

    void mostrar(const ConversaDesenhada& desenho);
    // O próximo desenho refaz tudo (cores novas na folha de estilo).
    void esquecer();

private:
    QTextBrowser* m_vista;
    QStringList m_pedacos;
    QList<int> m_inicios;
};

} // namespace kr
