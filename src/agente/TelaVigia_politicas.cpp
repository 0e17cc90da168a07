// Políticas da IA no painel do vigia: a lista, o diálogo, gravar e excluir.
#include "TelaVigia.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogoPolitica.h"
#include "RegrasVigia.h"
#include "nucleo/ClienteApi.h"
#include "widgets/CaixaMensagem.h"

namespace kr {

// Runs after the panel has been drawn. On failure the column is left alone, with the loading
// phrase still in place, and the status line turns to the error.
void TelaVigia::carregarPoliticas()
{
    m_api->consultarApp(
        QStringLiteral("/politicas_ia.php"), [this](const QJsonObject& resposta) { mostrarPoliticas(resposta); },
        tr("lendo as políticas"), this, [this](const QString& erro) { mostrarStatus(erro, false); });
}

void TelaVigia::mostrarPoliticas(const QJsonObject& resposta)
{
    // Removes the old section backwards: count() - 2 is the last item before the stretch. With a
    // diary card, the marked title, the loading phrase and the stretch, count() is 4; the phrase
    // goes, then the title, and the loop stops with the diary card kept. If no mark were found, it
    // would empty the column down to the stretch.
    while (m_conteudo->count() > 1) {
        QLayoutItem* item = m_conteudo->takeAt(m_conteudo->count() - 2);
        bool marcador = false;
        if (QWidget* w = item->widget()) {
            // Read while the widget is still at hand; a widget without the property gives false,
            // so the loop goes on.
            marcador = w->property("titulo_politicas").toBool();
            w->deleteLater();
        }
        delete item;
        if (marcador)
            break;
    }

    const QJsonArray politicas = resposta.value(QLatin1String("politicas")).toArray();
    const QJsonObject catalogos = resposta.value(QLatin1String("catalogos")).toObject();
    QLabel* titulo = tituloSecao(tr("Políticas — o que a IA pode fazer sozinha"), true, this);
    // The new title carries the mark again, so a second reply arriving without a panel redraw
    // replaces this list instead of adding another.
    titulo->setProperty("titulo_politicas", true);
    inserir(titulo);
    if (politicas.isEmpty())
        inserir(rotulo(tr("Nenhuma política ainda — a IA está só observando.")));
    for (const QJsonValue& v : politicas) {
        const QJsonObject politica = v.toObject();
        const int codigo = inteiroJson(politica.value(QLatin1String("codigo")));
        auto* editar = botao(tr("Editar"), QStringLiteral("botaoEditarPolitica"));
        auto* excluir = botao(tr("Excluir"), QStringLiteral("botaoExcluirPolitica"));
        QWidget* botoes = linhaDeBotoes({editar, excluir});
        // The policy and the catalogues are captured as copies, so the dialog opens with the
        // values of this reply even though the loop and the reply are gone.
        connect(editar, &QPushButton::clicked, this,
                [this, politica, catalogos] { editarPolitica(politica, catalogos); });
        const QString nome = textoJson(politica, QStringLiteral("condicao_rotulo"));
        connect(excluir, &QPushButton::clicked, this, [this, codigo, nome] { excluirPolitica(codigo, nome); });
        QLabel* resumo = rotulo(resumoPolitica(politica), false);
        resumo->setObjectName(QStringLiteral("resumoPolitica"));
        QLabel* estado = rotulo(politica.value(QLatin1String("ativo")).toBool(false) ? tr("Ativa") : tr("Desligada"));
        inserir(montarCartao(this, {resumo, estado, botoes}));
    }
    auto* nova = botao(tr("➕ Nova política"), QStringLiteral("botaoNovaPolitica"));
    // A new policy uses the same dialog as editing, with an empty object in place of the policy.
    connect(nova, &QPushButton::clicked, this, [this, catalogos] { editarPolitica({}, catalogos); });
    inserir(linhaDeBotoes({nova}));
}

void TelaVigia::editarPolitica(const QJsonObject& politica, const QJsonObject& catalogos)
{
    // The dialog lives on the stack of this call. The lambda may hold a reference to it because
    // the signal comes from the dialog itself and the connection ends with it; the server reply
    // has no such bond, so salvarPolitica() keeps a guarded pointer.
    DialogoPolitica dialogo(politica, catalogos, m_tema.erro, this);
    connect(&dialogo, &DialogoPolitica::salvar, this,
            [this, &dialogo](const QJsonObject& corpo) { salvarPolitica(corpo, &dialogo); });
    CaixaMensagem::executar(&dialogo);
}

void TelaVigia::salvarPolitica(const QJsonObject& corpo, DialogoPolitica* dialogo)
{
    // O diálogo espera a resposta aberto: só o sucesso o fecha, e o que foi
    // digitado fica nele quando a gravação falha.
    QPointer<DialogoPolitica> aberto(dialogo);
    m_api->enviarApp(
        QStringLiteral("/politicas_ia.php"), corpo,
        [this, aberto](const QJsonObject&) {
            // Null when the dialog was closed before the reply came, or when none was given; the
            // panel is still reread.
            if (aberto)
                aberto->accept();
            mostrarStatus(tr("Política salva."), true);
            atualizar();
        },
        tr("salvar a política"), this,
        [this, aberto](const QString& erro) {
            // The error goes to the dialog, if still open, and also to the status line, which
            // remains once the dialog is closed.
            if (aberto)
                aberto->mostrarErro(erro);
            mostrarStatus(erro, false);
        });
}

void TelaVigia::excluirPolitica(int codigo, const QString& nome)
{
    CaixaMensagem::Pedido pedido;
    pedido.icone = QMessageBox::Question;
    pedido.titulo = tr("Excluir política");
    pedido.texto = tr("Excluir a política \"%1\"?").arg(nome);
    pedido.botoes = QMessageBox::Yes | QMessageBox::No;
    pedido.nomeObjeto = QStringLiteral("caixaExcluirPolitica");
    // Anything but an explicit Yes, closing the box included, leaves the policy as it is.
    if (CaixaMensagem::perguntar(this, pedido) != QMessageBox::Yes)
        return;
    // Deleting goes to the same address as saving; the "excluir" field set to 1 marks the request.
    // The card is not removed here: it goes when the reread panel replaces the column.
    m_api->enviarApp(
        QStringLiteral("/politicas_ia.php"), {{QStringLiteral("codigo"), codigo}, {QStringLiteral("excluir"), 1}},
        [this](const QJsonObject&) {
            mostrarStatus(tr("Política excluída."), true);
            atualizar();
        },
        tr("excluir a política"), this, [this](const QString& erro) { mostrarStatus(erro, false); });
}

} // namespace kr
