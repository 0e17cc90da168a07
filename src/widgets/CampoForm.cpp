/*
 * Builds descriptions of form fields, one factory for each kind of field. Each factory starts from
 * novo, which sets key, label and type and leaves the rest at the defaults of the struct, and then
 * overwrites only what its kind needs. The result is an independent value that the caller may go
 * on changing, and the arguments are stored without being checked.
 */
#include "CampoForm.h"

namespace kr {

namespace {

CampoForm novo(const QString& chave, const QString& rotulo, TipoCampo tipo)
{
    CampoForm c;
    c.chave = chave;
    c.rotulo = rotulo;
    c.tipo = tipo;
    return c;
}

} // namespace

CampoForm CampoForm::texto(const QString& chave, const QString& rotulo, bool obrigatorio, int maxComprimento)
{
    CampoForm c = novo(chave, rotulo, TipoCampo::Texto);
    c.obrigatorio = obrigatorio;
    c.maxComprimento = maxComprimento;
    return c;
}

CampoForm CampoForm::textoLongo(const QString& chave, const QString& rotulo, int maxComprimento)
{
    // obrigatorio is not a parameter here, so a long text starts out optional.
    CampoForm c = novo(chave, rotulo, TipoCampo::TextoLongo);
    c.maxComprimento = maxComprimento;
    return c;
}

CampoForm CampoForm::numero(const QString& chave, const QString& rotulo, bool obrigatorio, int minimo, int maximo)
{
    CampoForm c = novo(chave, rotulo, TipoCampo::Numero);
    c.obrigatorio = obrigatorio;
    c.minimo = minimo;
    c.maximo = maximo;
    return c;
}

CampoForm CampoForm::numeroOpcional(const QString& chave, const QString& rotulo, int minimo, int maximo)
{
    // Shares the type Numero with numero; only vazioPermitido tells the two apart, so code that
    // looks at tipo alone cannot see that an empty value is allowed.
    CampoForm c = novo(chave, rotulo, TipoCampo::Numero);
    c.minimo = minimo;
    c.maximo = maximo;
    c.vazioPermitido = true;
    return c;
}

CampoForm CampoForm::escolha(const QString& chave, const QString& rotulo, const Opcoes& opcoes, bool obrigatorio)
{
    CampoForm c = novo(chave, rotulo, TipoCampo::Escolha);
    c.opcoes = opcoes;
    c.obrigatorio = obrigatorio;
    return c;
}

CampoForm CampoForm::marcar(const QString& chave, const QString& rotulo)
{
    return novo(chave, rotulo, TipoCampo::Marcar);
}

CampoForm CampoForm::cor(const QString& chave, const QString& rotulo)
{
    return novo(chave, rotulo, TipoCampo::Cor);
}

CampoForm CampoForm::senha(const QString& chave, const QString& rotulo, const QString& dica)
{
    CampoForm c = novo(chave, rotulo, TipoCampo::Senha);
    c.dica = dica;
    return c;
}

CampoForm CampoForm::barra(const QString& chave, const QString& rotulo)
{
    CampoForm c = novo(chave, rotulo, TipoCampo::Barra);
    // Replaces the general default range of 0 to 65535, which would otherwise apply to the bar as
    // well.
    c.minimo = 0;
    c.maximo = 100;
    return c;
}

CampoForm CampoForm::paleta(const QString& chave, const QString& rotulo, const QStringList& cores)
{
    CampoForm c = novo(chave, rotulo, TipoCampo::Paleta);
    // Each colour serves as both label and value, and reuses the option list of choice fields.
    // Order and duplicates are kept, and an empty list gives a palette without options.
    for (const QString& cor : cores)
        c.opcoes.append({cor, cor});
    return c;
}

} // namespace kr
