/*
 * Builds one flat device record from a reply, taking the device fields from its nested object and
 * the edit permission from the top level. Local helpers look up each key and pass the value, with
 * a fallback where one applies, to the shared converters.
 */
#include "LeituraCadastroDispositivo.h"

#include "LeituraJson.h"

namespace kr {

namespace {

int inteiroOu(const QJsonObject& o, const char* chave, int padrao)
{
    return lerInteiroOu(o.value(QLatin1String(chave)), padrao);
}

QString texto(const QJsonObject& o, const char* chave)
{
    return lerTexto(o.value(QLatin1String(chave)));
}

bool marca(const QJsonObject& o, const char* chave)
{
    return lerMarca(o.value(QLatin1String(chave)), false);
}

} // namespace

CadastroDeDispositivo lerRespostaCadastroDispositivo(const QJsonObject& resposta)
{
    // A missing key or another type gives an empty object here, so the lookups below find
    // undefined values and the record is still filled.
    const QJsonObject j = resposta.value(QLatin1String("dispositivo")).toObject();
    CadastroDeDispositivo lido;
    DispositivoCadastro& d = lido.dispositivo;
    d.codigo = inteiroOu(j, "codigo", 0);
    d.nome = texto(j, "nome");
    d.tipo = texto(j, "tipo");
    d.endereco = texto(j, "endereco");
    d.rede = inteiroOu(j, "rede", 0);
    d.sala = inteiroOu(j, "sala", 0);
    // The key is "monitorar" in this reply, whereas lerDispositivoCadastro reads "monitorado" into
    // the same field.
    d.monitorado = marca(j, "monitorar");
    d.acesso_ssh = marca(j, "acesso_ssh");
    d.ssh_porta = inteiroOu(j, "ssh_porta", 22);
    d.snmp_versao = texto(j, "snmp_versao");
    d.intervalo_seg = inteiroOu(j, "intervalo_seg", 60);
    d.descricao = texto(j, "descricao");
    d.metodo = texto(j, "metodo");
    d.routeros_porta = inteiroOu(j, "routeros_porta", 8728);
    d.routeros_ssl = marca(j, "routeros_ssl");
    lido.podeEditar = lerMarca(resposta.value(QLatin1String("pode_editar")), false);
    return lido;
}

} // namespace kr
