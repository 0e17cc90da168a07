#pragma once

#include <memory>

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QVector>

#include "DesenhoEnlace.h"
#include "GeometriaMapa.h"
#include "nucleo/Mapa.h"
#include "widgets/Tema.h"

class QSvgRenderer;

namespace kr {

// Um nó como a pintura o vê: a cópia dele, o que o estado decide (cor e resumo)
// e a figura já carregada na linha da GUI.
struct NoDaCena {
    No no;
    int indice = -1; // na lista de nós do mapa mostrado
    QRectF retangulo;
    QColor cor;
    QString resumo;
    QSharedPointer<QSvgRenderer> icone;
};

// Um enlace da vista com as pontas resolvidas e o que o estado decide (cor,
// animação, rótulo do tráfego).
struct EnlaceDaCena {
    int indice = -1; // na lista de enlaces do mapa mostrado
    int a = -1; // pontas, em CenaMapa::nos
    int b = -1;
    QPointF pa; // centros das pontas
    QPointF pb;
    QString tipo;
    bool monitorar = false;
    GeometriaEnlace geometria;
    QRectF caixa; // alcance do desenho, com folga para brilho, antenas e rótulo
    QColor cor;
    AnimacaoEnlace animacao;
    bool tipoAnimado = false;
    bool animando = false; // tipo animado e animação pedida: tem parte que se move
    QString rx; // as duas linhas do rótulo, quando monitorado
    QString tx;
};

// O alcance do rótulo do tráfego de um enlace monitorado, no meio dele (no mundo).
inline QRectF caixaDoRotulo(const QPointF& pa, const QPointF& pb)
{
    return QRectF((pa + pb) / 2 - QPointF(100, 22), QSizeF(200, 44));
}

// A vista mostrada pronta para pintar: nós e enlaces da vista, na ordem das listas.
struct CenaMapa {
    QVector<NoDaCena> nos;
    QVector<EnlaceDaCena> enlaces;
    bool temTipoAnimado = false;
    bool algumAnimando = false;
};

// Tudo o que a pintura de um quadro lê, copiado na linha da GUI antes de
// repartir o quadro em faixas. As faixas só recebem isto, constante.
struct InstantaneoMapa {
    std::shared_ptr<const CenaMapa> cena;
    Tema tema;
    QColor fundo;
    bool grade = true;
    double zoom = 1;
    QPointF deslocamento;
    QSize tamanho;
    qreal dpr = 1;
    double tempo = 0; // instante da animação, um só para todas as faixas
    QFont fonte;
    QRectF conteudo; // retângulo do conteúdo
    // O quadro a que os traços se recortam (no mundo): a área visível alargada até
    // múltiplos de kPassoDaAncora pixels do dispositivo, contados da origem do
    // mundo. Uma panorâmica que não cruza um múltiplo guarda o mesmo quadro, e o
    // que se pintou nele sai igual, só transladado: as camadas se deslocam.
    QRectF ancora;
    // Cruzar um múltiplo custa as camadas inteiras de novo (na visão geral de 20.000
    // dispositivos, de 15 a 34 ms): com 512, uma panorâmica de 40 px por quadro cruzava
    // a cada 13 quadros, um em cada dez passando do quadro. Com 1.024, metade disso; em
    // troca, os traços passam mais da tela, e as tiras de cada passo custam um pouco mais.
    static constexpr int kPassoDaAncora = 1024;
    // A vista parada há meio segundo (só o tique a repinta): o quadro grande gasta
    // menos processador em vez de sair no menor tempo.
    bool poupar = false;
    static QRectF ancoraDe(double zoom, const QPointF& deslocamento, const QSize& tamanho, qreal dpr);

    QRectF visivel() const { return QRectF(-deslocamento / zoom, QSizeF(tamanho) / zoom); }
    // A faixa de linhas [topo, topo + altura) da tela no mundo, com a folga da borda suavizada.
    QRectF faixaNoMundo(double topo, double altura) const;
    // Um retângulo da tela (pixels lógicos) no mundo, com a mesma folga.
    QRectF areaNoMundo(const QRectF& tela) const;
};

} // namespace kr
