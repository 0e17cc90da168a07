// Quem altera e exclui o quê no mapa: a sessão e os direitos do último mapa.
#include "janela/JanelaPrincipal.h"

#include "janela/DireitosMapa.h"
#include "nucleo/ClienteApi.h"

namespace kr {

bool JanelaPrincipal::podeEditarNo(const No& no) const
{
    return DireitosMapa(m_api->sessao(), m_mapa).podeEditarNo(no);
}

bool JanelaPrincipal::podeExcluirNo(const No& no) const
{
    return DireitosMapa(m_api->sessao(), m_mapa).podeExcluirNo(no);
}

QString JanelaPrincipal::motivoRecusaExclusao(const No& no) const
{
    return DireitosMapa(m_api->sessao(), m_mapa).motivoRecusaExclusao(no);
}

bool JanelaPrincipal::podeEditarEnlace(const Enlace& enlace) const
{
    return DireitosMapa(m_api->sessao(), m_mapa).podeEditarEnlace(enlace);
}

} // namespace kr
