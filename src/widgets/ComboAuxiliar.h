#pragma once

#include <optional>

#include <QRect>
#include <QString>

class QComboBox;

namespace kr {

// Caixa de escolha vazia vira uma caixa desabilitada que diz por que está vazia.
void desabilitarComboVazio(QComboBox* combo, const QString& aviso);

// Instala, uma vez só, o filtro da aplicação que dimensiona a lista de toda caixa de escolha.
void instalarAjustadorDePopupDeCombo();

// Medidas de que o ajuste da lista precisa, tiradas do widget.
struct MedidasPopupCombo {
    QRect atual; // geometria que o Qt deu à lista
    QPoint topoCombo; // canto superior esquerdo da caixa, global
    QRect disponivel; // área disponível da tela
    int itens = 0;
    int alturaLinha = 0;
    int larguraColuna = 0;
    int margemV = 0; // altura da lista menos a da viewport
    int margemH = 0;
};

// Nova geometria da lista; vazio quando não há nada a mudar (a lista só cresce).
std::optional<QRect> geometriaPopupDeCombo(const MedidasPopupCombo& m);

} // namespace kr
