#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

namespace kr {

// Tema de cores: nome, se é escuro e a paleta que as telas e a folha de estilo
// da aplicação usam. Valor simples, copiado por cada tela.
class Tema
{
public:
    Tema();

    static Tema claro();
    static Tema escuroOled();
    static Tema noturnoAzul();
    static Tema porNome(const QString& nome);
    // Pares (rótulo, nome) do menu de temas, na ordem do menu.
    static QList<QPair<QString, QString>> disponiveis();

    void aplicarEsquemaDeCores() const;

    QString nome;
    bool escuro = true;
    QColor fundo;
    QColor superficie;
    QColor superficieAlternada;
    QColor texto;
    QColor textoSuave;
    QColor borda;
    QColor bordaRealce;
    QColor primaria;
    QColor textoPrimaria;
    QColor enfase;
    QColor textoEnfase;
    QColor botao;
    QColor perigo;
    QColor sucesso;
    QColor erro;
    QColor neutro;
    QColor enlaceCabo;
    QColor noOnline;
    QColor noOffline;
    QColor noSemDado;
    QColor enlaceNeutro;
    QColor fundoMapa;
    QColor gradeMapa;

private:
    void preencherEscuro();
};

// Folha de estilo da aplicação inteira a partir das cores do tema.
QString montarEstiloAplicacao(const Tema& tema);

} // namespace kr
