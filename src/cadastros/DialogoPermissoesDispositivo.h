#pragma once

#include <QDialog>
#include <QJsonArray>
#include <QList>
#include <QString>

#include "widgets/Tema.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kr {

class ClienteApi;

// Verdadeiro quando algum elemento da lista, lido como texto, é a chave.
bool contemChave(const QJsonArray& lista, const QString& chave);

// "Permissões do dispositivo": o que cada usuário, ou o grupo USUARIOS, pode
// fazer num dispositivo. Uma caixa por permissão que o servidor oferece; salvar
// troca o conjunto inteiro do alvo escolhido (vazio volta ao padrão).
class DialogoPermissoesDispositivo : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogoPermissoesDispositivo)

public:
    DialogoPermissoesDispositivo(ClienteApi* api, int dispositivo, const QString& nome, const Tema& tema,
                                 QWidget* parent);

    void carregar();
    void salvar();
    const QList<QCheckBox*>& caixas() const { return m_caixas; }

private:
    void montar();
    void montarCaixas();
    void mostrarConjuntosSalvos();
    void mostrarAlvo();
    void mostrarErro(const QString& erro);
    QString alvoAtual() const;

    ClienteApi* m_api;
    int m_dispositivo;
    QString m_nome;
    Tema m_tema;
    QJsonArray m_permissoes;
    QJsonArray m_padrao;
    QJsonArray m_usuarios;
    QJsonArray m_conjuntos;
    QComboBox* m_comboAlvo = nullptr;
    QVBoxLayout* m_layoutCaixas = nullptr;
    QList<QCheckBox*> m_caixas;
    QLabel* m_rotuloAlvo = nullptr;
    QLabel* m_rotuloConjuntos = nullptr;
    QLabel* m_rotuloStatus = nullptr;
    QPushButton* m_botaoSalvar = nullptr;
};

} // namespace kr
