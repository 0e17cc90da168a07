#pragma once

#include <memory>
#include <unordered_map>

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QRectF>
#include <QString>

class QPainter;
class QThread;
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

    // Um texto já cortado, medido e composto em glifos, pronto para colar num
    // retângulo de um tamanho dado com o alinhamento dado: sai o mesmo que o
    // drawText do pintor, sem refazer a composição (HarfBuzz) a cada quadro.
    struct TextoComposto {
        QList<QGlyphRun> glifos; // relativos ao canto do retângulo
        QRectF limites; // o que o texto ocupa, relativo ao mesmo canto
        bool porGlifos = false; // false: quem chama usa o drawText com o texto
        QString texto; // cortado
    };
    // O texto na fonte dada, cortado à direita em largura (< 0: inteiro), num retângulo
    // de tamanho tamanho com flags de alinhamento (Qt::AlignLeft ou AlignHCenter com
    // AlignVCenter ou AlignTop). Só vale na linha de execução que o pediu.
    std::shared_ptr<const TextoComposto> composto(const QFont& base, const QString& texto, int px, int peso,
                                                  double largura, int flags, const QSizeF& tamanho) const;

    // O texto pelo composto, com a caneta de quem chama: o mesmo que setFont e
    // drawText(r, flags, texto cortado em largura) na fonte de px e peso dados.
    void pintarTexto(QPainter* p, const QFont& base, const QRectF& r, int flags, const QString& texto, int px, int peso,
                     double largura) const;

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
    struct ChaveComposto {
        QString texto;
        int px = 0;
        int peso = 0;
        int flags = 0;
        qint64 largura = 0; // em oitavos de unidade
        qint64 w = 0;
        qint64 h = 0;
        friend bool operator==(const ChaveComposto& a, const ChaveComposto& b)
        {
            return a.px == b.px && a.peso == b.peso && a.flags == b.flags && a.largura == b.largura && a.w == b.w
                && a.h == b.h && a.texto == b.texto;
        }
        friend size_t qHash(const ChaveComposto& c, size_t semente = 0)
        {
            return qHashMulti(semente, c.texto, c.px, c.peso, c.flags, c.largura, c.w, c.h);
        }
    };

    mutable QMutex m_trava;
    // Por linha de execução (sob m_trava só a escolha da tabela; cada tabela, só a sua linha a usa).
    mutable std::unordered_map<const QThread*,
                               std::unique_ptr<QHash<ChaveComposto, std::shared_ptr<const TextoComposto>>>>
        m_compostos;
    mutable QMutex m_travaRaster;
    mutable QHash<QString, QImage> m_figuras; // figura por nome e lado em pixels
    mutable QHash<QString, QImage> m_naGrade; // figura por nome, lado, fração e tamanho
    mutable QHash<quint32, QFont> m_fontes; // por tamanho e peso
    mutable QHash<QString, TextoCortado> m_cortes; // texto cortado por fonte e largura
};

} // namespace kr
