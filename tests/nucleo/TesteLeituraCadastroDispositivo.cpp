// A leitura do cadastro de um dispositivo ("/app/dispositivo_cadastro.php"):
// chaves planas, valores de registro novo no que falta ou vem de outro tipo.
#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include "nucleo/LeituraCadastroDispositivo.h"

using namespace kr;

namespace {

// Expected values are written as text, so numbers, flags and names fit in a single column.
QStringList lista(std::initializer_list<const char*> textos)
{
    QStringList l;
    for (const char* t : textos)
        l << QString::fromUtf8(t);
    return l;
}

// A file that can't be opened gives an empty object, and the "nao_existe.json" row counts on that
// to stand for an empty response.
QJsonObject fixture(const QString& nome)
{
    QFile f(QStringLiteral(KR_DADOS_TESTE "/%1").arg(nome));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

} // namespace

// Each row names a JSON file and the sixteen values its reading must give, as text. The test loads
// the file, passes the object to lerRespostaCadastroDispositivo and flattens the result in the
// column order noted in leitura_data.
class TesteLeituraCadastroDispositivo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leitura_data();
    void leitura();
};

void TesteLeituraCadastroDispositivo::leitura_data()
{
    QTest::addColumn<QString>("arquivo");
    // codigo nome tipo endereco rede sala monitorar ssh porta_ssh snmp intervalo descricao metodo porta_ros ssl pode
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("completa") << QStringLiteral("cadastro_dispositivo_completo.json")
                              << lista({"41", "Borda Sul", "ROTEADOR_MIKROTIK", "10.0.0.1", "7", "3", "1", "1", "2222",
                                        "3", "30", "Torre sul", "ROUTEROS", "8729", "1", "1"});
    // Wrong types and missing keys must end in the same values: 0 or empty text, except SSH port
    // 22, interval 60 and RouterOS port 8728.
    QTest::newRow("tipos trocados: valores de registro novo")
        << QStringLiteral("cadastro_dispositivo_tolerante.json")
        << lista({"0", "", "", "", "0", "0", "0", "0", "22", "", "60", "", "", "8728", "0", "0"});
    QTest::newRow("arquivo inexistente: resposta vazia")
        << QStringLiteral("nao_existe.json")
        << lista({"0", "", "", "", "0", "0", "0", "0", "22", "", "60", "", "", "8728", "0", "0"});
}

void TesteLeituraCadastroDispositivo::leitura()
{
    QFETCH(QString, arquivo);
    const CadastroDeDispositivo lido = lerRespostaCadastroDispositivo(fixture(arquivo));
    const DispositivoCadastro& d = lido.dispositivo;
    auto b = [](bool x) { return x ? QStringLiteral("1") : QStringLiteral("0"); };
    // The order here must follow the expected lists, since the comparison goes by position:
    // ssh_porta is the ninth item, where the complete row has "2222".
    const QStringList obtido{QString::number(d.codigo),
                             d.nome,
                             d.tipo,
                             d.endereco,
                             QString::number(d.rede),
                             QString::number(d.sala),
                             b(d.monitorado),
                             b(d.acesso_ssh),
                             QString::number(d.ssh_porta),
                             d.snmp_versao,
                             QString::number(d.intervalo_seg),
                             d.descricao,
                             d.metodo,
                             QString::number(d.routeros_porta),
                             b(d.routeros_ssl),
                             b(lido.podeEditar)};
    // QTEST fetches the "esperado" column of the current row by itself, which is why there is no
    // QFETCH for it.
    QTEST(obtido, "esperado");
    // O que só o inventário traz fica vazio, mesmo que a resposta tenha chaves parecidas.
    QVERIFY(d.tipo_rotulo.isEmpty() && d.rede_nome.isEmpty() && d.sala_nome.isEmpty());
    // Credentials are checked as empty for the complete row too, so the reading must not fill them
    // from any of the files.
    QVERIFY(d.usuario.isEmpty() && d.senha.isEmpty() && d.comunidade_snmp.isEmpty());
    QVERIFY(d.estado.status.isEmpty());
}

QTEST_GUILESS_MAIN(TesteLeituraCadastroDispositivo)
#include "TesteLeituraCadastroDispositivo.moc"
