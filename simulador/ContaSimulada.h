#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace kr {

// Uma conta de usuário do servidor simulado.
struct ContaSimulada {
    int codigo = 0;
    QString nome;
    QString usuario;
    QString senha;
    QString permissao; // perfil: "ADMINISTRADOR", "OPERADOR", "SOMENTE_LEITURA", "VISITANTE"
    QHash<QString, QStringList> permissoes;

    bool pode(const QString& modulo, const QString& acao) const { return permissoes.value(modulo).contains(acao); }
    // O objeto "usuario" das respostas de login e de sessão.
    QJsonObject comoJson() const;
};

} // namespace kr
