// Os menus do botão direito no mapa: do nó (rede, objeto, dispositivo), do
// enlace, da seleção e do fundo. Cada entrada leva a sua cópia do nó ou do
// enlace e chama a operação da janela que já existe para aquilo.
#include "JanelaPrincipal.h"

#include <algorithm>
#include <climits>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTextDocument>

#include "cadastros/TelaCadastros.h"
#include "dispositivo/FichaDispositivo.h"
#include "nucleo/ClienteApi.h"

namespace kr {

namespace {

// O pedido fixo do diagnóstico ao assistente de IA (não se traduz).
const char pedidoDeDiagnostico[] =
    "Faça um diagnóstico completo de saúde deste equipamento e me dê um relatório: estado geral (uptime e carga), "
    "uso de CPU, memória e disco (aponte o que estiver alto), serviços/daemons com falha, principais erros recentes "
    "nos logs, temperatura (se houver) e conectividade de rede. No fim, liste os problemas encontrados e recomende "
    "ações de manutenção.";

// Uma entrada; a dica de recusa só vale quando ela fica desabilitada.
QAction* entrada(QMenu* menu, const QString& texto, bool habilitada, const QString& recusa = {})
{
    // The menu owns the action, so callers only connect it and never delete it.
    QAction* acao = menu->addAction(texto);
    acao->setEnabled(habilitada);
    if (!habilitada && !recusa.isEmpty())
        acao->setToolTip(recusa);
    return acao;
}

// Uma linha de título: sempre desabilitada, sem operação.
void titulo(QMenu* menu, const QString& texto)
{
    menu->addAction(texto)->setEnabled(false);
}

// Texto com nome vindo do servidor numa dica: a dica decide sozinha se é rich
// text, e um nome com marcação viraria marcação.
QString dicaSimples(const QString& texto)
{
    // A name such as "<b>x</b>" is escaped and wrapped in a paragraph, so the tip shows the tags
    // as typed. Text that does not look like rich text passes unchanged, as escaping it would show
    // the entities.
    return Qt::mightBeRichText(texto) ? QStringLiteral("<p>%1</p>").arg(texto.toHtmlEscaped()) : texto;
}

// Nome dentro do texto de uma entrada: "&" marcaria um atalho.
QString semAtalho(QString texto)
{
    // "P&D" becomes "P&&D", which the menu draws as "P&D".
    return texto.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

bool JanelaPrincipal::vendoTodasAsRedes() const
{
    // Without the selector the answer is false. The selection and background menus use it to leave
    // out entries that need a single network.
    return m_seletorRede && m_seletorRede->currentData(Qt::UserRole).toInt() == codigoTodasAsRedes;
}

void JanelaPrincipal::executarMenu(QMenu* menu, const QPoint& onde)
{
    // exec runs its own event loop, and the menu is a child of the window, so it may be destroyed
    // before exec returns. The QPointer is then null and the delete does nothing; otherwise the
    // menu is freed here.
    const QPointer<QMenu> guarda(menu);
    menu->exec(onde);
    delete guarda.data();
}

// The four menu methods share this shape: a montar method builds the menu without showing it, and
// executarMenu shows it and frees it. Whoever calls a montar method directly has to deal with the
// menu's lifetime.
void JanelaPrincipal::menuDoNo(const No& no, const QPoint& onde)
{
    executarMenu(montarMenuDoNo(no), onde);
}

void JanelaPrincipal::menuDoEnlace(const Enlace& enlace, const QPoint& onde)
{
    executarMenu(montarMenuDoEnlace(enlace), onde);
}

void JanelaPrincipal::menuDaSelecao(const No& noClicado, int quantidade, const QPoint& onde)
{
    executarMenu(montarMenuDaSelecao(noClicado, quantidade), onde);
}

void JanelaPrincipal::menuDoFundo(const QPointF& mundo, const QPoint& onde)
{
    executarMenu(montarMenuDoFundo(mundo), onde);
}

// Permissions are read once, while the menu is built. An entry the profile may not use is mostly
// shown disabled with the reason in its tip, which is why tooltips are switched on.
QMenu* JanelaPrincipal::montarMenuDoNo(const No& no)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuDoNo"));
    menu->setToolTipsVisible(true);
    const Sessao& sessao = m_api->sessao();
    const bool editaMapa = sessao.pode(QStringLiteral("mapa"), QStringLiteral("editar"));
    const QString recusaDesenho = tr("Mexer no desenho é alterar o mapa — seu perfil só visualiza.");

    // A network node gets a short menu and returns here; nothing below applies to it.
    if (no.ehRede) {
        // A code below 1 is the grouping without a network and is mapped to codigoSemRede; code 7
        // selects network 7.
        connect(entrada(menu, tr("Abrir rede"), true), &QAction::triggered, this,
                [this, codigo = no.codigo] { selecionarRedeNoSeletor(codigo < 1 ? codigoSemRede : codigo); });
        // Left out rather than disabled when the network has no record or the profile cannot edit
        // the map.
        if (no.codigo > 0 && editaMapa)
            connect(entrada(menu, tr("Propriedades…"), true), &QAction::triggered, this,
                    [this, no] { abrirPropriedadesRede(no); });
        return menu;
    }

    // These two depend on the node as well as on the profile, unlike editaMapa, so an item can be
    // editable to a user who cannot edit the whole map. Copying uses editaMapa; deletion and
    // properties use the node's own answer.
    const bool editaNo = podeEditarNo(no);
    const bool excluiNo = podeExcluirNo(no);
    const QString motivoExclusao = motivoRecusaExclusao(no);
    if (no.objeto) {
        connect(entrada(menu, tr("Copiar"), editaMapa, recusaDesenho), &QAction::triggered, this,
                [this, no] { copiarNo(no); });
        connect(entrada(menu, tr("Excluir…"), excluiNo, motivoExclusao), &QAction::triggered, this,
                [this, no] { excluirNoDoMapa(no); });
        connect(entrada(menu, tr("Propriedades…"), editaNo, recusaDesenho), &QAction::triggered, this,
                [this, no] { abrirPropriedadesNo(no); });
    } else {
        // Device entries follow the rights over devices, not over the map: operating one asks for
        // "editar", the SNMP command for "excluir", and opening the full record for "ver".
        const bool operaDispositivo = sessao.pode(QStringLiteral("dispositivos"), QStringLiteral("editar"));
        const bool excluiDispositivo = sessao.pode(QStringLiteral("dispositivos"), QStringLiteral("excluir"));
        const QString recusaIa = tr("Usar a IA no equipamento é operá-lo — seu perfil só visualiza.");
        connect(entrada(menu, tr("Informações"), true), &QAction::triggered, this,
                [this, no] { abrirFichaNaAba(no, FichaDispositivo::MemoriaIa); });
        connect(entrada(menu, tr("Abrir"), true), &QAction::triggered, this,
                [this, no] { abrirFichaNaAba(no, FichaDispositivo::Geral); });
        connect(entrada(menu, tr("Pingar…"), operaDispositivo,
                        tr("Pingar é operar o equipamento — seu perfil só visualiza.")),
                &QAction::triggered, this, [this, no] { abrirComando(no, QStringLiteral("PING")); });
        connect(entrada(menu, tr("Diagnóstico (IA)…"), operaDispositivo, recusaIa), &QAction::triggered, this,
                [this, no] {
                    // The ficha must be opened first, because the question goes to the one found
                    // in m_fichas. If none is registered under this code, nothing is asked.
                    abrirFichaNaAba(no, FichaDispositivo::AssistenteIa);
                    if (FichaDispositivo* ficha = m_fichas.aberta(no.codigo))
                        ficha->perguntarAoAssistente(QString::fromUtf8(pedidoDeDiagnostico));
                });
        // Asks for the right to delete devices, stricter than for the other commands, because it
        // changes the equipment itself.
        connect(entrada(menu, tr("Habilitar SNMP (IA)…"), excluiDispositivo,
                        tr("Só administrador: este comando altera o equipamento.")),
                &QAction::triggered, this, [this, no] { abrirComando(no, QStringLiteral("HABILITAR_SNMP")); });
        connect(entrada(menu, tr("Assistente IA…"), operaDispositivo, recusaIa), &QAction::triggered, this,
                [this, no] { abrirFichaNaAba(no, FichaDispositivo::AssistenteIa); });
        connect(entrada(menu, tr("Reiniciar…"), operaDispositivo,
                        tr("Reiniciar é operar o equipamento — seu perfil só visualiza.")),
                &QAction::triggered, this, [this, no] { abrirComando(no, QStringLiteral("REINICIAR")); });
        QAction* copiar = entrada(menu, tr("Copiar"), editaMapa, recusaDesenho);
        // Only set when the entry is enabled; otherwise it would replace the refusal that entrada
        // has just put in the tip.
        if (editaMapa)
            copiar->setToolTip(tr("Depois, botão direito no fundo do mapa → Colar."));
        connect(copiar, &QAction::triggered, this, [this, no] { copiarNo(no); });
        connect(entrada(menu, tr("Excluir…"), excluiNo, motivoExclusao), &QAction::triggered, this,
                [this, no] { excluirNoDoMapa(no); });
        // Needs the registration screen as well as the right to see devices. The tip below is set
        // in either case, so no refusal text is passed.
        QAction* editar = entrada(
            menu, tr("Editar…"), m_telaCadastros && sessao.pode(QStringLiteral("dispositivos"), QStringLiteral("ver")));
        editar->setToolTip(tr("Abre o cadastro completo deste dispositivo."));
        connect(editar, &QAction::triggered, this, [this, codigo = no.codigo] {
            // Checked again on the click: the entry was enabled from the state at building time.
            if (m_telaCadastros)
                m_telaCadastros->editarDispositivoPorCodigo(codigo);
        });
        connect(entrada(menu, tr("Propriedades…"), editaNo, recusaDesenho), &QAction::triggered, this,
                [this, no] { abrirPropriedadesNo(no); });
    }

    menu->addSeparator();
    QString dicaLigar;
    // The count includes the clicked node, so 1 means there is nothing to link it to and 2 is the
    // least that enables the entry. Without a map screen it is 0.
    const int naVista = m_telaMapa ? m_telaMapa->quantidadeNaVista() : 0;
    // The missing right is tested first: a user who cannot edit is told that, even when the node
    // is also alone in its network.
    if (!editaNo)
        dicaLigar = tr("Ligar dois itens é alterar o mapa — seu perfil só visualiza.");
    else if (naVista < 2)
        dicaLigar = tr("Não há outro dispositivo ou objeto nesta rede para ligar.");
    else
        dicaLigar = dicaSimples(tr("Ligar “%1” a outro item: depois clique no segundo.").arg(no.nome));
    // No refusal is passed because dicaLigar already holds the right text for all three cases,
    // enabled or not.
    QAction* ligar = entrada(menu, tr("Ligar a outro…"), editaNo && naVista >= 2);
    ligar->setToolTip(dicaLigar);
    // Starts the Ligar mode with this node as the first end, so the next click on the map only has
    // to give the second.
    connect(ligar, &QAction::triggered, this, [this, chave = no.chave] {
        if (m_telaMapa)
            m_telaMapa->definirModoEdicao(TelaMapa::Ligar, chave);
    });
    return menu;
}

QMenu* JanelaPrincipal::montarMenuDoEnlace(const Enlace& enlace)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuDoEnlace"));
    menu->setToolTipsVisible(true);
    const Sessao& sessao = m_api->sessao();
    // A link between networks offers deletion alone, under the right to edit networks. It returns
    // before the entries for monitoring, relinking and properties.
    if (enlace.entreRedes) {
        connect(entrada(menu, tr("Excluir…"), sessao.pode(QStringLiteral("redes"), QStringLiteral("editar")),
                        tr("Ligar ou desligar redes é alterar a topologia — seu perfil só visualiza as redes.")),
                &QAction::triggered, this, [this, enlace] { excluirEnlaceDoMapa(enlace); });
        return menu;
    }
    const QString recusa = tr("Alterar o enlace é alterar o mapa — seu perfil só visualiza.");
    const bool editaEnlace = podeEditarEnlace(enlace);
    // Opening depends on the link: a monitored one shows its consumption window. One without
    // monitoring has nothing to plot, so the message says why and the properties open for an
    // interface to be chosen.
    connect(entrada(menu, tr("Abrir"), true), &QAction::triggered, this, [this, enlace] {
        if (enlace.monitorar) {
            abrirConsumo(enlace);
            return;
        }
        mostrarStatus(tr("Este enlace não monitora nenhuma interface — escolha uma aqui para passar a guardar o "
                         "consumo."),
                      10000);
        abrirPropriedadesEnlace(enlace);
    });
    // Relinking asks for the general right over the map, while deletion and properties below ask
    // podeEditarEnlace about this particular link.
    connect(entrada(menu, tr("Religar (trocar uma ponta)…"),
                    sessao.pode(QStringLiteral("mapa"), QStringLiteral("editar")), recusa),
            &QAction::triggered, this, [this, enlace] { religarEnlaceDoMapa(enlace); });
    connect(entrada(menu, tr("Excluir…"), editaEnlace, recusa), &QAction::triggered, this,
            [this, enlace] { excluirEnlaceDoMapa(enlace); });
    connect(entrada(menu, tr("Propriedades…"), editaEnlace, recusa), &QAction::triggered, this,
            [this, enlace] { abrirPropriedadesEnlace(enlace); });
    return menu;
}

// Two parts: first what acts on the whole selection, then, under its own title, what acts only on
// the clicked item. quantidade feeds the labels and the minimum for distributing; the operations
// themselves ask the map for the selection when they run.
QMenu* JanelaPrincipal::montarMenuDaSelecao(const No& noClicado, int quantidade)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuDaSelecao"));
    menu->setToolTipsVisible(true);
    const Sessao& sessao = m_api->sessao();
    const bool editaMapa = sessao.pode(QStringLiteral("mapa"), QStringLiteral("editar"));
    const QString recusaDesenho = tr("Mexer no desenho é alterar o mapa — seu perfil só visualiza.");

    titulo(menu, tr("Seleção — %1 itens").arg(quantidade));
    menu->addSeparator();
    // Os rótulos se traduzem; as palavras do modo vão fixas para o mapa.
    const QList<QPair<QString, QString>> alinhamentos{
        {tr("Alinhar à esquerda"), QStringLiteral("esquerda")},
        {tr("Alinhar à direita"), QStringLiteral("direita")},
        {tr("Alinhar ao topo"), QStringLiteral("topo")},
        {tr("Alinhar à base"), QStringLiteral("base")},
        {tr("Centralizar na vertical"), QStringLiteral("centro-x")},
        {tr("Centralizar na horizontal"), QStringLiteral("centro-y")},
    };
    // The copy written as modo = modo is needed because the loop variable is a structured binding,
    // which C++17 does not capture by its bare name.
    for (const auto& [rotulo, modo] : alinhamentos)
        connect(entrada(menu, rotulo, editaMapa, recusaDesenho), &QAction::triggered, this, [this, modo = modo] {
            if (m_telaMapa)
                m_telaMapa->alinharSelecao(modo);
        });
    // Two things can disable distribution, and the tip must name the right one. With the right to
    // edit and 2 items it asks for a third; without the right it gives the refusal about the
    // drawing, whatever the count.
    const QString recusaDistribuir =
        editaMapa ? tr("Precisa de 3 ou mais itens: com dois não há nada entre eles.") : recusaDesenho;
    // The same entry twice, horizontal first. The lambda keeps its own copy of the flag, since the
    // loop variable is gone by the time of the click.
    for (const bool horizontal : {true, false})
        connect(entrada(menu, horizontal ? tr("Distribuir na horizontal") : tr("Distribuir na vertical"),
                        editaMapa && quantidade > 2, recusaDistribuir),
                &QAction::triggered, this, [this, horizontal] {
                    if (m_telaMapa)
                        m_telaMapa->distribuirSelecao(horizontal);
                });
    connect(entrada(menu, tr("Organizar em grade"), editaMapa, recusaDesenho), &QAction::triggered, this, [this] {
        if (m_telaMapa)
            m_telaMapa->organizarEmGrade();
    });
    // Needs no permission: it changes what is selected, not the map.
    connect(entrada(menu, tr("Limpar seleção"), true), &QAction::triggered, this, [this] {
        if (m_telaMapa)
            m_telaMapa->limparSelecao();
    });

    // Absent when all networks are shown, so a mass deletion is offered only with one network, or
    // the items without one, in view.
    if (!vendoTodasAsRedes()) {
        // Either source is enough: the profile's right to delete devices or the permission that
        // came with the map.
        const bool exclui = sessao.pode(QStringLiteral("dispositivos"), QStringLiteral("excluir")) || m_mapa.excluir;
        // The number in the label comes from the caller, but the keys are read from the map on the
        // click.
        connect(entrada(menu, tr("Excluir os %1 selecionados…").arg(quantidade), exclui,
                        tr("Só administrador exclui itens do mapa.")),
                &QAction::triggered, this, [this] {
                    if (m_telaMapa)
                        excluirSelecionados(m_telaMapa->chavesSelecionadas());
                });
    }

    menu->addSeparator();
    titulo(menu, tr("Só o item clicado"));
    if (noClicado.ehRede) {
        // For a network both conditions must hold. When they fail, a missing record is explained
        // before a missing right, because no profile could open properties for a grouping.
        const bool pode = editaMapa && noClicado.codigo > 0;
        const QString recusa = noClicado.codigo < 1 ? tr("“Sem rede” é um agrupamento, não uma rede cadastrada — não "
                                                         "tem propriedades.")
                                                    : recusaDesenho;
        connect(entrada(menu, tr("Propriedades…"), pode, recusa), &QAction::triggered, this,
                [this, noClicado] { abrirPropriedadesRede(noClicado); });
        return menu;
    }
    // Only devices have a record to edit, so an object skips this entry and goes straight to its
    // properties.
    if (!noClicado.objeto)
        connect(entrada(menu, tr("Editar…"),
                        m_telaCadastros && sessao.pode(QStringLiteral("dispositivos"), QStringLiteral("ver"))),
                &QAction::triggered, this, [this, codigo = noClicado.codigo] {
                    if (m_telaCadastros)
                        m_telaCadastros->editarDispositivoPorCodigo(codigo);
                });
    connect(entrada(menu, tr("Propriedades…"), editaMapa, recusaDesenho), &QAction::triggered, this,
            [this, noClicado] { abrirPropriedadesNo(noClicado); });
    return menu;
}

// The clicked point reaches the operations in two forms: whole numbers for the forms that create
// items, and the original QPointF for pasting.
QMenu* JanelaPrincipal::montarMenuDoFundo(const QPointF& mundo)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuDoFundo"));
    menu->setToolTipsVisible(true);
    const Sessao& sessao = m_api->sessao();
    const bool editaMapa = sessao.pode(QStringLiteral("mapa"), QStringLiteral("editar"));
    const QString recusaDesenho = tr("Mexer no desenho é alterar o mapa — seu perfil só visualiza.");
    // Shown together, the networks offer no single destination for a new item, so creating, adding
    // an object and pasting are all left out in that view.
    const bool todas = vendoTodasAsRedes();

    // O ponto do clique, truncado para o formulário (sem arredondar nem limitar).
    const int x = int(std::clamp(mundo.x(), double(INT_MIN), double(INT_MAX)));
    // Clamping comes before the conversion because turning a double outside the int range into an
    // int is undefined behaviour. Within range only the fraction goes: 10.9 gives 10 and -10.9
    // gives -10.
    const int y = int(std::clamp(mundo.y(), double(INT_MIN), double(INT_MAX)));
    const int redeDoSeletor = m_seletorRede ? m_seletorRede->currentData(Qt::UserRole).toInt() : 0;
    // The selector also has entries that are not real networks. Anything not above 0 becomes 0: 7
    // stays 7, -1 turns into 0.
    const int rede = redeDoSeletor > 0 ? redeDoSeletor : 0;
    // Two ways to be allowed: editing the map together with creating devices, or the map's own
    // criar flag, which is enough alone.
    if (!todas)
        connect(
            entrada(menu, tr("Novo dispositivo aqui…"),
                    (editaMapa && sessao.pode(QStringLiteral("dispositivos"), QStringLiteral("criar"))) || m_mapa.criar,
                    recusaDesenho),
            &QAction::triggered, this, [this, x, y, rede] {
                if (m_telaCadastros)
                    m_telaCadastros->novoDispositivoEm(x, y, rede);
            });
    connect(entrada(menu, tr("Lista de dispositivos"), true), &QAction::triggered, this, [this] {
        // The page may not exist or may not be among the tabs. indexOf then gives -1 and the
        // current tab stays.
        QWidget* pagina = m_telaCadastros ? m_telaCadastros->paginaDispositivos() : nullptr;
        if (pagina && m_abas->indexOf(pagina) >= 0)
            m_abas->setCurrentWidget(pagina);
    });
    if (!todas) {
        // As with devices, the map can grant this by itself, here through criar_objeto.
        connect(entrada(menu, tr("Objeto"), editaMapa || m_mapa.criar_objeto, recusaDesenho), &QAction::triggered, this,
                [this, x, y, rede] {
                    if (m_telaCadastros)
                        m_telaCadastros->novoObjetoEm(x, y, rede);
                });
        // With something copied, the label says what kind it is and its name, passed through
        // semAtalho because this is menu text and not a tip.
        const QString texto = m_temCopia
            ? tr("Colar %1 “%2”").arg(m_copia.objeto ? tr("objeto") : tr("dispositivo"), semAtalho(m_copia.nome))
            : tr("Colar");
        // The right is checked first, so "nothing copied yet" is told only to someone who could
        // paste.
        const QString recusa =
            editaMapa ? tr("Nada copiado ainda: use “Copiar” no menu de um dispositivo ou objeto.") : recusaDesenho;
        // The lambda takes mundo by value, with its fraction, and not the truncated x and y.
        connect(entrada(menu, texto, editaMapa && m_temCopia, recusa), &QAction::triggered, this,
                [this, mundo] { colarNo(mundo); });
    }
    // 0 both for an empty view and for a missing map screen; either way the entry is disabled with
    // the same reason.
    const int naVista = m_telaMapa ? m_telaMapa->quantidadeNaVista() : 0;
    connect(entrada(menu, tr("Selecionar tudo"), naVista > 0, tr("Não há itens nesta vista.")), &QAction::triggered,
            this, [this] {
                if (m_telaMapa)
                    m_telaMapa->selecionarTudo();
            });
    const int selecionados = m_telaMapa ? int(m_telaMapa->selecao().size()) : 0;
    // Present only while something is selected, so the number in the label is at least 1.
    if (selecionados > 0)
        connect(entrada(menu, tr("Limpar seleção (%1)").arg(selecionados), true), &QAction::triggered, this, [this] {
            if (m_telaMapa)
                m_telaMapa->limparSelecao();
        });
    connect(entrada(menu, tr("Gráficos e animações…"), true), &QAction::triggered, this,
            &JanelaPrincipal::abrirGraficosAnimacoes);
    return menu;
}

} // namespace kr
