/*
 * Chooses the vault the program uses: the one registered with definirPadrao, otherwise a system
 * vault created on first use.
 */
#include "CofreCredenciais.h"

#include "CofreChaveiro.h"

namespace kr {

namespace {

CofreCredenciais* g_cofre = nullptr;

} // namespace

CofreCredenciais::~CofreCredenciais() = default;

CofreCredenciais& CofreCredenciais::padrao()
{
    if (g_cofre)
        return *g_cofre;
    static CofreChaveiro sistema;
    return sistema;
}

void CofreCredenciais::definirPadrao(CofreCredenciais* cofre)
{
    g_cofre = cofre;
}

} // namespace kr
