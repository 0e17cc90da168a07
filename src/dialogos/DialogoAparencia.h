#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "nucleo/RetornoApi.h"
#include "widgets/Tema.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kr {

class ClienteApi;

// A moldura dos diálogos de aparência (nó, rede, enlace): a linha de situação,
// "Cancelar" e "Salvar", a grade de amostras de cor e o jeito comum de gravar.
// Toda mudança vira prévia no mapa; cancelar devolve a aparência guardada e só
// "Salvar" escreve no servidor.
class DialogoAparencia : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogoAparencia)

public:
    const QString& corAtual() const { return m_corAtual; }
    const QList<QPushButton*>& amostras() const { return m_amostras; }
    QLabel* rotuloStatus() const { return m_status; }
    QPushButton* botaoSalvar() const { return m_salvar; }
    QObject* contexto() const { return m_contexto; }

Q_SIGNALS:
    void gravou();

public Q_SLOTS:
    virtual void confirmar() = 0;

protected:
    DialogoAparencia(ClienteApi* api, const Tema& tema, QWidget* parent);

    // A prévia com as escolhas de agora (cada diálogo emite o seu registro).
    virtual void emitirPrevia() = 0;

    // Layout externo (margens 16, 14, 16, 14) com o espaçamento do diálogo.
    QVBoxLayout* montarLayout(int espacamento);
    // A grade das amostras (seis por linha, presas à esquerda), dentro de `pai`.
    QWidget* montarGradeAmostras(QWidget* pai);
    void adicionarAmostraCor(const QString& cor, const QString& rotulo, const QString& dica = {});
    void atualizarAmostras();
    // A linha de situação e a fileira de botões, no fim do layout.
    void montarRodape(QVBoxLayout* layout);

    // Começo de uma gravação: "Salvar" desabilitado, a linha de situação com
    // "Salvando…" (ou escondida) e um contexto novo no lugar do anterior.
    void prepararGravacao(bool mostrarSalvando);
    // Sucesso: gravou() e accept(); erro: o texto na linha de situação e "Salvar" de volta.
    RetornoApi retornoDaGravacao();
    void mostrarErro(const QString& texto);

    ClienteApi* m_api;
    Tema m_tema;
    QString m_corAtual;
    QList<QPushButton*> m_amostras;

private:
    QGridLayout* m_grade = nullptr;
    int m_contadorAmostras = 0;
    QLabel* m_status = nullptr;
    QPushButton* m_salvar = nullptr;
    QObject* m_contexto = nullptr;
};

} // namespace kr
