#pragma once

#include <functional>

#include <QImage>
#include <QRect>
#include <QVector>

class QThreadPool;

namespace kr {

// Pinta uma imagem em faixas horizontais, ao mesmo tempo, nas linhas de um
// conjunto próprio de quem pinta (nunca o global do Qt: tarefas alheias nele
// fariam o quadro esperar por elas). Cada faixa recebe a imagem inteira (outra
// QImage sobre a mesma memória, com o seu próprio pintor) e as suas linhas:
// quem pinta recorta às linhas e desenha tudo o que passa por elas, na ordem de
// sempre. Dispositivo, transformação e tamanho são os mesmos em todas as
// faixas, e o Qt traça e preenche sem olhar o recorte: cada pixel sai igual ao
// da pintura numa faixa só.
class PinturaEmFaixas
{
public:
    // 0: uma faixa por núcleo (até 8); 1: tudo na linha de quem chama.
    static void definirFaixas(int faixas);
    static int faixas(const QThreadPool* conjunto);

    // pintar(imagem, linhas): linhas em pixels da imagem.
    // A linha de quem chama pinta a última faixa e espera as outras. maximo > 0: no
    // máximo tantas faixas.
    static void pintar(QThreadPool* conjunto, QImage& alvo,
                       const std::function<void(QImage& imagem, const QRect& linhas)>& pintar, int maximo = 0);

    // Só as áreas dadas (em pixels da imagem, sem sobreposição), repartidas pelas
    // mesmas faixas; pintar recebe cada pedaço de área, que pode não ter a largura toda.
    static void pintarAreas(QThreadPool* conjunto, QImage& alvo, const QVector<QRect>& areas,
                            const std::function<void(QImage& imagem, const QRect& area)>& pintar);

    // Como pintarAreas, mas cada faixa recebe de uma vez todos os pedaços das áreas que
    // caem nas suas linhas (na ordem das áreas); faixa sem pedaço não se pinta. Em escala
    // inteira as bordas das faixas caem em pixels lógicos inteiros. maximo > 0: no máximo
    // tantas faixas.
    static void pintarAreasPorFaixa(QThreadPool* conjunto, QImage& alvo, const QVector<QRect>& areas,
                                    const std::function<void(QImage& imagem, const QVector<QRect>& pedacos)>& pintar,
                                    int maximo = 0);

    // A mesma memória de outra imagem (bits tomados antes de repartir, com bits()),
    // para uma faixa pintar nela também.
    static QImage mesmaMemoria(uchar* bits, const QImage& outra);
    // O recorte das linhas no sistema do pintor (pixels lógicos).
    static QRectF recorte(const QImage& imagem, const QRect& linhas);
    // Zera (transparente) as linhas dadas (ou só o retângulo, quando não tem a largura toda).
    static void limpar(QImage& imagem, const QRect& linhas);
};

} // namespace kr
