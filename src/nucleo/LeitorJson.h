#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>

namespace kr {

// Um valor lido por LeitorJson. Escalares trazem o conteúdo; listas e objetos
// só o tipo (foram pulados). O texto aponta para os bytes da resposta, que
// precisam viver enquanto o valor for usado.
struct ValorJson {
    enum class Tipo : quint8 { Ausente, Nulo, Marca, Inteiro, Real, Texto, Lista, Objeto };
    Tipo tipo = Tipo::Ausente;
    bool marca = false;
    bool escapado = false; // o texto tem sequências "\" a traduzir
    qint64 inteiro = 0; // inteiro sem ponto nem expoente que cabe em 64 bits, como no QJsonDocument
    double real = 0;
    QByteArrayView bruto; // texto entre as aspas, como veio

    bool ehTexto() const { return tipo == Tipo::Texto; }
    bool ehVerdadeiro() const { return tipo == Tipo::Marca && marca; }
    QString texto() const;
    // O mesmo valor como o QJsonDocument o daria (listas e objetos vazios).
    QJsonValue comoJson() const;
};

// Listas de campos de LeitorJson::lerCampos: a posição de cada campo sai do
// próprio nome, em tempo de compilação, e um nome fora da lista não compila.
// Assim a lista é uma só, e acrescentar um campo é uma edição.
template <std::size_t N>
constexpr int posicaoDoCampo(const QByteArrayView (&campos)[N], std::string_view nome)
{
    for (std::size_t i = 0; i < N; ++i)
        if (std::string_view(campos[i].data(), std::size_t(campos[i].size())) == nome)
            return int(i);
    throw "campo fora da lista";
}

// Campos na ordem dos bytes, a do QJsonObject, em que o servidor os escreve, e
// cada nome em ASCII visível sem aspas nem barra (lerCampos o confere direto nos
// bytes da resposta).
template <std::size_t N>
constexpr bool camposEmOrdem(const QByteArrayView (&campos)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        for (const char c : std::string_view(campos[i].data(), std::size_t(campos[i].size())))
            if (c <= ' ' || c > '~' || c == '"' || c == '\\')
                return false;
    for (std::size_t i = 1; i < N; ++i)
        if (!(std::string_view(campos[i - 1].data(), std::size_t(campos[i - 1].size()))
              < std::string_view(campos[i].data(), std::size_t(campos[i].size()))))
            return false;
    return true;
}

// U+FEFF em UTF-8.
inline constexpr QByteArrayView marcaDeOrdem("\xEF\xBB\xBF");

// UTF-8 para QString como o QJsonDocument lê um texto: sem escapes, o U+FEFF do
// começo cai (é o que QString::fromUtf8 faz); com escapes (`traduzido`), cada
// caractere fica, o U+FEFF do começo também.
QString textoDeUtf8(QByteArrayView utf8, bool traduzido);

// Leitor de JSON em fluxo sobre os bytes de uma resposta, sem montar árvore.
// É estrito: tudo o que a gramática do JSON não permite (e também BOM, controle
// dentro de texto, escape desconhecido, substituto solitário, UTF-8 inválido,
// número fora do double ou aninhamento além de `profundidadeMaxima`) é falha;
// quem usa volta então ao caminho do QJsonDocument. Depois de uma falha toda
// chamada devolve falso ou Ausente, sem ler além do fim.
class LeitorJson final
{
    Q_DISABLE_COPY_MOVE(LeitorJson)

public:
    static constexpr int profundidadeMaxima = 256;

    explicit LeitorJson(QByteArrayView corpo);

    bool falhou() const { return m_falhou; }

    // Tipo do próximo valor, sem consumi-lo; Ausente quando não há valor válido.
    ValorJson::Tipo espiar();
    // Consomem o "{" ou o "[" que espiar() anunciou.
    bool abrirObjeto();
    // Abre o próximo valor quando é objeto; senão o pula e devolve false.
    bool entrarNoObjeto();
    bool abrirLista();
    // Dentro de um objeto: a próxima chave (já traduzida para UTF-8, válida até a
    // próxima chamada) e o ":"; falso no "}" que fecha ou em falha.
    bool proximaChave(QByteArrayView& chave);
    // A última chave tinha escapes: a vista aponta para o leitor, não para o corpo.
    bool chaveTraduzida() const { return m_chaveTraduzida; }
    // Dentro de uma lista: verdadeiro se há mais um item; falso no "]" ou em falha.
    bool proximoItem();
    // Lê o próximo valor; listas e objetos são validados e pulados.
    ValorJson lerValor();
    void pular() { lerValor(); }
    // Objeto de campos conhecidos: o último valor de cada chave de `nomes` vai
    // para `valores` (mesma ordem); as demais são puladas. Outro tipo de valor é
    // consumido e deixa tudo Ausente. Devolve quantos membros o objeto tinha.
    int lerCampos(const QByteArrayView* nomes, int quantos, ValorJson* valores);
    // Só brancos até o fim.
    bool terminar();

private:
    bool falhar();
    // As inline ficam no .cpp, o único que as usa: são o caminho de cada valor lido.
    inline ValorJson::Tipo tipoAFrente();
    inline void pularBrancos();
    bool abrir(char abre, bool objeto);
    void fechar();
    // Passa a vírgula entre elementos; false no fim do contêiner ou num erro.
    inline bool avancarElemento(char fechamento);
    // Depois de avancarElemento: a chave e o ":".
    inline bool lerChave(QByteArrayView& chave);
    // Os bytes a seguir são a chave `nome` (sem escapes) e o ":"; se são, consome os dois.
    inline bool chaveIgualA(QByteArrayView nome);
    bool lerTextoBruto(QByteArrayView& bruto, bool& escapado);
    inline bool lerNumero(ValorJson& v);
    bool lerLiteral(const char* literal, qsizetype tamanho);
    void pularConteiner();

    const char* m_p;
    const char* m_fim;
    bool m_falhou = false;
    bool m_primeiro = false; // logo depois de "{" ou "[": não cabe vírgula
    int m_profundidade = 0;
    std::array<bool, profundidadeMaxima + 1> m_ehObjeto{};
    bool m_chaveTraduzida = false;
    QByteArray m_chave; // chave traduzida quando tem escapes
};

} // namespace kr
