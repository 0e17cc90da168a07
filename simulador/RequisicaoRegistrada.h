#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

namespace kr {

// Uma parte de um corpo multipart/form-data.
struct ParteMultipart {
    QByteArray disposicao; // cabeçalho Content-Disposition inteiro
    QString nome;
    QString arquivo;
    QByteArray tipo;
    QByteArray conteudo;
};

// Tudo o que o cliente mandou numa requisição, para os testes conferirem.
struct RequisicaoRegistrada {
    QString metodo; // "GET", "POST", ...
    QString caminho;
    QUrlQuery consulta;
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    QByteArray corpo;
    QList<ParteMultipart> partes;
    QString token; // o que veio depois de "Bearer ", vazio sem cabeçalho

    QByteArray cabecalho(const QByteArray& nome) const; // sem diferenciar maiúsculas
    bool temCabecalho(const QByteArray& nome) const;
    QJsonObject json() const;
};

QList<ParteMultipart> lerMultipart(const QByteArray& tipoConteudo, const QByteArray& corpo);

} // namespace kr
