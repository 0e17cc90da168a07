#pragma once

#include <memory>

#include <QCheckBox>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "ModeloComunicacao.h"
#include "RespostasModais.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "comunicacao/TelaComunicacao.h"
#include "nucleo/ClienteApi.h"
#include "widgets/FormularioGenerico.h"

namespace kr {

// Uma tela de comunicação contra o servidor simulado, com as caixas e os
// formulários respondidos pelo teste e a contagem das respostas que chegaram.
class CenaComunicacao
{
public:
    SessaoSimulada sessao;
    RespostasModais modais;
    std::unique_ptr<TelaComunicacao> tela;
    ModeloComunicacao* modelo = nullptr;
    std::unique_ptr<QSignalSpy> avisos;
    std::unique_ptr<QSignalSpy> respostas;

    bool iniciar(const QString& usuario = QStringLiteral("admin"))
    {
        if (!sessao.entrar(usuario))
            return false;
        modelo = sessao.servidor().findChild<ModeloComunicacao*>(QStringLiteral("modeloComunicacao"));
        tela = std::make_unique<TelaComunicacao>(&sessao.api(), nullptr);
        avisos = std::make_unique<QSignalSpy>(tela.get(), &TelaComunicacao::aviso);
        auto* rede = sessao.api().findChild<QNetworkAccessManager*>();
        respostas = std::make_unique<QSignalSpy>(rede, &QNetworkAccessManager::finished);
        return modelo != nullptr;
    }

    // Espera até `n` respostas a mais que as já contadas; os retornos do cliente
    // rodam na mesma emissão, antes de a espera voltar.
    bool esperarRespostas(int n = 1)
    {
        const qsizetype alvo = respostas->size() + n;
        return QTest::qWaitFor([&] { return respostas->size() >= alvo; }, 20000);
    }
    // Espera até nenhum pedido do cliente ficar sem resposta.
    bool esperarOcioso()
    {
        return QTest::qWaitFor([&] { return pendentes() == 0; }, 20000);
    }
    // Carrega tudo o que `atualizar` pede e espera as respostas.
    bool atualizar()
    {
        tela->atualizar();
        return esperarOcioso();
    }
    int pendentes() const
    {
        int n = 0;
        const auto respostasAbertas = sessao.api().findChildren<QNetworkReply*>();
        for (const QNetworkReply* r : respostasAbertas)
            n += r->isFinished() ? 0 : 1;
        return n;
    }

    template <class T>
    T* achar(const QString& nome) const
    {
        return tela->findChild<T*>(nome);
    }
    QTableWidget* tabela(const QString& nome) const { return achar<QTableWidget>(nome); }
    QPushButton* botao(const QString& nome) const { return achar<QPushButton>(nome); }
    // O botão "perigo" que é filho direto de `pai`.
    QPushButton* perigo(const QString& pai) const
    {
        return achar<QWidget>(pai)->findChild<QPushButton*>(QStringLiteral("perigo"), Qt::FindDirectChildrenOnly);
    }
    QStringList textosDosAvisos() const
    {
        QStringList t;
        for (const QList<QVariant>& a : std::as_const(*avisos))
            t << a.at(0).toString();
        return t;
    }
};

// Preenche o editor de um campo do formulário pelo tipo.
inline void preencher(FormularioGenerico* f, const QString& chave, const QVariant& valor)
{
    QWidget* e = f->editorDoCampo(chave);
    if (auto* linha = qobject_cast<QLineEdit*>(e))
        linha->setText(valor.toString());
    else if (auto* texto = qobject_cast<QPlainTextEdit*>(e))
        texto->setPlainText(valor.toString());
    else if (auto* numero = qobject_cast<QSpinBox*>(e))
        numero->setValue(valor.toInt());
    else if (auto* marca = qobject_cast<QCheckBox*>(e))
        marca->setChecked(valor.toBool());
    else if (e)
        e->findChild<QLineEdit*>()->setText(valor.toString());
}

} // namespace kr
