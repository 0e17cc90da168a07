#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include "NivelHierarquia.h"
#include "nucleo/Catalogos.h"
#include "nucleo/LeituraJson.h"
#include "nucleo/Mapa.h"

namespace kr {

// Leitores e regras puras da tela de cadastros, sem widgets.

// Os níveis de "/hierarquia_campos.php", por tipo; um tipo repetido substitui o anterior.
QHash<QString, NivelHierarquia> lerNiveis(const QJsonObject& resposta);

// O nível criado dentro de cada nível; vazio para as salas (o último).
QString filhoDoNivel(const QString& tipo);

// Um valor de consulta codificado para a URL.
QString emConsulta(const QString& valor);

// Texto de uma célula simples: número inteiro em decimal (com fração: 0),
// texto como está, qualquer outra coisa vazia; vazio vira "—".
QString textoDaCelula(const QJsonValue& valor);

// As cores oferecidas aos objetos: as do mapa, ou as dez de sempre.
QStringList paletaDoMapa(const Catalogos& catalogos);

// "%1 (%2)" nome e sigla de cada estado, valor = código.
QList<ParRotuloValor> opcoesDeEstados(const QJsonArray& estados);
// "%1 / %2" nome e sigla de cada cidade, valor = código.
QList<ParRotuloValor> opcoesDeCidades(const QJsonArray& cidades);
// Nome de cada rede, valor = código.
QList<ParRotuloValor> opcoesDeRedes(const QJsonArray& redes);

// A descrição na tabela de cidades: "—" vazia, inteira até 60 caracteres,
// senão os 60 primeiros e "…".
QString descricaoNaTabela(const QString& descricao);
// O rodapé do formulário de edição da cidade.
QString rodapeDaCidade(const QString& cadastrado, const QString& alterado);

// O alerta das cidades sem estado; `corDoLink` no formato #rrggbb.
QString alertaSemEstado(const QString& corDoLink);
// O alerta das redes sem cidade; vazio quando não há nenhuma.
QString alertaRedesSemCidade(int quantas, bool podeEditar);

} // namespace kr
