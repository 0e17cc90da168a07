/*
 * Turns the user's rights and the current view into the visibility, enabled state and tooltip of
 * the map's editing buttons. It keeps no state: the rights are folded into short flags, the flags
 * decide the buttons, and the tooltips come last, with special cases replacing the general text.
 */
#include "RegrasBotoesEdicao.h"

#include <QString>

namespace kr {

BotoesEdicao calcularBotoesEdicao(const DireitosEdicao& d)
{
    const bool E = d.editarMapa;
    const bool R = d.editarRedes;
    const bool X = d.excluirDisp;
    const bool T = d.todasAsRedes;
    // Quem edita o mapa cria dispositivos e objetos; excluir passa a ser só o direito X.
    const bool C = E || d.criar;
    const bool CO = E || d.criarObjeto;
    // Counts only without E. With E and d.excluir but no X, the delete button is therefore hidden
    // and disabled.
    const bool Ex = !E && d.excluir;

    BotoesEdicao b;
    b.separador = E || C || Ex || CO;
    b.dispositivo = {!T && C, C, {}};
    b.objeto = {!T && CO, CO, {}};
    // In the view of all networks E alone shows the button, while R enables it. With E and T but
    // no R it is visible, disabled and explained by the topology tooltip.
    b.ligar.visivel = E || (!T && (C || CO));
    b.ligar.habilitado = T ? R : (E || C || CO);
    b.excluir.visivel = (E && X) || (!E && !T && (Ex || CO));
    b.excluir.habilitado = T ? R : (X || (!E && (Ex || CO)));

    b.ligar.dica = T
        ? QStringLiteral("Ligar duas redes: clique na rede A e depois na B")
        : QStringLiteral("Ligar dois dispositivos e (opcional) monitorar uma interface: clique aqui, depois no "
                         "primeiro e no segundo (Esc cancela).");
    b.excluir.dica = T
        ? QStringLiteral("Modo excluir: clique aqui e depois na conexão entre redes que deseja apagar (Esc "
                         "cancela).")
        : QStringLiteral("Modo excluir: clique aqui e depois no enlace, objeto ou dispositivo que deseja apagar "
                         "(Esc cancela). Delete apaga os itens selecionados.");
    if (T && !R) {
        const QString topologia =
            QStringLiteral("Ligar ou desligar redes é alterar a topologia — seu perfil só visualiza as redes.");
        b.ligar.dica = topologia;
        b.excluir.dica = topologia;
    } else if (!T && !E && d.excluir) {
        b.excluir.dica =
            QStringLiteral("Modo excluir: clique aqui e depois no dispositivo que deseja apagar (os cadastrados por "
                           "administrador não podem ser excluídos; Esc cancela).");
    }
    return b;
}

} // namespace kr
