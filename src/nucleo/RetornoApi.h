#pragma once

#include <functional>

#include <QString>

class QObject;

namespace kr {

// Retornos de uma chamada: a destruição de `contexto` cancela os dois.
struct RetornoApi {
    const QObject* contexto = nullptr;
    std::function<void()> aoOk;
    std::function<void(const QString&)> aoErro;
};

} // namespace kr
