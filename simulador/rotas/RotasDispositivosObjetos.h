#pragma once

#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <QString>

namespace kr {

class ModeloDemo;
class ServidorSimulado;

// Estado das rotas de dispositivos e objetos que o modelo não guarda: os
// conjuntos de permissões por dispositivo e, dos objetos, a descrição e o que
// ficou sem valor (tamanho da forma, posição automática, escala do ícone).
// Filho do servidor; os testes o acham com `estadoRotasDispositivosObjetos`.
class EstadoRotasDispositivosObjetos : public QObject
{
    Q_OBJECT

public:
    explicit EstadoRotasDispositivosObjetos(QObject* parent = nullptr);

    // As permissões oferecidas (mais de seis, como num servidor novo) e o padrão.
    QJsonArray permissoes;
    QJsonArray padrao;
    // Por dispositivo: alvo ("" = grupo USUARIOS, senão o código da conta) -> chaves.
    QHash<int, QHash<QString, QJsonArray>> conjuntos;

    QHash<int, QString> descricaoDoObjeto;
    QSet<int> objetosSemTamanho;
    QSet<int> objetosSemPosicao;
    QSet<int> objetosSemEscala;
};

EstadoRotasDispositivosObjetos* estadoRotasDispositivosObjetos(ServidorSimulado& servidor);

// Inventário, cadastro e gravação do dispositivo, permissões por dispositivo,
// lista e gravação dos objetos.
void registrarRotasDispositivosObjetos(ServidorSimulado& servidor, ModeloDemo& modelo);

} // namespace kr
