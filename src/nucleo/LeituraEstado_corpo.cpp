// "/estado.php" lido direto dos bytes, com as regras de lerEstados.
#include "LeituraEstado.h"

#include <algorithm>
#include <cstring>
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

// Ordem dos bytes sem sinal (a do QByteArrayView), para chaves curtas, sem chamada.
bool menorEmBytes(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    return a.size() < b.size();
}

// Chave de enlace como veio: texto só é montado quando não é ASCII simples.
struct ChaveBruta {
    QByteArrayView noCorpo;
    QByteArray traduzida; // quando a chave tinha escapes
    bool ascii = true;

    QByteArrayView bytes() const { return traduzida.isNull() ? noCorpo : QByteArrayView(traduzida); }
    QString texto() const { return textoDeUtf8(bytes(), !traduzida.isNull()); }
    // Na ordem do QJsonObject (UTF-16); em ASCII é a ordem dos bytes.
    bool operator<(const ChaveBruta& o) const
    {
        return ascii && o.ascii ? menorEmBytes(bytes(), o.bytes()) : texto() < o.texto();
    }
    bool operator==(const ChaveBruta& o) const { return bytes() == o.bytes(); }
};

// Chave de dispositivo: repetida é a mesma chave do QJsonObject, em texto.
struct ChaveDeNo : ChaveBruta {
    bool operator==(const ChaveDeNo& o) const { return ascii && o.ascii ? bytes() == o.bytes() : texto() == o.texto(); }
};

struct ItemNo {
    ChaveDeNo chave;
    Estado estado;
    int posicao = 0; // no corpo, entre as chaves da seção
};

struct ItemEnlace {
    ChaveBruta chave;
    int codigo = 0;
    double entrada_bps = -1;
    double saida_bps = -1;
    int idade_seg = -1;
    int posicao = 0;
};

// As chaves de uma seção ("dispositivos" ou "enlaces") na ordem do corpo, cada
// uma com o tamanho e se tinha escapes, e quantas vezes a seção veio.
struct OrdemDoCorpo {
    QByteArray chaves;
    int quantas = 0;
    int vezes = 0;

    void recomecar()
    {
        chaves.resize(0); // a memória fica para a próxima
        quantas = 0;
    }
    void anexar(QByteArrayView chave, bool traduzida)
    {
        const qint64 n = qint64(chave.size()) * 2 + (traduzida ? 1 : 0);
        chaves.append(reinterpret_cast<const char*>(&n), sizeof n);
        chaves.append(chave.data(), chave.size());
        ++quantas;
    }
};

// Confere a chave da vez com a guardada em `p` (no formato de OrdemDoCorpo) e passa dela.
bool mesmaChave(const char*& p, const char* fim, QByteArrayView chave, bool traduzida)
{
    qint64 n = 0;
    if (fim - p < qsizetype(sizeof n))
        return false;
    std::memcpy(&n, p, sizeof n);
    if (n != qint64(chave.size()) * 2 + (traduzida ? 1 : 0) || fim - p - qsizetype(sizeof n) < chave.size()
        || std::memcmp(p + sizeof n, chave.data(), size_t(chave.size())) != 0)
        return false;
    p += sizeof n + size_t(chave.size());
    return true;
}

void guardarChave(ChaveBruta& guardada, QByteArrayView chave, bool traduzida)
{
    if (traduzida)
        guardada.traduzida = chave.toByteArray(); // no leitor, ela só vive até a próxima chave
    else
        guardada.noCorpo = chave;
    for (const char c : chave)
        guardada.ascii = guardada.ascii && static_cast<unsigned char>(c) < 0x80;
}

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
        // Um por dispositivo: a comparação aqui mesmo, sem chamada.
        const auto eh = [&v](QByteArrayView palavra) {
            if (v.bruto.size() != palavra.size())
                return false;
            for (qsizetype i = 0; i < palavra.size(); ++i)
                if (v.bruto[i] != palavra[i])
                    return false;
            return true;
        };
        if (eh("online"))
            return QStringLiteral("online");
        if (eh("offline"))
            return QStringLiteral("offline");
        if (eh("sem_dado"))
            return QStringLiteral("sem_dado");
    }
    return lerTexto(v);
}

// Os campos de um item em v, reaproveitado de um item para o outro.
template <int N>
void lerCamposDe(LeitorJson& l, const QByteArrayView (&nomes)[N], ValorJson (&v)[N])
{
    for (ValorJson& x : v)
        x.tipo = ValorJson::Tipo::Ausente;
    l.lerCampos(nomes, N, v);
}

void lerEstadoDe(const ValorJson (&v)[TotalEstado], Estado& e)
{
    e.status = statusDe(v[Status]);
    e.cpu = lerMedida(v[Cpu]);
    e.memoria = lerMedida(v[Memoria]);
    e.latencia = lerMedida(v[Latencia]);
    e.idade_seg = lerInteiroSeAusente(v[IdadeEstado], -1);
}

template <typename Trafego>
void lerTrafegoDe(const ValorJson (&v)[TotalEnlace], Trafego& t)
{
    t.entrada_bps = lerMedida(v[Entrada]);
    t.saida_bps = lerMedida(v[Saida]);
    t.idade_seg = lerInteiroSeAusente(v[IdadeEnlace], -1);
}

void lerDispositivos(LeitorJson& l, std::vector<ItemNo>& itens, OrdemDoCorpo& ordem)
{
    itens.clear();
    ordem.recomecar();
    ++ordem.vezes;
    if (!l.entrarNoObjeto())
        return;
    QByteArrayView chave;
    ValorJson v[TotalEstado];
    while (l.proximaChave(chave)) {
        ItemNo item;
        item.posicao = ordem.quantas;
        ordem.anexar(chave, l.chaveTraduzida());
        guardarChave(item.chave, chave, l.chaveTraduzida());
        lerCamposDe(l, camposEstado, v);
        lerEstadoDe(v, item.estado);
        itens.push_back(std::move(item));
    }
}

void lerEnlaces(LeitorJson& l, std::vector<ItemEnlace>& itens, OrdemDoCorpo& ordem)
{
    itens.clear();
    ordem.recomecar();
    ++ordem.vezes;
    if (!l.entrarNoObjeto())
        return;
    QByteArrayView chave;
    ValorJson v[TotalEnlace];
    while (l.proximaChave(chave)) {
        ItemEnlace item;
        item.posicao = ordem.quantas;
        ordem.anexar(chave, l.chaveTraduzida());
        guardarChave(item.chave, chave, l.chaveTraduzida());
        item.codigo = codigoDaChave(chave, l.chaveTraduzida());
        lerCamposDe(l, camposEnlace, v);
        lerTrafegoDe(v, item);
        itens.push_back(std::move(item));
    }
}

// Chaves dos dispositivos e dos enlaces, na ordem em que entram nas tabelas:
// duas leituras com a mesma assinatura montam tabelas da mesma forma. Cada chave
// vai com o tamanho e se tinha escapes (o U+FEFF do começo fica ou cai por isso).
char* anexarChave(char* p, const ChaveBruta& c)
{
    const QByteArrayView b = c.bytes();
    const qint64 n = qint64(b.size()) * 2 + (c.traduzida.isNull() ? 0 : 1);
    std::memcpy(p, &n, sizeof n);
    std::memcpy(p + sizeof n, b.data(), size_t(b.size()));
    return p + sizeof n + b.size();
}

void assinar(QByteArray& a, const std::vector<ItemNo>& nos, const std::vector<ItemEnlace>& enlaces)
{
    const qint64 quantos[2] = {qint64(nos.size()), qint64(enlaces.size())};
    qsizetype tamanho = sizeof quantos;
    for (const ItemNo& item : nos)
        tamanho += qsizetype(sizeof(qint64)) + item.chave.bytes().size();
    for (const ItemEnlace& item : enlaces)
        tamanho += qsizetype(sizeof(qint64)) + item.chave.bytes().size();
    a.resize(tamanho);
    char* p = a.data();
    std::memcpy(p, quantos, sizeof quantos);
    p += sizeof quantos;
    for (const ItemNo& item : nos)
        p = anexarChave(p, item.chave);
    for (const ItemEnlace& item : enlaces)
        p = anexarChave(p, item.chave);
}

void escrever(Enlace& e, const ItemEnlace& item)
{
    e.codigo = item.codigo;
    e.entrada_bps = item.entrada_bps;
    e.saida_bps = item.saida_bps;
    e.idade_seg = item.idade_seg;
}

// As tabelas de uma leitura guardadas para as seguintes. São duas, alternadas:
// enquanto uma chega, quem recebeu a anterior ainda a segura, e a de antes dela
// já foi largada por todos. Com a mesma assinatura e ninguém mais segurando a
// tabela, os valores novos se escrevem no lugar dos velhos (nada de memória nova
// nem de um texto por chave), e a tabela sai igual à que se montaria do zero:
// mesmas chaves, mesma reserva e mesmas inserções, na mesma ordem.
//
// Guardam também as chaves do último corpo na ordem em que ele as trouxe, com o
// valor que cada posição escreve: um corpo seguinte com as mesmas chaves na
// mesma ordem se lê sem itens, sem ordenar e sem assinar (lerNaOrdem).
struct TabelasGuardadas {
    TabelasEstado t;
    QByteArray assinatura;
    std::vector<Estado*> nos; // o valor de cada item, na ordem dos itens
    std::vector<Enlace*> enlaces;
    // A ordem das chaves do corpo que montou ou reescreveu a tabela por último e,
    // por posição, o valor que cada chave escreve (nullptr: uma que outra depois substitui).
    bool temOrdem = false;
    QByteArray chavesNos;
    QByteArray chavesEnlaces;
    std::vector<Estado*> nosNoCorpo;
    std::vector<Enlace*> enlacesNoCorpo;

    // Compartilhada, a escrita copiaria a tabela e os endereços guardados não valeriam mais.
    bool livre() const { return t.porNo.isDetached() && t.porEnlace.isDetached(); }

    bool reaproveitar(const QByteArray& nova, std::vector<ItemNo>& itensNo, const std::vector<ItemEnlace>& itensEnlace)
    {
        if (!livre() || assinatura != nova)
            return false;
        for (size_t i = 0; i < itensNo.size(); ++i)
            *nos[i] = std::move(itensNo[i].estado);
        for (size_t i = 0; i < itensEnlace.size(); ++i)
            escrever(*enlaces[i], itensEnlace[i]);
        return true;
    }

    void montar(const QByteArray& nova, std::vector<ItemNo>& itensNo, const std::vector<ItemEnlace>& itensEnlace)
    {
        TabelasEstado novas;
        novas.porNo.reserve(qsizetype(itensNo.size()));
        for (ItemNo& item : itensNo)
            novas.porNo.insert(item.chave.texto(), std::move(item.estado));
        novas.porEnlace.reserve(qsizetype(itensEnlace.size()));
        for (const ItemEnlace& item : itensEnlace)
            escrever(novas.porEnlace[item.codigo], item);
        t = std::move(novas);
        assinatura = nova;
        // Os endereços só depois de tudo inserido: uma inserção pode mover os valores.
        nos.clear();
        for (const ItemNo& item : itensNo)
            nos.push_back(&t.porNo.find(item.chave.texto()).value());
        enlaces.clear();
        for (const ItemEnlace& item : itensEnlace)
            enlaces.push_back(&t.porEnlace.find(item.codigo).value());
    }

    // Depois de reaproveitar ou montar, com os itens dessa leitura. Só quando cada
    // seção veio uma vez e cada item tem um valor só dele: então cada posição do
    // corpo escreve o seu, ou nada, e a escrita direta dá a mesma tabela.
    void guardarOrdem(OrdemDoCorpo& ordemNos, OrdemDoCorpo& ordemEnlaces, const std::vector<ItemNo>& itensNo,
                      const std::vector<ItemEnlace>& itensEnlace)
    {
        temOrdem = ordemNos.vezes <= 1 && ordemEnlaces.vezes <= 1 && t.porNo.size() == qsizetype(itensNo.size())
            && t.porEnlace.size() == qsizetype(itensEnlace.size());
        if (!temOrdem)
            return;
        chavesNos.swap(ordemNos.chaves);
        chavesEnlaces.swap(ordemEnlaces.chaves);
        nosNoCorpo.assign(size_t(ordemNos.quantas), nullptr);
        for (size_t i = 0; i < itensNo.size(); ++i)
            nosNoCorpo[size_t(itensNo[i].posicao)] = nos[i];
        enlacesNoCorpo.assign(size_t(ordemEnlaces.quantas), nullptr);
        for (size_t i = 0; i < itensEnlace.size(); ++i)
            enlacesNoCorpo[size_t(itensEnlace[i].posicao)] = enlaces[i];
    }
};

// Os valores de um corpo na ordem dele, até passarem para a tabela.
struct Trafego {
    double entrada_bps = -1;
    double saida_bps = -1;
    int idade_seg = -1;
};

// Uma seção lida na ordem guardada: cada chave tem de ser a da mesma posição no
// corpo de antes, e a seção, ter o mesmo tanto de chaves.
template <typename Valor, typename Ler>
bool lerSecaoNaOrdem(LeitorJson& l, const QByteArray& chaves, std::vector<Valor>& valores, Ler ler)
{
    if (!l.entrarNoObjeto())
        return valores.empty();
    const char* p = chaves.constData();
    const char* const fim = p + chaves.size();
    size_t posicao = 0;
    QByteArrayView chave;
    while (l.proximaChave(chave)) {
        if (posicao == valores.size() || !mesmaChave(p, fim, chave, l.chaveTraduzida()))
            return false;
        ler(valores[posicao++]);
    }
    return posicao == valores.size();
}

enum class NaOrdem { Lido, Recusado, Diferente };

// O corpo lido com a ordem de chaves que `g` guarda, os valores para `estados` e
// `trafegos` (posição a posição). Recusado: o caminho comum também recusaria
// (JSON inválido ou "ok" que não é true). Diferente: outras chaves, ou em outra
// ordem; o caminho comum é que lê.
NaOrdem lerNaOrdem(const QByteArray& corpo, const TabelasGuardadas& g, std::vector<Estado>& estados,
                   std::vector<Trafego>& trafegos)
{
    LeitorJson l(corpo);
    if (l.espiar() != ValorJson::Tipo::Objeto)
        return NaOrdem::Recusado;
    l.abrirObjeto();
    estados.resize(g.nosNoCorpo.size());
    trafegos.resize(g.enlacesNoCorpo.size());
    // Os valores de um item servem ao seguinte: só o tipo volta a ausente (quem lê um
    // valor olha o tipo antes), sem zerar cinco valores inteiros por dispositivo.
    ValorJson camposDoEstado[TotalEstado];
    ValorJson camposDoEnlace[TotalEnlace];
    const auto lerEstado = [&l, &camposDoEstado](Estado& e) {
        lerCamposDe(l, camposEstado, camposDoEstado);
        lerEstadoDe(camposDoEstado, e);
    };
    const auto lerTrafego = [&l, &camposDoEnlace](Trafego& t) {
        lerCamposDe(l, camposEnlace, camposDoEnlace);
        lerTrafegoDe(camposDoEnlace, t);
    };
    bool ok = false;
    int vezesNos = 0;
    int vezesEnlaces = 0;
    QByteArrayView chave;
    while (l.proximaChave(chave)) {
        bool igual = true;
        if (chave == "ok")
            ok = l.lerValor().ehVerdadeiro();
        else if (chave == "dispositivos")
            igual = ++vezesNos == 1 && lerSecaoNaOrdem(l, g.chavesNos, estados, lerEstado);
        else if (chave == "enlaces")
            igual = ++vezesEnlaces == 1 && lerSecaoNaOrdem(l, g.chavesEnlaces, trafegos, lerTrafego);
        else
            l.pular();
        if (l.falhou())
            return NaOrdem::Recusado;
        if (!igual)
            return NaOrdem::Diferente;
    }
    if (!l.terminar() || !ok)
        return NaOrdem::Recusado;
    if ((vezesNos == 0 && !estados.empty()) || (vezesEnlaces == 0 && !trafegos.empty()))
        return NaOrdem::Diferente;
    return NaOrdem::Lido;
}

// Os valores lidos na ordem, cada posição no seu valor da tabela (o código de
// cada enlace é o da chave, que é a mesma). Numa passada à parte, depois da
// leitura inteira: a tabela só muda com o corpo aceito, e as escritas espalhadas
// pela memória não param a leitura.
void escreverNaOrdem(TabelasGuardadas& g, std::vector<Estado>& estados, const std::vector<Trafego>& trafegos)
{
    for (size_t i = 0; i < estados.size(); ++i)
        if (Estado* e = g.nosNoCorpo[i])
            *e = std::move(estados[i]);
    for (size_t i = 0; i < trafegos.size(); ++i) {
        if (Enlace* e = g.enlacesNoCorpo[i]) {
            e->entrada_bps = trafegos[i].entrada_bps;
            e->saida_bps = trafegos[i].saida_bps;
            e->idade_seg = trafegos[i].idade_seg;
        }
    }
}

} // namespace

bool lerEstadosDoCorpo(const QByteArray& corpo, TabelasEstado& tabelas)
{
    // A penúltima tabela primeiro: a última costuma estar com quem a recebeu.
    thread_local TabelasGuardadas guardadas[2];
    thread_local int ultima = 0;
    // A cada 5 s o corpo traz as mesmas chaves na mesma ordem: confere-se a
    // ordem da tabela livre, e os valores vão direto para ela.
    for (const int i : {ultima ^ 1, ultima}) {
        TabelasGuardadas& g = guardadas[i];
        if (!g.temOrdem || !g.livre())
            continue;
        thread_local std::vector<Estado> estados;
        thread_local std::vector<Trafego> trafegos;
        const NaOrdem lido = lerNaOrdem(corpo, g, estados, trafegos);
        if (lido == NaOrdem::Recusado)
            return false;
        if (lido == NaOrdem::Diferente)
            break;
        escreverNaOrdem(g, estados, trafegos);
        ultima = i;
        tabelas = g.t; // compartilhada: quem recebe pode mudá-la à vontade
        return true;
    }

    LeitorJson l(corpo);
    if (l.espiar() != ValorJson::Tipo::Objeto)
        return false;
    l.abrirObjeto();
    // Listas de trabalho guardadas de uma consulta para a outra: a cada 5 s o
    // mesmo tamanho, sem crescer nem buscar memória nova.
    thread_local std::vector<ItemNo> nos;
    thread_local std::vector<ItemEnlace> enlaces;
    thread_local OrdemDoCorpo ordemNos;
    thread_local OrdemDoCorpo ordemEnlaces;
    nos.clear();
    enlaces.clear();
    for (OrdemDoCorpo* o : {&ordemNos, &ordemEnlaces}) {
        o->recomecar();
        o->vezes = 0;
    }
    bool ok = false;
    QByteArrayView chave;
    while (l.proximaChave(chave)) {
        if (chave == "ok")
            ok = l.lerValor().ehVerdadeiro();
        else if (chave == "dispositivos")
            lerDispositivos(l, nos, ordemNos);
        else if (chave == "enlaces")
            lerEnlaces(l, enlaces, ordemEnlaces);
        else
            l.pular();
    }
    if (!l.terminar() || !ok)
        return false;

    ordenarSemRepetidas(nos);
    ordenarSemRepetidas(enlaces);
    thread_local QByteArray assinatura;
    assinar(assinatura, nos, enlaces);
    bool reaproveitada = false;
    for (const int i : {ultima ^ 1, ultima}) {
        if (guardadas[i].reaproveitar(assinatura, nos, enlaces)) {
            ultima = i;
            reaproveitada = true;
            break;
        }
    }
    if (!reaproveitada) {
        ultima ^= 1;
        guardadas[ultima].montar(assinatura, nos, enlaces);
    }
    guardadas[ultima].guardarOrdem(ordemNos, ordemEnlaces, nos, enlaces);
    nos.clear(); // as chaves dos enlaces apontam para o corpo: nada fica para depois
    enlaces.clear();
    tabelas = guardadas[ultima].t; // compartilhada: quem recebe pode mudá-la à vontade
    return true;
}

} // namespace kr
