#pragma once

namespace kr {

// Organização, nome, nome de exibição, ícone e versão do programa.
void definirIdentidade();
// Instala o catálogo qtbase_pt_BR embutido; false quando ele não está lá.
bool carregarTraducaoQt();

} // namespace kr
