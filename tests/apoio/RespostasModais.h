#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QMessageBox>
#include <QQueue>
#include <QString>

#include "widgets/CaixaMensagem.h"

class QDialog;

namespace kr {

// Responde, enquanto vive, por tudo o que passaria por um laço modal
// (`CaixaMensagem`): caixas, escolhas, confirmações destrutivas, entrada de
// texto, seletores de arquivo e diálogos próprios. Cada tipo tem a sua fila de
// próximas respostas; sem resposta na fila, a caixa é cancelada (botão de
// escape, nada digitado, nenhum arquivo, diálogo rejeitado) e conta como
// inesperada. Guarda tudo o que foi perguntado.
class RespostasModais
{
public:
    RespostasModais();
    ~RespostasModais();
    Q_DISABLE_COPY_MOVE(RespostasModais)

    void responderCaixa(QMessageBox::StandardButton botao) { m_caixas.enqueue(botao); }
    // Índice do botão de uma escolha (na confirmação destrutiva: 0 Cancelar, 1 confirma).
    void responderEscolha(int indice) { m_escolhas.enqueue(indice); }
    void confirmarDestrutiva() { responderEscolha(1); }
    void responderTexto(const std::optional<QString>& texto) { m_textos.enqueue(texto); }
    void responderArquivo(const QString& caminho) { m_arquivos.enqueue(caminho); }
    // Conduz o próximo diálogo próprio (preenche, aceita ou rejeita).
    void responderDialogo(std::function<void(QDialog*)> conducao) { m_dialogos.enqueue(std::move(conducao)); }

    QList<CaixaMensagem::Pedido> caixas;
    QList<CaixaMensagem::Escolha> escolhas;
    QList<CaixaMensagem::PedidoTexto> textos;
    QList<CaixaMensagem::PedidoArquivo> arquivos;
    QList<QString> dialogos; // objectName de cada diálogo próprio rodado
    int inesperadas = 0;

private:
    QQueue<QMessageBox::StandardButton> m_caixas;
    QQueue<int> m_escolhas;
    QQueue<std::optional<QString>> m_textos;
    QQueue<QString> m_arquivos;
    QQueue<std::function<void(QDialog*)>> m_dialogos;
};

} // namespace kr
