// "/estado.php" lido direto dos bytes, com as regras de lerEstados.
#include "LeituraEstado.h"

#include <algorithm>
#include <vector>

#include "LeitorJson.h"
#include "LeituraJson.h"

namespace kr {

namespace {

// Campos na ordem em que o servidor os escreve (a do QJsonObject).
constexpr QByteArrayView camposEstado[] = {"cpu", "idade_seg", "latencia", "memoria", "status"};
static_assert(camposEmOrdem(camposEstado));
constexpr int Cpu = posicaoDoCampo(camposEstado, "cpu");
constexpr int IdadeEstado = posicaoDoCampo(camposEstado, "idade_seg");
constexpr int Latencia = posicaoDoCampo(camposEstado, "latencia");
constexpr int Memoria = posicaoDoCampo(camposEstado, "memoria");
constexpr int Status = posicaoDoCampo(camposEstado, "status");
constexpr int TotalEstado = int(std::size(camposEstado));
constexpr QByteArrayView camposEnlace[] = {"entrada_bps", "idade_seg", "saida_bps"};
static_assert(camposEmOrdem(camposEnlace));
constexpr int Entrada = posicaoDoCampo(camposEnlace, "entrada_bps");
constexpr int IdadeEnlace = posicaoDoCampo(camposEnlace, "idade_seg");
constexpr int Saida = posicaoDoCampo(camposEnlace, "saida_bps");
constexpr int TotalEnlace = int(std::size(camposEnlace));

struct ItemNo {
    QString chave;
    Estado estado;
};

// Chave de enlace como veio: texto só é montado quando não é ASCII simples.
struct ChaveBruta {
    QByteArrayView noCorpo;
    QByteArray traduzida; // quando a chave tinha escapes
    bool ascii = true;

    QByteArrayView bytes() const { return traduzida.isNull() ? noCorpo : QByteArrayView(traduzida); }
    QString texto() const { return textoDeUtf8(bytes(), !traduzida.isNull()); }
    // Na ordem do QJsonObject (UTF-16); em ASCII é a ordem dos bytes.
    bool operator<(const ChaveBruta& o) const { return ascii && o.ascii ? bytes() < o.bytes() : texto() < o.texto(); }
    bool operator==(const ChaveBruta& o) const { return bytes() == o.bytes(); }
};

struct ItemEnlace {
    ChaveBruta chave;
    int codigo = 0;
    double entrada_bps = -1;
    double saida_bps = -1;
    int idade_seg = -1;
};

// Código de enlace como QString::toInt(&ok, 10), com atalho para o decimal comum.
int codigoDaChave(QByteArrayView chave, bool traduzida)
{
    const qsizetype n = chave.size();
    const bool negativo = n > 0 && chave[0] == '-';
    const qsizetype inicio = negativo ? 1 : 0;
    if (n - inicio >= 1 && n - inicio <= 9 && (chave[inicio] != '0' || n - inicio == 1)) {
        int r = 0;
        qsizetype i = inicio;
        for (; i < n && chave[i] >= '0' && chave[i] <= '9'; ++i)
            r = r * 10 + (chave[i] - '0');
        if (i == n && !(negativo && r == 0))
            return negativo ? -r : r;
    }
    bool ok = false;
    const int codigo = textoDeUtf8(chave, traduzida).toInt(&ok, 10);
    return ok ? codigo : 0;
}

// O QJsonObject guarda as chaves em ordem e, repetida, vale a última. Ordenar
// de forma estável e ficar com o último de cada grupo faz as tabelas saírem
// montadas na mesma sequência (e com a mesma reserva) que lerEstados usaria.
template <typename Item>
void ordenarSemRepetidas(std::vector<Item>& itens)
{
    const auto menor = [](const Item& a, const Item& b) { return a.chave < b.chave; };
    if (!std::is_sorted(itens.begin(), itens.end(), menor))
        std::stable_sort(itens.begin(), itens.end(), menor);
    size_t fica = 0;
    for (size_t i = 0; i < itens.size(); ++i) {
        if (i + 1 < itens.size() && itens[i + 1].chave == itens[i].chave)
            continue;
        if (fica != i)
            itens[fica] = std::move(itens[i]);
        ++fica;
    }
    itens.resize(fica);
}

// Os estados de sempre saem de textos fixos, sem um texto novo por dispositivo.
QString statusDe(const ValorJson& v)
{
    if (v.ehTexto() && !v.escapado) {
        if (v.bruto == "online")
            return QStringLiteral("online");
        if (v.bruto == "offline")
            return QStringLiteral("offline");
        if (v.bruto == "sem_dado")
            return QStringLiteral("sem_dado");
    }
    return lerTexto(v);
}

void lerDispositivos(LeitorJson& l, std::vector<ItemNo>& itens)
{
    itens.clear();
    if (!l.entrarNoObjeto())
        return;
    QByteArrayView chave;
    while (l.proximaChave(chave)) {
        ItemNo item;
        item.chave = textoDeUtf8(chave, l.chaveTraduzida());
        ValorJson v[TotalEstado];
        l.lerCampos(camposEstado, TotalEstado, v);
        Estado& e = item.estado;
        e.status = statusDe(v[Status]);
        e.cpu = lerMedida(v[Cpu]);
        e.memoria = lerMedida(v[Memoria]);
        e.latencia = lerMedida(v[Latencia]);
        e.idade_seg = lerInteiroSeAusente(v[IdadeEstado], -1);
        itens.push_back(std::move(item));
    }
}

void lerEnlaces(LeitorJson& l, std::vector<ItemEnlace>& itens)
{
    itens.clear();
    if (!l.entrarNoObjeto())
        return;
    QByteArrayView chave;
    while (l.proximaChave(chave)) {
        ItemEnlace item;
        if (l.chaveTraduzida())
            item.chave.traduzida = chave.toByteArray(); // no leitor, ela só vive até a próxima chave
        else
            item.chave.noCorpo = chave;
        for (const char c : chave)
            item.chave.ascii = item.chave.ascii && static_cast<unsigned char>(c) < 0x80;
        item.codigo = codigoDaChave(chave, l.chaveTraduzida());
        ValorJson v[TotalEnlace];
        l.lerCampos(camposEnlace, TotalEnlace, v);
        item.entrada_bps = lerMedida(v[Entrada]);
        item.saida_bps = lerMedida(v[Saida]);
        item.idade_seg = lerInteiroSeAusente(v[IdadeEnlace], -1);
        itens.push_back(std::move(item));
    }
}

} // namespace

bool lerEstadosDoCorpo(const QByteArray& corpo, TabelasEstado& tabelas)
{
    LeitorJson l(corpo);
    if (l.espiar() != ValorJson::Tipo::Objeto)
        return false;
    l.abrirObjeto();
    // Listas de trabalho guardadas de uma consulta para a outra: a cada 5 s o
    // mesmo tamanho, sem crescer nem buscar memória nova.
    thread_local std::vector<ItemNo> nos;
    thread_local std::vector<ItemEnlace> enlaces;
    nos.clear();
    enlaces.clear();
    bool ok = false;
    QByteArrayView chave;
    while (l.proximaChave(chave)) {
        if (chave == "ok")
            ok = l.lerValor().ehVerdadeiro();
        else if (chave == "dispositivos")
            lerDispositivos(l, nos);
        else if (chave == "enlaces")
            lerEnlaces(l, enlaces);
        else
            l.pular();
    }
    if (!l.terminar() || !ok)
        return false;

    ordenarSemRepetidas(nos);
    ordenarSemRepetidas(enlaces);
    TabelasEstado t;
    t.porNo.reserve(qsizetype(nos.size()));
    for (ItemNo& item : nos)
        t.porNo.insert(std::move(item.chave), std::move(item.estado));
    t.porEnlace.reserve(qsizetype(enlaces.size()));
    for (const ItemEnlace& item : enlaces) {
        Enlace& e = t.porEnlace[item.codigo];
        e.codigo = item.codigo;
        e.entrada_bps = item.entrada_bps;
        e.saida_bps = item.saida_bps;
        e.idade_seg = item.idade_seg;
    }
    nos.clear(); // as chaves dos enlaces apontam para o corpo: nada fica para depois
    enlaces.clear();
    tabelas = std::move(t);
    return true;
}

} // namespace kr
