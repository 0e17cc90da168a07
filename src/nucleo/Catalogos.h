#pragma once

#include <QList>
#include <QStringList>

#include "Mapa.h"

namespace kr {

// Listas de escolhas que chegam com cada "/mapa.php", na ordem do servidor.
struct Catalogos {
    QList<ParRotuloValor> tipos_enlace;
    QList<ParRotuloValor> formas_objeto;
    QList<ParRotuloValor> tipos_dispositivo;
    QList<ParRotuloValor> metodos_riruradorovir;
    QList<ParRotuloValor> snmp_versoes;
    QList<ParRotuloValor> tipos_enlace_rede;
    QList<ParRotuloValor> glifos_rede;
    QList<ParRotuloValor> imagens;
    QList<ParRotuloValor> posicoes_imagem;
    QStringList cores_mapa;
};

} // namespace kr
