#pragma once

#include <QImage>
#include <QRect>

#include <functional>

namespace kr {

// Pinta uma imagem em faixas horizontais, ao mesmo tempo, nas linhas do
// conjunto global do Qt. Cada faixa é uma QImage sobre as linhas dela na
// memória da imagem inteira; quem pinta desenha tudo o que passa por ela, na
// ordem de sempre, e o recorte da faixa garante que cada pixel sai de uma
// só faixa: o quadro é o mesmo da pintura numa faixa só.
// Dentro das linhas do conjunto, o Qt não reparte de novo os próprios
// preenchimentos entre linhas (o que, com muitos traços médios, custa mais
// em acordar linhas do que rende).
class PinturaEmFaixas
{
public:
    // 0: uma faixa por linha do conjunto (até 8); 1: tudo na linha de quem chama.
    static void definirFaixas(int faixas);
    static int faixas();

    // pintar(faixa, y0): y0 é a primeira linha da faixa na imagem, em pixels.
    // aoLado, quando dado, roda ao mesmo tempo que as faixas, noutra linha do conjunto.
    static void pintar(QImage& alvo, const std::function<void(QImage& faixa, int y0)>& pintar,
                       const std::function<void()>& aoLado = {});

    // Quando o dispositivo é a faixa que esta linha de execução pinta agora: o
    // quadro inteiro nas coordenadas dela, em pixels (quem decide algo pelo tamanho
    // do que cabe na tela decide igual em todas as faixas).
    static bool quadroDaFaixa(const QPaintDevice* dispositivo, QRect* quadro);
};

} // namespace kr
