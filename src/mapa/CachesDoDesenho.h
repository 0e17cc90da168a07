#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

class QPainter;
class QRectF;
class QSvgRenderer;

namespace kr {

// O que a pintura guarda entre quadros (figuras rasterizadas, fontes, textos
// cortados), atrás de uma trava própria: as faixas o usam ao mesmo tempo.
// A trava não fica presa enquanto uma figura se rasteriza; a rasterização tem a
// sua, porque um QSvgRenderer não pinta em duas linhas ao mesmo tempo.
class CachesDoDesenho
{
public:
    struct TextoCortado {
        QString texto;
        double avanco = 0;
    };

    QFont fonte(const QFont& base, int px, int peso) const;
    // largura < 0: o texto inteiro, só medido.
    TextoCortado cortado(const QFont& base, const QString& texto, int px, int peso, double largura) const;
    // A figura em px × px; nula quando grande demais para guardar (quem chama pinta direto).
    QImage figura(const QString& nome, QSvgRenderer* icone, int px) const;
    // A figura já no lugar dentro da grade de pixels do dispositivo: px × px levada ao
    // tamanho (largura, altura) a partir da fração (dx, dy) do primeiro pixel, tudo em
    // oitavos de pixel. Colada sem escala, cada pixel dela sai o mesmo qualquer que
    // seja o recorte de quem pinta.
    QImage figuraNaGrade(const QString& nome, QSvgRenderer* icone, int px, int dx, int dy, int largura,
                         int altura) const;
    // Pinta a figura direto no pintor, sob a trava da rasterização.
    void pintarDireto(QSvgRenderer* icone, QPainter* p, const QRectF& alvo) const;
    // A fonte do widget mudou: fontes e medidas guardadas deixam de valer.
    void esquecerFontes();

private:
    mutable QMutex m_trava;
    mutable QMutex m_travaRaster;
    mutable QHash<QString, QImage> m_figuras; // figura por nome e lado em pixels
    mutable QHash<QString, QImage> m_naGrade; // figura por nome, lado, fração e tamanho
    mutable QHash<quint32, QFont> m_fontes; // por tamanho e peso
    mutable QHash<QString, TextoCortado> m_cortes; // texto cortado por fonte e largura
};

} // namespace kr
