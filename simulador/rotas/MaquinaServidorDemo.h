#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include "RespostaSimulada.h"
#include "ServidorSimulado.h"

namespace kr {

struct ContaSimulada;

// A máquina do próprio servidor de monitoramento, de mentira: identidade,
// CPU, memória, discos, serviços e sinais de vida, rede, sessões, processos,
// banco e temperaturas, o cadastro de acesso por SSH e os pedidos de energia
// (que nunca tocam a máquina de verdade). Cada passo (`avancar`, pelo teste
// ou pelo relógio da demonstração) mexe na carga, envelhece os sinais de vida
// — um serviço fica parado alguns passos e volta —, faz o banco crescer e
// conclui o pedido de energia pendente. Há uma por servidor simulado.
class MaquinaServidorDemo : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MaquinaServidorDemo)

public:
    enum class Variante {
        Normal,
        Vazio, // painel sem nada
        SemPrivilegio, // leitura local: sem serviços nem sessões, com "aviso"
        UmDisco,
        TresDiscos,
        CincoDiscos,
        DoisMilProcessos, // 2.000 processos em cada lista
        Marcacao, // "<" e "&" em todo texto
        DiasEnormes, // a previsão do banco passa de 2^31 dias
    };
    enum class VarianteSobre {
        Completo,
        SoProduto,
        EmailEstranho, // "&" e "<" no endereço
        Marcacao, // marcação HTML nos textos
    };

    // A da `servidor` (criada na primeira vez, filha dele).
    static MaquinaServidorDemo& de(ServidorSimulado& servidor);

    void definirVariante(Variante variante) { m_variante = variante; }
    void definirVarianteSobre(VarianteSobre variante) { m_varianteSobre = variante; }
    // Relógio da demonstração; 0 para.
    void definirIntervalo(int ms);
    void avancar();
    int passos() const { return m_passo; }

    QJsonObject painelJson(const ContaSimulada& conta) const;
    QJsonObject sobreJson() const;
    RespostaSimulada salvarCadastro(const ServidorSimulado::Contexto& contexto);
    RespostaSimulada pedirEnergia(const ServidorSimulado::Contexto& contexto);

    // O nome da máquina, que o pedido de energia tem de trazer como confirmação.
    QString nomeDaMaquina() const;
    bool permiteEnergia() const { return m_cadastro.value(QLatin1String("permite_energia")).toBool(); }
    void definirPermiteEnergia(bool permite) { m_cadastro.insert(QStringLiteral("permite_energia"), permite); }
    const QJsonObject& ultimoPedido() const { return m_ultimoPedido; }

private:
    explicit MaquinaServidorDemo(ServidorSimulado* servidor);

    bool podeEnergia(const ContaSimulada& conta) const;
    QJsonObject dadosJson() const;
    QJsonArray discosJson() const;
    QJsonObject servicosJson(QJsonObject* rotulos, QJsonArray* sinais) const;
    QJsonArray processosJson(bool porMemoria) const;
    QString marcar(const QString& texto) const;

    ServidorSimulado* m_servidor;
    Variante m_variante = Variante::Normal;
    VarianteSobre m_varianteSobre = VarianteSobre::Completo;
    QTimer m_relogio;
    int m_passo = 0;
    double m_bancoBytes = 3.2 * 1024 * 1024 * 1024;
    QJsonObject m_cadastro;
    QJsonObject m_ultimoPedido;
};

} // namespace kr
