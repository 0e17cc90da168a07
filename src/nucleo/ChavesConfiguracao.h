#pragma once

#include <QLatin1String>

// Nomes das configurações locais (QSettings "KR_Riruradorovir" / "Cliente") e
// das entradas do cofre de credenciais, escritos num lugar só.
namespace kr::chaves {

// Organização e aplicação das configurações locais e do cofre.
inline constexpr QLatin1String organizacao("KR_Riruradorovir");
inline constexpr QLatin1String aplicacao("Cliente");

inline constexpr QLatin1String servidor("servidor");
inline constexpr QLatin1String lembrar("lembrar");
inline constexpr QLatin1String lembrarUsuario("lembrar_usuario");
inline constexpr QLatin1String tema("tema");
inline constexpr QLatin1String versaoTentada("atualizacao/versao_tentada");
inline constexpr QLatin1String lacoAvisado("atualizacao/laco_avisado");

// Memória do mapa: cada valor é um objeto JSON em texto, com um membro por contexto
// ("servidor|usuário").
inline constexpr QLatin1String mapaVistaPos("mapa/vista_pos");
inline constexpr QLatin1String mapaVistaAberta("mapa/vista_aberta");
inline constexpr QLatin1String mapaMinimapa("mapa/minimapa");
inline constexpr QLatin1String mapaMover("mapa/mover");

// Entrada do cofre de credenciais, nunca das configurações.
inline constexpr QLatin1String lembrarToken("lembrar_token");

} // namespace kr::chaves
