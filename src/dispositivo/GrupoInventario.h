#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace kr {

class BarraFiltro;

// Uma tabela de inventário da ficha (IPs, rotas ou clientes WiFi) com o seu
// filtro, a contagem, o texto de lista vazia e o rodapé. Só aponta para os
// widgets, que são filhos da página.
struct GrupoInventario {
    QString chave; // "ips", "rotas" ou "wifi"
    QWidget* pagina = nullptr;
    BarraFiltro* barraFiltro = nullptr;
    QLineEdit* filtro = nullptr;
    QLabel* contagem = nullptr;
    QTableWidget* tabela = nullptr;
    QLabel* vazio = nullptr;
    QLabel* rodape = nullptr;
};

} // namespace kr
