#pragma once

#include <QHash>

#include "CofreCredenciais.h"

namespace kr {

// Cofre em memória, para testes: responde de forma assíncrona como o do sistema.
class CofreMemoria final : public CofreCredenciais
{
public:
    CofreMemoria() = default;

    void ler(const QString& chave, const QObject* contexto, const AoLer& aoLer) override;
    void gravar(const QString& chave, const QString& valor, const AoConcluir& aoConcluir = {}) override;
    void remover(const QString& chave, const AoConcluir& aoConcluir = {}) override;

    QString valor(const QString& chave) const { return m_valores.value(chave); }
    bool contem(const QString& chave) const { return m_valores.contains(chave); }
    // Simula a falta de um cofre no sistema.
    void definirDisponivel(bool disponivel) { m_disponivel = disponivel; }

private:
    QHash<QString, QString> m_valores;
    bool m_disponivel = true;
};

} // namespace kr
