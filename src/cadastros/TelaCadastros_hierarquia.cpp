// Página Hierarquia: os níveis descritos pelo servidor, a árvore de estados,
// cidades, empresas e salas, a dica e os botões que seguem a seleção, e as
// ações de criar, editar e excluir um item.
#include "TelaCadastros.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "LeituraCadastros.h"
#include "nucleo/ClienteApi.h"

namespace kr {

namespace {

// Shows states, cities, companies and rooms as a tree and runs the actions on the selected item.
// The nested reply becomes items that carry type, code, parent code and name in data roles, and
// the actions read those roles instead of the visible text. The form fields and level names come
// from a separate request into m_niveis, so creating and editing refuse to go on while the fields
// of the level are absent. Selection changes drive the hint and the buttons through
// aoMudarSelecaoHierarquia, which is also called directly after the tree is filled with its
// signals blocked.
constexpr int papelTipo = Qt::UserRole;
constexpr int papelCodigo = Qt::UserRole + 1;
constexpr int papelCodigoPai = Qt::UserRole + 2;
constexpr int papelNome = Qt::UserRole + 3;

const QString nivelEstados = QStringLiteral("estados");
const QString nivelSalas = QStringLiteral("salas");

QString texto(const QJsonObject& o, const char* chave)
{
    // An absent key or a value that is not a string gives an empty string; numbers are not
    // converted, so codes are read through lerInteiro.
    return o.value(QLatin1String(chave)).toString();
}

} // namespace

// Cria o item (de topo quando `itemPai` é nulo, sem entrar na árvore) e o preenche.
QTreeWidgetItem* criarItemHierarquia(QTreeWidgetItem* itemPai, const QString& tipo, int codigo, int codigoPai,
                                     const QJsonObject& no, const QString& detalhe, const QString& conteudo)
{
    // With a parent, the constructor appends the item to it and the parent owns it. Without one,
    // the caller owns the item until it is added to a tree.
    auto* item = itemPai ? new QTreeWidgetItem(itemPai) : new QTreeWidgetItem;
    const QString nome = texto(no, "nome");
    item->setText(0, nome);
    item->setText(1, detalhe);
    item->setText(2, conteudo);
    item->setText(3, texto(no, "cadastrado"));
    // The roles are kept on column 0, and readers must ask for that column; the others return an
    // empty value.
    item->setData(0, papelTipo, tipo);
    item->setData(0, papelCodigo, codigo);
    item->setData(0, papelCodigoPai, codigoPai);
    item->setData(0, papelNome, nome);
    return item;
}

QWidget* TelaCadastros::montarPaginaHierarquia()
{
    QWidget* pagina = novaPagina();
    pagina->setObjectName(QStringLiteral("paginaHierarquia"));
    auto* coluna = static_cast<QVBoxLayout*>(pagina->layout());

    m_dicaHierarquia = new QLabel(pagina);
    m_dicaHierarquia->setObjectName(QStringLiteral("dicaHierarquia"));
    m_dicaHierarquia->setWordWrap(true);
    m_dicaHierarquia->setTextFormat(Qt::PlainText); // leva nomes vindos do servidor
    coluna->addWidget(m_dicaHierarquia);

    m_arvoreHierarquia = new QTreeWidget(pagina);
    m_arvoreHierarquia->setObjectName(QStringLiteral("arvoreHierarquia"));
    m_arvoreHierarquia->setColumnCount(4);
    m_arvoreHierarquia->setHeaderLabels({tr("Nome"), tr("Detalhe"), tr("Conteúdo"), tr("Cadastrado")});
    m_arvoreHierarquia->setAlternatingRowColors(false);
    m_arvoreHierarquia->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_arvoreHierarquia->header()->setStretchLastSection(false);
    // Limits how many rows Qt measures when it fits a column to its content, so a large tree does
    // not cost a full pass per adjustment.
    m_arvoreHierarquia->header()->setResizeContentsPrecision(precisaoDoAjuste);
    // Lets the view measure one row and reuse the height, which is valid while no item has a
    // taller row than the others.
    m_arvoreHierarquia->setUniformRowHeights(true);
    connect(m_arvoreHierarquia, &QTreeWidget::itemSelectionChanged, this, &TelaCadastros::aoMudarSelecaoHierarquia);
    coluna->addWidget(m_arvoreHierarquia, 1);

    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), m_arvoreHierarquia);
    // With this context Esc acts when the tree itself has the focus, and the key stays free for
    // the other widgets of the window.
    esc->setContext(Qt::WidgetShortcut);
    connect(esc, &QShortcut::activated, this, &TelaCadastros::limparSelecaoHierarquia);

    auto* botoes = new QHBoxLayout;
    // The action is a pointer to a member, so a slot given here has to be a TelaCadastros method
    // that takes nothing and returns nothing.
    auto botao = [&](const QString& rotulo, const char* nome, void (TelaCadastros::*acao)()) {
        QPushButton* b = novoBotao(pagina, botoes, rotulo, nome);
        connect(b, &QPushButton::clicked, this, acao);
        return b;
    };
    m_botaoNovoNivel = botao(tr("Novo…"), "botaoNovoNivel", &TelaCadastros::novoNivel);
    m_botaoEditarNivel = botao(tr("Editar…"), "botaoEditarNivel", &TelaCadastros::editarNivel);
    m_botaoExcluirNivel = botao(tr("Excluir"), "botaoExcluirNivel", &TelaCadastros::excluirNivel);
    m_botaoPlanta = botao(tr("Abrir planta da sala…"), "botaoPlanta", &TelaCadastros::abrirPlantaDaSala);
    m_botaoLimparSelecao = botao(tr("Limpar seleção"), "botaoLimparSelecao", &TelaCadastros::limparSelecaoHierarquia);
    m_botaoLimparSelecao->setToolTip(tr("Volta a “nada selecionado”: aí o “Novo…” cria um estado."));
    for (QPushButton* b : {m_botaoEditarNivel, m_botaoExcluirNivel, m_botaoPlanta, m_botaoLimparSelecao})
        b->setEnabled(false);
    botoes->addStretch();
    coluna->addLayout(botoes);

    // Has to come after the buttons and the hint exist, since it writes to them. With an empty
    // tree it sets the text and rights for nothing selected.
    aoMudarSelecaoHierarquia();
    return pagina;
}

void TelaCadastros::carregarCamposHierarquia()
{
    // The reply replaces m_niveis as a whole. Until it comes, looking up a level gives an empty
    // one, with no names and no fields.
    m_api->consultarApp(
        QStringLiteral("/hierarquia_campos.php"),
        [this](const QJsonObject& resposta) { m_niveis = lerNiveis(resposta); }, tr("carregar os campos da hierarquia"),
        this);
}

void TelaCadastros::carregarHierarquia(const std::function<void()>& continuacao, bool continuarNaFalha)
{
    carregarLista(QStringLiteral("/hierarquia.php"), tr("carregar a hierarquia"), &TelaCadastros::preencherHierarquia,
                  continuacao, continuarNaFalha);
}

// Walks the four levels of the reply, building each state with its whole subtree outside the tree,
// and inserts them all in one step at the end. A missing or wrongly typed list reads as an empty
// array, so that branch has no children. The room choices for other forms are rebuilt in the same
// walk.
void TelaCadastros::preencherHierarquia(const QJsonObject& resposta)
{
    QTreeWidget* arvore = m_arvoreHierarquia;
    // Painting stays off until the matching call near the end; a return added in between would
    // leave the tree frozen.
    arvore->setUpdatesEnabled(false);
    // Ajustar as colunas ao conteúdo a cada item custaria uma passada pela árvore
    // por item: o ajuste fica suspenso enquanto ela enche.
    QHeaderView* cabecalho = arvore->header();
    cabecalho->setSectionResizeMode(QHeaderView::Interactive);
    {
        // Blocked so that aoMudarSelecaoHierarquia does not run in the middle of the change; it is
        // called once when the tree is complete.
        const QSignalBlocker semSinais(arvore);
        arvore->clear();
    }
    // Without this, each reload would append the same rooms again.
    m_opcoesSalas.clear();

    auto numero = [](const QJsonObject& o) { return lerInteiro(o.value(QLatin1String("codigo"))); };
    QList<QTreeWidgetItem*> topo;
    const QJsonArray estados = resposta.value(QLatin1String("estados")).toArray();
    topo.reserve(estados.size());
    for (const QJsonValue& ve : estados) {
        const QJsonObject estado = ve.toObject();
        const int codigoEstado = numero(estado);
        const QJsonArray cidades = estado.value(QLatin1String("cidades")).toArray();
        // The state is created without a tree, so adding its children does not notify the view one
        // by one. Parent code 0 marks a top item, and the save actions leave out "pai" for it.
        QTreeWidgetItem* itemEstado =
            criarItemHierarquia(nullptr, nivelEstados, codigoEstado, 0, estado, texto(estado, "sigla"), QString());
        topo.append(itemEstado);
        // The count is the size of the list just read, so the text agrees with the children shown.
        // For rooms the devices are not listed, and the number comes ready in the reply.
        itemEstado->setText(2, tr("%1 cidade(s)").arg(cidades.size()));
        for (const QJsonValue& vc : cidades) {
            const QJsonObject cidade = vc.toObject();
            const int codigoCidade = numero(cidade);
            const QJsonArray empresas = cidade.value(QLatin1String("empresas")).toArray();
            QTreeWidgetItem* itemCidade = criarItemHierarquia(itemEstado, QStringLiteral("cidades"), codigoCidade,
                                                              codigoEstado, cidade, QString(), QString());
            itemCidade->setText(2, tr("%1 empresa(s)").arg(empresas.size()));
            for (const QJsonValue& vm : empresas) {
                const QJsonObject empresa = vm.toObject();
                const int codigoEmpresa = numero(empresa);
                const QJsonArray salas = empresa.value(QLatin1String("salas")).toArray();
                QTreeWidgetItem* itemEmpresa =
                    criarItemHierarquia(itemCidade, QStringLiteral("empresas"), codigoEmpresa, codigoCidade, empresa,
                                        texto(empresa, "endereco"), QString());
                itemEmpresa->setText(2, tr("%1 sala(s)").arg(salas.size()));
                for (const QJsonValue& vs : salas) {
                    const QJsonObject sala = vs.toObject();
                    const int codigoSala = numero(sala);
                    criarItemHierarquia(
                        itemEmpresa, nivelSalas, codigoSala, codigoEmpresa, sala, QString(),
                        tr("%1 dispositivo(s)").arg(lerInteiro(sala.value(QLatin1String("dispositivos")))));
                    // The label leaves out the state: city A, company B and room C give "A / B /
                    // C". Passing the three names in a single arg call matters, because a name
                    // that contains "%1" is then not expanded again.
                    m_opcoesSalas.append({QStringLiteral("%1 / %2 / %3")
                                              .arg(texto(cidade, "nome"), texto(empresa, "nome"), texto(sala, "nome")),
                                          QString::number(codigoSala)});
                }
            }
        }
    }
    {
        const QSignalBlocker semSinais(arvore);
        // From here the tree owns the items. The expansion comes afterwards because it acts on
        // items that are already in the tree.
        arvore->addTopLevelItems(topo);
        arvore->expandAll();
    }
    // Restored before painting is turned on again, so the columns are fitted to the full content
    // first.
    cabecalho->setSectionResizeMode(QHeaderView::ResizeToContents);
    arvore->setUpdatesEnabled(true);
    // The old selection went away with the signals blocked; without this call the hint and the
    // buttons would still describe an item that was deleted.
    aoMudarSelecaoHierarquia();
}

// Qt keeps the current item and the selection apart, and an item can remain current after being
// deselected, so both are required. The pointer belongs to the tree and is no longer valid after
// preencherHierarquia clears it.
QTreeWidgetItem* TelaCadastros::itemSelecionado() const
{
    QTreeWidgetItem* item = m_arvoreHierarquia->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

// Takes the level from the selected item and derives the hint and the state of the buttons from it
// and from the session rights. An empty chave stands for nothing selected throughout the method.
void TelaCadastros::aoMudarSelecaoHierarquia()
{
    const QTreeWidgetItem* item = itemSelecionado();
    const QString chave = item ? item->data(0, papelTipo).toString() : QString();
    const Sessao& sessao = m_api->sessao();
    const QString modulo = QStringLiteral("hierarquia");
    const bool podeCriar = sessao.pode(modulo, QStringLiteral("criar"));

    if (chave.isEmpty()) {
        m_dicaHierarquia->setText(tr("Nada selecionado: “Novo…” cria um estado. Selecione um item para editar, "
                                     "excluir ou criar dentro dele."));
    } else {
        const QString singular = m_niveis.value(chave).singular;
        const QString nome = item->data(0, papelNome).toString();
        const QString filho = filhoDoNivel(chave);
        // An empty child level marks the end of the hierarchy and chooses the second text.
        if (!filho.isEmpty())
            m_dicaHierarquia->setText(tr("Selecionado: %1 “%2”. “Novo” cria %3 dentro dele.")
                                          .arg(singular, nome, m_niveis.value(filho).singular.toLower()));
        else
            m_dicaHierarquia->setText(tr("Selecionado: %1 “%2”. A sala é o último nível — não há o que criar "
                                         "dentro dela. Para criar um estado, use “Limpar seleção”.")
                                          .arg(singular, nome));
    }

    const bool ehSala = chave == nivelSalas;
    // With nothing selected ehSala is false, so the button stays available to create a state when
    // the session allows it.
    m_botaoNovoNivel->setEnabled(podeCriar && !ehSala);
    m_botaoNovoNivel->setToolTip(ehSala ? tr("A sala é o último nível: não há o que criar dentro dela.") : QString());
    m_botaoEditarNivel->setEnabled(!chave.isEmpty() && sessao.pode(modulo, QStringLiteral("editar")));
    m_botaoExcluirNivel->setEnabled(!chave.isEmpty() && sessao.pode(modulo, QStringLiteral("excluir")));
    // Opening the plan depends just on a room being selected; no right is consulted here.
    m_botaoPlanta->setEnabled(ehSala);
    m_botaoLimparSelecao->setEnabled(!chave.isEmpty());
}

void TelaCadastros::limparSelecaoHierarquia()
{
    m_arvoreHierarquia->clearSelection();
    // Clearing the selection leaves the current item in place, so it is removed as well and
    // nothing remains as the starting point.
    m_arvoreHierarquia->setCurrentItem(nullptr);
    // Called directly because Qt emits no selection signal when there was nothing selected to
    // clear.
    aoMudarSelecaoHierarquia();
}

void TelaCadastros::abrirPlantaDaSala()
{
    const QTreeWidgetItem* item = itemSelecionado();
    // The null test has to come first, as it protects the read of the role.
    if (!item || item->data(0, papelTipo).toString() != nivelSalas) {
        Q_EMIT aviso(tr("Escolha uma SALA na árvore para abrir a planta."));
        return;
    }
    Q_EMIT abrirPlantaPedida(item->data(0, papelCodigo).toInt(), item->data(0, papelNome).toString());
}

// Chooses the level to create from the selection. With nothing selected it is "estados" and the
// form carries just the type; with a city of code 12 it is the level below "cidades" and the form
// also carries pai 12.
void TelaCadastros::novoNivel()
{
    QString nivel = nivelEstados;
    int codigoPai = 0;
    if (const QTreeWidgetItem* item = itemSelecionado()) {
        const QString chave = item->data(0, papelTipo).toString();
        if (!chave.isEmpty()) {
            const QString filho = filhoDoNivel(chave);
            if (filho.isEmpty()) {
                Q_EMIT aviso(tr("A sala é o último nível: não há o que criar dentro dela."));
                return;
            }
            nivel = filho;
            codigoPai = item->data(0, papelCodigo).toInt();
        }
    }
    const auto it = m_niveis.constFind(nivel);
    // The form is built from what the server described, so a level that is unknown or has no
    // fields cannot be opened.
    if (it == m_niveis.constEnd() || it->campos.isEmpty()) {
        Q_EMIT aviso(tr("Os campos da hierarquia ainda não chegaram do servidor."));
        return;
    }
    QJsonObject fixos{{QStringLiteral("tipo"), nivel}};
    if (codigoPai > 0)
        fixos.insert(QStringLiteral("pai"), codigoPai);
    abrirFormulario(tr("Novo: %1").arg(it->singular), it->campos, QStringLiteral("/app/hierarquia_salvar.php"), fixos,
                    {});
}

// Editing takes two steps: the stored values of the item are requested, and the reply fills them
// in as defaults of the level's fields and opens the form.
void TelaCadastros::editarNivel()
{
    const QTreeWidgetItem* item = itemSelecionado();
    const QString tipo = item ? item->data(0, papelTipo).toString() : QString();
    if (tipo.isEmpty())
        return;
    // Sem os campos do nível, um formulário vazio gravaria o item em branco:
    // recusa e pede os níveis de novo.
    if (m_niveis.value(tipo).campos.isEmpty()) {
        Q_EMIT aviso(tr("Os campos da hierarquia ainda não chegaram do servidor."));
        carregarCamposHierarquia();
        return;
    }
    // The codes are copied now because the tree may be refilled before the reply arrives, which
    // deletes the item. The callback therefore captures plain values and not the pointer.
    const int codigo = item->data(0, papelCodigo).toInt();
    const int codigoPai = item->data(0, papelCodigoPai).toInt();
    m_api->consultarApp(
        QStringLiteral("/hierarquia_item.php?tipo=%1&codigo=%2").arg(emConsulta(tipo), QString::number(codigo)),
        [this, tipo, codigo, codigoPai](const QJsonObject& resposta) {
            const QJsonObject valores = resposta.value(QLatin1String("item")).toObject();
            // The level is read again when the reply arrives, and its fields are copied, so the
            // values of this item do not stay in m_niveis as defaults for the next form.
            const NivelHierarquia nivel = m_niveis.value(tipo);
            QList<CampoForm> campos = nivel.campos;
            for (CampoForm& c : campos) {
                // The conversion below uses 15 digits: 1500000 becomes "1500000", where the
                // default of 6 would give "1.5e+06".
                QJsonValue v = valores.value(c.chave);
                // Um número guardado aparece como o seu texto decimal, não como campo vazio.
                if (v.isDouble())
                    v = QString::number(v.toDouble(), 'g', 15);
                c.padrao = v;
            }
            // The code is what tells an edit from a creation: novoNivel sends to the same address
            // without it.
            QJsonObject fixos{{QStringLiteral("tipo"), tipo}, {QStringLiteral("codigo"), codigo}};
            if (codigoPai > 0)
                fixos.insert(QStringLiteral("pai"), codigoPai);
            abrirFormulario(tr("Editar %1: %2").arg(nivel.singular, valores.value(QLatin1String("nome")).toString()),
                            campos, QStringLiteral("/app/hierarquia_salvar.php"), fixos, {});
        },
        tr("carregar o item da hierarquia"), this);
}

void TelaCadastros::excluirNivel()
{
    const QTreeWidgetItem* item = itemSelecionado();
    const QString tipo = item ? item->data(0, papelTipo).toString() : QString();
    if (tipo.isEmpty())
        return;
    // Everything needed later is copied before the question is asked, and the item is not read
    // after it, so a tree refilled meanwhile does no harm to this method.
    const NivelHierarquia nivel = m_niveis.value(tipo);
    const int codigo = item->data(0, papelCodigo).toInt();
    const int codigoPai = item->data(0, papelCodigoPai).toInt();
    if (!confirmarExclusao(m_paginaHierarquia, tr("Excluir este item?"), item->data(0, papelNome).toString(),
                           QString()))
        return;
    // Here "pai" is sent even when it is 0, unlike in the two forms, which leave it out for a top
    // item.
    m_api->enviarApp(
        QStringLiteral("/hierarquia_excluir.php"),
        QJsonObject{
            {QStringLiteral("tipo"), tipo}, {QStringLiteral("codigo"), codigo}, {QStringLiteral("pai"), codigoPai}},
        [this](const QJsonObject&) {
            Q_EMIT aviso(tr("Excluído."));
            Q_EMIT cadastroMudou();
            // No item is taken out of the tree here; the change becomes visible through the
            // reload, which runs when the server has accepted the deletion.
            recarregarTudo();
        },
        tr("excluir %1").arg(nivel.singular.toLower()), this);
}

} // namespace kr
