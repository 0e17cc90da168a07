#pragma once

#include <QJsonObject>

#include "DispositivoCadastro.h"

namespace kr {

// A resposta de "/app/dispositivo_cadastro.php": o cadastro de um dispositivo
// (chaves planas, diferentes das do inventário) e se esta conta pode mudá-lo.
struct CadastroDeDispositivo {
    DispositivoCadastro dispositivo;
    bool podeEditar = false;
};

// Lê o objeto "dispositivo" e "pode_editar" (falso quando falta). O que falta
// ou vem de outro tipo fica como num registro novo: textos vazios, marcas
// falsas, porta SSH 22, porta da API RouterOS 8728 e intervalo de 60 s. A
// resposta não traz nomes de rede e sala, rótulo do tipo, credenciais nem
// estado: ficam vazios.
CadastroDeDispositivo lerRespostaCadastroDispositivo(const QJsonObject& resposta);

} // namespace kr
