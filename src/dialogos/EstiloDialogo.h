#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include "nucleo/Mapa.h"

class QBoxLayout;
class QComboBox;
class QDialog;
class QJsonObject;
class QJsonValue;
class QLabel;
class QPushButton;
class QSlider;
class QWidget;

namespace kr {

class Tema;

// Folha de estilo que os diálogos de edição do mapa aplicam a si mesmos; o que
// ela não cobre (campos, caixas de escolha, barras, abas) vem da folha da aplicação.
QString montarEstiloDialogo(const Tema& tema);

// Estilo da linha de erro de um diálogo, na cor de erro do tema.
QString estiloErroDialogo(const Tema& tema);

// Linha da barra: "▪", a barra (que estica), "◼" maior e o rótulo do valor.
QWidget* montarLinhaBarra(QSlider* barra, QLabel* valor, QWidget* pai);

// Caixa de escolha de um catálogo (texto = rótulo, dado = valor); catálogo vazio
// deixa o aviso numa caixa desabilitada. Fica atual o item cujo valor é `atual`.
void preencherComboCatalogo(QComboBox* combo, const QList<ParRotuloValor>& catalogo, const QString& aviso,
                            const QString& atual);
// O valor do item atual, vazio enquanto a caixa mostra o aviso.
QString valorDoCombo(const QComboBox* combo);

// Cor do registro como texto ("#rrggbb"; vazio = automática pelo status) e de volta.
QString corComoTexto(const QColor& cor);
QColor textoComoCor(const QString& texto);

// Rótulo de texto simples: nomes e textos do servidor nunca viram rich text.
QLabel* rotuloSimples(const QString& texto, QWidget* pai, const QString& nomeObjeto = {});
// À direita de `layout`: "Cancelar" (rejeita o diálogo, nunca o padrão) e "Salvar" (o padrão),
// que é devolvido para quem grava ligar o seu clique.
QPushButton* montarLinhaSalvarCancelar(QDialog* dialogo, QBoxLayout* layout);

// Uma interface de "/interfaces_ao_vivo.php" num item de caixa: "nome (descrição) — velocidade".
QString textoDaInterface(const QJsonObject& interface);
// O índice da interface como texto (número vira os seus dígitos; texto fica como está).
QString indiceComoTexto(const QJsonValue& indice);

} // namespace kr
