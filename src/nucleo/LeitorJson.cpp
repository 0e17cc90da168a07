#include "LeitorJson.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

#include <QJsonArray>
#include <QJsonObject>
#include <QtAlgorithms>
#include <QtEndian>

namespace kr {

namespace {

bool ehBranco(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool ehDigito(char c)
{
    return c >= '0' && c <= '9';
}

// Nomes curtos de campo: a comparação fica aqui mesmo, sem chamada.
bool mesmosBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

bool ehTextoSimples(unsigned char c)
{
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

// O primeiro byte a partir de p que não é texto simples, ou o fim. Oito bytes
// de cada vez enquanto cabem: num byte que é controle, não ASCII, aspas ou barra,
// o bit alto da máscara acende. Uma conta pode acender também bytes depois do
// primeiro que casa (o empréstimo da subtração sobe), nunca antes dele: o bit
// aceso mais baixo é sempre o certo.
const char* fimDoTrechoSimples(const char* p, const char* fim)
{
    constexpr quint64 uns = 0x0101010101010101ULL;
    constexpr quint64 altos = 0x8080808080808080ULL;
    while (fim - p >= 8) {
        const quint64 x = qFromLittleEndian<quint64>(p);
        const quint64 aspas = x ^ (uns * '"');
        const quint64 barra = x ^ (uns * '\\');
        const quint64 m = (((x - uns * 0x20) & ~x) | ((aspas - uns) & ~aspas) | ((barra - uns) & ~barra) | x) & altos;
        if (m != 0)
            return p + qCountTrailingZeroBits(m) / 8;
        p += 8;
    }
    while (p < fim && ehTextoSimples(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// Potências de 10 exatas em double (até 10^22).
constexpr double potenciasExatas[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

int valorHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Quatro dígitos hexadecimais a partir de p (já sabido que cabem); -1 se não forem.
int lerHex4(const char* p)
{
    int r = 0;
    for (int i = 0; i < 4; ++i) {
        const int d = valorHex(p[i]);
        if (d < 0)
            return -1;
        r = r * 16 + d;
    }
    return r;
}

bool continuacao(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Tamanho de uma sequência UTF-8 bem formada a partir de p (p[0] >= 0x80); 0 se não for.
int sequenciaUtf8(const unsigned char* p, const unsigned char* fim)
{
    const unsigned char c = p[0];
    int n = 0;
    unsigned char min = 0x80, max = 0xBF; // faixa do segundo byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0)
            min = 0xA0; // sem formas longas
        else if (c == 0xED)
            max = 0x9F; // sem substitutos
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0)
            min = 0x90;
        else if (c == 0xF4)
            max = 0x8F; // nada acima de U+10FFFF
    } else {
        return 0;
    }
    if (fim - p < n || p[1] < min || p[1] > max)
        return 0;
    for (int i = 2; i < n; ++i)
        if (!continuacao(p[i]))
            return 0;
    return n;
}

void anexarUtf8(QByteArray& saida, char32_t cp)
{
    if (cp < 0x80) {
        saida.append(static_cast<char>(cp));
    } else if (cp < 0x800) {
        saida.append(static_cast<char>(0xC0 | (cp >> 6)));
        saida.append(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        saida.append(static_cast<char>(0xE0 | (cp >> 12)));
        saida.append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        saida.append(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        saida.append(static_cast<char>(0xF0 | (cp >> 18)));
        saida.append(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        saida.append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        saida.append(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Traduz os escapes de um texto que o leitor já validou.
void traduzir(QByteArrayView bruto, QByteArray& saida)
{
    saida.clear();
    saida.reserve(bruto.size());
    const char* p = bruto.data();
    const char* const fim = p + bruto.size();
    while (p < fim) {
        if (*p != '\\') {
            saida.append(*p++);
            continue;
        }
        const char c = p[1];
        p += 2;
        switch (c) {
        case 'b':
            saida.append('\b');
            break;
        case 'f':
            saida.append('\f');
            break;
        case 'n':
            saida.append('\n');
            break;
        case 'r':
            saida.append('\r');
            break;
        case 't':
            saida.append('\t');
            break;
        case 'u': {
            char32_t cp = static_cast<char32_t>(lerHex4(p));
            p += 4;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                const char32_t baixo = static_cast<char32_t>(lerHex4(p + 2));
                p += 6;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (baixo - 0xDC00);
            }
            anexarUtf8(saida, cp);
            break;
        }
        default:
            saida.append(c);
            break; // '"', '\\', '/'
        }
    }
}

} // namespace

QString textoDeUtf8(QByteArrayView utf8, bool traduzido)
{
    QString s = QString::fromUtf8(utf8);
    if (traduzido && utf8.startsWith(marcaDeOrdem))
        s.prepend(QChar(0xFEFF));
    return s;
}

QString ValorJson::texto() const
{
    if (!escapado)
        return textoDeUtf8(bruto, false);
    QByteArray t;
    traduzir(bruto, t);
    return textoDeUtf8(t, true);
}

QJsonValue ValorJson::comoJson() const
{
    switch (tipo) {
    case Tipo::Ausente:
        return QJsonValue(QJsonValue::Undefined);
    case Tipo::Nulo:
        return QJsonValue(QJsonValue::Null);
    case Tipo::Marca:
        return QJsonValue(marca);
    case Tipo::Inteiro:
        return QJsonValue(inteiro);
    case Tipo::Real:
        return QJsonValue(real);
    case Tipo::Texto:
        return QJsonValue(texto());
    case Tipo::Lista:
        return QJsonValue(QJsonArray());
    case Tipo::Objeto:
        return QJsonValue(QJsonObject());
    }
    return QJsonValue(QJsonValue::Undefined);
}

LeitorJson::LeitorJson(QByteArrayView corpo)
    : m_p(corpo.data())
    , m_fim(corpo.data() + corpo.size())
{
}

bool LeitorJson::falhar()
{
    m_falhou = true;
    m_p = m_fim;
    return false;
}

inline void LeitorJson::pularBrancos()
{
    while (m_p < m_fim && ehBranco(*m_p))
        ++m_p;
}

ValorJson::Tipo LeitorJson::espiar()
{
    return tipoAFrente();
}

inline ValorJson::Tipo LeitorJson::tipoAFrente()
{
    using T = ValorJson::Tipo;
    if (m_falhou)
        return T::Ausente;
    pularBrancos();
    if (m_p == m_fim) {
        falhar();
        return T::Ausente;
    }
    switch (*m_p) {
    case '{':
        return T::Objeto;
    case '[':
        return T::Lista;
    case '"':
        return T::Texto;
    case 't':
    case 'f':
        return T::Marca;
    case 'n':
        return T::Nulo;
    case '-':
        return T::Real; // inteiro ou não: só a leitura sabe
    default:
        if (ehDigito(*m_p))
            return T::Real;
        falhar();
        return T::Ausente;
    }
}

bool LeitorJson::abrir(char abre, bool objeto)
{
    if (m_falhou || m_p == m_fim || *m_p != abre || m_profundidade >= profundidadeMaxima)
        return falhar();
    ++m_p;
    ++m_profundidade;
    m_ehObjeto[static_cast<size_t>(m_profundidade)] = objeto;
    m_primeiro = true;
    return true;
}

bool LeitorJson::abrirObjeto()
{
    pularBrancos();
    return abrir('{', true);
}

bool LeitorJson::abrirLista()
{
    pularBrancos();
    return abrir('[', false);
}

void LeitorJson::fechar()
{
    ++m_p;
    --m_profundidade;
    m_primeiro = false;
}

inline bool LeitorJson::avancarElemento(char fechamento)
{
    if (m_falhou)
        return false;
    pularBrancos();
    if (m_p == m_fim)
        return falhar();
    if (*m_p == fechamento) {
        fechar();
        return false;
    }
    if (!m_primeiro) {
        if (*m_p != ',')
            return falhar();
        ++m_p;
        pularBrancos();
    }
    m_primeiro = false;
    return true;
}

bool LeitorJson::proximaChave(QByteArrayView& chave)
{
    return avancarElemento('}') && lerChave(chave);
}

inline bool LeitorJson::lerChave(QByteArrayView& chave)
{
    bool escapado = false;
    if (m_p == m_fim || *m_p != '"' || !lerTextoBruto(chave, escapado))
        return falhar();
    m_chaveTraduzida = escapado;
    if (escapado) {
        traduzir(chave, m_chave);
        chave = QByteArrayView(m_chave);
    }
    pularBrancos();
    if (m_p == m_fim || *m_p != ':')
        return falhar();
    ++m_p;
    return true;
}

inline bool LeitorJson::chaveIgualA(QByteArrayView nome)
{
    const qsizetype n = nome.size();
    if (m_fim - m_p < n + 2 || m_p[0] != '"' || m_p[n + 1] != '"' || std::memcmp(m_p + 1, nome.data(), size_t(n)) != 0)
        return false;
    const char* p = m_p + n + 2;
    while (p < m_fim && ehBranco(*p))
        ++p;
    if (p == m_fim || *p != ':')
        return false; // o caminho comum lê de novo e acusa a falha
    m_p = p + 1;
    m_chaveTraduzida = false;
    return true;
}

bool LeitorJson::proximoItem()
{
    return avancarElemento(']');
}

bool LeitorJson::lerTextoBruto(QByteArrayView& bruto, bool& escapado)
{
    // m_p no '"' de abertura.
    const char* const inicio = ++m_p;
    escapado = false;
    while (m_p < m_fim) {
        // O trecho comum (ASCII visível, sem aspas nem barra) passa direto.
        m_p = fimDoTrechoSimples(m_p, m_fim);
        if (m_p == m_fim)
            break;
        const unsigned char c = static_cast<unsigned char>(*m_p);
        if (c == '"') {
            bruto = QByteArrayView(inicio, m_p - inicio);
            ++m_p;
            return true;
        }
        if (c < 0x20)
            return falhar();
        if (c == '\\') {
            escapado = true;
            if (m_fim - m_p < 2)
                return falhar();
            const char e = m_p[1];
            if (e == 'u') {
                if (m_fim - m_p < 6)
                    return falhar();
                const int u = lerHex4(m_p + 2);
                if (u < 0 || (u >= 0xDC00 && u <= 0xDFFF))
                    return falhar();
                m_p += 6;
                if (u >= 0xD800 && u <= 0xDBFF) {
                    // Substituto alto: só vale seguido do baixo.
                    if (m_fim - m_p < 6 || m_p[0] != '\\' || m_p[1] != 'u')
                        return falhar();
                    const int baixo = lerHex4(m_p + 2);
                    if (baixo < 0xDC00 || baixo > 0xDFFF)
                        return falhar();
                    m_p += 6;
                }
                continue;
            }
            if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' && e != 't')
                return falhar();
            m_p += 2;
            continue;
        }
        if (c >= 0x80) {
            const int n = sequenciaUtf8(reinterpret_cast<const unsigned char*>(m_p),
                                        reinterpret_cast<const unsigned char*>(m_fim));
            if (n == 0)
                return falhar();
            m_p += n;
            continue;
        }
        ++m_p;
    }
    return falhar();
}

inline bool LeitorJson::lerNumero(ValorJson& v)
{
    const char* const inicio = m_p;
    const char* p = m_p;
    const bool negativo = p < m_fim && *p == '-';
    if (negativo)
        ++p;
    if (p == m_fim || !ehDigito(*p))
        return falhar();
    // Parte inteira em 64 bits sem sinal; estouro só marca que não cabe.
    constexpr quint64 teto = quint64(std::numeric_limits<qint64>::max()) + 1; // 2^63
    quint64 acumulado = 0;
    bool cabe = true;
    if (*p == '0') {
        ++p;
    } else {
        // Dezoito dígitos não chegam a 2^63: até lá a conta vai sem conferir.
        const char* const semConferir = p + std::min<qsizetype>(18, m_fim - p);
        while (p < semConferir && ehDigito(*p))
            acumulado = acumulado * 10 + quint64(*p++ - '0');
        while (p < m_fim && ehDigito(*p)) {
            const quint64 d = quint64(*p - '0');
            if (acumulado > (teto - d) / 10)
                cabe = false;
            else
                acumulado = acumulado * 10 + d;
            ++p;
        }
    }
    qsizetype digitos = p - inicio - (negativo ? 1 : 0);
    bool inteiro = true;
    // Os dígitos todos, sem o ponto, para o decimal curto; só valem (sem dar a
    // volta) quando são no máximo 15.
    quint64 mantissa = acumulado;
    qsizetype casas = 0;
    if (p < m_fim && *p == '.') {
        inteiro = false;
        ++p;
        const char* const fracao = p;
        if (p == m_fim || !ehDigito(*p))
            return falhar();
        while (p < m_fim && ehDigito(*p))
            mantissa = mantissa * 10 + quint64(*p++ - '0');
        casas = p - fracao;
        digitos += casas;
    }
    bool expoente = false;
    if (p < m_fim && (*p == 'e' || *p == 'E')) {
        expoente = true;
        inteiro = false;
        ++p;
        if (p < m_fim && (*p == '+' || *p == '-'))
            ++p;
        if (p == m_fim || !ehDigito(*p))
            return falhar();
        while (p < m_fim && ehDigito(*p))
            ++p;
    }
    m_p = p;
    if (inteiro && cabe && (negativo || acumulado < teto)) {
        v.tipo = ValorJson::Tipo::Inteiro;
        // -2^63 cabe; o resto passa por qint64 sem estouro.
        v.inteiro = negativo ? (acumulado == teto ? std::numeric_limits<qint64>::min() : -qint64(acumulado))
                             : qint64(acumulado);
        return true;
    }
    // Decimal curto sem expoente (o 23.5 de sempre): os dígitos cabem exatos num
    // double e a divisão por uma potência exata de 10 já sai arredondada certo,
    // como from_chars daria.
    if (!inteiro && cabe && !expoente && digitos <= 15) {
        const double x = double(mantissa) / potenciasExatas[casas];
        v.tipo = ValorJson::Tipo::Real;
        v.real = negativo ? -x : x;
        return true;
    }
    // Como o QJsonDocument: fora do double (infinito ou zero por falta de
    // precisão) é número ilegal.
    double x = 0;
    const std::from_chars_result r = std::from_chars(inicio, p, x);
    if (r.ec != std::errc() || r.ptr != p)
        return falhar();
    v.tipo = ValorJson::Tipo::Real;
    v.real = x;
    return true;
}

bool LeitorJson::lerLiteral(const char* literal, qsizetype tamanho)
{
    if (m_fim - m_p < tamanho || QByteArrayView(m_p, tamanho) != QByteArrayView(literal, tamanho))
        return falhar();
    m_p += tamanho;
    return true;
}

void LeitorJson::pularConteiner()
{
    // Sem recursão: o tipo de cada nível aberto fica em m_ehObjeto.
    const int base = m_profundidade - 1;
    QByteArrayView chave;
    while (!m_falhou && m_profundidade > base) {
        const bool mais = m_ehObjeto[static_cast<size_t>(m_profundidade)] ? proximaChave(chave) : proximoItem();
        if (!mais)
            continue;
        switch (tipoAFrente()) {
        case ValorJson::Tipo::Objeto:
            abrir('{', true);
            break;
        case ValorJson::Tipo::Lista:
            abrir('[', false);
            break;
        default:
            lerValor();
            break;
        }
    }
}

ValorJson LeitorJson::lerValor()
{
    ValorJson v;
    switch (tipoAFrente()) {
    case ValorJson::Tipo::Objeto:
        if (abrir('{', true)) {
            pularConteiner();
            v.tipo = ValorJson::Tipo::Objeto;
        }
        break;
    case ValorJson::Tipo::Lista:
        if (abrir('[', false)) {
            pularConteiner();
            v.tipo = ValorJson::Tipo::Lista;
        }
        break;
    case ValorJson::Tipo::Texto:
        if (lerTextoBruto(v.bruto, v.escapado))
            v.tipo = ValorJson::Tipo::Texto;
        break;
    case ValorJson::Tipo::Marca:
        v.marca = *m_p == 't';
        if (v.marca ? lerLiteral("true", 4) : lerLiteral("false", 5))
            v.tipo = ValorJson::Tipo::Marca;
        break;
    case ValorJson::Tipo::Nulo:
        if (lerLiteral("null", 4))
            v.tipo = ValorJson::Tipo::Nulo;
        break;
    case ValorJson::Tipo::Real:
        lerNumero(v);
        break;
    default:
        break;
    }
    if (m_falhou)
        v = ValorJson();
    return v;
}

int LeitorJson::lerCampos(const QByteArrayView* nomes, int quantos, ValorJson* valores)
{
    if (!entrarNoObjeto())
        return 0;
    int membros = 0;
    int dica = 0; // as chaves costumam vir na ordem da tabela
    QByteArrayView chave;
    while (avancarElemento('}')) {
        int achado = -1;
        // A chave da dica, quando é ela, se confere nos próprios bytes: sem ler o
        // texto nem procurá-lo na tabela.
        if (quantos > 0 && chaveIgualA(nomes[dica])) {
            achado = dica;
        } else {
            if (!lerChave(chave))
                break;
            for (int i = 0, j = dica; i < quantos; ++i, j = j + 1 == quantos ? 0 : j + 1) {
                if (mesmosBytes(nomes[j], chave)) {
                    achado = j;
                    break;
                }
            }
        }
        ++membros;
        if (achado < 0) {
            pular();
            continue;
        }
        // Número, o valor de quase todo campo, lido aqui mesmo; o resto, como sempre.
        ValorJson& v = valores[achado];
        pularBrancos();
        if (m_p < m_fim && (ehDigito(*m_p) || *m_p == '-')) {
            v = ValorJson();
            lerNumero(v);
        } else {
            v = lerValor();
        }
        dica = achado + 1 == quantos ? 0 : achado + 1;
    }
    return membros;
}

bool LeitorJson::terminar()
{
    if (m_falhou || m_profundidade != 0)
        return falhar();
    pularBrancos();
    return m_p == m_fim || falhar();
}

bool LeitorJson::entrarNoObjeto()
{
    if (tipoAFrente() != ValorJson::Tipo::Objeto) {
        pular();
        return false;
    }
    abrirObjeto();
    return true;
}

} // namespace kr
