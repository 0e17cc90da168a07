#pragma once

#include <QString>

namespace kr {

// Direitos que decidem os botões de modo da barra do mapa.
struct DireitosEdicao {
    bool editarMapa = false; // E: "mapa"/"editar"
    bool editarRedes = false; // R: "redes"/"editar"
    bool excluirDisp = false; // X: "dispositivos"/"excluir"
    bool criar = false; // C: operador_mapa.criar
    bool excluir = false; // Ex: operador_mapa.excluir
    bool criarObjeto = false; // CO: operador_mapa.criar_objeto
    bool todasAsRedes = false; // T: a vista de todas as redes
};

struct EstadoBotao {
    bool visivel = false;
    bool habilitado = false;
    QString dica; // vazia: o botão guarda a sua dica fixa
};

struct BotoesEdicao {
    bool separador = false;
    EstadoBotao dispositivo;
    EstadoBotao objeto;
    EstadoBotao ligar;
    EstadoBotao excluir;
};

BotoesEdicao calcularBotoesEdicao(const DireitosEdicao& d);

} // namespace kr
