#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace kr {

class ModeloDemo;
class ServidorSimulado;

// Estado das rotas da ficha do dispositivo no servidor simulado: leituras
// forçadas, reconhecimentos da IA e o que "/app/dispositivo.php" diz das ações
// de cada dispositivo. Filho do servidor; os testes o acham com
// `estadoRotasFicha` e mudam os valores.
class EstadoRotasFicha : public QObject
{
    Q_OBJECT

public:
    struct Dispositivo {
        // Leitura forçada: leituras do inventário que ainda a dão como pendente.
        int leiturasPendentes = 0;
        bool forcadoFalha = false;
        QString erroColeta;
        // Reconhecimento: "" (nunca), "EM_ANDAMENTO", "OK" ou "ERRO".
        QString reconhecimento;
        int leiturasReconhecendo = 0;
        bool reconhecimentoFalha = false;
        QString reconhecimentoErro;
        QString memoriaIa;
        bool temSsh = true;
        // Ações: nulo em "reconhecer" é ausente.
        bool reconhecer = true;
        QString motivoReconhecer;
        bool assistenteIa = true;
        QString motivoIa;
    };

    explicit EstadoRotasFicha(QObject* parent = nullptr);

    Dispositivo& dispositivo(int codigo) { return m_dispositivos[codigo]; }
    // Quantas leituras do inventário uma leitura forçada (e do dispositivo um
    // reconhecimento) fica pendente antes de terminar.
    int leiturasAteTerminar = 2;

private:
    QHash<int, Dispositivo> m_dispositivos;
};

EstadoRotasFicha* estadoRotasFicha(ServidorSimulado& servidor);

// Estado ao vivo, cadastro e identificação, interfaces, inventário, leitura
// forçada, memória IA, reconhecimento e enlaces de um dispositivo.
void registrarRotasFicha(ServidorSimulado& servidor, ModeloDemo& modelo);

} // namespace kr
