/*
 * Defines the plain value that describes one form field, together with the kinds a field can have.
 * The factories fill in what a kind requires, and everything else stays at the defaults below
 * until the caller assigns it. All members are public and independent, so nothing stops a
 * combination that does not suit the type.
 */
#pragma once

#include <cstdint>

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include "nucleo/Mapa.h"

namespace kr {

// The numbers are explicit, so a new kind with an unused number can be added anywhere without
// shifting the others.
enum class TipoCampo : std::int32_t {
    Texto = 0,
    TextoLongo = 1,
    Numero = 2,
    Escolha = 3,
    Marcar = 4,
    Cor = 5,
    Senha = 6,
    Barra = 7,
    Paleta = 8,
};

// Descrição de um campo de FormularioGenerico. As telas chamam uma fábrica e
// depois ajustam os campos restantes diretamente.
struct CampoForm {
    using Opcoes = QList<ParRotuloValor>; // o rótulo aparece; o valor é guardado e enviado

    QString chave;
    QString rotulo;
    TipoCampo tipo = TipoCampo::Texto;
    bool obrigatorio = false;
    int maxComprimento = 0; // 0 ou menos: sem limite
    // The range is present in every description, whatever the type; numero, numeroOpcional and
    // barra set it on purpose.
    int minimo = 0;
    int maximo = 65535;
    // Among the factories only numeroOpcional turns this on.
    bool vazioPermitido = false;
    // This flag and the next two are left off by every factory, so a screen that wants them sets
    // them on the returned value.
    bool manterEspacos = false;
    bool semMarcador = false;
    bool maiusculas = false;
    QString dica;
    QString secao;
    QString textoVazio;
    // Filled by escolha with the caller's pairs and by paleta with colours.
    Opcoes opcoes;
    QJsonValue padrao;

    // maxComprimento has no default argument; pass 0 for a text without limit.
    static CampoForm texto(const QString& chave, const QString& rotulo, bool obrigatorio, int maxComprimento);
    static CampoForm textoLongo(const QString& chave, const QString& rotulo, int maxComprimento);
    static CampoForm numero(const QString& chave, const QString& rotulo, bool obrigatorio, int minimo, int maximo);
    static CampoForm numeroOpcional(const QString& chave, const QString& rotulo, int minimo, int maximo);
    static CampoForm escolha(const QString& chave, const QString& rotulo, const Opcoes& opcoes, bool obrigatorio);
    static CampoForm marcar(const QString& chave, const QString& rotulo);
    static CampoForm cor(const QString& chave, const QString& rotulo);
    static CampoForm senha(const QString& chave, const QString& rotulo, const QString& dica);
    static CampoForm barra(const QString& chave, const QString& rotulo);
    static CampoForm paleta(const QString& chave, const QString& rotulo, const QStringList& cores);
};

} // namespace kr
