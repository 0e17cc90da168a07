#pragma once

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace kr {

class Tema;

// Leituras e formatos da ficha do dispositivo, do painel e da janela de
// consumo: funções puras, sem widget.

// Chave de ordenação de um valor ausente: fica depois de todo valor real.
inline constexpr double semValorOrdenacao = 1.7976931348623157e308;

// A chave existe e não é null.
bool presente(const QJsonValue& v);
// Número JSON como inteiro: arredonda metade para longe do zero e limita ao
// intervalo de int (-61.5 dBm é -62, nunca 0); o que não é número vale 0.
int inteiroJson(const QJsonValue& v);
// Texto JSON; outro tipo vale vazio (a mesma função das regras do vigia).
QString textoJson(const QJsonObject& objeto, const QString& chave);

// "atualizado agora", "atualizado há %1 s", "atualizado há %1 min",
// "sem coleta recente" (vazio) ou vazio (data que não se lê).
QString textoIdadeColeta(const QString& atualizado, const QDateTime& agoraUtc = QDateTime::currentDateTimeUtc());
// A lista sob `chave`, cada elemento como número (0 para o que não é número).
QList<double> lerHistorico(const QJsonObject& series, const QString& chave);

// "59s", "1min", "1h 0min", "1d 0h"; "—" ausente.
QString formatarDuracao(const QJsonValue& v);
// "1023 B", "1.5 KB", "1.0 MB"; "—" ausente.
QString formatarTamanho(const QJsonValue& v);
// Endereço IPv4 como número de 32 bits; `semValorOrdenacao` para o resto.
double chaveIpv4(const QString& ip);

// Cores do sinal (dBm) e do CCQ (%) dos clientes WiFi.
QColor corDoSinal(int dbm, const Tema& tema);
QColor corDoCcq(int ccq, const Tema& tema);

// Bytes em passos de 1000: "999 B", "1.5 kB", "2 MB", "1000 kB". O do consumo
// dos enlaces; o do painel do servidor (passos de 1024) tem o mesmo nome.
namespace consumo {
QString formatarBytes(double valor);
} // namespace consumo
// Uma linha do resumo de consumo (rich text, com o que vem de fora escapado).
QString linhaResumo(const QString& rotulo, const QColor& cor, const QJsonObject& o);

// O cartão de métrica: cor da barra pelo valor e o histórico afinado a no
// máximo 121 pontos.
QColor corDaMetrica(double valor);
QList<double> afinarHistorico(const QList<double>& historico);

} // namespace kr
