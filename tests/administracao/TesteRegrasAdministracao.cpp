// Regras e textos da administração, sem widgets.
#include <QJsonArray>
#include <QTest>

#include "nucleo/RegrasAdministracao.h"

using namespace kr;

// Checks the rules behind the administration screens as plain functions: values or JSON go in, and
// a text, a set of flags or a request body comes out. No window or server takes part. Most checks
// are tables, where a _data slot lists inputs with the exact expected result and its partner slot
// makes one call per row. The clock, the locale and the default hour are passed in as arguments,
// so results do not depend on the machine. The tests share no state and can run in any order.
class TesteRegrasAdministracao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void situacaoEOrigem_data();
    void situacaoEOrigem();
    void horaDaJanela_data();
    void horaDaJanela();
    void botoesAtualizacao_data();
    void botoesAtualizacao();
    void mudancas();
    void atrasoDaAgregacao_data();
    void atrasoDaAgregacao();
    void resumoENotasDoHistorico_data();
    void resumoENotasDoHistorico();
    void tamanhoEDataDoBackup_data();
    void tamanhoEDataDoBackup();
    void nomePropostoEMotivo_data();
    void nomePropostoEMotivo();
    void trocaDeSenha_data();
    void trocaDeSenha();
    void corpoDoUsuario_data();
    void corpoDoUsuario();
};

// Known codes get a Portuguese label. The match is case-sensitive, and a code that is not
// recognised comes back unchanged, so a new server status still shows something.
void TesteRegrasAdministracao::situacaoEOrigem_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("rotulo");
    QTest::newRow("agendada") << "AGENDADA"
                              << "Agendada";
    QTest::newRow("revertida") << "REVERTIDA"
                               << "Revertida (voltou à anterior)";
    QTest::newRow("concluida") << "CONCLUIDA"
                               << "Concluída";
    QTest::newRow("minúscula passa como veio") << "agendada"
                                               << "agendada";
    QTest::newRow("desconhecida passa como veio") << "PAUSADA"
                                                  << "PAUSADA";
}

void TesteRegrasAdministracao::situacaoEOrigem()
{
    QFETCH(QString, status);
    QFETCH(QString, rotulo);
    QCOMPARE(rotuloSituacaoAtualizacao(status), rotulo);
    // The origin labels follow the same rule of passing unknown codes through. These lines do not
    // use the row, so they simply repeat for each one.
    QCOMPARE(rotuloOrigemAtualizacao(QStringLiteral("AUTOMATICA")), QStringLiteral("Automática"));
    QCOMPARE(rotuloOrigemAtualizacao(QStringLiteral("MANUAL")), QStringLiteral("Manual"));
    QCOMPARE(rotuloOrigemAtualizacao(QStringLiteral("api")), QStringLiteral("api"));
}

// Seconds are accepted and have no effect on the result here. An impossible hour or a JSON value
// that is not a string gives the default.
void TesteRegrasAdministracao::horaDaJanela_data()
{
    QTest::addColumn<QJsonValue>("valor");
    QTest::addColumn<QTime>("hora");
    QTest::newRow("HH:mm") << QJsonValue(QStringLiteral("23:00")) << QTime(23, 0);
    QTest::newRow("com segundos") << QJsonValue(QStringLiteral("23:00:00")) << QTime(23, 0);
    QTest::newRow("25:00 cai no padrão") << QJsonValue(QStringLiteral("25:00")) << QTime(3, 0);
    QTest::newRow("número cai no padrão") << QJsonValue(4) << QTime(3, 0);
}

void TesteRegrasAdministracao::horaDaJanela()
{
    QFETCH(QJsonValue, valor);
    QFETCH(QTime, hora);
    // The default of 03:00 is the caller's argument, so the rows that expect QTime(3, 0) are
    // testing the fallback.
    QCOMPARE(lerHoraDaJanela(valor, QTime(3, 0)), hora);
}

// The expected value is four digits, 1 for enabled, in the order given beside the column. For
// example, 1101 enables checking, applying and saving but not cancelling.
void TesteRegrasAdministracao::botoesAtualizacao_data()
{
    QTest::addColumn<bool>("migracao");
    QTest::addColumn<bool>("falha");
    QTest::addColumn<QString>("versao");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("esperado"); // verificar, aplicar, cancelar, salvar

    // Code 0 means that no update is under way, which together with a new version allows applying.
    QTest::newRow("versão nova sem andamento") << false << false << "2.4.0" << 0 << ""
                                               << "1101";
    QTest::newRow("sem versão nova") << false << false << "" << 0 << ""
                                     << "1001";
    // An update under way (code 7) blocks applying even though a new version is known. Being still
    // scheduled, it can be cancelled.
    QTest::newRow("agendada cancela, não aplica") << false << false << "2.4.0" << 7 << "AGENDADA"
                                                  << "1011";
    // Once the download has begun, cancelling is off too; only checking and saving remain.
    QTest::newRow("baixando não cancela") << false << false << "2.4.0" << 7 << "BAIXANDO"
                                          << "1001";
    // The status is compared exactly, so the lower-case form does not enable cancelling.
    QTest::newRow("agendada minúscula não cancela") << false << false << "2.4.0" << 7 << "agendada"
                                                    << "1001";
    // A pending migration overrides everything else: these are the inputs of the first row, which
    // otherwise give 1101.
    QTest::newRow("migração pendente desliga tudo") << true << false << "2.4.0" << 0 << ""
                                                    << "0000";
    // A failed reading also wins over the rest, including a scheduled update that could be
    // cancelled.
    QTest::newRow("leitura falhou desliga tudo") << false << true << "2.4.0" << 7 << "AGENDADA"
                                                 << "0000";
}

void TesteRegrasAdministracao::botoesAtualizacao()
{
    QFETCH(bool, migracao);
    QFETCH(bool, falha);
    QFETCH(QString, versao);
    QFETCH(int, codigo);
    QFETCH(QString, status);
    QFETCH(QString, esperado);
    const BotoesAtualizacao b = regraBotoesAtualizacao(migracao, falha, versao, codigo, status);
    // Each flag converts to 0 or 1, so a single comparison covers all four and a failure shows the
    // whole combination.
    const QString obtido = QString::number(b.verificar) + QString::number(b.aplicar) + QString::number(b.cancelar)
        + QString::number(b.salvar);
    QCOMPARE(obtido, esperado);
}

void TesteRegrasAdministracao::mudancas()
{
    // Blank items are dropped after trimming. When none is left, a dash is returned instead of an
    // empty text.
    QCOMPARE(textoMudancas(QJsonArray{QStringLiteral("  "), QString()}), QStringLiteral("—"));
    QCOMPARE(textoMudancas(QJsonArray{QStringLiteral(" Mais rápido "), QStringLiteral("Corrige o expurgo")}),
             QStringLiteral("• Mais rápido\n• Corrige o expurgo"));
    // A value that is not a list is handled like an empty one.
    QCOMPARE(textoMudancas(QJsonValue(QStringLiteral("não é lista"))), QStringLiteral("—"));
}

// The limit is two hours and is strict. Against the fixed 12:00, 09:59:59 is two hours and one
// second old and counts as late, while 10:00:00 does not.
void TesteRegrasAdministracao::atrasoDaAgregacao_data()
{
    QTest::addColumn<QString>("ate");
    QTest::addColumn<bool>("atrasada");
    QTest::newRow("três horas atrás") << "2026-03-04 09:00:00" << true;
    QTest::newRow("duas horas e um segundo") << "2026-03-04 09:59:59" << true;
    QTest::newRow("exatamente duas horas") << "2026-03-04 10:00:00" << false;
    QTest::newRow("uma hora atrás") << "2026-03-04 11:00:00" << false;
    // This is three hours old, like the first row, but the T breaks the expected format. Text that
    // cannot be read is reported as not late.
    QTest::newRow("com T não confere o formato") << "2026-03-04T09:00:00" << false;
    QTest::newRow("vazio") << "" << false;
}

void TesteRegrasAdministracao::atrasoDaAgregacao()
{
    QFETCH(QString, ate);
    QFETCH(bool, atrasada);
    // The current time is fixed and in UTC, and the text is read as UTC as well. Read as local
    // time, the rows near the limit would change with the machine's time zone.
    const QDateTime agora(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);
    QCOMPARE(agregacaoAtrasada(ate, agora), atrasada);
}

// Each row gives a server reply, whether automatic cleaning is on, the exact summary sentence and
// the number of notes expected.
void TesteRegrasAdministracao::resumoENotasDoHistorico_data()
{
    QTest::addColumn<QJsonObject>("resposta");
    QTest::addColumn<bool>("expurgo");
    QTest::addColumn<QString>("resumo");
    QTest::addColumn<int>("notas");

    const QJsonObject tabela{{QStringLiteral("tabela"), QStringLiteral("HISTORICO_METRICA")},
                             {QStringLiteral("mais_antigo"), QStringLiteral("2026-01-01 00:00:00")}};
    // A second entry for the same table with an older date. The summary must show 2026-01-01,
    // which proves that the first entry is the one used.
    const QJsonObject repetida{{QStringLiteral("tabela"), QStringLiteral("HISTORICO_METRICA")},
                               {QStringLiteral("mais_antigo"), QStringLiteral("1999-01-01 00:00:00")}};
    // The line total is cut and not rounded: 1234567.9 becomes 1.234.567. The size keeps one
    // decimal, so 12.34 becomes 12,3. METRICA_HORA stops at 09:00, three hours before the fixed
    // noon, which brings in the note about late aggregation.
    QTest::newRow("completo, só a primeira HISTORICO_METRICA conta")
        << QJsonObject{{QStringLiteral("total_linhas"), 1234567.9},
                       {QStringLiteral("total_mb"), 12.34},
                       {QStringLiteral("tabelas"), QJsonArray{tabela, repetida}},
                       {QStringLiteral("ultima"),
                        QJsonObject{{QStringLiteral("iniciado_em"), QStringLiteral("2026-03-04 03:00:00")},
                                    {QStringLiteral("duracao_ms"), 1500},
                                    {QStringLiteral("horas_agregadas"), 2},
                                    {QStringLiteral("dias_agregados"), 1},
                                    {QStringLiteral("linhas_apagadas"), 3000}}},
                       {QStringLiteral("progresso"),
                        QJsonObject{{QStringLiteral("METRICA_HORA"), QStringLiteral("2026-03-04 09:00:00")}}}}
        << true
        << "Histórico: 1.234.567 linhas em 12,3 MB. Detalhado desde 2026-01-01 00:00:00 UTC. Última manutenção em "
           "2026-03-04 03:00:00 UTC (1.500 ms): 2 hora(s) e 1 dia(s) resumidos, 3.000 linha(s) apagada(s)."
        << 2;
    // Missing totals read as zero, and a missing ultima means that maintenance has not run yet.
    // With cleaning off, the warning is appended to the end of the summary.
    QTest::newRow("sem manutenção, limpeza desligada, falha")
        << QJsonObject{{QStringLiteral("tabelas"), QJsonArray{}}} << false
        << "Histórico: 0 linhas em 0,0 MB. A manutenção ainda não rodou.  ⚠ A limpeza automática está DESLIGADA: o "
           "histórico detalhado não é apagado e o banco cresce sem limite."
        << 0;
    // Maintenance fields that are absent read as zero or as empty text, which leaves two spaces
    // before UTC. The failure shows because sucesso is explicitly false; the first row omits that
    // key and is not reported as failed.
    QTest::newRow("manutenção que falhou")
        << QJsonObject{{QStringLiteral("ultima"),
                        QJsonObject{{QStringLiteral("sucesso"), false},
                                    {QStringLiteral("erro"), QStringLiteral("disco cheio")}}}}
        << true
        << "Histórico: 0 linhas em 0,0 MB. Última manutenção em  UTC (0 ms): 0 hora(s) e 0 dia(s) resumidos, 0 "
           "linha(s) apagada(s). FALHOU: disco cheio"
        << 0;
}

void TesteRegrasAdministracao::resumoENotasDoHistorico()
{
    QFETCH(QJsonObject, resposta);
    QFETCH(bool, expurgo);
    QFETCH(QString, resumo);
    QFETCH(int, notas);
    // The Brazilian locale is passed in, giving points for thousands and a comma for decimals
    // whatever the system language is.
    QCOMPARE(resumoDoHistorico(resposta, expurgo, QLocale(QLocale::Portuguese, QLocale::Brazil)), resumo);
    // The notes take the current time as an argument, and this fixed noon is what makes the first
    // row late.
    const QStringList n = notasDoHistorico(resposta, QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC));
    QCOMPARE(n.size(), notas);
    // The delay warning comes second. Index 1 is read only in the row that expects two notes,
    // since at() would assert on a shorter list.
    if (notas == 2)
        QVERIFY(n.at(1).contains(QStringLiteral("<b>A agregação está atrasada</b>")));
}

// Units step by 1024. Bytes and KB are shown whole, while MB and GB have one decimal with a comma.
void TesteRegrasAdministracao::tamanhoEDataDoBackup_data()
{
    QTest::addColumn<QJsonObject>("backup");
    QTest::addColumn<QString>("tamanho");
    QTest::addColumn<QString>("data");
    // 1000 is still under 1024, so it stays in bytes. The ISO date is rewritten with a space and
    // UTC in place of T and Z.
    QTest::newRow("1000 B e data ISO") << QJsonObject{{QStringLiteral("bytes"), 1000},
                                                      {QStringLiteral("gerado_em"),
                                                       QStringLiteral("2025-03-04T05:06:07Z")}}
                                       << "1000 B"
                                       << "2025-03-04 05:06:07 UTC";
    // 2047 / 1024 is about 1.999, which rounds to 2 KB. With gerado_em empty, the date comes from
    // modificado_em in seconds since 1970: 86400 is exactly one day, and this form has no seconds.
    QTest::newRow("2047 B arredonda para 2 KB e data pelo arquivo")
        << QJsonObject{{QStringLiteral("bytes"), 2047},
                       {QStringLiteral("gerado_em"), QString()},
                       {QStringLiteral("modificado_em"), 86400}}
        << "2 KB"
        << "1970-01-02 00:00 UTC";
    // 1048576 is 1024 × 1024, the first value shown in MB. With neither date present, the text is
    // empty.
    QTest::newRow("1 MB com vírgula, sem data") << QJsonObject{{QStringLiteral("bytes"), 1048576}} << "1,0 MB"
                                                << "";
    // 3.5 × 1073741824 is 3758096384, which is beyond a signed 32-bit integer.
    QTest::newRow("3,5 GB") << QJsonObject{{QStringLiteral("bytes"), 3.5 * 1073741824.0}} << "3,5 GB"
                            << "";
}

void TesteRegrasAdministracao::tamanhoEDataDoBackup()
{
    QFETCH(QJsonObject, backup);
    QFETCH(QString, tamanho);
    QFETCH(QString, data);
    const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
    // The size is read as a double, which holds byte counts of several GB exactly.
    QCOMPARE(textoTamanhoBackup(backup.value(QLatin1String("bytes")).toDouble(), ptBr), tamanho);
    QCOMPARE(textoDataBackup(backup), data);
}

// The name offered for saving is cut down to its last part, so folders sent by the server do not
// decide where the file goes.
void TesteRegrasAdministracao::nomePropostoEMotivo_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("proposto");
    QTest::newRow("nome simples") << "orvel_1.KRM"
                                  << "orvel_1.KRM";
    QTest::newRow("pastas ficam de fora") << "../../etc/orvel_1.KRM"
                                          << "orvel_1.KRM";
    // The backslash counts as a separator too, whatever system the test runs on.
    QTest::newRow("barra invertida") << "C:\\x\\y.KRM"
                                     << "y.KRM";
    // Nothing follows the last slash, so the fixed name backup.KRM is used.
    QTest::newRow("só pasta") << "../"
                              << "backup.KRM";
    // Here there is no slash to cut at, but ".." names the parent folder and not a file, so it
    // gets the fixed name as well.
    QTest::newRow("ponto-ponto") << ".."
                                 << "backup.KRM";
}

void TesteRegrasAdministracao::nomePropostoEMotivo()
{
    QFETCH(QString, nome);
    QFETCH(QString, proposto);
    QCOMPARE(nomeArquivoProposto(nome), proposto);

    // The reason is taken in a fixed order: the erros list joined with spaces, then mensagem, then
    // erro, then a fixed text. Each call below drops the source that won before it, so the next
    // one shows. These checks do not depend on the row.
    QCOMPARE(motivoSemOk({{QStringLiteral("erros"), QJsonArray{QStringLiteral("a"), QStringLiteral("b")}},
                          {QStringLiteral("mensagem"), QStringLiteral("m")}}),
             QStringLiteral("a b"));
    QCOMPARE(
        motivoSemOk({{QStringLiteral("mensagem"), QStringLiteral("m")}, {QStringLiteral("erro"), QStringLiteral("e")}}),
        QStringLiteral("m"));
    QCOMPARE(motivoSemOk({{QStringLiteral("erro"), QStringLiteral("e")}}), QStringLiteral("e"));
    QCOMPARE(motivoSemOk({{QStringLiteral("ok"), false}}), QStringLiteral("resposta sem ok"));
}

// An empty problem text means that the change may go ahead. The checks run in order: missing
// fields, then length, then confirmation, and the first problem found is the one returned.
void TesteRegrasAdministracao::trocaDeSenha_data()
{
    QTest::addColumn<QString>("atual");
    QTest::addColumn<QString>("nova");
    QTest::addColumn<QString>("confirma");
    QTest::addColumn<QString>("problema");
    const QString informe = QStringLiteral("Informe a senha atual e a nova.");
    const QString curta = QStringLiteral("A nova senha precisa de pelo menos 8 caracteres.");
    const QString confere = QStringLiteral("A confirmação não confere com a nova senha.");
    QTest::newRow("sem a atual") << ""
                                 << "12345678"
                                 << "12345678" << informe;
    // An empty new password is also too short, but the request to fill in the fields comes first.
    QTest::newRow("sem a nova") << "x"
                                << ""
                                << "" << informe;
    // Seven and eight characters sit on each side of the limit; eight is enough.
    QTest::newRow("sete caracteres") << "x"
                                     << "1234567"
                                     << "1234567" << curta;
    QTest::newRow("oito caracteres vão") << "x"
                                         << "12345678"
                                         << "12345678"
                                         << "";
    // Quatro emojis são oito unidades UTF-16.
    QTest::newRow("emojis contam em UTF-16") << "x"
                                             << "😀😀😀😀"
                                             << "😀😀😀😀"
                                             << "";
    // Each emoji takes two units, so three give 6, below 8, although the row above passes with
    // four.
    QTest::newRow("três emojis são seis unidades") << "x"
                                                   << "😀😀😀"
                                                   << "😀😀😀" << curta;
    // The confirmation is compared without trimming: eight characters against nine do not match.
    QTest::newRow("confirmação com espaço no fim") << "x"
                                                   << "12345678"
                                                   << "12345678 " << confere;
}

void TesteRegrasAdministracao::trocaDeSenha()
{
    QFETCH(QString, atual);
    QFETCH(QString, nova);
    QFETCH(QString, confirma);
    QFETCH(QString, problema);
    QCOMPARE(conferirTrocaDeSenha(atual, nova, confirma), problema);
}

// Each row gives the form values, the user code and whether the form has AI fields, together with
// the exact body expected.
void TesteRegrasAdministracao::corpoDoUsuario_data()
{
    QTest::addColumn<QJsonObject>("valores");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<bool>("comIa");
    QTest::addColumn<QJsonObject>("corpo");

    const QJsonObject ia{{QStringLiteral("quimel_usuario"), QStringLiteral("u")},
                         {QStringLiteral("quimel_senha"), QStringLiteral(" s ")},
                         {QStringLiteral("quimel_modelo"), QStringLiteral("m")}};
    // Takes the object by value, so the caller's copy is left alone while the three quimel keys
    // are added to the new one.
    auto com = [&ia](QJsonObject o) {
        for (auto it = ia.begin(); it != ia.end(); ++it)
            o.insert(it.key(), it.value());
        return o;
    };
    const QJsonObject base{{QStringLiteral("nome"), QStringLiteral("Ana")},
                           {QStringLiteral("permissao"), QStringLiteral("OPERADOR")}};
    // With the user's own account, all the values pass through, and the only difference in the
    // body is the code 5.
    QJsonObject propria = com(base);
    propria.insert(QStringLiteral("acesso_ia"), QStringLiteral("CONTA_PROPRIA"));
    QJsonObject propriaComCodigo = propria;
    propriaComCodigo.insert(QStringLiteral("codigo"), 5);
    QTest::newRow("conta própria leva as chaves da quimel e o código") << propria << 5 << true << propriaComCodigo;

    // The quimel keys go in but must not come out with a system account. Code 0 stands for a new
    // user, so no codigo is added.
    QJsonObject sistema = com(base);
    sistema.insert(QStringLiteral("acesso_ia"), QStringLiteral("CONTA_SISTEMA"));
    QJsonObject sistemaCorpo = base;
    sistemaCorpo.insert(QStringLiteral("acesso_ia"), QStringLiteral("CONTA_SISTEMA"));
    QTest::newRow("conta do sistema não leva a quimel; nova sem código") << sistema << 0 << true << sistemaCorpo;

    // insert replaces the OPERADOR copied from base. The form still says CONTA_PROPRIA, but the
    // profile decides: access becomes SEM_ACESSO and the quimel keys are dropped.
    QJsonObject visitante = com(base);
    visitante.insert(QStringLiteral("permissao"), QStringLiteral("VISITANTE"));
    visitante.insert(QStringLiteral("acesso_ia"), QStringLiteral("CONTA_PROPRIA"));
    const QJsonObject visitanteCorpo{{QStringLiteral("nome"), QStringLiteral("Ana")},
                                     {QStringLiteral("permissao"), QStringLiteral("VISITANTE")},
                                     {QStringLiteral("acesso_ia"), QStringLiteral("SEM_ACESSO")}};
    QTest::newRow("perfil sem IA vira SEM_ACESSO") << visitante << 0 << true << visitanteCorpo;
    // Without AI fields nothing is added, not even acesso_ia.
    QTest::newRow("sem campos de IA passa como veio") << base << 0 << false << base;
}

void TesteRegrasAdministracao::corpoDoUsuario()
{
    QFETCH(QJsonObject, valores);
    QFETCH(int, codigo);
    QFETCH(bool, comIa);
    QFETCH(QJsonObject, corpo);
    // The kr:: prefix is required, because inside this slot the bare name would find the slot
    // itself and not the function under test. The list names the profiles without AI, and
    // VISITANTE is the one that the third row relies on.
    QCOMPARE(
        kr::corpoDoUsuario(valores, codigo, comIa, {QStringLiteral("SOMENTE_LEITURA"), QStringLiteral("VISITANTE")}),
        corpo);
}

// Runs with a QCoreApplication, so neither widgets nor a display are needed.
QTEST_GUILESS_MAIN(TesteRegrasAdministracao)
#include "TesteRegrasAdministracao.moc"
