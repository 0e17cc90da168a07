#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace kr {

class ModeloDemo;
class ServidorSimulado;

// A fila de comandos dos dispositivos: cada comando anda PENDENTE →
// PROCESSANDO → CONCLUIDO ou ERRO, uma etapa por passo do relógio, com a saída
// crescendo; um reinício concluído deixa o dispositivo fora do ar por um tempo
// no estado ao vivo. Nada é executado de verdade: a saída é montada em texto.
class FilaComandos : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FilaComandos)

public:
    static FilaComandos& de(ServidorSimulado& servidor);

    // Duração de cada etapa (1500 ms) e do reinício fora do ar (45000 ms); os testes encurtam.
    void definirPassoMs(int ms) { m_relogio.setInterval(ms); }
    void definirForaDoArMs(int ms) { m_foraDoArMs = ms; }
    int foraDoArMs() const { return m_foraDoArMs; }

    struct Comando {
        int codigo = 0;
        int dispositivo = 0;
        QString tipo, destino, endereco, nome;
        int contagem = 4;
        bool falha = false; // termina em ERRO
        int etapa = 0; // 0 PENDENTE, 1..2 PROCESSANDO, 3 fim
        QStringList saida;
    };
    int enfileirar(Comando comando, ModeloDemo* modelo);
    const Comando* comando(int codigo) const;
    static QString status(const Comando& c);

private:
    explicit FilaComandos(ServidorSimulado* servidor);
    void avancar();
    void avancar(Comando& c);

    QHash<int, Comando> m_comandos;
    QTimer m_relogio;
    ModeloDemo* m_modelo = nullptr;
    int m_proximo = 1;
    int m_foraDoArMs = 45000;
};

// "/app/comando_enfileirar.php" e "/app/comando_status.php".
void registrarRotasComando(ServidorSimulado& servidor, ModeloDemo& modelo);

} // namespace kr
