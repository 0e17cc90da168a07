#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QRgba64>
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
    // A fonte do widget mudou: fontes, medidas e imagens guardadas deixam de valer.
    void esquecerFontes();

    // Tudo o que um cartão de nó (ou o rótulo de um enlace) mostra e a grade de
    // pixels em que se pinta (escala, fração do primeiro pixel e escala do
    // dispositivo): chaves iguais dão a mesma imagem, pixel a pixel.
    struct ChaveDaImagem {
        static constexpr quint32 EhRede = 1;
        static constexpr quint32 SoImagem = 2;
        static constexpr quint32 Objeto = 4;
        static constexpr quint32 ExibirNome = 8;
        static constexpr quint32 CorValida = 16;
        static constexpr quint32 PropriaValida = 32;
        static constexpr quint32 Rotulo = 64; // rótulo de enlace, não cartão
        QString textos[4]; // nome, tipo, endereço e resumo; no rótulo, as duas linhas
        QString figura; // nome da figura; vazio sem renderizador
        QString forma;
        QString glifo;
        QString posicao;
        QRgba64 cor{};
        QRgba64 propria{};
        QRgba64 semDado{};
        quint32 marcas = 0;
        int escala = 0;
        double largura = 0;
        double altura = 0;
        double topo = 0; // onde o texto do cartão conta o y, do alto do cartão
        double kx = 0;
        double ky = 0;
        double fx = 0;
        double fy = 0;
        double dpr = 0;
        QFont fonte;
        bool operator==(const ChaveDaImagem& o) const;
    };
    // Desligadas, cartões e rótulos se desenham direto (a referência dos testes de fidelidade).
    static void definirImagensLigadas(bool ligadas);
    static bool imagensLigadas();
    // A imagem guardada da chave (nula quando não há).
    QImage imagem(const ChaveDaImagem& chave) const;
    // Guarda a imagem rasterizada fora da trava; quando outra faixa guardou a mesma
    // chave antes, fica a primeira (igual a esta) e é ela que volta.
    QImage guardarImagem(const ChaveDaImagem& chave, const QImage& imagem) const;

private:
    // Sob a trava: outra fonte de base esvazia fontes e cortes.
    void conferirBase(const QFont& base) const;

    mutable QMutex m_trava;
    mutable QMutex m_travaRaster;
    mutable QHash<QString, QImage> m_figuras; // figura por nome e lado em pixels
    mutable QHash<QString, QImage> m_naGrade; // figura por nome, lado, fração e tamanho
    mutable QFont m_base; // a fonte de base de m_fontes e m_cortes
    mutable QHash<quint32, QFont> m_fontes; // por tamanho e peso
    mutable QHash<QString, TextoCortado> m_cortes; // texto cortado por fonte e largura
    // Cartões e rótulos rasterizados, com trava própria: cada nó do quadro passa
    // por ela, e com a trava de fontes e cortes as faixas se esperariam.
    mutable QMutex m_travaImagens;
    mutable QHash<ChaveDaImagem, QImage> m_imagens;
    mutable qint64 m_bytesDasImagens = 0;
};

size_t qHash(const CachesDoDesenho::ChaveDaImagem& chave, size_t semente = 0);

} // namespace kr
