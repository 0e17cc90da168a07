#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

namespace kr {

// Preferências de aparência do mapa, as mesmas para todo usuário do servidor.
struct PrefsMapa {
    QString fundo; // vazio: fundo do tema
    bool grade = true;
    bool animacao = false;
    int intensidade = 50; // 0..100
    int velocidade = 50; // 0..100
    bool por_dados = false;
    qint64 limiar = 1000000; // bps (entrada + saída) acima do qual o enlace anima
    qint64 banda_cheia = 100000000; // bps em que a animação chega à força total
};

} // namespace kr

Q_DECLARE_METATYPE(kr::PrefsMapa)
