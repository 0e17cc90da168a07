// Regras puras da comunicação: situações e as suas cores por tema, textos dos
// contatos e do canal, a leitura do pareamento, a imagem do QR e o estilo.
#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QTest>

#include "ModeloComunicacao.h"
#include "comunicacao/RegrasComunicacao.h"
#include "widgets/Tema.h"

using namespace kr;

namespace {

// Text that is not valid JSON, or whose top level is not an object, gives an empty object here. A
// typing mistake in a row therefore shows up as missing fields and not as a parse error.
QJsonObject objeto(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Encodes the picture in memory and returns bare base64, without the data URL prefix; the rows
// that need a prefix put it in front themselves.
QString png64(const QImage& imagem, const char* formato = "PNG")
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    imagem.save(&b, formato);
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

// Checks the rule functions directly, with no window, session or server. The _data methods hold
// the cases as JSON text or plain values, and the method of the same name feeds each row to the
// rule and compares the result. Expected texts are written out in full, so a change of wording,
// separator or colour in the rules has to be repeated here. The methods share no state and can run
// in any order.
class TesteRegrasComunicacao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void situacoes_data();
    void situacoes();
    void corDoAvisoPorTema_data();
    void corDoAvisoPorTema();
    void decisao_data();
    void decisao();
    void contatos_data();
    void contatos();
    void linhaDoCanal_data();
    void linhaDoCanal();
    void pareamento_data();
    void pareamento();
    void imagemDoQr_data();
    void imagemDoQr();
    void estiloPorTema_data();
    void estiloPorTema();
};

void TesteRegrasComunicacao::situacoes_data()
{
    QTest::addColumn<bool>("saida");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("temRascunho");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("tom");
    QTest::addColumn<bool>("listada");

    // Incoming mail: the status picks the text, the tone that is later turned into a colour, and
    // whether the mail belongs in the list.
    QTest::newRow("recebido pendente") << false << "PENDENTE" << false << "Recebido"
                                       << "aviso" << true;
    QTest::newRow("gerando rascunho") << false << "PROCESSANDO" << false << "Gerando rascunho…"
                                      << "aviso" << true;
    // PROCESSADO_IA is the status that the draft flag splits: with a draft it is ready and "ok",
    // without one it asks for a manual answer and turns neutral.
    QTest::newRow("rascunho pronto") << false << "PROCESSADO_IA" << true << "Rascunho pronto"
                                     << "ok" << true;
    QTest::newRow("sem rascunho") << false << "PROCESSADO_IA" << false << "Sem rascunho (responder manual)"
                                  << "neutro" << true;
    // The draft flag is true here on purpose: an error stays an error even when a draft exists.
    QTest::newRow("erro ao gerar") << false << "ERRO" << true << "Erro ao gerar"
                                   << "erro" << true;
    // A status with no label of its own is shown exactly as it came, in the neutral tone, and is
    // left out of the list.
    QTest::newRow("respondido fica como veio") << false << "RESPONDIDO" << false << "RESPONDIDO"
                                               << "neutro" << false;
    // The comparison is case sensitive, so "pendente" counts as an unknown status and is not
    // turned into "Recebido".
    QTest::newRow("minúsculas não são a situação") << false << "pendente" << false << "pendente"
                                                   << "neutro" << false;
    // The same codes read differently on the way out: PENDENTE is "Recebido" for incoming mail and
    // "Na fila" for outgoing mail.
    QTest::newRow("saída na fila") << true << "PENDENTE" << false << "Na fila"
                                   << "aviso" << true;
    QTest::newRow("saída enviando") << true << "PROCESSANDO" << false << "Enviando…"
                                    << "aviso" << true;
    QTest::newRow("saída enviada") << true << "ENVIADO" << false << "Enviado"
                                   << "ok" << false;
    QTest::newRow("saída com falha") << true << "ERRO" << false << "Falha no envio"
                                     << "erro" << true;
    QTest::newRow("saída desconhecida") << true << "ADIADO" << false << "ADIADO"
                                        << "neutro" << false;
}

void TesteRegrasComunicacao::situacoes()
{
    QFETCH(bool, saida);
    QFETCH(QString, status);
    QFETCH(bool, temRascunho);
    // The draft flag goes to the incoming rule alone; an outgoing message is judged by its status.
    const RotuloSituacao r = saida ? rotuloSituacaoSaida(status) : rotuloSituacaoEntrada(status, temRascunho);
    QTEST(r.texto, "texto");
    QTEST(r.tom, "tom");
    // The list rule is checked for incoming mail, so the value in the "listada" column has no
    // effect on the outgoing rows.
    if (!saida)
        QTEST(situacaoListada(status), "listada");
}

void TesteRegrasComunicacao::corDoAvisoPorTema_data()
{
    QTest::addColumn<QString>("tema");
    QTest::addColumn<QString>("aviso");
    // The three dark themes share one warning colour, and the light one has a darker shade.
    for (const char* nome : {"escuro", "escuro-oled", "noturno-azul"})
        QTest::newRow(nome) << nome << "#eab308";
    QTest::newRow("claro") << "claro"
                           << "#ca8a04";
}

void TesteRegrasComunicacao::corDoAvisoPorTema()
{
    QFETCH(QString, tema);
    const Tema t = Tema::porNome(tema);
    // The warning colour is compared with a literal from the row, while the other tones must equal
    // fields of the theme itself.
    QTEST(corDoTom(QStringLiteral("aviso"), t).name(), "aviso");
    QCOMPARE(corDoTom(QStringLiteral("ok"), t), t.sucesso);
    QCOMPARE(corDoTom(QStringLiteral("erro"), t), t.erro);
    QCOMPARE(corDoTom(QStringLiteral("neutro"), t), t.textoSuave);
    // A tone that the rule does not know falls back to the soft text colour, the same as "neutro".
    QCOMPARE(corDoTom(QStringLiteral("qualquer"), t), t.textoSuave);
}

void TesteRegrasComunicacao::decisao_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("decidido");
    // The flag decides by itself here: the same status without "tratado" is still open, as the
    // "rascunho pronto" row shows.
    QTest::newRow("tratado") << R"({"status":"PROCESSADO_IA","tratado":true})" << true;
    QTest::newRow("respondido") << R"({"status":"RESPONDIDO"})" << true;
    QTest::newRow("descartado") << R"({"status":"DESCARTADO"})" << true;
    QTest::newRow("rascunho pronto") << R"({"status":"PROCESSADO_IA"})" << false;
    // "tratado" has to be a JSON boolean. The text "sim" does not count as true, and ERRO by
    // itself does not close the mail.
    QTest::newRow("tratado como texto não conta") << R"({"status":"ERRO","tratado":"sim"})" << false;
}

void TesteRegrasComunicacao::decisao()
{
    QFETCH(QString, email);
    QTEST(emailDecidido(objeto(email.toUtf8().constData())), "decidido");
}

void TesteRegrasComunicacao::contatos_data()
{
    QTest::addColumn<QString>("contato");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("capacidades");
    // The alerts capability is set in the JSON but must not appear in the text of the wildcard
    // contact.
    QTest::newRow("curinga sem alertas") << R"({"numero":"*","curinga":true,"cap_conversar":true,"cap_alertas":true})"
                                         << "*  (curinga)"
                                         << "Conversar";
    // The order of the text is fixed by the rule. The JSON names alerts first, yet it is expected
    // last, after Conversar, Status and Métricas.
    QTest::newRow("alertas por último")
        << R"({"numero":"5528999991111","cap_alertas":true,"cap_status":true,"cap_metricas":true,"cap_conversar":true})"
        << "5528999991111"
        << "Conversar, Status, Métricas, Alertas";
    QTest::newRow("duas capacidades") << R"({"numero":"5527","cap_conversar":true,"cap_metricas":true})"
                                      << "5527"
                                      << "Conversar, Métricas";
    QTest::newRow("nenhuma") << R"({"numero":"5511"})"
                             << "5511"
                             << "—";
    // Two separate conditions meet here: the "(curinga)" suffix depends on the flag, which is
    // missing, while the number "*" is already enough to drop the alerts. Nothing is left to list,
    // so the dash appears.
    QTest::newRow("asterisco sem marca de curinga") << R"({"numero":"*","cap_alertas":true})"
                                                    << "*"
                                                    << "—";
}

void TesteRegrasComunicacao::contatos()
{
    QFETCH(QString, contato);
    const QJsonObject c = objeto(contato.toUtf8().constData());
    QTEST(textoNumeroContato(c), "numero");
    QTEST(textoCapacidades(c), "capacidades");
}

void TesteRegrasComunicacao::linhaDoCanal_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("linha");
    const QString nao = QStringLiteral("Canal do WhatsApp: não configurado.");
    QTest::newRow("canal") << R"({"canal":{"descricao":"Principal","numero":"5528","estado":"CONECTADO"}})"
                           << "Canal: Principal · número 5528 · sessão CONECTADO";
    // Missing fields become empty text and the separators stay, which leaves the two spaces after
    // "número" and the trailing space after "sessão".
    QTest::newRow("campos ausentes") << R"({"canal":{"descricao":"Só nome"}})"
                                     << "Canal: Só nome · número  · sessão ";
    // Null, an empty object, a missing key and a value of another type must all lead to the same
    // sentence.
    QTest::newRow("nulo") << R"({"canal":null})" << nao;
    QTest::newRow("vazio") << R"({"canal":{}})" << nao;
    QTest::newRow("ausente") << R"({})" << nao;
    QTest::newRow("texto") << R"({"canal":"Principal"})" << nao;
}

void TesteRegrasComunicacao::linhaDoCanal()
{
    QFETCH(QString, resposta);
    // The kr:: prefix is needed because inside this class the bare name finds the test method
    // first. The value is passed as it is, so a missing key reaches the rule as undefined.
    QTEST(kr::linhaDoCanal(objeto(resposta.toUtf8().constData()).value(QLatin1String("canal"))), "linha");
}

void TesteRegrasComunicacao::pareamento_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<bool>("comQr");
    // Header expected in front of the message whenever the reply carries this channel; its line
    // break separates the two parts.
    const QString cab = QStringLiteral("Canal: Reserva — http://127.0.0.1:3001\n");
    const char* canal = R"("canal":{"descricao":"Reserva","endpoint":"http://127.0.0.1:3001"})";
    // Joins the channel and the rest of the reply into one JSON object. Both texts go in with a
    // single arg call, so a percent sign in one of them would not be taken for a marker.
    auto com = [canal](const char* resto) {
        return QStringLiteral("{%1,%2}").arg(QLatin1String(canal), QLatin1String(resto));
    };
    // With a null channel the error text stands alone, without the header, and it is empty when
    // the reply brings no error either.
    QTest::newRow("sem canal") << R"({"canal":null,"erro":"Canal não encontrado."})"
                               << "Canal não encontrado." << false;
    QTest::newRow("sem canal nem erro") << R"({"canal":null})"
                                        << "" << false;
    // The reply holds an error and a QR at once: the error wins and the QR is dropped. The next
    // row shows the same for a connected session, which has nothing left to scan.
    QTest::newRow("erro do gateway") << com(R"("erro":"recusou","qr":"abc")") << cab + QStringLiteral("recusou")
                                     << false;
    QTest::newRow("conectado com número") << com(R"("conectado":true,"numero":"5527","qr":"abc")")
                                          << cab + QStringLiteral("Conectado como 5527.") << false;
    QTest::newRow("conectado sem número") << com(R"("conectado":true)") << cab + QStringLiteral("Conectado.") << false;
    QTest::newRow("esperando a leitura") << com(R"("qr":"data:image/png;base64,AAAA")")
                                         << cab
            + QStringLiteral("No celular: WhatsApp → Aparelhos conectados → Conectar um aparelho, e leia o código. "
                             "Depois clique em Atualizar.")
                                         << true;
    QTest::newRow("nada a mostrar") << com(R"("conectado":false)")
                                    << cab
            + QStringLiteral("Gateway não conectado e sem QR disponível no momento. Clique em Atualizar.")
                                    << false;
    // A missing channel is not treated like a null one. The header is still written with empty
    // fields, "Canal:  — ", and the QR is still accepted.
    QTest::newRow("canal ausente") << R"({"qr":"AAAA"})"
                                   << QStringLiteral(
                                          "Canal:  — \nNo celular: WhatsApp → Aparelhos conectados → "
                                          "Conectar um aparelho, e leia o código. Depois clique em Atualizar.")
                                   << true;
}

void TesteRegrasComunicacao::pareamento()
{
    QFETCH(QString, resposta);
    const LeituraPareamento l = lerPareamento(objeto(resposta.toUtf8().constData()));
    QTEST(l.situacao, "situacao");
    QTEST(!l.qr.isEmpty(), "comQr");
}

void TesteRegrasComunicacao::imagemDoQr_data()
{
    QTest::addColumn<QString>("qr");
    QTest::addColumn<QSize>("tamanho"); // inválido: não decodifica
    // The expected size is taken from the generated picture, so these rows do not depend on how
    // large the model draws it.
    const QImage qr = ModeloComunicacao::imagemQr(2, 1);
    const QString png = png64(qr);
    QTest::newRow("data URL") << QStringLiteral("data:image/png;base64,") + png << qr.size();
    QTest::newRow("base64 puro") << png << qr.size();
    // The type named in the prefix is ignored: PNG data announced as JPEG still has to decode.
    QTest::newRow("tipo do data URL errado") << QStringLiteral("data:image/jpeg;base64,") + png << qr.size();
    // A line break and a space are inserted after the first 40 characters. They lie outside the
    // base64 alphabet and must be skipped without damaging the picture around them.
    QTest::newRow("caracteres fora do alfabeto")
        << QStringLiteral("data:,") + png.left(40) + QStringLiteral("\n ") + png.mid(40) << qr.size();
    QTest::newRow("não é imagem") << QStringLiteral("data:image/png;base64,bm8gZXMgdW1hIGltYWdlbQ==") << QSize();
    QTest::newRow("vazio depois da vírgula") << QStringLiteral("data:image/png;base64,") << QSize();
    // A complete PNG stays at the front and limiteQrBytes letters follow it, so the text is
    // certain to exceed the limit. The null image is expected because of the length, although the
    // beginning is a good picture.
    QTest::newRow("acima do limite") << QStringLiteral("data:image/png;base64,") + png
            + QString(int(limiteQrBytes), QLatin1Char('A'))
                                     << QSize();
    // One pixel above the allowed side in height only. A width of 8 at one bit per pixel keeps the
    // encoded text short, so this row tests the side limit and not the length limit.
    QImage gigante(8, ladoMaximoQr + 1, QImage::Format_Mono);
    // A new QImage has uninitialised pixels; filling it makes the encoded bytes the same in every
    // run.
    gigante.fill(0);
    QTest::newRow("lado grande demais") << png64(gigante) << QSize();
}

void TesteRegrasComunicacao::imagemDoQr()
{
    QFETCH(QString, qr);
    QFETCH(QSize, tamanho);
    const QImage imagem = decodificarQr(qr);
    // QSize() is (-1, -1), which isValid rejects, so a row without a size expects a null image and
    // the size comparison below is skipped.
    QCOMPARE(imagem.isNull(), !tamanho.isValid());
    if (tamanho.isValid())
        QCOMPARE(imagem.size(), tamanho);
}

void TesteRegrasComunicacao::estiloPorTema_data()
{
    QTest::addColumn<QString>("tema");
    QTest::addColumn<QString>("perigo");
    // The danger colour is a literal per theme, so the test does not take it from the code it is
    // checking.
    QTest::newRow("claro") << "claro"
                           << "#b91c1c";
    QTest::newRow("escuro") << "escuro"
                            << "#ef4444";
    QTest::newRow("escuro-oled") << "escuro-oled"
                                 << "#ef4444";
    QTest::newRow("noturno-azul") << "noturno-azul"
                                  << "#ef4444";
}

void TesteRegrasComunicacao::estiloPorTema()
{
    QFETCH(QString, tema);
    QFETCH(QString, perigo);
    const Tema t = Tema::porNome(tema);
    // The expected sheet is compared character by character, so even the double spaces inside it
    // matter. The markers are 1 background, 2 text, 3 surface, 4 alternate surface, 5 border, 6
    // danger and 7 the faded text of disabled buttons.
    const QString modelo = QStringLiteral(
        "QWidget { background: %1; color: %2; }QTableWidget { background: %3; alternate-background-color: %4; "
        "color: %2;  gridline-color: %5; border: 1px solid %5; border-radius: 6px; }QHeaderView::section { "
        "background: %4; color: %2; border: 0;  border-bottom: 1px solid %5; padding: 5px; }QPlainTextEdit { "
        "background: %3; color: %2; border: 1px solid %5;  border-radius: 6px; }QPushButton { background: %3; color: "
        "%2; border: 1px solid %5;  border-radius: 6px; padding: 5px 12px; }QPushButton:disabled { color: %7; "
        "}QPushButton#perigo { background: %6; color: #ffffff; border-color: %6;  font-weight: 600; "
        "}QPushButton#perigo:disabled { background: %3; color: %7; border-color: %5;  font-weight: normal; "
        "}QTabBar::tab { background: %4; color: %2; padding: 6px 12px; }QTabBar::tab:selected { background: %3; }");
    // Each arg call fills the lowest marker still left, so red, green and blue must come in this
    // order. The result is the soft text colour at 45% opacity.
    const QString suave = QStringLiteral("rgba(%1,%2,%3,0.45)")
                              .arg(t.textoSuave.red())
                              .arg(t.textoSuave.green())
                              .arg(t.textoSuave.blue());
    QCOMPARE(estiloComunicacao(t),
             modelo.arg(t.fundo.name(), t.texto.name(), t.superficie.name(), t.superficieAlternada.name(),
                        t.borda.name(), perigo, suave));
}

// A core application is enough because QImage and QColor work without a GUI. A test that needs a
// widget or a QPixmap would have to move to QTEST_MAIN.
QTEST_GUILESS_MAIN(TesteRegrasComunicacao)
#include "TesteRegrasComunicacao.moc"
