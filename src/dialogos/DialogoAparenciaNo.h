#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include "DialogoAparencia.h"
#include "nucleo/Mapa.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
class QTabWidget;
class QToolButton;

namespace kr {

// Aparência de um nó do mapa: dispositivo monitorado ou objeto estático.
// Tamanho, cor e imagem para os dois; nome, "exibir nome" e forma só no objeto.
class DialogoAparenciaNo : public DialogoAparencia
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogoAparenciaNo)

public:
    DialogoAparenciaNo(ClienteApi* api, const No& no, const Tema& tema, QWidget* parent);

    // Largura e altura no mapa para uma posição da barra de tamanho.
    static QSize tamanhoPorBarra(const QString& forma, int valor);
    // A posição da barra que representa a largura guardada do nó.
    int posicaoDaBarra() const;
    // A legenda do ladrilho: até três linhas de até 12 caracteres, "…" quando corta.
    static QString legendaDoLadrilho(const QString& rotulo);
    // As figuras dos ladrilhos são desenhadas uma vez e guardadas; só para medir.
    static void esquecerFiguras();

    No comoFicaria() const;
    void adicionarImagem(const QString& valor, const QString& rotulo);
    void atualizarImagens();

    QTabWidget* abas() const { return m_abas; }
    QLineEdit* campoNome() const { return m_nome; }
    QCheckBox* caixaExibirNome() const { return m_exibirNome; }
    QComboBox* comboForma() const { return m_forma; }
    QSlider* barraTamanho() const { return m_tamanho; }
    QLabel* valorTamanho() const { return m_valorTamanho; }
    const QString& imagemAtual() const { return m_imagemAtual; }
    const QList<QToolButton*>& ladrilhos() const { return m_ladrilhos; }
    QCheckBox* caixaSoImagem() const { return m_soImagem; }
    QComboBox* comboPosicao() const { return m_posicao; }
    QSlider* barraEscala() const { return m_escala; }
    QLabel* valorEscala() const { return m_valorEscala; }

Q_SIGNALS:
    void previa(kr::No comoFicaria);

public Q_SLOTS:
    void confirmar() override;
    void reject() override;

protected:
    void emitirPrevia() override;

private:
    void montar();
    QWidget* montarAbaAparencia();
    QWidget* montarAbaImagens();
    QString formaAtual() const;

    No m_no;
    QTabWidget* m_abas = nullptr;
    QLineEdit* m_nome = nullptr;
    QCheckBox* m_exibirNome = nullptr;
    QComboBox* m_forma = nullptr;
    QSlider* m_tamanho = nullptr;
    QLabel* m_valorTamanho = nullptr;
    QString m_imagemAtual;
    QList<QToolButton*> m_ladrilhos;
    QWidget* m_gradeLadrilhos = nullptr;
    QString m_estiloLadrilhos;
    QCheckBox* m_soImagem = nullptr;
    QComboBox* m_posicao = nullptr;
    QSlider* m_escala = nullptr;
    QLabel* m_valorEscala = nullptr;
};

} // namespace kr
