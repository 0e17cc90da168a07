#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace kr {

// Um alerta aberto, com o lugar e a idade já em texto.
struct Alerta {
    int dispositivo_codigo = 0;
    QString mensagem;
    QString local; // endereço e sala não vazios, unidos por " · "
    QString severidade; // "critico" é a que o painel destaca
    QString idade; // "há 5 min", "nunca coletado"
    QString dispositivo;
};

} // namespace kr

Q_DECLARE_METATYPE(kr::Alerta)
