// Exclusões do mapa: um nó (o dispositivo com a prévia do que se perde), um
// enlace, um enlace entre redes e uma seleção inteira de uma vez, sempre depois
// da confirmação; o mapa é relido quando o servidor terminou.
#include "JanelaPrincipal.h"

#include <memory>

#include <QJsonObject>

#include "nucleo/ClienteApi.h"
#include "nucleo/PerdaDispositivo.h"
#include "widgets/CaixaMensagem.h"

namespace kr {

namespace {

// Deletes nodes and links from the map, after checking the user's rights and asking for
// confirmation. A single device takes an extra step: the server first reports what would be lost,
// and the question is asked when that answer arrives. A selection is reduced to the nodes the user
// may delete, then sent as one request per node, with shared counters that produce a single
// summary. Requests are asynchronous, so their callbacks work on copies of the nodes or on shared
// data, not on references into m_mapa, which a reload can change.
const QString textoSoAdministrador = QStringLiteral("Só administrador exclui itens do mapa.");
const QString textoTopologia =
    QStringLiteral("Ligar ou desligar redes é alterar a topologia — seu perfil só visualiza as redes.");

QJsonObject corpoCodigo(int codigo)
{
    return {{QStringLiteral("codigo"), codigo}};
}

QString caminhoExclusao(const No& no)
{
    return no.objeto ? QStringLiteral("/objeto_excluir.php") : QStringLiteral("/dispositivo_excluir.php");
}

// Contadores de um lote, divididos pelas respostas de todos os seus pedidos.
struct LoteExclusao {
    // Set to the number of targets before the first request goes out, then lowered once per
    // answer, whether success or failure.
    int restantes = 0;
    int excluidos = 0;
    int falhas = 0;
};

} // namespace

// Returns the user's answer directly, so callers simply return on false and nothing has been sent
// by then.
bool JanelaPrincipal::confirmarExclusao(const QString& titulo, const QString& texto, const QString& rotuloConfirmar)
{
    CaixaMensagem::Destrutiva pedido;
    pedido.titulo = titulo;
    pedido.texto = texto;
    pedido.rotuloConfirmar = rotuloConfirmar;
    pedido.nomeObjeto = QStringLiteral("confirmacaoExclusao");
    return CaixaMensagem::confirmarDestrutiva(this, pedido);
}

// Checks the right itself, so it can be connected straight to the map's signal. Objects are
// confirmed at once; devices go through the loss query, and both the question and the delete
// request live inside its callback. If that query fails, nothing is deleted.
void JanelaPrincipal::excluirNoDoMapa(const No& alvo)
{
    if (!podeExcluirNo(alvo)) {
        mostrarStatus(motivoRecusaExclusao(alvo), 8000);
        return;
    }
    const No no = alvo; // os textos ficam com o nome de agora, mesmo que o mapa mude no meio
    if (no.objeto) {
        if (!confirmarExclusao(
                tr("Excluir objeto"),
                tr("Deseja mesmo excluir o objeto “%1”? Os links ligados a ele também saem.").arg(no.nome),
                tr("Excluir")))
            return;
        m_api->enviarApp(
            caminhoExclusao(no), corpoCodigo(no.codigo),
            [this, no](const QJsonObject&) {
                mostrarStatus(tr("Objeto “%1” excluído.").arg(no.nome), 8000);
                m_api->buscarMapa();
            },
            tr("excluir o objeto"), this);
        return;
    }
    // Nada é perguntado antes de o servidor dizer o que a exclusão apaga.
    m_api->consultarApp(
        QStringLiteral("/dispositivo_perda.php?codigo=%1").arg(no.codigo),
        [this, no](const QJsonObject& resposta) {
            const PerdaDispositivo perda = lerPerdaDispositivo(resposta);
            const QString texto =
                tr("Deseja mesmo excluir “%1”? Remove o dispositivo, os links e todo o histórico dele. Não dá para "
                   "desfazer.\n\nIsto apaga:\n• %2 amostra(s) de métrica (CPU, memória, latência)\n• %3 enlace(s) do "
                   "mapa\n• %4 amostra(s) de consumo dos enlaces")
                    .arg(no.nome)
                    .arg(perda.metricas)
                    .arg(perda.enlaces)
                    .arg(perda.consumo);
            if (!confirmarExclusao(tr("Excluir dispositivo"), texto, tr("Excluir")))
                return;
            m_api->enviarApp(
                caminhoExclusao(no), corpoCodigo(no.codigo),
                [this, no](const QJsonObject&) {
                    mostrarStatus(tr("“%1” excluído.").arg(no.nome), 8000);
                    m_api->buscarMapa();
                },
                tr("excluir o dispositivo"), this);
        },
        tr("conferir o que a exclusão apaga"), this);
}

void JanelaPrincipal::excluirSelecionados(const QStringList& chaves)
{
    if (chaves.isEmpty())
        return;
    const Sessao& sessao = m_api->sessao();
    // A first gate for the whole selection: either the session right or the map's own permission
    // is enough to continue. Each node is still checked separately below.
    if (!sessao.pode(QStringLiteral("dispositivos"), QStringLiteral("excluir")) && !m_mapa.excluir) {
        mostrarStatus(textoSoAdministrador, 8000);
        return;
    }
    QList<No> alvos;
    int recusados = 0;
    for (const QString& chave : chaves) {
        // Keys that no longer match a node, and nodes that stand for networks, are skipped
        // silently and do not count as refused.
        const No* no = std::as_const(m_mapa).noPorChave(chave);
        if (!no || no->ehRede)
            continue;
        if (podeExcluirNo(*no))
            alvos.append(*no);
        else
            ++recusados;
    }
    // With no targets and no refusals, for example when only networks were selected, the method
    // ends without a message.
    if (alvos.isEmpty()) {
        if (recusados > 0)
            mostrarStatus(tr("Nenhum dos itens selecionados pode ser excluído pelo seu perfil (objetos e "
                             "dispositivos cadastrados por administrador)."),
                          8000);
        return;
    }
    if (recusados > 0)
        mostrarStatus(tr("%1 item(ns) da seleção ficam: objetos e dispositivos cadastrados por administrador só um "
                         "administrador exclui.")
                          .arg(recusados),
                      8000);
    // A single remaining target takes the individual path, which gives a device its loss preview
    // instead of the general batch text.
    if (alvos.size() == 1) {
        excluirNoDoMapa(alvos.first());
        return;
    }

    QStringList nomes;
    int dispositivos = 0;
    // Only the first eight names are listed, but the loop runs to the end so that every device is
    // counted. Eleven targets give eight names followed by " e mais 3".
    for (qsizetype i = 0; i < alvos.size(); ++i) {
        if (i < 8)
            nomes << tr("“%1”").arg(alvos.at(i).nome);
        if (!alvos.at(i).objeto)
            ++dispositivos;
    }
    QString listados = nomes.join(QStringLiteral(", "));
    if (alvos.size() > 8)
        listados += tr(" e mais %1").arg(alvos.size() - 8);
    QString texto = tr("Deseja mesmo excluir %1? ").arg(listados);
    texto += dispositivos > 0
        ? tr("Inclui %1 dispositivo(s) — remove os enlaces e TODO o histórico deles. ").arg(dispositivos)
        : tr("Os enlaces ligados a eles também saem. ");
    texto += tr("Não dá para desfazer.");
    if (!confirmarExclusao(tr("Excluir %1 itens").arg(alvos.size()), texto, tr("Excluir todos")))
        return;

    // Todos os pedidos saem de uma vez; a última resposta dá o resumo e relê o mapa, uma vez só.
    auto lote = std::make_shared<LoteExclusao>();
    lote->restantes = int(alvos.size());
    // Runs once per answer, in whatever order they arrive. With three targets the counter goes 3,
    // 2, 1, 0 and only the last call reports and reloads, even if some deletions failed. The
    // shared pointer captured by the callbacks keeps the counters alive after this method has
    // returned.
    auto concluir = [this, lote]() {
        if (--lote->restantes > 0)
            return;
        if (lote->falhas == 0)
            mostrarStatus(tr("%1 itens excluídos.").arg(lote->excluidos), 10000);
        else
            mostrarStatus(tr("%1 excluído(s), %2 não puderam ser excluídos.").arg(lote->excluidos).arg(lote->falhas),
                          10000);
        m_api->buscarMapa();
    };
    for (const No& no : std::as_const(alvos)) {
        m_api->enviarApp(
            caminhoExclusao(no), corpoCodigo(no.codigo),
            [lote, concluir](const QJsonObject&) {
                // The counter must go up before concluir runs, because the last call reads the
                // totals for the summary.
                ++lote->excluidos;
                concluir();
            },
            tr("excluir “%1”").arg(no.nome), this,
            [lote, concluir](const QString&) {
                ++lote->falhas;
                concluir();
            });
    }
    // The selection is cleared as soon as the requests are sent, without waiting for their
    // results.
    if (m_telaMapa)
        m_telaMapa->limparSelecao();
}

void JanelaPrincipal::aoPedirExclusaoEnlace(const Enlace& enlace)
{
    // Um enlace comum pede o direito sobre uma das suas pontas (ou o de editar o
    // mapa); "redes"/"editar" sozinho só apaga enlaces entre redes.
    const Sessao& sessao = m_api->sessao();
    const bool permitido = enlace.entreRedes ? sessao.pode(QStringLiteral("mapa"), QStringLiteral("editar"))
            || sessao.pode(QStringLiteral("redes"), QStringLiteral("editar"))
                                             : podeEditarEnlace(enlace);
    if (!permitido) {
        mostrarStatus(tr("Modo excluir: clique num item seu (ou num enlace de um dispositivo ou objeto seu) para "
                         "apagar."),
                      8000);
        return;
    }
    excluirEnlaceDoMapa(enlace);
}

// For an ordinary link no right is checked here; aoPedirExclusaoEnlace does that beforehand, and
// any other caller must do the same.
void JanelaPrincipal::excluirEnlaceDoMapa(const Enlace& alvo)
{
    const Enlace enlace = alvo;
    if (enlace.entreRedes) {
        // Narrower than the check in aoPedirExclusaoEnlace: there "mapa"/"editar" also lets a link
        // between networks through, but here only "redes"/"editar" does.
        if (!m_api->sessao().pode(QStringLiteral("redes"), QStringLiteral("editar"))) {
            mostrarStatus(textoTopologia, 8000);
            return;
        }
        // Turns a key such as "rede:12" into code 12 and looks up its name. A key without the
        // prefix, a part that is not a number or a code absent from the map gives "?".
        const auto nomeDaRede = [this](const QString& chave) {
            bool ok = false;
            const int codigo = chave.startsWith(QLatin1String("rede:")) ? chave.mid(5).toInt(&ok) : 0;
            if (ok)
                for (const Rede& r : std::as_const(m_mapa.redes))
                    if (r.codigo == codigo)
                        return r.nome;
            return QStringLiteral("?");
        };
        if (!confirmarExclusao(
                tr("Excluir enlace de rede"),
                tr("Remover a ligação entre “%1” e “%2”?").arg(nomeDaRede(enlace.origem), nomeDaRede(enlace.destino)),
                tr("Excluir")))
            return;
        m_api->enviarApp(
            QStringLiteral("/rede_conexao_excluir.php"), corpoCodigo(enlace.codigo),
            [this](const QJsonObject&) {
                mostrarStatus(tr("Conexão entre redes excluída."), 6000);
                m_api->buscarMapa();
            },
            tr("excluir a conexão entre redes"), this);
        return;
    }

    const auto nomeDoNo = [this](const QString& chave) {
        const No* no = std::as_const(m_mapa).noPorChave(chave);
        return no ? no->nome : QStringLiteral("?");
    };
    // Both names go in through one arg call, so a "%1" or "%2" inside a name is not taken for a
    // placeholder.
    const QString rotulo = tr("“%1” ⇆ “%2”").arg(nomeDoNo(enlace.origem), nomeDoNo(enlace.destino));
    // Starts with the raw type, which stays in the text when the catalogue has no label for it.
    QString tipo = enlace.tipo;
    for (const ParRotuloValor& par : m_api->catalogos().tipos_enlace)
        if (par.valor == enlace.tipo)
            tipo = par.rotulo; // havendo vários, vale o último
    // Stays empty for a link that is not monitored, so the question then ends without the warning
    // about lost history.
    QString aviso;
    if (enlace.monitorar)
        aviso = tr(" Ele monitora %1 e TODO o histórico de consumo dele será apagado — isso não tem volta.")
                    .arg(enlace.if_nome.isEmpty() ? tr("uma interface") : tr("“%1”").arg(enlace.if_nome));
    if (!confirmarExclusao(tr("Excluir enlace"),
                           tr("Deseja mesmo excluir o enlace %1 (%2)?%3").arg(rotulo, tipo, aviso), tr("Excluir")))
        return;
    // O resto vem pelos sinais do cliente: enlaceExcluido relê o mapa e avisa.
    m_api->excluirEnlace(enlace.codigo, RetornoApi());
}

void JanelaPrincipal::ligarPedidosDeExclusao()
{
    // m_telaMapa is used without a null check, so the map screen must exist before this is called.
    // Node and selection requests go straight to methods that check rights; link requests pass
    // through aoPedirExclusaoEnlace first.
    connect(m_telaMapa, &TelaMapa::exclusaoNoPedida, this, &JanelaPrincipal::excluirNoDoMapa);
    connect(m_telaMapa, &TelaMapa::exclusaoEnlacePedida, this, &JanelaPrincipal::aoPedirExclusaoEnlace);
    connect(m_telaMapa, &TelaMapa::exclusaoPedida, this, &JanelaPrincipal::excluirSelecionados);
}

} // namespace kr
