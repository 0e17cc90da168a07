#pragma once

#include <QColor>
#include <QJsonValue>
#include <QString>

namespace kr {

struct ValorJson;

// Leituras tolerantes das respostas do servidor: nenhuma falha, toda uma tem
// resultado. Os nomes seguem a regra aplicada a cada chave.

// Texto: só uma string JSON; o resto dá texto vazio.
QString lerTexto(const QJsonValue& v);
// Texto de chave: string como veio, número na forma decimal mais curta, booleano
// como "true"/"false"; ausente, nulo, lista ou objeto dão texto vazio.
QString lerTextoChave(const QJsonValue& v);
// Inteiro: número inteiro que cabe em 32 bits; o resto dá 0.
int lerInteiro(const QJsonValue& v);
// Inteiro, d se ausente: ausente ou nulo dão d; o resto segue lerInteiro.
int lerInteiroSeAusente(const QJsonValue& v, int d);
// Inteiro ou d: número inteiro que cabe em 32 bits; o resto dá d.
int lerInteiroOu(const QJsonValue& v, int d);
// Inteiro limitado: número inteiro; fora de 32 bits é levado ao limite mais
// próximo; fracionário ou não número dá d.
int lerInteiroLimitado(const QJsonValue& v, int d);
// Número: número JSON; o resto dá 0.
double lerNumero(const QJsonValue& v);
// Medida: ausente ou nulo dão -1; o resto segue lerNumero.
double lerMedida(const QJsonValue& v);
// Marca: só true e false do JSON; o resto dá d.
bool lerMarca(const QJsonValue& v, bool d);
// Número inteiro de 64 bits: número truncado em direção a zero, levado ao
// limite de 64 bits quando passa dele; o resto dá d.
qint64 lerInteiro64Ou(const QJsonValue& v, qint64 d);
// Cor: string não vazia (sem brancos nas pontas) com nome de cor ou forma "#";
// o resto dá uma QColor inválida (sem cor própria).
QColor lerCor(const QJsonValue& v);

// As mesmas regras sobre um valor lido por LeitorJson, direto dos bytes.
QString lerTexto(const ValorJson& v);
QString lerTextoChave(const ValorJson& v);
int lerInteiro(const ValorJson& v);
int lerInteiroSeAusente(const ValorJson& v, int d);
int lerInteiroOu(const ValorJson& v, int d);
double lerNumero(const ValorJson& v);
double lerMedida(const ValorJson& v);
bool lerMarca(const ValorJson& v, bool d);
qint64 lerInteiro64Ou(const ValorJson& v, qint64 d);
QColor lerCor(const ValorJson& v);

// Double para inteiro sem comportamento indefinido: trunca e leva ao limite.
qint64 limitarInteiro64(double x);
int limitarInteiro(qint64 x);

} // namespace kr
