// Leitores de "/estado.php" e "/dispositivos.php".
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "DadosDeTeste.h"
#include "nucleo/LeituraEstado.h"
#include "nucleo/RegrasResposta.h"

using namespace kr;

namespace {

// Turns the bytes of a named test file into the top-level JSON object the readers take, going
// through objetoDoCorpo rather than parsing here.
QJsonObject carregar(const char* nome)
{
    return objetoDoCorpo(apoio::dadoDeTeste(QLatin1String(nome)));
}

} // namespace

// Runs lerEstados and lerInventario over tolerant-parsing samples and compares the resulting
// records field by field. Each slot loads its own input and shares no state with the others, so
// their order does not matter. The fallbacks are the point: a bad field must cost only that field,
// not the whole record.
class TesteLeituraEstado : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void estadoPorNo();
    void trafegoPorEnlace();
    void estadoVazioOuListaNoTopo();
    void inventarioCompleto();
    void inventarioTorto();
    void registroNovoTemPortasPadrao();
};

void TesteLeituraEstado::estadoPorNo()
{
    const TabelasEstado t = lerEstados(carregar("estado_tolerante.json"));
    // The four keys are "12", "o7", "13" and "1e+20"; each is looked up below.
    QCOMPARE(t.porNo.size(), 4);
    const Estado a = t.porNo.value(QStringLiteral("12"));
    QCOMPARE(a.status, QStringLiteral("online"));
    QCOMPARE(a.cpu, 12.5);
    QCOMPARE(a.memoria, 40.0);
    QCOMPARE(a.latencia, 3.2);
    QCOMPARE(a.idade_seg, 15);

    // Absent and wrongly typed are different cases: a null or absent reading gives -1, while one
    // that is present but unusable gives 0.
    const Estado b = t.porNo.value(QStringLiteral("o7"));
    QVERIFY(b.status.isEmpty());
    QCOMPARE(b.cpu, -1.0); // nulo
    QCOMPARE(b.memoria, 0.0); // texto presente
    QCOMPARE(b.latencia, -1.0); // ausente
    QCOMPARE(b.idade_seg, 0); // fracionário

    const Estado c = t.porNo.value(QStringLiteral("13"));
    // value() returns a default Estado for a missing key, whose cpu is already -1, so only
    // contains() proves that the entry was kept.
    QVERIFY(t.porNo.contains(QStringLiteral("13")));
    QCOMPARE(c.cpu, -1.0);
    QCOMPARE(c.idade_seg, -1);

    QCOMPARE(t.porNo.value(QStringLiteral("1e+20")).idade_seg, 0); // fora de 32 bits
}

void TesteLeituraEstado::trafegoPorEnlace()
{
    const TabelasEstado t = lerEstados(carregar("estado_tolerante.json"));
    // Links are keyed by integer code, whereas nodes are keyed by text.
    const Enlace e = t.porEnlace.value(17);
    QCOMPARE(e.codigo, 17);
    QCOMPARE(e.entrada_bps, 1000.0);
    QCOMPARE(e.saida_bps, 2.5e9);
    QCOMPARE(e.idade_seg, 4);
    // Reading traffic fills the counters and age only; the descriptive link fields stay at their
    // defaults.
    QVERIFY(e.origem.isEmpty());
    QVERIFY(!e.cor.isValid());

    QVERIFY(t.porEnlace.contains(18)); // valor que não é objeto
    QCOMPARE(t.porEnlace.value(18).entrada_bps, -1.0);
    QCOMPARE(t.porEnlace.value(18).idade_seg, -1);

    // "abc", "xyz" e o código fora de 32 bits caem todos em 0; só um fica.
    QCOMPARE(t.porEnlace.size(), 3);
    // Codes 17, 18 and 0 make up the three entries.
    QVERIFY(t.porEnlace.contains(0));
    QCOMPARE(t.porEnlace.value(0).codigo, 0);
}

void TesteLeituraEstado::estadoVazioOuListaNoTopo()
{
    // Both tables have the wrong JSON type here: a list and a string.
    const QJsonObject torto = QJsonDocument::fromJson(R"({"dispositivos": [1, 2], "enlaces": "x"})").object();
    for (const QJsonObject& o : {QJsonObject{{QStringLiteral("ok"), true}}, carregar("lista_no_topo.json"), torto}) {
        const TabelasEstado t = lerEstados(o);
        QVERIFY(t.porNo.isEmpty());
        QVERIFY(t.porEnlace.isEmpty());
    }
}

void TesteLeituraEstado::inventarioCompleto()
{
    const QList<DispositivoCadastro> l = lerInventario(carregar("inventario_tolerante.json"));
    QCOMPARE(l.size(), 3);
    const DispositivoCadastro& d = l.at(0);
    QCOMPARE(d.codigo, 3);
    QCOMPARE(d.tipo_rotulo, QStringLiteral("Roteador"));
    QCOMPARE(d.rede, 2);
    QCOMPARE(d.rede_nome, QStringLiteral("Centro"));
    QCOMPARE(d.sala, 4);
    QCOMPARE(d.sala_nome, QStringLiteral("CPD"));
    QVERIFY(d.monitorado);
    QCOMPARE(d.metodo, QStringLiteral("SNMP"));
    QCOMPARE(d.snmp_versao, QStringLiteral("2c"));
    // The ports and interval differ from the new-record values 22, 8728 and 60, so a pass shows
    // they were really read.
    QCOMPARE(d.ssh_porta, 2222);
    QVERIFY(d.acesso_ssh);
    QCOMPARE(d.routeros_porta, 8729);
    QVERIFY(d.routeros_ssl);
    QCOMPARE(d.intervalo_seg, 30);
    QCOMPARE(d.usuario, QStringLiteral("admin"));
    QCOMPARE(d.senha, QStringLiteral("s3nh4"));
    QCOMPARE(d.comunidade_snmp, QStringLiteral("public"));
    QCOMPARE(d.estado.status, QStringLiteral("offline"));
    QCOMPARE(d.estado.cpu, 5.0);
    QCOMPARE(d.estado.memoria, -1.0);
    QCOMPARE(d.estado.idade_seg, 120);
    QCOMPARE(d.reconhecimento, QStringLiteral("MikroTik"));
    QCOMPARE(d.memoria_ia, QStringLiteral("nota"));
}

void TesteLeituraEstado::inventarioTorto()
{
    const QList<DispositivoCadastro> l = lerInventario(carregar("inventario_tolerante.json"));
    // Both malformed entries still occupy a place in the list and must end up with the same
    // fallbacks.
    for (int i : {1, 2}) {
        const DispositivoCadastro& d = l.at(i);
        QCOMPARE(d.codigo, 0);
        QCOMPARE(d.rede, 0); // "rede" número em vez de objeto
        QVERIFY(d.rede_nome.isEmpty());
        QCOMPARE(d.sala, 0);
        QVERIFY(!d.monitorado);
        // Sem "coleta" (ou com a porta em texto) não valem os padrões do registro novo.
        QCOMPARE(d.ssh_porta, 0);
        QCOMPARE(d.routeros_porta, 0);
        QCOMPARE(d.intervalo_seg, 0);
        QVERIFY(d.metodo.isEmpty());
        QVERIFY(d.usuario.isEmpty() && d.senha.isEmpty() && d.comunidade_snmp.isEmpty());
        QVERIFY(d.estado.status.isEmpty());
        QCOMPARE(d.estado.cpu, -1.0);
        QCOMPARE(d.estado.latencia, -1.0);
        QCOMPARE(d.estado.idade_seg, -1);
    }
    QVERIFY(lerInventario(carregar("lista_no_topo.json")).isEmpty());
    // An object where the device list belongs gives an empty list, not one device.
    QVERIFY(lerInventario(QJsonObject{{QStringLiteral("dispositivos"), QJsonObject()}}).isEmpty());
}

void TesteLeituraEstado::registroNovoTemPortasPadrao()
{
    // No reader is involved: these values come from default construction, which is why they differ
    // from the zeros in inventarioTorto.
    const DispositivoCadastro novo;
    QCOMPARE(novo.ssh_porta, 22);
    QCOMPARE(novo.routeros_porta, 8728);
    QCOMPARE(novo.intervalo_seg, 60);
    QCOMPARE(novo.estado.cpu, -1.0);
}

// The guiless main creates a QCoreApplication, so no display is needed. The .moc include must
// follow because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TesteLeituraEstado)
#include "TesteLeituraEstado.moc"
