#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include "Estado.h"

namespace kr {

// Um dispositivo como está cadastrado. Os valores abaixo são os de um registro
// novo; a leitura do inventário sobrescreve todos.
struct DispositivoCadastro {
    int codigo = 0;
    QString nome;
    QString tipo;
    QString tipo_rotulo;
    QString endereco;
    QString descricao;
    int rede = 0;
    QString rede_nome;
    int sala = 0;
    QString sala_nome;
    bool monitorado = false;
    QString metodo;
    QString snmp_versao;
    int ssh_porta = 22;
    bool acesso_ssh = false;
    int routeros_porta = 8728;
    bool routeros_ssl = false;
    int intervalo_seg = 60;
    QString usuario;
    QString senha;
    QString comunidade_snmp;
    Estado estado;
    QString reconhecimento;
    QString memoria_ia;
};

} // namespace kr

Q_DECLARE_METATYPE(kr::DispositivoCadastro)
