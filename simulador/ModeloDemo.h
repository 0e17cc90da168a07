#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRandomGenerator>
#include <QString>
#include <QTimer>

namespace kr {

struct ContaSimulada;

// A rede de mentira do servidor simulado: um só modelo em memória atrás de
// "/mapa.php", "/estado.php", do inventário, das edições, do painel e das
// séries. Uma edição gravada aparece no próximo "/mapa.php". O estado ao vivo
// anda a cada tique de um relógio de intervalo ajustável.
class ModeloDemo : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModeloDemo)

public:
    struct Dispositivo {
        int codigo = 0;
        QString nome, tipo, endereco, descricao;
        bool monitorado = true;
        bool temPosicao = true;
        double x = 0, y = 0;
        QString cor, imagem, imagem_pos;
        int larg = 0, alt = 0, imagem_escala = 100;
        bool so_imagem = false;
        int rede = 0, sala = 0;
        QString metodo = QStringLiteral("SNMP"), snmp_versao = QStringLiteral("2c");
        int ssh_porta = 22, routeros_porta = 8728, intervalo_seg = 60;
        bool acesso_ssh = false, routeros_ssl = false;
        QString usuario, senha, comunidade;
        int dono = 0;
        bool protegido = false;
        // Estado ao vivo.
        QString status = QStringLiteral("online");
        double cpu = 10, memoria = 30, latencia = 2;
        int idade_seg = 0;
        // Reiniciando por um comando: fora do ar até esse instante.
        QDateTime foraDoArAte;
    };
    struct Objeto {
        int id = 0;
        QString nome, tipo, forma, cor, imagem, imagem_pos;
        double x = 0, y = 0;
        int larg = 120, alt = 60, imagem_escala = 100;
        bool so_imagem = false, exibir_nome = true;
        int rede = 0, dono = 0;
    };
    struct Enlace {
        int codigo = 0;
        QString origem, destino; // chaves: "12" para dispositivo, "o7" para objeto
        QString tipo, cor, if_nome, if_indice;
        bool monitorar = false;
        int if_dispositivo = 0;
        double entrada = 0, saida = 0;
        int idade_seg = 0;
        int amostras = 0;
    };
    struct Rede {
        int codigo = 0;
        QString nome, cidade, cor, glifo;
        double x = 0, y = 0;
        int larg = 0, alt = 0;
    };
    struct RedeConexao {
        int codigo = 0, origem = 0, destino = 0;
        QString tipo;
    };
    struct Sala {
        int codigo = 0;
        QString nome, empresa, cidade;
    };
    struct Prefs {
        QString fundo;
        bool grade = true, animacao = true, por_dados = false;
        int intensidade = 50, velocidade = 50;
        qint64 limiar = 1000000, banda_cheia = 100000000;
    };
    // Resultado de uma edição: status 200 ou o erro a responder.
    struct Resultado {
        int status = 200;
        QString erro;
        QJsonObject extra;
    };

    // escala 0: a rede de demonstração; N > 0: rede gerada com N dispositivos,
    // 2N enlaces e N/20 redes.
    explicit ModeloDemo(int escala = 0, quint32 semente = 1, QObject* parent = nullptr);

    // Relógio do estado ao vivo; 0 para. Os testes chamam avancar() direto.
    void definirIntervalo(int ms);
    // 0 com o relógio parado.
    int intervalo() const { return m_relogio.isActive() ? m_relogio.interval() : 0; }
    // O relógio está andando (parado nos testes).
    bool andando() const { return m_relogio.isActive(); }
    void avancar();

    QJsonObject mapaJson(const ContaSimulada& conta) const;
    QJsonObject estadoJson() const;
    QJsonObject inventarioJson(bool comCredenciais) const;
    QJsonObject painelJson() const;
    QJsonObject alertasJson() const;
    // false: dispositivo ou enlace desconhecido.
    bool seriesJson(int dispositivo, int horas, QJsonObject* saida) const;
    bool consumoJson(int conexao, const QDateTime& de, const QDateTime& ate, QJsonObject* saida) const;

    Resultado salvarPosicao(const QString& tipo, int codigo, int x, int y);
    Resultado salvarDispositivo(const QJsonObject& corpo, const ContaSimulada& conta);
    Resultado salvarObjeto(const QJsonObject& corpo, const ContaSimulada& conta);
    Resultado salvarEnlace(const QJsonObject& corpo);
    Resultado salvarAparenciaDispositivo(const QJsonObject& corpo);
    Resultado salvarAparenciaEnlace(const QJsonObject& corpo);
    Resultado religarEnlace(const QJsonObject& corpo);
    Resultado salvarAparenciaRede(const QJsonObject& corpo);
    // Quem pode alterar o nó de chave `chave` ("12" dispositivo, "o7" objeto)
    // sem o direito de editar o mapa: quem o cadastrou.
    bool ehDonoDoNo(const QString& chave, const ContaSimulada& conta) const;
    // As duas pontas de um enlace (vazias quando ele não existe).
    QPair<QString, QString> pontasDoEnlace(int codigo) const;
    Resultado excluirEnlace(const QJsonObject& corpo);
    // O que a exclusão de um dispositivo apaga: amostras de métrica, enlaces
    // que terminam nele e as amostras de consumo desses enlaces.
    Resultado perdaDispositivo(int codigo) const;
    Resultado excluirDispositivo(const QJsonObject& corpo, const ContaSimulada& conta);
    Resultado excluirObjeto(const QJsonObject& corpo, const ContaSimulada& conta);
    Resultado salvarPrefs(const QJsonObject& corpo);
    // Um código novo, da mesma sequência dos dispositivos e objetos criados aqui.
    int reservarCodigo() { return m_proximoCodigo++; }
    QJsonObject prefsJson() const;

    // Acesso dos testes.
    QList<Dispositivo>& dispositivos() { return m_dispositivos; }
    QList<Enlace>& enlaces() { return m_enlaces; }
    QList<Objeto>& objetos() { return m_objetos; }
    const QList<Rede>& redes() const { return m_redes; }
    // Cadastros: redes, conexões entre redes e salas mudam pelas rotas das telas.
    QList<Rede>& redes() { return m_redes; }
    QList<RedeConexao>& redeConexoes() { return m_redeConexoes; }
    QList<Sala>& salas() { return m_salas; }
    const QList<Sala>& salas() const { return m_salas; }

private:
    void montarDemo();
    void gerar(int escala);
    Dispositivo* dispositivo(int codigo);
    Objeto* objeto(int id);
    Enlace* enlace(int codigo);
    bool existeNo(const QString& chave) const;
    double variar(double valor, double passo, double minimo, double maximo);

    QList<Dispositivo> m_dispositivos;
    QList<Objeto> m_objetos;
    QList<Enlace> m_enlaces;
    QList<Rede> m_redes;
    QList<RedeConexao> m_redeConexoes;
    QList<Sala> m_salas;
    Prefs m_prefs;
    QRandomGenerator m_sorte;
    QTimer m_relogio;
    int m_proximoCodigo = 1;
};

} // namespace kr
