#pragma once

// Apoio dos testes da administração: a tela contra o servidor simulado, já
// logada, e atalhos para achar os seus widgets.
#include <memory>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "administracao/TelaAdministracao.h"
#include "nucleo/ClienteApi.h"

namespace kr {

// Listas de textos literais (o projeto não converte const char* sozinho).
inline QStringList L(std::initializer_list<const char*> textos)
{
    QStringList l;
    for (const char* t : textos)
        l << QString::fromUtf8(t);
    return l;
}
inline QList<QStringList> LL(std::initializer_list<std::initializer_list<const char*>> linhas)
{
    QList<QStringList> l;
    for (const auto& linha : linhas)
        l << L(linha);
    return l;
}

struct AmbienteAdministracao {
    SessaoSimulada sessao;
    std::unique_ptr<TelaAdministracao> tela;
    std::unique_ptr<QSignalSpy> avisos;

    // Entra com a conta e monta a tela (mostrada, com o tema dado e intervalos curtos).
    bool montar(const QString& usuario = QStringLiteral("admin"), const Tema& tema = Tema::claro())
    {
        if (!sessao.entrar(usuario))
            return false;
        tela = std::make_unique<TelaAdministracao>(&sessao.api());
        tela->definirIntervalos({300, 50, 50});
        tela->aplicarTema(tema);
        tela->adicionarAbaMinhaSenha();
        tela->resize(1000, 800);
        tela->show();
        avisos = std::make_unique<QSignalSpy>(tela.get(), &TelaAdministracao::aviso);
        return true;
    }

    template <class T>
    T* achar(const char* nome) const
    {
        return tela->findChild<T*>(QLatin1String(nome));
    }

    QStringList titulos() const
    {
        QStringList t;
        for (int i = 0; i < tela->abas()->count(); ++i)
            t << tela->abas()->tabText(i);
        return t;
    }

    void roteirizar(const char* caminho, const QJsonObject& resposta)
    {
        sessao.servidor().roteirizar(QLatin1String(caminho), RespostaSimulada::ok(resposta));
    }

    QJsonObject ultimoCorpo(const char* caminho) const
    {
        const auto lista = sessao.pedidos(QLatin1String(caminho));
        return lista.isEmpty() ? QJsonObject() : lista.last().json();
    }

    QStringList textosDosAvisos() const
    {
        QStringList t;
        for (const auto& a : *avisos)
            t << a.first().toString();
        return t;
    }
};

} // namespace kr
