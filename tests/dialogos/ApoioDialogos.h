#pragma once

// Apoio dos testes dos diálogos do mapa: sessão logada com o mapa de
// demonstração já recebido (os catálogos vêm com ele) e a leitura dos corpos.
#include <algorithm>
#include <initializer_list>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/Mapa.h"

namespace kr {

// Objeto JSON escrito como texto, para comparar corpos inteiros.
inline QJsonObject json(const char* texto)
{
    return QJsonDocument::fromJson(QByteArray(texto)).object();
}

inline QStringList lista(std::initializer_list<const char*> textos)
{
    QStringList l;
    for (const char* t : textos)
        l << QString::fromUtf8(t);
    return l;
}

inline Mapa buscarMapaDemo(SessaoSimulada& sessao)
{
    QSignalSpy mapas(&sessao.api(), &ClienteApi::mapaRecebido);
    sessao.api().buscarMapa();
    if (!mapas.wait(20000))
        return {};
    Mapa m = mapas.takeLast().at(0).value<Mapa>();
    m.reindexar();
    return m;
}

// O último corpo recebido num caminho.
inline QJsonObject ultimoCorpo(const SessaoSimulada& sessao, const QString& caminho)
{
    const auto lista = sessao.pedidos(caminho);
    return lista.isEmpty() ? QJsonObject() : lista.last().json();
}

inline QStringList chavesOrdenadas(const QJsonObject& corpo)
{
    QStringList chaves = corpo.keys();
    std::sort(chaves.begin(), chaves.end());
    return chaves;
}

} // namespace kr
