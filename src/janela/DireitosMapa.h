#pragma once

#include <QString>

namespace kr {

struct Enlace;
struct Mapa;
struct No;
struct Sessao;

// Quem pode alterar ou excluir o quê no mapa: as permissões da sessão e os
// direitos do operador que vêm com cada mapa ("operador_mapa"). Lê as duas
// fontes a cada pergunta e não guarda nada; o servidor tem a última palavra.
//
// Editar um dispositivo vale pelos cadastrados pelo próprio operador
// (`proprios`); excluir, por `excluir` e pelos que um administrador não
// cadastrou (`protegidos`). Objetos valem pelos `objetos_proprios` nas duas.
class DireitosMapa
{
public:
    DireitosMapa(const Sessao& sessao, const Mapa& mapa)
        : m_sessao(sessao)
        , m_mapa(mapa)
    {
    }

    bool podeEditarNo(const No& no) const;
    bool podeExcluirNo(const No& no) const;
    // Vazio quando podeExcluirNo deixa; senão a razão, para a barra de estado.
    QString motivoRecusaExclusao(const No& no) const;
    bool podeEditarEnlace(const Enlace& enlace) const;

private:
    bool editaMapa() const;

    const Sessao& m_sessao;
    const Mapa& m_mapa;
};

} // namespace kr
