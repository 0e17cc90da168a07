/*
 * Decides what the operator may change on the map from the session's permissions and the rights
 * carried by the current map. The general map permission settles editing at once; without it,
 * networks are refused and the lists of own codes decide. A link borrows the answer of its two
 * ends, and a refusal text is chosen only after the delete check has said no.
 */
#include "janela/DireitosMapa.h"

#include "nucleo/Mapa.h"
#include "nucleo/Sessao.h"

namespace kr {

bool DireitosMapa::editaMapa() const
{
    return m_sessao.pode(QStringLiteral("mapa"), QStringLiteral("editar"));
}

bool DireitosMapa::podeEditarNo(const No& no) const
{
    if (editaMapa())
        return true;
    if (no.ehRede)
        return false;
    // Objects and devices have separate lists, so owning device 7 grants nothing over object 7.
    return no.objeto ? m_mapa.objetos_proprios.contains(no.codigo) : m_mapa.proprios.contains(no.codigo);
}

bool DireitosMapa::podeExcluirNo(const No& no) const
{
    if (no.ehRede)
        return false;
    if (no.objeto)
        return editaMapa() || m_mapa.objetos_proprios.contains(no.codigo);
    if (m_sessao.pode(QStringLiteral("dispositivos"), QStringLiteral("excluir")))
        return true;
    return m_mapa.excluir && !m_mapa.protegidos.contains(no.codigo);
}

QString DireitosMapa::motivoRecusaExclusao(const No& no) const
{
    if (podeExcluirNo(no))
        return {};
    if (no.objeto && m_mapa.criar_objeto)
        return QStringLiteral(
            "Este objeto foi criado por outra pessoa — só o autor ou um administrador pode alterá-lo ou excluí-lo.");
    if (!no.objeto && !no.ehRede && m_mapa.excluir)
        return QStringLiteral(
            "Este dispositivo foi cadastrado por um administrador — só um administrador pode excluí-lo.");
    return QStringLiteral("Só administrador exclui itens do mapa.");
}

bool DireitosMapa::podeEditarEnlace(const Enlace& enlace) const
{
    if (editaMapa())
        return true;
    if (enlace.entreRedes)
        return false;
    for (const QString& chave : {enlace.origem, enlace.destino}) {
        const No* no = m_mapa.noPorChave(chave);
        // An end that is not on the map grants nothing; one editable end is enough.
        if (no && podeEditarNo(*no))
            return true;
    }
    return false;
}

} // namespace kr
