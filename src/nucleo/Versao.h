#pragma once

namespace kr {

// Versão do programa: a mesma em "--versao", no título da janela, no atualizador e no "Sobre".
inline constexpr char versaoPrograma[] = "1.0.12";

} // namespace kr
