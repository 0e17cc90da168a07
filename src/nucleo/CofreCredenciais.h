#pragma once

#include <functional>

#include <QString>

class QObject;

namespace kr {

// Depósito protegido de segredos da plataforma (o token da sessão lembrada).
// Tudo é assíncrono; os retornos rodam na thread da interface e só enquanto
// `contexto` existir, quando um for dado.
class CofreCredenciais
{
public:
    using AoLer = std::function<void(const QString& valor)>; // vazio: ausente ou indisponível
    using AoConcluir = std::function<void(bool ok)>;

    CofreCredenciais() = default;
    virtual ~CofreCredenciais();
    Q_DISABLE_COPY_MOVE(CofreCredenciais)

    virtual void ler(const QString& chave, const QObject* contexto, const AoLer& aoLer) = 0;
    virtual void gravar(const QString& chave, const QString& valor, const AoConcluir& aoConcluir = {}) = 0;
    virtual void remover(const QString& chave, const AoConcluir& aoConcluir = {}) = 0;

    // O cofre do programa: o do sistema, a menos que outro tenha sido definido.
    static CofreCredenciais& padrao();
    // Não toma posse; nullptr volta ao cofre do sistema.
    static void definirPadrao(CofreCredenciais* cofre);
};

} // namespace kr
