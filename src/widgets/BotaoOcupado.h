#pragma once

#include <functional>

#include <QString>

class QAbstractButton;

namespace kr {

// Deixa o botão desabilitado com o texto de ocupado enquanto a resposta não
// chega. Devolve a função que o restaura (texto e habilitação de antes); ela
// pode ser chamada pelo retorno de sucesso e pelo de erro, e só a primeira
// chamada vale. Não faz nada se o botão já morreu.
using RestaurarBotao = std::function<void()>;
RestaurarBotao ocuparBotao(QAbstractButton* botao, const QString& textoOcupado);

} // namespace kr
