#pragma once

#include <functional>

#include <QHash>
#include <QString>

#include "nucleo/Estado.h"
#include "nucleo/Mapa.h"

class QWidget;

namespace kr {

class Tema;

// O contrato entre a janela principal e cada tela que ela hospeda (mapa,
// painel, cadastros, administração, comunicação, servidor) e cada tipo de
// janela aberta por código (fichas, consumo, salas). A janela guarda a lista
// das registradas e passa por ela, na ordem das etapas, para o tema, para a
// atualização da aba atual e para o estado ao vivo; uma tela nova entra
// registrando-se, sem ramo próprio em cada um desses lugares.
struct TelaHospedada {
    // Ordem em que a janela aplica o tema (e entrega o estado): as etapas
    // seguem a ordem fixa da troca de tema.
    enum class Etapa {
        Mapa = 3,
        Painel,
        Fichas,
        Cadastros,
        Administracao,
        Servidor,
        Comunicacao,
        Consumo,
        Salas,
    };

    Etapa etapa = Etapa::Mapa;
    // Recebe o tema atual; cada tela guarda a sua cópia.
    std::function<void(const Tema&)> aplicarTema;
    // A aba atual mudou para `pagina`; cada tela reage só às suas páginas
    // (todas as registradas são chamadas, na ordem das etapas).
    std::function<void(QWidget* pagina)> aoTornarAtual;
    // O estado ao vivo de cada consulta (por nó e por enlace).
    std::function<void(const QHash<QString, Estado>& porNo, const QHash<int, Enlace>& porEnlace)> aoReceberEstado;
};

} // namespace kr
