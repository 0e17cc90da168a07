/*
 * Converts parsed JSON replies into state tables and device records. lerEstados walks two keyed
 * objects and fills one hash for nodes and one for links, while lerInventario walks an array and
 * builds a record per element. Both routes pass a device's state through lerEstado, so its fields
 * follow the same rules in each.
 */
#include "LeituraEstado.h"

#include <QJsonArray>
#include <QJsonValue>

#include "LeituraJson.h"

namespace kr {

Estado lerEstado(const QJsonObject& j)
{
    Estado e;
    e.status = lerTexto(j.value(QLatin1String("status")));
    e.cpu = lerMedida(j.value(QLatin1String("cpu")));
    e.memoria = lerMedida(j.value(QLatin1String("memoria")));
    e.latencia = lerMedida(j.value(QLatin1String("latencia")));
    // The fallback is -1 because 0 can be a real age.
    e.idade_seg = lerInteiroSeAusente(j.value(QLatin1String("idade_seg")), -1);
    return e;
}

TabelasEstado lerEstados(const QJsonObject& r)
{
    TabelasEstado t;
    const QJsonObject d = r.value(QLatin1String("dispositivos")).toObject();
    // Reserving the final size first avoids rehashing while the entries go in.
    t.porNo.reserve(d.size());
    for (auto it = d.constBegin(); it != d.constEnd(); ++it)
        t.porNo.insert(it.key(), lerEstado(it.value().toObject()));

    const QJsonObject l = r.value(QLatin1String("enlaces")).toObject();
    t.porEnlace.reserve(l.size());
    for (auto it = l.constBegin(); it != l.constEnd(); ++it) {
        bool ok = false;
        int codigo = it.key().toInt(&ok, 10);
        // A key that isn't a decimal int is stored under code 0 rather than skipped.
        if (!ok)
            codigo = 0;
        const QJsonObject j = it.value().toObject();
        Enlace e;
        e.codigo = codigo;
        e.entrada_bps = lerMedida(j.value(QLatin1String("entrada_bps")));
        e.saida_bps = lerMedida(j.value(QLatin1String("saida_bps")));
        e.idade_seg = lerInteiroSeAusente(j.value(QLatin1String("idade_seg")), -1);
        // insert replaces an existing entry, and QJsonObject iterates in key order, so the last
        // key giving a code wins: "07" and "7" both give 7, and the values of "7" remain.
        t.porEnlace.insert(codigo, e);
    }
    return t;
}

DispositivoCadastro lerDispositivoCadastro(const QJsonObject& j)
{
    // These four groups become empty objects when missing or of another type, so their fields are
    // read from undefined values without separate checks.
    const QJsonObject rede = j.value(QLatin1String("rede")).toObject();
    const QJsonObject sala = j.value(QLatin1String("sala")).toObject();
    const QJsonObject coleta = j.value(QLatin1String("coleta")).toObject();
    const QJsonObject cred = j.value(QLatin1String("credenciais")).toObject();

    DispositivoCadastro d;
    d.codigo = lerInteiro(j.value(QLatin1String("codigo")));
    d.nome = lerTexto(j.value(QLatin1String("nome")));
    d.tipo = lerTexto(j.value(QLatin1String("tipo")));
    d.tipo_rotulo = lerTexto(j.value(QLatin1String("tipo_rotulo")));
    d.endereco = lerTexto(j.value(QLatin1String("endereco")));
    d.descricao = lerTexto(j.value(QLatin1String("descricao")));
    d.rede = lerInteiro(rede.value(QLatin1String("codigo")));
    d.rede_nome = lerTexto(rede.value(QLatin1String("nome")));
    d.sala = lerInteiro(sala.value(QLatin1String("codigo")));
    d.sala_nome = lerTexto(sala.value(QLatin1String("nome")));
    d.monitorado = lerMarca(j.value(QLatin1String("monitorado")), false);
    d.metodo = lerTexto(coleta.value(QLatin1String("metodo")));
    d.snmp_versao = lerTexto(coleta.value(QLatin1String("snmp_versao")));
    // No fallback is passed for the ports and interval, unlike lerRespostaCadastroDispositivo,
    // which passes 22, 8728 and 60.
    d.ssh_porta = lerInteiro(coleta.value(QLatin1String("ssh_porta")));
    d.acesso_ssh = lerMarca(coleta.value(QLatin1String("acesso_ssh")), false);
    d.routeros_porta = lerInteiro(coleta.value(QLatin1String("routeros_porta")));
    d.routeros_ssl = lerMarca(coleta.value(QLatin1String("routeros_ssl")), false);
    d.intervalo_seg = lerInteiro(coleta.value(QLatin1String("intervalo_seg")));
    d.usuario = lerTexto(cred.value(QLatin1String("usuario")));
    d.senha = lerTexto(cred.value(QLatin1String("senha")));
    d.comunidade_snmp = lerTexto(cred.value(QLatin1String("comunidade_snmp")));
    // Without an "estado" object, lerEstado gets an empty one and applies its usual handling of
    // missing values.
    d.estado = lerEstado(j.value(QLatin1String("estado")).toObject());
    d.reconhecimento = lerTexto(j.value(QLatin1String("reconhecimento")));
    d.memoria_ia = lerTexto(j.value(QLatin1String("memoria_ia")));
    return d;
}

QList<DispositivoCadastro> lerInventario(const QJsonObject& r)
{
    const QJsonArray lista = r.value(QLatin1String("dispositivos")).toArray();
    QList<DispositivoCadastro> res;
    res.reserve(lista.size());
    // An element that isn't an object still adds a record, so the list keeps the array's size and
    // positions.
    for (const QJsonValue& v : lista)
        res.append(lerDispositivoCadastro(v.toObject()));
    return res;
}

} // namespace kr
