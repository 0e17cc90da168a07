#pragma once

#include <QJsonObject>
#include <QString>

#include "Catalogos.h"
#include "Mapa.h"
#include "PrefsMapa.h"

namespace kr {

// Tudo o que uma resposta de "/mapa.php" traz.
struct RespostaMapa {
    Mapa mapa;
    Catalogos catalogos;
    bool temPrefs = false; // "prefs" com ao menos uma chave
    PrefsMapa prefs;
};

RespostaMapa lerMapa(const QJsonObject& resposta);
// O mesmo que lerMapa(objetoDoCorpo(corpo)), lido direto dos bytes, quando o
// corpo é um objeto JSON que LeitorJson aceita e cujo "ok" é true; senão, falso
// e `resposta` fica como estava (quem chama volta ao caminho comum).
bool lerMapaDoCorpo(const QByteArray& corpo, RespostaMapa& resposta);
No lerNo(const QJsonObject& j, bool objeto);
QList<ParRotuloValor> lerCatalogo(const QJsonObject& catalogos, const QString& chave);
// Cada chave ausente ou de tipo errado dá o seu padrão.
PrefsMapa lerPrefsMapa(const QJsonObject& prefs);

} // namespace kr
