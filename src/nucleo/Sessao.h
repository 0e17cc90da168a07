#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace kr {

// Sessão aberta no servidor. Token vazio = ninguém logado.
struct Sessao {
    QString token;
    QString expira_em;
    int codigo = 0;
    QString nome;
    QString usuario;
    QString permissao;
    QHash<QString, QStringList> permissoes;

    // Comparação exata: "Mapa" não é "mapa" e "editar" não implica "ver".
    bool pode(const QString& modulo, const QString& acao) const;
    bool logado() const { return !token.isEmpty(); }
};

} // namespace kr
