#pragma once

#include <QJsonObject>
#include <QPoint>
#include <QSize>
#include <QString>

#include "nucleo/DispositivoCadastro.h"

namespace kr {

// Regras puras das páginas de dispositivos e objetos, sem widgets.

// A situação mostrada na coluna "Status": vazio é "sem dado", "online" exato é
// online, qualquer outro texto é offline.
enum class SituacaoDispositivo : qint8 { SemDado, Online, Offline };
SituacaoDispositivo situacaoDoStatus(const QString& status);
QString textoDaSituacao(SituacaoDispositivo situacao);

// "RouterOS:8729 SSL" ou "auto (SNMP 2c)".
QString coletaDoDispositivo(const DispositivoCadastro& d);
// "usuário / senha / SNMP comunidade" com "—" no que falta; vazio sem nenhuma.
QString credenciaisDoDispositivo(const DispositivoCadastro& d);

// Onde fica um dispositivo criado num ponto do mapa: o ponto menos (75, 27),
// cada coordenada entre 0 e 20000.
QPoint posicaoDoDispositivoRapido(int x, int y);

// Tamanho padrão de uma forma de objeto: 90 × 90 para "QUADRADO" e
// "CIRCULO", 130 × 80 para as demais.
QSize tamanhoPadraoDaForma(const QString& forma);
// As células de um objeto da lista.
QString tamanhoDoObjeto(const QJsonObject& objeto);
QString posicaoDoObjeto(const QJsonObject& objeto);
QString iconeDoObjeto(const QJsonObject& objeto);
// O alerta dos objetos sem rede (rich text, o texto escapado); `corDoLink` #rrggbb.
QString alertaObjetosSemRede(int quantos, bool comLink, const QString& corDoLink, bool podeEditar);

// O objeto criado num ponto do mapa: tamanho pela barra (0..100) e pela forma,
// com o centro no ponto.
struct GeometriaObjetoRapido {
    int larg = 0;
    int alt = 0;
    int x = 0;
    int y = 0;
};
GeometriaObjetoRapido geometriaDoObjetoRapido(int escala, const QString& forma, int x, int y);

} // namespace kr
