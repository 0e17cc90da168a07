#pragma once

#include <QList>
#include <QString>

namespace kr {

class ModeloDemo;
class ServidorSimulado;

// O nome do clone de um dispositivo: "<nome> (2)", "(3)", … o primeiro livre
// entre os nomes dados; o "(n)" final do original não se repete.
QString nomeDoClone(const QString& original, const QList<QString>& existentes);

// O colar do mapa: um objeto novo igual ao copiado e o clone do cadastro de um
// dispositivo, os dois já no próximo "/mapa.php".
void registrarRotasColar(ServidorSimulado& servidor, ModeloDemo& modelo);

} // namespace kr
