// Aba "Backup" contra o servidor simulado: lista, geração acompanhada,
// download em fluxo para o disco, exclusão e envio, com as recusas.
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "ApoioAdministracao.h"
#include "ConfiguracoesTemporarias.h"
#include "LeituraTabela.h"
#include "RespostasModais.h"
#include "RotasAdministracao.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"

using namespace kr;

namespace {

// The marker text keeps a file that cannot be opened distinct from an empty one when the tests
// compare contents.
QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ausente)");
}

// QVERIFY returns only from this helper: a failed open is recorded, but the calling test goes on.
// Existing content is truncated, and the file is closed on return, so the caller can read it at
// once.
void gravarArquivo(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Each test creates its own session, so no server state passes from one to the next. Most drive
// the tab through widgets found by object name and check three sides: what the user sees, what
// requests the simulated server received and what is on disk. The large upload test calls the API
// client directly.
class TesteAdministracaoBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once, before the other slots. Fixing the locale keeps formatted numbers
    // from depending on the machine that runs the tests.
    void initTestCase()
    {
        usarConfiguracoesTemporarias(QStringLiteral("teste_administracao_backup"));
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    void listaComCoresEPasta();
    void geracaoAcompanhada();
    void download_data();
    void download();
    void apagarConfirmado();
    void envio_data();
    void envio();
    void envioGrandeEmFluxo_data();
    void envioGrandeEmFluxo();
};

// One scripted reply feeds the table, the colours, the buttons and the status label; a second
// reply then shows the recovery. It uses the dark theme because the expected amber belongs to it.
void TesteAdministracaoBackup::listaComCoresEPasta()
{
    AmbienteAdministracao a;
    QVERIFY(a.montar(QStringLiteral("admin"), Tema()));
    // The first entry is complete, and its 2047 bytes must round up to "2 KB". The second leaves
    // out most keys: its date comes from modificado_em, where 86400 seconds after the epoch is
    // 1970-01-02 00:00 UTC, and its server becomes a dash.
    const QJsonArray backups{
        QJsonObject{{QStringLiteral("arquivo"), QStringLiteral("a.KRM")},
                    {QStringLiteral("bytes"), 2047},
                    {QStringLiteral("gerado_em"), QStringLiteral("2025-03-04T05:06:07Z")},
                    {QStringLiteral("servidor"), QStringLiteral("mon-1")},
                    {QStringLiteral("com_historico"), true},
                    {QStringLiteral("com_senha"), true}},
        QJsonObject{{QStringLiteral("arquivo"), QStringLiteral("b.KRM")},
                    {QStringLiteral("bytes"), 1048576},
                    {QStringLiteral("modificado_em"), 86400},
                    {QStringLiteral("invalido"), false}},
    };
    a.roteirizar("/app/backup.php",
                 {{QStringLiteral("pasta_gravavel"), false},
                  {QStringLiteral("pasta"), QStringLiteral("/srv/<b>bkp</b>")},
                  {QStringLiteral("estado"),
                   QJsonObject{{QStringLiteral("status"), QStringLiteral("ERRO")},
                               {QStringLiteral("erro"), QStringLiteral("disco")}}},
                  {QStringLiteral("backups"), backups}});
    a.tela->atualizar();
    auto* tabela = a.achar<QTableWidget>("tabelaBackups");
    // The refresh is asynchronous, so the test waits for the rows before reading any cell.
    QTRY_COMPARE(tabela->rowCount(), 2);
    QCOMPARE(textosDaTabela(tabela),
             LL({{"a.KRM", "2025-03-04 05:06:07 UTC", "mon-1", "banco + histórico", "com senha", "2 KB"},
                 {"b.KRM", "1970-01-02 00:00 UTC", "—", "ilegível", "sem senha", "1,0 MB"}}));
    const QColor ambar(234, 179, 8); // tema escuro
    // Only the second row is highlighted, in the content and password columns. An invalid colour
    // in the first row means that the cell keeps the default.
    QCOMPARE(corDaCelula(tabela, 1, 3), ambar);
    QCOMPARE(corDaCelula(tabela, 1, 4), ambar);
    QVERIFY(!corDaCelula(tabela, 0, 4).isValid());
    QVERIFY(!corDaCelula(tabela, 0, 3).isValid());
    // A folder that cannot be written to blocks only sending; downloading and generating stay
    // enabled, as checked below.
    QVERIFY(!a.achar<QPushButton>("botaoEnviarBackup")->isEnabled());
    // A pasta do servidor entra escapada numa dica declarada como rich text.
    const QString dica = a.achar<QPushButton>("botaoEnviarBackup")->toolTip();
    QVERIFY(dica.startsWith(QLatin1String("<qt>")));
    QVERIFY2(dica.contains(QLatin1String("(/srv/&lt;b&gt;bkp&lt;/b&gt;)")), qPrintable(dica));
    QVERIFY(a.achar<QPushButton>("botaoBaixarBackup")->isEnabled());
    QVERIFY(a.achar<QPushButton>("botaoGerarBackup")->isEnabled());
    auto* estado = a.achar<QLabel>("rotuloEstadoBackup");
    QCOMPARE(estado->text(), QStringLiteral("O último backup falhou: disco"));
    // The colour is read from the screen's own theme, so the check follows a palette change.
    QVERIFY(estado->styleSheet().contains(a.tela->tema().erro.name()));

    // "pasta_gravavel" em texto conta como gravável.
    a.roteirizar("/app/backup.php", {{QStringLiteral("pasta_gravavel"), QStringLiteral("não")}});
    a.tela->atualizar();
    QTRY_VERIFY(a.achar<QPushButton>("botaoEnviarBackup")->isEnabled());
    // This reply has no backup list, so the empty-list label must appear. isHidden() looks at the
    // widget's own state and does not depend on its tab being the current one.
    QVERIFY(!a.achar<QLabel>("rotuloSemBackups")->isHidden());
}

// Follows one generation through the button text: sending, generating, and back to idle once the
// new file is listed.
void TesteAdministracaoBackup::geracaoAcompanhada()
{
    AmbienteAdministracao a;
    QVERIFY(a.montar());
    a.tela->atualizar();
    auto* gerar = a.achar<QPushButton>("botaoGerarBackup");
    auto* senha = a.achar<QLineEdit>("campoSenhaBackup");
    auto* timer = a.tela->findChild<QTimer*>(QStringLiteral("temporizadorBackup"));
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/backup.php")));
    a.achar<QCheckBox>("caixaComHistorico")->setChecked(false);
    // The spaces around the password are deliberate: the request body checked below must carry
    // them untrimmed.
    senha->setText(QStringLiteral(" s "));
    gerar->click();
    // Compared without waiting, because the text has to change inside click(), before any reply
    // can be processed.
    QCOMPARE(gerar->text(), QStringLiteral("Enviando pedido…"));
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/backup_gerar.php")));
    QCOMPARE(a.ultimoCorpo("/app/backup_gerar.php"),
             (QJsonObject{{QStringLiteral("com_historico"), false}, {QStringLiteral("senha"), QStringLiteral(" s ")}}));
    QTRY_COMPARE(gerar->text(), QStringLiteral("Gerando…"));
    QVERIFY(senha->text().isEmpty());
    QVERIFY(timer->isActive());
    // Following the generation must reuse the one timer; a second one with the same name would
    // double the polling.
    QCOMPARE(a.tela->findChildren<QTimer*>(QStringLiteral("temporizadorBackup")).size(), 1);

    // PENDENTE → PROCESSANDO → pronto: o temporizador para e o arquivo aparece.
    auto* tabela = a.achar<QTableWidget>("tabelaBackups");
    // Passing through the server's states takes several polls, so the limit is 20 seconds and not
    // the macro's default of five. The plain comparisons below require the timer, the button and
    // the table to be up to date by the time the text returns.
    QTRY_COMPARE_WITH_TIMEOUT(gerar->text(), QStringLiteral("Gerar backup"), 20000);
    QVERIFY(!timer->isActive());
    QVERIFY(gerar->isEnabled());
    QCOMPARE(tabela->rowCount(), 1);
    QCOMPARE(textosDaLinha(tabela, 0).value(4), QStringLiteral("com senha"));
    // Comes from the history box unchecked before the click, just as the password column reflects
    // the typed password.
    QCOMPARE(textosDaLinha(tabela, 0).value(3), QStringLiteral("só a configuração"));
}

// "servidor" holds the bytes stored on the server, "grava" says whether they must reach the disk,
// and %1 in "aviso" stands for the destination path. An empty notice is not checked.
void TesteAdministracaoBackup::download_data()
{
    QTest::addColumn<QByteArray>("servidor");
    QTest::addColumn<QString>("resposta"); // "", "curta", "404"
    QTest::addColumn<bool>("grava");
    QTest::addColumn<QString>("aviso");

    // Six signature bytes plus 300000 make 300006, which divided by 1048576 is 0.286, shown as 0.3
    // MB.
    QTest::newRow("arquivo válido") << QByteArray("KRMBKP" + QByteArray(300000, 'x')) << "" << true
                                    << "Backup salvo em %1 (0.3 MB).";
    QTest::newRow("outros bytes") << QByteArray("<html>erro</html>") << "" << false
                                  << "O servidor não devolveu um arquivo de backup válido.";
    // One byte short of the signature, so a comparison limited to the bytes received would wrongly
    // accept it.
    QTest::newRow("menos de seis bytes") << QByteArray("KRMBK") << "" << false
                                         << "O servidor não devolveu um arquivo de backup válido.";
    QTest::newRow("não encontrado") << QByteArray() << "404" << false << "";
}

// Goes through the download in three steps: no row chosen, dialog dismissed, and destination
// given. Only the last may reach the server.
void TesteAdministracaoBackup::download()
{
    QFETCH(QByteArray, servidor);
    QFETCH(QString, resposta);
    QFETCH(bool, grava);
    QFETCH(QString, aviso);
    AmbienteAdministracao a;
    RespostasModais modais;
    QTemporaryDir pasta;
    QVERIFY(a.montar());
    // The accent, the space and the slash test two things at once: the query must carry the whole
    // name, while the name proposed for saving keeps only "1.KRM".
    const QString nome = QStringLiteral("cópia ../1.KRM");
    // In the 404 case a valid file is stored all the same, because the list needs a row to select;
    // the scripted reply then makes the download itself fail.
    if (resposta.isEmpty())
        a.sessao.servidor().arquivos().insert(nome, servidor);
    else
        a.sessao.servidor().arquivos().insert(nome, QByteArray("KRMBKP"));
    if (resposta == QLatin1String("404"))
        a.sessao.servidor().roteirizar(
            QStringLiteral("/app/backup_baixar.php"),
            RespostaSimulada::json(404, {{QStringLiteral("erro"), QStringLiteral("sumiu")}}));
    a.tela->atualizar();
    auto* tabela = a.achar<QTableWidget>("tabelaBackups");
    QTRY_COMPARE(tabela->rowCount(), 1);

    // Sem linha escolhida: nada é perguntado.
    a.achar<QPushButton>("botaoBaixarBackup")->click();
    QVERIFY(a.textosDosAvisos().contains(QStringLiteral("Escolha um backup na lista.")));
    QVERIFY(modais.arquivos.isEmpty());

    const QString destino = pasta.filePath(QStringLiteral("destino.KRM"));
    // The destination already exists, so a refused download can be shown to leave the old content
    // untouched.
    gravarArquivo(destino, "antigo");
    tabela->setCurrentCell(0, 0);
    // The answer is queued before the click because the dialog opens and closes within it. An
    // empty path stands for giving up, and the count below confirms that no request was made.
    modais.responderArquivo(QString()); // desistiu
    a.achar<QPushButton>("botaoBaixarBackup")->click();
    QCOMPARE(modais.arquivos.last().proposto, QDir::homePath() + QStringLiteral("/1.KRM"));
    QCOMPARE(modais.arquivos.last().filtros, QStringLiteral("Backup do Orvel (*.KRM)"));
    QCOMPARE(a.sessao.contar(QStringLiteral("/app/backup_baixar.php")), 0);

    modais.responderArquivo(destino);
    auto* baixar = a.achar<QPushButton>("botaoBaixarBackup");
    baixar->click();
    QCOMPARE(baixar->text(), QStringLiteral("Baixando…"));
    QTRY_COMPARE(baixar->text(), QStringLiteral("Baixar o selecionado…"));
    QVERIFY(baixar->isEnabled());
    // Full decoding is needed to compare the encoded query with the original name.
    QCOMPARE(a.sessao.pedidos(QStringLiteral("/app/backup_baixar.php"))
                 .last()
                 .consulta.queryItemValue(QStringLiteral("arquivo"), QUrl::FullyDecoded),
             nome);
    QCOMPARE(lerArquivo(destino), grava ? servidor : QByteArray("antigo"));
    // The path is inserted only where there is a marker, since arg() on a text without one prints
    // a warning.
    if (!aviso.isEmpty())
        QTRY_VERIFY(a.textosDosAvisos().contains(aviso.contains(QLatin1String("%1")) ? aviso.arg(destino) : aviso));
    // Whether it succeeded or failed, the download must leave no temporary file beside the
    // destination.
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("destino.KRM")});
}

void TesteAdministracaoBackup::apagarConfirmado()
{
    AmbienteAdministracao a;
    RespostasModais modais;
    QVERIFY(a.montar());
    // The size is 2097158 bytes, shown as 2,0 MB in the question and 2.0 MB in the final notice;
    // the two texts use different decimal separators.
    a.sessao.servidor().arquivos().insert(QStringLiteral("x.KRM"), QByteArray("KRMBKP") + QByteArray(2 * 1048576, 'a'));
    a.tela->atualizar();
    auto* tabela = a.achar<QTableWidget>("tabelaBackups");
    QTRY_COMPARE(tabela->rowCount(), 1);
    tabela->setCurrentCell(0, 0);
    modais.responderCaixa(QMessageBox::No);
    // The object name "perigo" is the one the style sheet uses for its danger buttons, so it need
    // not be unique; the search is limited to the backup tab.
    auto* apagar = a.achar<QWidget>("abaBackup")->findChild<QPushButton*>(QStringLiteral("perigo"));
    apagar->click();
    QCOMPARE(modais.caixas.last().texto,
             QStringLiteral("Apagar o backup x.KRM (2,0 MB) do servidor?\n\nEsta ação não pode ser desfeita — e este "
                            "arquivo pode ser a única cópia da instalação."));
    // Answering no must send nothing; the same button is then clicked again with yes.
    QCOMPARE(a.sessao.contar(QStringLiteral("/app/backup_excluir.php")), 0);
    modais.responderCaixa(QMessageBox::Yes);
    apagar->click();
    QTRY_VERIFY(a.textosDosAvisos().contains(QStringLiteral("Backup x.KRM apagado do servidor (2.0 MB liberados).")));
    // The empty-list label proves that the list was updated after the deletion, with no refresh
    // requested by the test.
    QTRY_VERIFY(!a.achar<QLabel>("rotuloSemBackups")->isHidden());
}

// "envia" tells refusals made by the screen, which send nothing, from those made by the server.
// The last row has HTTP status 200 with ok false, which must still count as a failure and show the
// server's message.
void TesteAdministracaoBackup::envio_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("roteiro"); // "", "semok"
    QTest::addColumn<bool>("envia");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("arquivo bom") << QByteArray("KRMBKP e mais") << "" << true
                                 << "Arquivo guardado no servidor como envio.KRM. Para restaurar, rode lá: "
                                    "restaurar-backup envio.KRM";
    QTest::newRow("cinco bytes") << QByteArray("KRMBK") << "" << false
                                 << "“envio.KRM” não é um backup do Orvel (.KRM).";
    QTest::newRow("outro começo") << QByteArray("ZIPxxxxx") << "" << false
                                  << "“envio.KRM” não é um backup do Orvel (.KRM).";
    QTest::newRow("200 sem ok") << QByteArray("KRMBKP") << "semok" << true
                                << "Não foi possível enviar o backup: espaço esgotado";
}

void TesteAdministracaoBackup::envio()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, roteiro);
    QFETCH(bool, envia);
    QFETCH(QString, aviso);
    AmbienteAdministracao a;
    RespostasModais modais;
    QTemporaryDir pasta;
    QVERIFY(a.montar());
    const QString caminho = pasta.filePath(QStringLiteral("envio.KRM"));
    gravarArquivo(caminho, conteudo);
    if (roteiro == QLatin1String("semok"))
        a.sessao.servidor().roteirizar(
            QStringLiteral("/app/backup_enviar.php"),
            RespostaSimulada::json(
                200, {{QStringLiteral("ok"), false}, {QStringLiteral("mensagem"), QStringLiteral("espaço esgotado")}}));
    auto* enviar = a.achar<QPushButton>("botaoEnviarBackup");
    modais.responderArquivo(QString());
    enviar->click();
    // The dialog also offers all files, so the extension guarantees nothing and the content has to
    // be checked after the choice.
    QCOMPARE(modais.arquivos.last().filtros, QStringLiteral("Backup do Orvel (*.KRM);;Todos os arquivos (*)"));
    QCOMPARE(modais.arquivos.last().abrir, true);

    modais.responderArquivo(caminho);
    enviar->click();
    QTRY_VERIFY(a.textosDosAvisos().contains(aviso));
    // The count covers both clicks, so a value of 1 also shows that the dismissed dialog sent
    // nothing.
    QCOMPARE(a.sessao.contar(QStringLiteral("/app/backup_enviar.php")), envia ? 1 : 0);
    QTRY_COMPARE(enviar->text(), QStringLiteral("Enviar arquivo"));
    if (envia)
        QCOMPARE(a.sessao.pedidos(QStringLiteral("/app/backup_enviar.php")).last().partes.value(0).conteudo, conteudo);
}

// "recusa" is a fragment looked for in the failure message. The row without the signature can
// reach the server only because this test bypasses the screen, which would refuse the file first.
void TesteAdministracaoBackup::envioGrandeEmFluxo_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QByteArray>("assinatura");
    QTest::addColumn<QString>("recusa"); // vazio: guardado

    QTest::newRow("backup de 3 MB guardado") << "admin" << QByteArray("KRMBKP") << "";
    QTest::newRow("sem a assinatura") << "admin" << QByteArray("ZIPZIP") << "o arquivo não é uma cópia de segurança";
    QTest::newRow("sem direito") << "operador" << QByteArray("KRMBKP") << "Sem permissão para esta ação.";
}

// Acima do limite da memória o simulador lê o envio em fluxo e o guarda no
// disco; o download volta os mesmos bytes, e a conexão seguinte continua boa.
void TesteAdministracaoBackup::envioGrandeEmFluxo()
{
    QFETCH(QString, usuario);
    QFETCH(QByteArray, assinatura);
    QFETCH(QString, recusa);
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar(usuario));
    ServidorSimulado& srv = sessao.servidor();
    QTemporaryDir pasta;

    // Pedaços parecidos com a fronteira do multipart no meio e nas bordas dos blocos lidos.
    QByteArray conteudo = assinatura;
    const QByteArray quaseFronteira("\r\n--boundary_.oOo._");
    while (conteudo.size() < 3 * 1048576 + 17) {
        // Pads to seven bytes before the next 256 KB multiple, so the 19-byte fake boundary
        // straddles each edge. From size 6, 262131 filler bytes lead to 262137, and the boundary
        // ends at 262156, twelve past the edge. The filler letter depends on the size and stays
        // between a and w.
        conteudo += QByteArray(int(256 * 1024 - conteudo.size() % (256 * 1024) - 7), char('a' + conteudo.size() % 23));
        conteudo += quaseFronteira;
    }
    // If the simulator's limit were raised above this size, the test would no longer exercise
    // streaming; this check makes that visible.
    QVERIFY(conteudo.size() > ServidorSimulado::limiteEnvioNaMemoria);
    const QString origem = pasta.filePath(QStringLiteral("grande.KRM"));
    gravarArquivo(origem, conteudo);

    // Created before the request so that no failure signal is missed.
    QSignalSpy falhas(&sessao.api(), &ClienteApi::falhou);
    QJsonObject resposta;
    bool respondeu = false;
    sessao.api().enviarArquivo(
        QStringLiteral("/backup_enviar.php"), QStringLiteral("arquivo"), origem,
        [&](const QJsonObject& r) {
            resposta = r;
            respondeu = true;
        },
        QStringLiteral("enviar o backup"), this);
    QTRY_VERIFY(respondeu);
    const auto pedidos = srv.requisicoesPara(QStringLiteral("/app/backup_enviar.php"));
    QCOMPARE(pedidos.size(), 1);
    QCOMPARE(pedidos.first().partes.value(0).arquivo, QStringLiteral("grande.KRM"));
    // For a streamed upload the simulator records just the first 16 bytes of the part, unlike the
    // small upload above, where the whole content is compared.
    QCOMPARE(pedidos.first().partes.value(0).conteudo, conteudo.left(16));
    QVERIFY(srv.arquivos().isEmpty()); // nada do envio ficou na memória

    if (!recusa.isEmpty()) {
        // A refusal still calls the callback, with an empty object, and emits falhou once; nothing
        // may remain stored.
        QVERIFY(resposta.isEmpty());
        QCOMPARE(falhas.count(), 1);
        QVERIFY2(falhas.first().first().toString().contains(recusa), qPrintable(falhas.first().first().toString()));
        QVERIFY(srv.nomesDosArquivos().isEmpty());
        return;
    }
    QCOMPARE(resposta.value(QLatin1String("arquivo")).toString(), QStringLiteral("grande.KRM"));
    QCOMPARE(srv.nomesDosArquivos(), QStringList{QStringLiteral("grande.KRM")});
    QCOMPARE(srv.tamanhoDoArquivo(QStringLiteral("grande.KRM")), qint64(conteudo.size()));
    const QString noDisco = srv.arquivoEmDisco(QStringLiteral("grande.KRM"));
    QVERIFY(QFile::exists(noDisco));

    const QString destino = pasta.filePath(QStringLiteral("baixado.KRM"));
    // Both variables start with values that success never gives, so a callback passing on wrong
    // results cannot go unnoticed.
    ClienteApi::FalhaArquivo falha = ClienteApi::FalhaArquivo::Transferencia;
    qint64 bytes = -1;
    bool baixou = false;
    sessao.api().baixarParaArquivo(
        QStringLiteral("/backup_baixar.php?arquivo=grande.KRM"), destino, "KRMBKP",
        [&](ClienteApi::FalhaArquivo f, qint64 b) {
            falha = f;
            bytes = b;
            baixou = true;
        },
        QStringLiteral("baixar o backup"), this);
    QTRY_VERIFY(baixou);
    QCOMPARE(falha, ClienteApi::FalhaArquivo::Nenhuma);
    QCOMPARE(bytes, qint64(conteudo.size()));
    // Compares the whole content, including the false boundaries, after the trip to the server and
    // back.
    QVERIFY(lerArquivo(destino) == conteudo);

    bool apagou = false;
    sessao.api().enviarApp(
        QStringLiteral("/backup_excluir.php"), {{QStringLiteral("arquivo"), QStringLiteral("grande.KRM")}},
        [&](const QJsonObject& r) {
            // JSON numbers arrive as double, which holds a size of this order exactly.
            QCOMPARE(r.value(QLatin1String("bytes")).toDouble(), double(conteudo.size()));
            apagou = true;
        },
        QStringLiteral("apagar o backup"), this);
    QTRY_VERIFY(apagou);
    // The path was taken before the deletion, so this checks the real file and not just the
    // server's list.
    QVERIFY(!QFile::exists(noDisco));
    QVERIFY(srv.nomesDosArquivos().isEmpty());
    // The spy has watched the upload, the download and the deletion, all in one session.
    QCOMPARE(falhas.count(), 0);
}

// Provides main() with the application object that the widgets need. The .moc include has to
// follow the class because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TesteAdministracaoBackup)
#include "TesteAdministracaoBackup.moc"
