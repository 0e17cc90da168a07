#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace kr {

// Leitura das respostas do vigia de IA, sem widgets.

// O valor só quando é um texto JSON; qualquer outro tipo dá o texto vazio.
QString textoJson(const QJsonObject& objeto, const QString& chave);

// Número inteiro JSON (o padrão para outro tipo ou fora da faixa de 32 bits).
int inteiroJson(const QJsonValue& valor, int padrao = 0);

// Número ou texto numérico, como número inteiro (sem casas); nada para o resto.
std::optional<int> inteiroFlexivel(const QJsonValue& valor);

// Um texto do servidor que pode vir como número: o texto como veio, ou o número inteiro.
QString textoOuInteiro(const QJsonObject& objeto, const QString& chave);

// A frase do estado do vigia a partir de "configuracoes".
QString fraseEstadoVigia(const QJsonObject& configuracoes);

// A primeira linha do cartão de uma política.
QString resumoPolitica(const QJsonObject& politica);

} // namespace kr
