#pragma once

#include <QLatin1String>

// Nomes das configurações locais (QSettings "KR_Riruradorovir" / "Cliente") e
// das entradas do cofre de credenciais, escritos num lugar só.
namespace kr::chaves {

inline constexpr QLatin1String servidor("servidor");
inline constexpr QLatin1String lembrar("lembrar");
inline constexpr QLatin1String lembrarUsuario("lembrar_usuario");
inline constexpr QLatin1String tema("tema");
inline constexpr QLatin1String versaoTentada("atualizacao/versao_tentada");
inline constexpr QLatin1String lacoAvisado("atualizacao/laco_avisado");

// Entrada do cofre de credenciais, nunca das configurações.
inline constexpr QLatin1String lembrarToken("lembrar_token");

} // namespace kr::chaves
