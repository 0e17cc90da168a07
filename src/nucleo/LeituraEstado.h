#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>

#include "DispositivoCadastro.h"
#include "Estado.h"
#include "Mapa.h"

namespace kr {

// As duas tabelas de uma resposta de "/estado.php".
struct TabelasEstado {
    QHash<QString, Estado> porNo; // chave do nó -> estado
    QHash<int, Enlace> porEnlace; // código do enlace -> tráfego (só codigo e as três medidas)
};

Estado lerEstado(const QJsonObject& j);
TabelasEstado lerEstados(const QJsonObject& resposta);
// O mesmo que lerEstados(objetoDoCorpo(corpo)), lido direto dos bytes, quando o
// corpo é um objeto JSON que LeitorJson aceita e cujo "ok" é true; senão, falso
// e `tabelas` fica como estava (quem chama volta ao caminho comum).
bool lerEstadosDoCorpo(const QByteArray& corpo, TabelasEstado& tabelas);
DispositivoCadastro lerDispositivoCadastro(const QJsonObject& j);
QList<DispositivoCadastro> lerInventario(const QJsonObject& resposta);

} // namespace kr
