#pragma once

#include <QList>
#include <QString>

#include "widgets/CampoForm.h"

namespace kr {

// Um nível da hierarquia (estados, cidades, empresas, salas) como o servidor o
// descreve: os nomes e os campos do seu formulário.
struct NivelHierarquia {
    QString tipo;
    QString singular;
    QString plural;
    QString pai;
    QList<CampoForm> campos;
};

} // namespace kr
