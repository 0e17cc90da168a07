#pragma once

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace kr {

class Tema;

// Regras puras da tela de comunicação: rótulos das situações, textos das
// linhas, a leitura do pareamento e a imagem do QR. Nenhuma precisa de widget.

// A situação de um e-mail como a tabela a mostra: o texto e o tom ("ok",
// "aviso", "erro", "neutro"), que escolhe a cor.
struct RotuloSituacao {
    QString texto;
    QString tom;
};

RotuloSituacao rotuloSituacaoEntrada(const QString& status, bool temRascunho);
RotuloSituacao rotuloSituacaoSaida(const QString& status);
// A cor de um tom no tema: o amarelo do aviso é fixo (claro ou escuro).
QColor corDoTom(const QString& tom, const Tema& tema);
// As quatro situações que aparecem em "Recebidos".
bool situacaoListada(const QString& status);
// Respondido ou descartado: "tratado" verdadeiro ou "status" de decisão.
bool emailDecidido(const QJsonObject& email);

// "Conversar, Status, Métricas, Alertas" do contato ("Alertas" nunca para "*"); "—" sem nenhuma.
QString textoCapacidades(const QJsonObject& contato);
// O número do contato, com "  (curinga)" quando o servidor o marca.
QString textoNumeroContato(const QJsonObject& contato);
// A linha do canal atual do WhatsApp.
QString linhaDoCanal(const QJsonValue& canal);

// A resposta do pareamento: o texto da situação e, quando há QR a desenhar, o QR.
struct LeituraPareamento {
    QString situacao;
    QString qr; // vazio: nenhuma imagem a desenhar
};
LeituraPareamento lerPareamento(const QJsonObject& resposta);

// Um "qr" acima disto não é decodificado (o texto, em bytes).
inline constexpr qsizetype limiteQrBytes = 2 * 1024 * 1024;
// Lado máximo, em pixels, de uma imagem de QR que se aceita decodificar.
inline constexpr int ladoMaximoQr = 4096;
// A imagem de um "qr" (data URL ou base64 puro), o formato reconhecido pelo
// conteúdo; nula quando não se decodifica, é grande demais ou não é imagem.
QImage decodificarQr(const QString& qr);

// A folha de estilo das duas páginas.
QString estiloComunicacao(const Tema& tema);

} // namespace kr
