#pragma once

#include <functional>

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace kr {

// Linha de filtro de uma tabela: um campo e a contagem. Aparece quando a
// tabela tem pelo menos `limiar` linhas; cada linha fica visível quando o seu
// texto (todas as colunas juntas, em minúsculas) contém o texto do campo, sem
// espaços nas pontas, em minúsculas. O texto de cada linha é guardado em
// `reindexar()` (chame depois de encher a tabela), então uma tecla só compara.
class BarraFiltro : public QWidget
{
    Q_OBJECT

public:
    struct Configuracao {
        int limiar = 7; // aparece a partir de tantas linhas
        QString nomeCampo; // objectName do campo
        QString nomeContagem; // objectName do rótulo da contagem
        QString dica; // placeholder do campo
        // Texto da contagem com o filtro ativo ("%1 de %2") e sem ele; vazio: rótulo vazio.
        std::function<QString(int visiveis, int total)> textoFiltrado;
        std::function<QString(int total)> textoTotal;
        // Texto de uma linha para o filtro; vazio: todas as colunas juntas.
        std::function<QString(int linha)> textoDaLinha;
    };

    BarraFiltro(QTableWidget* tabela, const Configuracao& configuracao, QWidget* pai = nullptr);

    // Relê o texto de todas as linhas, mostra ou esconde a barra e reaplica o filtro.
    void reindexar();
    // Reaplica o filtro atual sobre o texto guardado.
    void aplicar();
    QString texto() const;
    void definirTexto(const QString& texto);
    int visiveis() const { return m_visiveis; }

    QLineEdit* campo() const { return m_campo; }
    QLabel* contagem() const { return m_contagem; }

Q_SIGNALS:
    void filtrado(int visiveis, int total);

private:
    void atualizarContagem();

    QPointer<QTableWidget> m_tabela;
    Configuracao m_config;
    QLineEdit* m_campo = nullptr;
    QLabel* m_contagem = nullptr;
    QStringList m_textos; // por linha, em minúsculas
    int m_visiveis = 0;
};

} // namespace kr
