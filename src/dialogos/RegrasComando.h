#pragma once

#include <QString>

namespace kr {

// Destino de um ping: um IPv4 ou IPv6 literal, ou um nome de máquina (letras,
// dígitos, hífens e pontos, até 253 caracteres, nenhum rótulo vazio nem
// começando ou terminando em hífen). Assim nada que pareça uma opção de linha
// de comando ("-f") ou carregue espaços e aspas chega ao servidor.
bool destinoPingValido(const QString& destino);

// O acompanhamento de um comando na fila: qual resposta de status ainda vale.
// Cada consulta leva o código do comando e o seu número de ordem; uma resposta
// só se aplica se é do comando atual, mais nova que a última aplicada, e se o
// comando ainda não terminou (um "PROCESSANDO" atrasado não reabre um
// "CONCLUIDO").
class AcompanhamentoComando
{
public:
    // Um comando novo (ou nenhum, com 0): esquece o que foi aplicado antes.
    void reiniciar(int codigo);
    // O diálogo desistiu de acompanhar (limite de consultas): uma resposta
    // atrasada só vale se traz o fim ("CONCLUIDO"/"ERRO").
    void desistir() { m_desistiu = true; }
    int codigo() const { return m_codigo; }
    bool encerrado() const { return m_encerrado; }
    // Decide a resposta da consulta `numero` do comando `codigo`; quando vale,
    // a registra (e "CONCLUIDO"/"ERRO" encerram o comando).
    bool aceitar(int codigo, int numero, const QString& status);

private:
    int m_codigo = 0;
    int m_ultima = 0;
    bool m_encerrado = false;
    bool m_desistiu = false;
};

} // namespace kr
