#pragma once

#include "VersaoPrograma.h"

namespace kr {

// Versão do programa: a mesma em "--versao", no título da janela, no atualizador e no "Sobre".
inline constexpr char versaoPrograma[] = KR_VERSAO_PROGRAMA;

} // namespace kr
