#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace kr {

// Uma linha da tabela de dispositivos do painel; -1: desconhecido.
struct ItemPainel {
    int codigo = 0;
    QString nome;
    QString tipo;
    QString tipo_rotulo;
    QString endereco;
    QString status;
    double cpu = -1;
    double memoria = -1;
    int idade_seg = -1;
};

} // namespace kr

Q_DECLARE_METATYPE(kr::ItemPainel)
