// Leitura direta dos bytes (LeitorJson, lerEstadosDoCorpo, lerMapaDoCorpo) contra
// o caminho comum (QJsonDocument + lerEstados/lerMapa): mesmo resultado sempre que
// o leitor direto aceita, e nunca aceita o que o caminho comum não daria por sucesso.
#include <cstring>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "DadosDeTeste.h"
#include "nucleo/LeitorJson.h"
#include "nucleo/LeituraEstado.h"
#include "nucleo/LeituraMapa.h"
#include "nucleo/RegrasResposta.h"

using namespace kr;

namespace {

QByteArray arquivo(const QString& nome)
{
    return apoio::dadoDeTeste(nome);
}

// Double pelos bits: distingue -0 de 0 e não aproxima.
QString bits(double x)
{
    quint64 b = 0;
    // Copying the bytes keeps the exact pattern without breaking aliasing rules: 1.5 becomes
    // "3ff8000000000000", 0.0 becomes "0" and -0.0 becomes "8000000000000000".
    std::memcpy(&b, &x, sizeof b);
    return QString::number(b, 16);
}

// An invalid colour gets its own word, so it can't be mistaken for a real one by its hex name.
QString cor(const QColor& c)
{
    return c.isValid() ? c.name(QColor::HexArgb) : QStringLiteral("inválida");
}

// Cada tabela em texto, na ordem de iteração: a montagem deve ser a mesma.
QStringList descrever(const TabelasEstado& t)
{
    QStringList r;
    // The brackets make an empty or space-padded status visible when two lines are compared. The
    // measures go through bits, so a difference in the last binary digit is enough to fail.
    for (auto it = t.porNo.constBegin(); it != t.porNo.constEnd(); ++it)
        r << QStringLiteral("no %1: [%2] %3 %4 %5 %6")
                 .arg(it.key(), it->status, bits(it->cpu), bits(it->memoria), bits(it->latencia))
                 .arg(it->idade_seg);
    for (auto it = t.porEnlace.constBegin(); it != t.porEnlace.constEnd(); ++it)
        r << QStringLiteral("enlace %1: %2 %3 %4 %5 [%6]")
                 .arg(it.key())
                 .arg(it->codigo)
                 .arg(bits(it->entrada_bps), bits(it->saida_bps))
                 .arg(it->idade_seg)
                 .arg(it->origem + it->destino + it->tipo + it->if_nome + it->if_indice);
    return r;
}

QString pares(const QList<ParRotuloValor>& l)
{
    QStringList r;
    for (const ParRotuloValor& p : l)
        r << p.rotulo + QLatin1Char('=') + p.valor;
    return r.join(QLatin1Char('|'));
}

// The numbers come out in the set's own iteration order, not sorted, so equal texts ask for the
// same order as well as the same members.
QString conjunto(const QSet<int>& s)
{
    QList<int> l(s.begin(), s.end());
    QStringList r;
    for (int i : l)
        r << QString::number(i);
    return r.join(QLatin1Char(','));
}

QStringList descrever(const RespostaMapa& res)
{
    const Mapa& m = res.mapa;
    QStringList r;
    // A node's line is two formatted halves joined, each with its own markers from %1 on. Each arg
    // call fills the lowest markers still left, so the order of the calls is the order of the
    // fields; a new field needs both a marker and a call in the matching place.
    for (const No& n : m.nos)
        r << QStringLiteral("no [%1] %2 %3 [%4] [%5] [%6] %7 %8 %9 %10")
                    .arg(n.chave)
                    .arg(n.codigo)
                    .arg(n.objeto)
                    .arg(n.nome, n.tipo, n.endereco)
                    .arg(n.monitorado)
                    .arg(n.temPosicao)
                    .arg(bits(n.x), bits(n.y))
                + QStringLiteral(" [%1] %2 %3 %4 [%5] [%6] %7 %8 %9 %10 %11 %12 [%13]")
                      .arg(n.forma, cor(n.cor))
                      .arg(n.larg)
                      .arg(n.alt)
                      .arg(n.imagem, n.imagem_pos)
                      .arg(n.imagem_escala)
                      .arg(n.so_imagem)
                      .arg(n.exibir_nome)
                      .arg(n.rede)
                      .arg(n.sala)
                      .arg(n.ehRede)
                      .arg(n.glifo);
    for (const Enlace& e : m.enlaces)
        r << QStringLiteral("enlace %1 [%2] [%3] [%4] %5 %6 [%7] %8 [%9]")
                 .arg(e.codigo)
                 .arg(e.origem, e.destino, e.tipo, cor(e.cor))
                 .arg(e.monitorar)
                 .arg(e.if_nome)
                 .arg(e.if_dispositivo)
                 .arg(e.if_indice);
    for (const Rede& d : m.redes)
        r << QStringLiteral("rede %1 [%2] [%3] %4 %5 %6 %7 %8 %9 [%10]")
                 .arg(d.codigo)
                 .arg(d.nome, d.cidade)
                 .arg(d.temPosicao)
                 .arg(bits(d.x), bits(d.y))
                 .arg(d.larg)
                 .arg(d.alt)
                 .arg(cor(d.cor), d.glifo);
    for (const RedeConexao& c : m.redeConexoes)
        r << QStringLiteral("redeConexao %1 %2 %3 [%4]").arg(c.codigo).arg(c.origem).arg(c.destino).arg(c.tipo);
    for (const Sala& s : m.salas)
        r << QStringLiteral("sala %1 [%2] [%3] [%4] %5")
                 .arg(s.codigo)
                 .arg(s.nome, s.empresa, s.cidade)
                 .arg(s.dispositivos);
    // The index is written out too, key by key with the position it holds, so a node list that is
    // right but indexed wrongly still fails.
    for (auto it = m.indice.constBegin(); it != m.indice.constEnd(); ++it)
        r << QStringLiteral("indice [%1] %2").arg(it.key()).arg(*it);
    r << QStringLiteral("operador %1 %2 %3 {%4} {%5} {%6}")
             .arg(m.criar)
             .arg(m.excluir)
             .arg(m.criar_objeto)
             .arg(conjunto(m.protegidos), conjunto(m.proprios), conjunto(m.objetos_proprios));
    const Catalogos& c = res.catalogos;
    r << pares(c.tipos_enlace) << pares(c.formas_objeto) << pares(c.tipos_dispositivo) << pares(c.metodos_riruradorovir)
      << pares(c.snmp_versoes) << pares(c.tipos_enlace_rede) << pares(c.glifos_rede) << pares(c.imagens)
      << pares(c.posicoes_imagem) << c.cores_mapa.join(QLatin1Char('|'));
    const PrefsMapa& p = res.prefs;
    // temPrefs comes first, so a response without preferences differs from one whose preferences
    // equal the defaults.
    r << QStringLiteral("prefs %1 [%2] %3 %4 %5 %6 %7 %8 %9")
             .arg(res.temPrefs)
             .arg(p.fundo)
             .arg(p.grade)
             .arg(p.animacao)
             .arg(p.intensidade)
             .arg(p.velocidade)
             .arg(p.por_dados)
             .arg(p.limiar)
             .arg(p.banda_cheia);
    return r;
}

// O caminho comum daria sucesso: objeto cujo "ok" é o true do JSON.
bool comumDariaSucesso(const QByteArray& corpo)
{
    // A missing "ok" gives an undefined value and "ok":"true" gives a string; neither is a bool,
    // so both count as failure.
    const QJsonValue ok = objetoDoCorpo(corpo).value(QLatin1String("ok"));
    return ok.isBool() && ok.toBool();
}

QByteArray aninhado(int niveis)
{
    // The lists sit inside the object, so the total depth is one more than niveis: aninhado(2)
    // gives {"ok":true,"x":[[]]}, three levels deep.
    return "{\"ok\":true,\"x\":" + QByteArray(niveis, '[') + QByteArray(niveis, ']') + "}";
}

} // namespace

// Holds the direct reader to the results of the common path, which serves as the reference
// throughout. Whole bodies are read both ways and compared as text, valid bodies are cut at each
// byte, single strings are checked against QJsonDocument, and runs of bodies are read one after
// another to catch anything carried over between readings. Most slots take their rows from the
// matching _data slot.
class TesteLeituraDireta : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void igualAoCaminhoComum_data();
    void igualAoCaminhoComum();
    void cortesNuncaSaoAceitos();
    void textoTraduzido_data();
    void textoTraduzido();
    void textoEmVoltaDosOitoBytes_data();
    void textoEmVoltaDosOitoBytes();
    void leiturasSeguidas_data();
    void leiturasSeguidas();
};

void TesteLeituraDireta::igualAoCaminhoComum_data()
{
    QTest::addColumn<QByteArray>("corpo");
    // False says only that the direct reader must refuse the body. It makes no claim about the
    // common path, which may still read it.
    QTest::addColumn<bool>("direto"); // o leitor direto aceita o corpo

    // Each JSON file in the test data folder becomes a row, so a new file is covered without
    // touching this code. For these files the expected answer is computed: the direct reader must
    // accept exactly those where the common path would succeed.
    const QStringList fixos = QDir(QStringLiteral(KR_DADOS_TESTE)).entryList({QStringLiteral("*.json")}, QDir::Files);
    for (const QString& nome : fixos) {
        const QByteArray corpo = arquivo(nome);
        QTest::newRow(qPrintable(QStringLiteral("dados/") + nome)) << corpo << comumDariaSucesso(corpo);
    }

    // Here the expected answer is written by hand. Bodies with raw bytes use ordinary literals,
    // and some are split after \xbf where a digit follows, because a hex escape takes in all the
    // hex digits that come next.
    const auto caso = [](const char* nome, const QByteArray& corpo, bool direto) {
        QTest::newRow(nome) << corpo << direto;
    };
    // Resposta e "ok".
    caso("ok falso", R"({"ok":false,"dispositivos":{"1":{}}})", false);
    caso("ok como texto", R"({"ok":"true"})", false);
    caso("ok ausente", R"({"dispositivos":{"1":{}}})", false);
    // The refusal can't come at the first "ok", nor the acceptance: in this row a later false
    // undoes a true, and in the next one a later true undoes a false.
    caso("ok repetido vale o último", R"({"ok":true,"ok":false})", false);
    caso("ok repetido, último true", R"({"ok":false,"ok":true})", true);
    // The tables are read before "ok" is known, so the reader can't decide by looking at the start
    // of the body.
    caso("ok no fim", R"({"enlaces":{"3":{"entrada_bps":1}},"ok":true})", true);
    caso("lista no topo", R"([{"ok":true}])", false);
    caso("texto no topo", R"("ok")", false);
    caso("corpo vazio", "", false);
    caso("só brancos", " \n\t ", false);
    caso("brancos em volta", " \r\n{ \"ok\" : true } \n", true);
    // U+FEFF no começo de um texto ou de uma chave é guardado, como no caminho comum.
    caso("U+FEFF no status e na chave",
         "{\"ok\":true,\"dispositivos\":{\"\xef\xbb\xbf"
         "1\":{\"status\":\"\xef\xbb\xbfon\"},"
         "\"\\ufeff2\":{\"status\":\"\\ufeffoff\"}},"
         "\"enlaces\":{\"\xef\xbb\xbf"
         "3\":{\"entrada_bps\":1},\"\\ufeff4\":{\"saida_bps\":2}}}",
         true);
    // O QJsonObject guarda o U+FEFF cru da chave na busca por nome, mas não ao listar as chaves.
    caso("U+FEFF cru na chave ok", "{\"\xef\xbb\xbfok\":true}", false);
    // The key is U+FEFF followed by "ok", which is another name, so the body has no "ok" at all.
    caso("U+FEFF escapado na chave ok", R"({"\ufeffok":true})", false);
    // Gramática.
    caso("lixo depois do objeto", R"({"ok":true}x)", false);
    caso("segundo objeto", R"({"ok":true}{})", false);
    caso("vírgula sobrando no objeto", R"({"ok":true,})", false);
    caso("vírgula sobrando na lista", R"({"ok":true,"x":[1,]})", false);
    caso("vírgula no começo", R"({,"ok":true})", false);
    caso("dois pontos faltando", R"({"ok" true})", false);
    caso("chave sem aspas", R"({ok:true})", false);
    caso("literal cortado", R"({"ok":tru})", false);
    caso("nulo cortado", R"({"ok":true,"x":nul})", false);
    caso("fecha com o par errado", R"({"ok":true,"x":[1}})", false);
    caso("texto sem fim", R"({"ok":true,"x":"abc)", false);
    // The explicit size keeps the bytes after the embedded NUL. Converted from a plain literal,
    // the body would end at the comma and be refused for being cut, not for the NUL.
    caso("NUL no meio", QByteArray("{\"ok\":true,\0\"x\":1}", 19), false);
    // Números.
    caso("zero à esquerda", R"({"ok":true,"x":01})", false);
    caso("ponto sem dígitos", R"({"ok":true,"x":1.})", false);
    caso("sinal de mais", R"({"ok":true,"x":+1})", false);
    caso("só o sinal", R"({"ok":true,"x":-})", false);
    caso("expoente sem dígitos", R"({"ok":true,"x":1e})", false);
    caso("acima do double", R"({"ok":true,"x":1e400})", false);
    caso("abaixo do double", R"({"ok":true,"x":1e-400})", false);
    // 4.9e-324 is the smallest positive double, with the bit pattern 1. It must be kept, while
    // 1e-400 in the row above, which is too small for any double but zero, is refused.
    caso("subnormal", R"({"ok":true,"dispositivos":{"1":{"cpu":4.9e-324}}})", true);
    // The values sit around the 64-bit limits: 9223372036854775807 is the largest signed one,
    // -9223372036854775809 is one below the smallest, and 18446744073709551616 is 2^64. Past those
    // limits an integer accumulator would wrap, so the result has to come out the same as in the
    // common path.
    caso("inteiros de 18, 19 e 20 dígitos",
         R"({"ok":true,"dispositivos":{"a":{"cpu":999999999999999999,"memoria":1000000000000000000,
             "latencia":9223372036854775807,"idade_seg":99999999999999999999},
             "b":{"cpu":-999999999999999999,"memoria":-9223372036854775809,"latencia":18446744073709551616}}})",
         true);
    // The sign of zero matters here, because bits tells -0 from 0, and "-0" and "-0.0" are
    // different spellings that may take different paths.
    caso("menos zero", R"({"ok":true,"dispositivos":{"1":{"cpu":-0,"memoria":-0.0,"idade_seg":-0}}})", true);
    caso("números nas medidas",
         R"({"ok":true,"dispositivos":{"a":{"cpu":1E2,"memoria":12.50,"latencia":-3e-2,"idade_seg":4.0},
             "b":{"cpu":9223372036854775807,"memoria":9223372036854775808,"latencia":-9223372036854775808,
                  "idade_seg":2147483648},"c":{"idade_seg":-2147483648,"cpu":"12","memoria":[],"latencia":{}}}})",
         true);
    // Decimais até 15 dígitos (a conta curta) e além (a conversão completa), bit a bit.
    caso("decimais curtos e compridos",
         R"({"ok":true,"dispositivos":{"a":{"cpu":0.1,"memoria":99.99,"latencia":-0.000,"idade_seg":1.5},
             "b":{"cpu":123456789012.345,"memoria":0.000000000000001,"latencia":999999999999999.9},
             "c":{"cpu":1234567890123456.7,"memoria":0.30000000000000004,"latencia":1.7976931348623157},
             "d":{"cpu":0.0000000000000001,"memoria":12345678901234567890.5,"latencia":-7.0000000000001}},
             "enlaces":{"1":{"entrada_bps":2.675,"saida_bps":1e-1,"idade_seg":-0.5}}})",
         true);
    // 9007199254740993 is 2^53 + 1, which a double can't hold; passing it through one would give
    // 9007199254740992. The other codes are a fraction, a negative zero and values outside the
    // range of an integer, and 3e9 is past a 32-bit int.
    caso("inteiros grandes no mapa",
         R"({"ok":true,"mapa":{"dispositivos":[{"codigo":9007199254740993},{"codigo":1e300},
             {"codigo":-9223372036854775808},{"codigo":12345678901234567890},{"codigo":-0},{"codigo":0.5}]},
             "prefs":{"limiar":9007199254740993,"banda_cheia":1e30,"intensidade":3e9,"velocidade":-7}})",
         true);
    // Campos com escapes, brancos em volta do ":" e nomes parecidos com os esperados.
    caso("nomes de campo escritos de outro jeito",
         R"({"ok":true,"dispositivos":{"1":{"c\u0070u":5,"status" : "online","memoria"
             :1,"latencia":2,"latenciaX":3,"idade_se":4,"cpu ":6,"":7},"2":{"status":"offline","status":"on"}},
             "enlaces":{"3":{"saida_bps":1,"entrada_bps" :2,"idade_seg":3,"saida_bps":4}}})",
         true);
    caso("nome de campo sem o dois pontos", R"({"ok":true,"dispositivos":{"1":{"cpu" 5}}})", false);
    // The body ends inside a field name, so a search for the closing quote must stop at the end of
    // the data.
    caso("nome de campo cortado", R"({"ok":true,"dispositivos":{"1":{"cpu)", false);
    // Textos.
    caso("escapes e UTF-8",
         "{\"ok\":true,\"dispositivos\":{\"\\u0031\\u0037\":{\"status\":\"on\\u00e9\\n\\\"x\\\"\\/\\\\\"},"
         "\"sala técnica\":{\"status\":\"\xf0\x9f\x98\x80 \\ud83d\\ude00\"},\"\\u0000\":{}}}",
         true);
    // U+FFFF and U+10FFFF are noncharacters, but their UTF-8 is well formed, so they are accepted,
    // unlike the malformed sequences in the rows below.
    caso("UTF-8 não caractere", "{\"ok\":true,\"dispositivos\":{\"\xef\xbf\xbf\":{\"status\":\"\xf4\x8f\xbf\xbf\"}}}",
         true);
    // C0 80 is a two-byte spelling of U+0000, ED A0 80 would be U+D800 and F4 90 80 80 would be
    // U+110000. Their lead and continuation bytes have the right shape, so checking the shape
    // alone would let them through.
    caso("UTF-8 longo demais", "{\"ok\":true,\"x\":\"\xc0\x80\"}", false);
    caso("UTF-8 de substituto", "{\"ok\":true,\"x\":\"\xed\xa0\x80\"}", false);
    caso("UTF-8 acima de U+10FFFF", "{\"ok\":true,\"x\":\"\xf4\x90\x80\x80\"}", false);
    // The sequence needs a third byte and the body ends after the second, so the length must be
    // checked before the continuation bytes are read.
    caso("UTF-8 cortado no fim", "{\"ok\":true,\"x\":\"\xe2\x82", false);
    caso("continuação solta", "{\"ok\":true,\"x\":\"\x80\"}", false);
    caso("escape desconhecido", R"({"ok":true,"x":"\a"})", false);
    caso("escape u curto", R"({"ok":true,"x":"\u00"})", false);
    caso("substituto alto sozinho", R"({"ok":true,"x":"\ud800x"})", false);
    caso("substituto baixo sozinho", R"({"ok":true,"x":"\udc00"})", false);
    caso("tabulação crua no texto", "{\"ok\":true,\"x\":\"a\tb\"}", false);
    caso("BOM no começo", "\xef\xbb\xbf{\"ok\":true}", false);
    // Chaves repetidas e colisões: vale a última, na ordem das chaves.
    caso("dispositivos repetidos",
         R"({"ok":true,"dispositivos":{"1":{"cpu":1}},"dispositivos":{"2":{"cpu":2},"2":{"cpu":3,"cpu":4}}})", true);
    // Two things are mixed: "b" appears twice and must end with cpu 5, and the keys arrive
    // unsorted. Sorted as text, "10" comes before "9".
    caso("dispositivos fora de ordem",
         R"({"ok":true,"dispositivos":{"b":{"cpu":1},"a":{"cpu":2},"10":{},"9":{},"b":{"cpu":5}}})", true);
    caso("enlaces que caem no mesmo código",
         R"({"ok":true,"enlaces":{"xyz":{"entrada_bps":1},"17":{"entrada_bps":2},"abc":{"entrada_bps":3},
             " 17":{"entrada_bps":4},"017":{"entrada_bps":5},"+17":{"saida_bps":6},"-0":{},"0":{"idade_seg":7},
             "é":{"entrada_bps":8},"\uffff":{"entrada_bps":9},"\ud83d\ude00":{"entrada_bps":10},
             "2147483648":{},"-2147483648":{"idade_seg":1},"17":{"entrada_bps":11}}})",
         true);
    // A repeated section replaces the earlier one whole. The first "mapa" is dropped, and inside
    // the second the later "dispositivos" drops code 2, leaving two nodes with code 3. The objects
    // come before the devices in the body, so the node order can't simply follow the arrival
    // order.
    caso("mapa repetido e objetos antes dos dispositivos",
         R"({"ok":true,"mapa":{"dispositivos":[{"codigo":1}]},
             "mapa":{"objetos":[{"codigo":"o1","id":1}],"dispositivos":[{"codigo":2,"x":1,"y":null,"x":3}],
                     "dispositivos":[{"codigo":3,"x":1,"y":2},{"codigo":3,"nome":"de novo"}],"redes":5}})",
         true);
    // Replacing is not merging: "criar" from the first "operador_mapa" must not survive into the
    // second, and the empty "prefs" must not keep "grade":false. Inside an imagens entry the later
    // "valor", "d", wins over "c".
    caso("operador, catálogos e prefs repetidos",
         R"({"ok":true,"operador_mapa":{"criar":true},"operador_mapa":{"protegidos":[3,3,"x",1.5,[1]],"excluir":true},
             "catalogos":{"imagens":["a"]},"catalogos":{"imagens":["b",{"valor":"c","rotulo":"C","valor":"d"}],
             "cores_mapa":["#fff",null,"#000"]},"prefs":{"grade":false},"prefs":{}})",
         true);
    // A section of the wrong type doesn't make the body invalid. The reader must go on and end
    // with what the common path gives.
    caso("prefs que não é objeto", R"({"ok":true,"prefs":[1],"operador_mapa":"x","catalogos":[],"salas":{}})", true);
    caso("registros que não são objetos",
         R"({"ok":true,"mapa":{"dispositivos":[1,"x",null,[],{}],"conexoes":[true,{}],"redeConexoes":[[]]},
             "salas":[0],"dispositivos":{"1":[],"2":"x","3":null},"enlaces":{"4":5,"5":[{}]}})",
         true);
    // Aninhamento: fundo demais volta ao caminho comum, sem estourar a pilha.
    caso("aninhado 200", aninhado(200), true);
    // The outer object takes one level, so profundidadeMaxima - 1 lists reach the limit exactly;
    // the next row has one list more and is refused.
    caso("aninhado no limite do leitor", aninhado(LeitorJson::profundidadeMaxima - 1), true);
    caso("aninhado além do limite do leitor", aninhado(LeitorJson::profundidadeMaxima), false);
    // With no closing brackets, the reader has to give up on the way down and can't wait for the
    // end of the body.
    caso("aninhado 100 mil sem fechar", "{\"ok\":true,\"x\":" + QByteArray(100000, '['), false);
    caso("aninhado 100 mil", aninhado(100000), false);
}

void TesteLeituraDireta::igualAoCaminhoComum()
{
    QFETCH(QByteArray, corpo);
    QFETCH(bool, direto);

    // Both readers start with empty tables and get the same body, although each looks for other
    // sections. They must agree on acceptance, so a fault in a section one of them doesn't use
    // still has to be noticed.
    TabelasEstado estado;
    RespostaMapa mapa;
    const bool estadoDireto = lerEstadosDoCorpo(corpo, estado);
    const bool mapaDireto = lerMapaDoCorpo(corpo, mapa);
    QCOMPARE(estadoDireto, direto);
    QCOMPARE(mapaDireto, direto);
    if (!direto) {
        // Recusado: nada foi mexido, e quem chama segue o caminho comum.
        QVERIFY(estado.porNo.isEmpty() && estado.porEnlace.isEmpty());
        QVERIFY(mapa.mapa.nos.isEmpty() && !mapa.temPrefs);
        return;
    }
    // The other half of the rule: a body the direct reader accepts must be a success in the common
    // path as well.
    QVERIFY(comumDariaSucesso(corpo));
    const QJsonObject obj = objetoDoCorpo(corpo);
    // As lists of lines, a mismatch is reported at the first line that differs, which names the
    // node or link at fault.
    QCOMPARE(descrever(estado), descrever(lerEstados(obj)));
    QCOMPARE(descrever(mapa), descrever(lerMapa(obj)));
}

void TesteLeituraDireta::cortesNuncaSaoAceitos()
{
    // Cada corte de uma resposta válida é recusado, sem ler além do fim (ASan).
    for (const char* nome : {"estado_tolerante.json", "mapa_tolerante.json"}) {
        // Without trimmed, a cut that drops just a final line break would leave a complete body,
        // which is rightly accepted, and the test would fail.
        const QByteArray inteiro = arquivo(QLatin1String(nome)).trimmed();
        // Starts at the empty body and stops one byte short of the whole, so the last cut lacks
        // just the closing brace.
        for (qsizetype n = 0; n < inteiro.size(); ++n) {
            const QByteArray corte(inteiro.constData(), n); // cópia exata: o ASan vê o fim
            TabelasEstado t;
            RespostaMapa m;
            QVERIFY2(!lerEstadosDoCorpo(corte, t),
                     qPrintable(QStringLiteral("%1 cortado em %2").arg(QLatin1String(nome)).arg(n)));
            QVERIFY2(!lerMapaDoCorpo(corte, m),
                     qPrintable(QStringLiteral("%1 cortado em %2").arg(QLatin1String(nome)).arg(n)));
        }
    }
}

void TesteLeituraDireta::textoTraduzido_data()
{
    // The column holds the JSON spelling, quotes included, and not the text it stands for.
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("simples") << QByteArray(R"("abc")");
    QTest::newRow("vazio") << QByteArray(R"("")");
    QTest::newRow("escapes curtos") << QByteArray(R"("\"\\\/\b\f\n\r\t")");
    QTest::newRow("escapes u") << QByteArray(R"("\u0041\u00e9\u20ac\uFFFF\u0000x")");
    QTest::newRow("par de substitutos") << QByteArray(R"("a\uD83D\uDE00b")");
    QTest::newRow("UTF-8 cru") << QByteArray("\"ação \xe2\x82\xac \xf0\x9f\x98\x80\"");
    // U+FEFF no começo: cru e sem escapes cai, escapado ou com escapes depois fica.
    QTest::newRow("U+FEFF cru no começo") << QByteArray("\"\xef\xbb\xbfon\"");
    // Two marks in a row show how many of them are dropped, which a single one can't tell.
    QTest::newRow("dois U+FEFF crus no começo") << QByteArray("\"\xef\xbb\xbf\xef\xbb\xbfon\"");
    QTest::newRow("U+FEFF cru com escape depois") << QByteArray("\"\xef\xbb\xbfo\\nn\"");
    QTest::newRow("U+FEFF escapado no começo") << QByteArray(R"("\ufeffon")");
}

void TesteLeituraDireta::textoTraduzido()
{
    QFETCH(QByteArray, json);
    LeitorJson l(json);
    const ValorJson v = l.lerValor();
    QVERIFY(l.terminar());
    QVERIFY(v.ehTexto());
    // QJsonDocument takes an object or a list at the top level, so the lone text is wrapped in a
    // list and taken back out at position 0.
    const QJsonValue esperado = QJsonDocument::fromJson("[" + json + "]").array().at(0);
    QCOMPARE(v.texto(), esperado.toString());
    // texto and comoJson are compared separately, since each has to give the right characters.
    QCOMPARE(v.comoJson(), esperado);
}

void TesteLeituraDireta::textoEmVoltaDosOitoBytes_data()
{
    // O texto simples passa oito bytes de cada vez: o byte que interrompe tem de
    // ser achado em qualquer posição, perto do fim ou não, e nada antes dele.
    QTest::addColumn<QByteArray>("meio");
    QTest::addColumn<bool>("aceito"); // senão, o caminho comum é que lê
    QTest::newRow("controle") << QByteArray("\x1f") << false;
    QTest::newRow("tabulação crua") << QByteArray("\t") << false;
    // Built by count, because a QByteArray made from the literal "\0" would be empty and the row
    // would test nothing.
    QTest::newRow("NUL") << QByteArray(1, '\0') << false;
    QTest::newRow("continuação solta") << QByteArray("\x80") << false;
    QTest::newRow("byte FF") << QByteArray("\xff") << false;
    QTest::newRow("aspas escapadas") << QByteArray(R"(\")") << true;
    QTest::newRow("barra escapada") << QByteArray(R"(\\)") << true;
    QTest::newRow("escape u") << QByteArray(R"(\u00e9)") << true;
    QTest::newRow("UTF-8 de dois bytes") << QByteArray("\xc3\xa9") << true;
    QTest::newRow("UTF-8 de quatro bytes") << QByteArray("\xf0\x9f\x98\x80") << true;
    // JSON forbids raw bytes below 0x20 in a text. DEL is above that line and is accepted; 0x1F
    // and the space sit on either side of it.
    QTest::newRow("DEL") << QByteArray("\x7f") << true;
    QTest::newRow("espaço") << QByteArray(" ") << true;
    QTest::newRow("til") << QByteArray("~") << true;
}

void TesteLeituraDireta::textoEmVoltaDosOitoBytes()
{
    QFETCH(QByteArray, meio);
    QFETCH(bool, aceito);
    // n is the amount of padding and k how much of it comes before the middle part, 231
    // combinations for each row. With n = 10 and k = 9 the middle part starts at offset 9 of the
    // text, in the second group of eight, with a single byte of padding after it. Twenty is enough
    // for two full groups and a remainder.
    for (int n = 0; n <= 20; ++n) {
        for (int k = 0; k <= n; ++k) {
            const QByteArray json = '"' + QByteArray(k, 'a') + meio + QByteArray(n - k, 'b') + '"';
            LeitorJson l(json);
            const ValorJson v = l.lerValor();
            const QString onde = QStringLiteral("%1 antes, %2 depois").arg(QString::number(k), QString::number(n - k));
            // A refusal may show at either step: no text value comes back, or one does and
            // terminar fails. If the value isn't a text, terminar isn't called.
            QVERIFY2((v.ehTexto() && l.terminar()) == aceito, qPrintable(onde));
            if (aceito) {
                const QJsonValue esperado = QJsonDocument::fromJson("[" + json + "]").array().at(0);
                QVERIFY2(v.texto() == esperado.toString(), qPrintable(onde));
            }
        }
    }
}

void TesteLeituraDireta::leiturasSeguidas_data()
{
    // Consultas seguidas, como a cada 5 s: cada leitura tem de dar o que o caminho
    // comum daria para o seu corpo, e uma tabela que alguém ainda segura não muda
    // com as leituras seguintes.
    QTest::addColumn<QList<QByteArray>>("corpos");
    // Quem recebe larga cada tabela, guarda só a última (como a janela) ou guarda todas.
    QTest::addColumn<int>("segurar");

    // The "ok" comes first and both sections are present; the variants below that need another
    // shape edit the finished body or write their own.
    const auto corpo = [](const char* dispositivos, const char* enlaces) -> QByteArray {
        return QByteArray(R"({"ok":true,"dispositivos":{)") + dispositivos + R"(},"enlaces":{)" + enlaces + "}}";
    };
    const QByteArray a = corpo(R"("1":{"status":"online","cpu":5,"latencia":1.5},"2":{"status":"offline"},)"
                               R"("30":{"status":"sem_dado","idade_seg":7})",
                               R"("4":{"entrada_bps":100,"saida_bps":2.5,"idade_seg":1},"5":{"saida_bps":9})");
    // Same keys as in a and in the same order, but with other fields present: device 1 loses its
    // latency and link 4 its saida_bps. A value left over from a would show in the comparison.
    const QByteArray b = corpo(R"("1":{"status":"offline","cpu":7.25},"2":{"status":"online","memoria":40},)"
                               R"("30":{"status":"alerta","latencia":null})",
                               R"("4":{"entrada_bps":3e9},"5":{"entrada_bps":1,"saida_bps":1,"idade_seg":60})");
    const QByteArray emOutraOrdem = corpo(R"("30":{"status":"online"},"2":{"cpu":1},"1":{"status":"offline","cpu":99})",
                                          R"("5":{"entrada_bps":8},"4":{"saida_bps":7})");
    const QByteArray umAMais = corpo(R"("1":{"status":"online"},"2":{"status":"online"},"30":{},"31":{"cpu":3})",
                                     R"("4":{},"5":{},"6":{"entrada_bps":6})");
    const QByteArray umAMenos = corpo(R"("1":{"status":"online"},"30":{"status":"offline"})", R"("5":{})");
    // As many keys as in a, so counting them isn't enough to notice that "30" became "3" and "5"
    // became "50".
    const QByteArray outraChave =
        corpo(R"("1":{"status":"online"},"2":{"status":"online"},"3":{"cpu":2})", R"("4":{},"50":{"saida_bps":5})");
    // Link "4" comes twice with "04" between them, so a repeated key and two spellings of the same
    // number meet in one section.
    const QByteArray repetidas =
        corpo(R"("1":{"status":"online"},"2":{"status":"offline"},"1":{"status":"sem_dado","cpu":4},"30":{})",
              R"("4":{"entrada_bps":1},"04":{"entrada_bps":2},"5":{},"4":{"saida_bps":3})");
    // The escape is in a value and the keys are those of a; escapadaIgual below has it in a key.
    const QByteArray escapadas = corpo(R"("1":{"status":"offline"},"2":{"status":"on\nline"},"30":{})",
                                       R"("4":{"entrada_bps":5},"5":{"saida_bps":5})");
    const QByteArray vazio = corpo("", "");
    // As chaves de `a` na mesma ordem, mas o corpo não serve ou só parte dele é igual.
    const QByteArray cortado = a.left(a.indexOf("\"30\"") + 8);
    // The copy is needed because replace changes the array it is called on, and a is used again in
    // the rows below.
    const QByteArray okFalso = QByteArray(a).replace("\"ok\":true", "\"ok\":false");
    // Takes "ok" out of the front, drops the closing brace with chopped(1) and puts "ok" back
    // after the sections, so the keys match those of a before the body is known to be a success.
    const QByteArray okNoFim = QByteArray(a).replace("\"ok\":true,", "").chopped(1) + ",\"ok\":true}";
    const QByteArray trocadaNoMeio = corpo(R"("1":{"status":"online"},"20":{"status":"offline"},"30":{})",
                                           R"("4":{"entrada_bps":1},"5":{"saida_bps":2})");
    const QByteArray semEnlaces = QByteArray(R"({"ok":true,"dispositivos":{"1":{"status":"online"},)")
        + R"("2":{"status":"offline"},"30":{"status":"sem_dado"}}})";
    // The second "enlaces" has the same keys but other fields, so the values of the first, such as
    // entrada_bps 100 for link 4, must not remain.
    const QByteArray secaoRepetida = QByteArray(a).chopped(1) + R"(,"enlaces":{"4":{},"5":{"idade_seg":2}}})";
    const QByteArray escapadaIgual = corpo(R"("\u0031":{"status":"offline"},"2":{"status":"online"},"30":{})",
                                           R"("4":{"entrada_bps":7},"5":{"saida_bps":7})");
    const QByteArray mesmoCodigo = corpo(R"("1":{"status":"online"},"2":{"status":"offline"},"30":{})",
                                         R"("4":{"entrada_bps":1},"04":{"entrada_bps":2},"5":{"saida_bps":3})");
    // The keys of mesmoCodigo with new values, so a second reading meets two keys for one link
    // again.
    const QByteArray mesmoCodigoDeNovo = corpo(R"("1":{"status":"offline"},"2":{"status":"online"},"30":{})",
                                               R"("4":{"entrada_bps":4},"04":{"entrada_bps":5},"5":{})");
    // The position in this list is the value of segurar: 0 drops each table, 1 keeps the last, 2
    // keeps them all.
    const char* const modos[] = {", largadas", ", guardada a última", ", guardadas todas"};
    for (int segurar = 0; segurar < 3; ++segurar) {
        const auto linha = [&](const char* nome) -> QTestData& {
            return QTest::newRow(qPrintable(QString::fromUtf8(nome) + QString::fromUtf8(modos[segurar])));
        };
        linha("mesmas chaves, valores novos") << QList<QByteArray>{a, b, a, b, a} << segurar;
        linha("mesmas chaves em outra ordem no corpo")
            << QList<QByteArray>{a, emOutraOrdem, a, emOutraOrdem} << segurar;
        linha("um dispositivo e um enlace a mais") << QList<QByteArray>{a, b, umAMais, umAMais, a} << segurar;
        linha("um dispositivo e um enlace a menos") << QList<QByteArray>{a, b, umAMenos, a, umAMenos} << segurar;
        linha("mesmo número de chaves, uma trocada") << QList<QByteArray>{a, b, outraChave, a, outraChave} << segurar;
        linha("chaves repetidas") << QList<QByteArray>{repetidas, a, repetidas, repetidas, b} << segurar;
        linha("chaves com escapes") << QList<QByteArray>{a, escapadas, escapadas, a, escapadas} << segurar;
        linha("tabelas vazias no meio") << QList<QByteArray>{a, vazio, vazio, a, b} << segurar;
        // The cut falls eight bytes after the start of the "30" key, at {"s, when devices 1 and 2
        // have already been read. The readings that follow must not show anything of that
        // half-read body.
        linha("corpo cortado no meio dos dispositivos") << QList<QByteArray>{a, b, cortado, a, b, a} << segurar;
        linha("mesmas chaves com ok falso") << QList<QByteArray>{a, b, okFalso, a, okFalso, b} << segurar;
        linha("ok depois das seções") << QList<QByteArray>{a, okNoFim, okNoFim, b, okNoFim} << segurar;
        linha("uma chave trocada no meio") << QList<QByteArray>{a, b, trocadaNoMeio, b, a} << segurar;
        linha("uma seção a menos") << QList<QByteArray>{a, b, semEnlaces, semEnlaces, a} << segurar;
        linha("uma seção repetida") << QList<QByteArray>{a, b, secaoRepetida, secaoRepetida, a} << segurar;
        linha("a mesma chave escrita com escape")
            << QList<QByteArray>{a, b, escapadaIgual, a, escapadaIgual} << segurar;
        linha("duas chaves no mesmo código de enlace")
            << QList<QByteArray>{mesmoCodigo, mesmoCodigoDeNovo, mesmoCodigo, mesmoCodigoDeNovo, a} << segurar;
    }
}

void TesteLeituraDireta::leiturasSeguidas()
{
    QFETCH(QList<QByteArray>, corpos);
    QFETCH(int, segurar);
    QList<TabelasEstado> seguradas;
    // Holds the text of each kept table as it was right after its reading, at the same position as
    // in seguradas.
    QList<QStringList> comoEram;
    for (const QByteArray& corpo : std::as_const(corpos)) {
        TabelasEstado t;
        const bool aceito = lerEstadosDoCorpo(corpo, t);
        // Equality works both ways here: these bodies must be accepted exactly when the common
        // path would succeed.
        QCOMPARE(aceito, comumDariaSucesso(corpo));
        if (!aceito) {
            QVERIFY(t.porNo.isEmpty() && t.porEnlace.isEmpty());
            // A refused body leaves the kept tables in place, so the next accepted reading still
            // checks them.
            continue;
        }
        const QStringList lido = descrever(t);
        QCOMPARE(lido, descrever(lerEstados(objetoDoCorpo(corpo))));
        // In mode 1 the previous table is compared after the new reading and then released. With a
        // and b, a is still held while b is read, is checked, and gives way to b.
        if (segurar == 1 && !seguradas.isEmpty()) {
            QCOMPARE(descrever(seguradas.last()), comoEram.last());
            seguradas.clear();
            comoEram.clear();
        }
        if (segurar > 0) {
            // Qt containers share their data when copied, so a reader that wrote over a table it
            // had handed out would change this copy as well.
            seguradas.append(t);
            comoEram.append(lido);
        }
    }
    // Mode 2 checks here all the tables after the last reading, mode 1 the one still held, and
    // mode 0 has nothing to check.
    for (qsizetype i = 0; i < seguradas.size(); ++i)
        QCOMPARE(descrever(seguradas.at(i)), comoEram.at(i));
}

QTEST_GUILESS_MAIN(TesteLeituraDireta)
#include "TesteLeituraDireta.moc"
