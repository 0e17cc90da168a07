#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace kr {

// Botão chato que copia `valor` para a área de transferência ao clicar e
// confirma com "copiado!" por 900 ms; mostra `texto`.
QPushButton* criarBotaoCopiar(const QString& texto, const QString& valor, QWidget* pai);
// Reaproveita um botão de `criarBotaoCopiar` para outro texto e valor (uma
// tabela que se enche de novo não precisa recriar os botões).
void redefinirBotaoCopiar(QPushButton* botao, const QString& texto, const QString& valor);
// Por quanto tempo "copiado!" fica (900 ms); os testes o alongam para não depender do relógio.
int duracaoCopiadoMs();
void definirDuracaoCopiado(int ms);

} // namespace kr
