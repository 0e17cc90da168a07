// Página Cidades: a lista de cidades com o estado, as escolhas de estado do
// formulário da cidade e de cidade do formulário da rede, o alerta de quando
// ainda não há estado e as ações de criar, editar e excluir.
#include "TelaCadastros.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "LeituraCadastros.h"
#include "nucleo/ClienteApi.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/BarraFiltro.h"
#include "widgets/FormularioGenerico.h"
#include "widgets/ItemNumerico.h"
#include "widgets/PreenchimentoEmLote.h"

namespace kr {

namespace {

// A missing key, or a value that is not a JSON string, gives an empty string. Numbers would come
// out empty too, which is why codes and counts are read with lerInteiro.
QString texto(const QJsonObject& o, const char* chave)
{
    return o.value(QLatin1String(chave)).toString();
}

} // namespace

// The order is part of the contract: editarCidade fills these fields by position, with 0 for the
// state, 1 for the name and 2 for the description. Inserting or moving a field here means changing
// those indexes.
QList<CampoForm> TelaCadastros::camposCidade(const QList<ParRotuloValor>& estados)
{
    CampoForm estado = CampoForm::escolha(QStringLiteral("estado"), tr("Estado"), estados, true);
    estado.textoVazio = tr("(escolha o estado)");
    return {estado, CampoForm::texto(QStringLiteral("nome_cidade"), tr("Nome da cidade"), true, 80),
            CampoForm::textoLongo(QStringLiteral("descricao"), tr("Descrição"), 500)};
}

// Builds the widgets and connects them, without loading data. preencherCidades later uses the
// table, the alert, the filter and the buttons kept in members, so this has to run before the
// first load.
QWidget* TelaCadastros::montarPaginaCidades()
{
    QWidget* pagina = novaPagina();
    pagina->setObjectName(QStringLiteral("paginaCidades"));
    // The cast is unchecked: novaPagina must return a page whose layout is a QVBoxLayout.
    auto* coluna = static_cast<QVBoxLayout*>(pagina->layout());

    auto* explicacao = new QLabel(tr("Toda cidade pertence a um ESTADO; toda REDE pertence a uma cidade — sem "
                                     "cidade cadastrada, a tela de Redes recusa salvar."),
                                  pagina);
    explicacao->setWordWrap(true);
    coluna->addWidget(explicacao);

    m_alertaCidades = new QLabel(pagina);
    m_alertaCidades->setObjectName(QStringLiteral("alerta"));
    m_alertaCidades->setWordWrap(true);
    // The alert text carries a link, so it is treated as rich text, and the flags below let the
    // link be used by mouse or keyboard.
    m_alertaCidades->setTextFormat(Qt::RichText);
    m_alertaCidades->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_alertaCidades->setOpenExternalLinks(false); // o link só pede a aba Hierarquia
    // Stays hidden until a reply shows whether there are states; preencherCidades decides the
    // visibility on each load.
    m_alertaCidades->hide();
    connect(m_alertaCidades, &QLabel::linkActivated, this, [this](const QString&) { Q_EMIT abrirHierarquiaPedida(); });
    coluna->addWidget(m_alertaCidades);

    m_tabelaCidades = novaTabela(
        pagina, {tr("Cidade"), tr("Estado"), tr("Descrição"), tr("Empresas"), tr("Redes"), tr("Cadastrado")}, {0, 2});
    m_tabelaCidades->setObjectName(QStringLiteral("tabelaCidades"));
    // A double click reaches editarCidade even when the edit button is disabled, so that method
    // checks the permission again.
    connect(m_tabelaCidades, &QTableWidget::cellDoubleClicked, this, [this](int, int) { editarCidade(); });

    // The filter line is built for an existing table, so it comes after the table is created but
    // goes above it in the layout.
    m_filtroCidades = montarLinhaDeFiltro(m_tabelaCidades, pagina, tr("Filtrar cidade, estado ou quem cadastrou…"));
    coluna->addWidget(m_filtroCidades);
    coluna->addWidget(m_tabelaCidades, 1);

    auto* botoes = new QHBoxLayout;
    // Captures by reference, which is fine because the lambda is used only while this function
    // runs.
    auto botao = [&](const QString& rotulo, const char* nome) { return novoBotao(pagina, botoes, rotulo, nome); };
    m_botaoNovaCidade = botao(tr("Nova cidade…"), "botaoNovaCidade");
    m_botaoEditarCidade = botao(tr("Editar…"), "botaoEditarCidade");
    m_botaoExcluirCidade = botao(tr("Excluir"), "botaoExcluirCidade");
    QPushButton* estados = botao(tr("Estados"), "botaoEstados");
    estados->setToolTip(tr("O estado se cadastra na Hierarquia (Estado > Cidade > Empresa > Sala)."));
    botoes->addStretch();
    coluna->addLayout(botoes);
    connect(m_botaoNovaCidade, &QPushButton::clicked, this, &TelaCadastros::novaCidade);
    connect(m_botaoEditarCidade, &QPushButton::clicked, this, &TelaCadastros::editarCidade);
    connect(m_botaoExcluirCidade, &QPushButton::clicked, this, &TelaCadastros::excluirCidade);
    // The same signal as the link in the alert, so both ways lead to the Hierarchy tab. This
    // button is a local variable, and preencherCidades does not change its state.
    connect(estados, &QPushButton::clicked, this, [this]() { Q_EMIT abrirHierarquiaPedida(); });
    return pagina;
}

// Names the address, the error text and the method that receives the reply; carregarLista does the
// shared work. The continuation lets novaCidade wait for fresh states.
void TelaCadastros::carregarCidades(const std::function<void()>& continuacao)
{
    carregarLista(QStringLiteral("/cidades.php"), tr("carregar as cidades"), &TelaCadastros::preencherCidades,
                  continuacao, false);
}

// One reply feeds everything on the page: the list, the state choices for the city form, the city
// choices, the table, the permissions and the alert. The members are replaced first, because the
// rows and buttons below are derived from them.
void TelaCadastros::preencherCidades(const QJsonObject& resposta)
{
    m_cidades = resposta.value(QLatin1String("cidades")).toArray();
    m_opcoesEstados = opcoesDeEstados(resposta.value(QLatin1String("estados")).toArray());
    m_opcoesCidades = opcoesDeCidades(m_cidades);

    QTableWidget* tabela = m_tabelaCidades;
    {
        PreenchimentoEmLote lote(tabela);
        lote.suspender(); // a tabela inteira é refeita com itens novos
        // Going through zero discards the old items, so no cell or tooltip from the previous list
        // survives in a reused row.
        tabela->setRowCount(0);
        tabela->setRowCount(int(m_cidades.size()));
        // Row l shows m_cidades[l]. editarCidade and excluirCidade rely on that match to go from
        // the selected row back to the object.
        for (int l = 0; l < m_cidades.size(); ++l) {
            const QJsonObject c = m_cidades.at(l).toObject();
            auto* nome = new QTableWidgetItem(texto(c, "nome"));
            // The code is stored in the first column so that excluirCidade can check that the row
            // and the list still speak of the same city.
            nome->setData(papelCodigoDaLinha, lerInteiro(c.value(QLatin1String("codigo"))));
            tabela->setItem(l, 0, nome);
            // The two-argument arg replaces both markers in one pass, so a "%2" inside a state
            // name would not be replaced again. The cell reads, for example, "Paraná (PR)".
            tabela->setItem(l, 1,
                            new QTableWidgetItem(QStringLiteral("%1 (%2)").arg(texto(c, "estado"), texto(c, "sigla"))));
            const QString descricao = texto(c, "descricao");
            // The cell gets the form of the text meant for the table, and the full description
            // goes to the tooltip when there is one.
            auto* celulaDescricao = new QTableWidgetItem(descricaoNaTabela(descricao));
            if (!descricao.isEmpty())
                celulaDescricao->setToolTip(descricao);
            tabela->setItem(l, 2, celulaDescricao);
            const int empresas = lerInteiro(c.value(QLatin1String("empresas")));
            const int redes = lerInteiro(c.value(QLatin1String("redes")));
            // The count goes in as text and as a number, because compared as text "10" comes
            // before "9".
            tabela->setItem(l, 3, new ItemNumerico(QString::number(empresas), empresas));
            tabela->setItem(l, 4, new ItemNumerico(QString::number(redes), redes));
            tabela->setItem(l, 5, new QTableWidgetItem(texto(c, "cadastrado")));
        }
    }

    // If the reply has no "pode" object, it reads as an empty one and each permission falls to
    // false, leaving the buttons disabled.
    const QJsonObject pode = resposta.value(QLatin1String("pode")).toObject();
    m_podeEditarCidades = pode.value(QLatin1String("editar")).toBool(false);
    const bool semEstado = m_opcoesEstados.isEmpty();
    // Two conditions apply: permission to create and at least one state, since a city form
    // requires a state. The tooltip explains the second case and is cleared once a state exists.
    m_botaoNovaCidade->setEnabled(pode.value(QLatin1String("criar")).toBool(false) && !semEstado);
    m_botaoNovaCidade->setToolTip(semEstado ? tr("Cadastre um estado antes, na Hierarquia.") : QString());
    m_botaoEditarCidade->setEnabled(m_podeEditarCidades);
    m_botaoExcluirCidade->setEnabled(pode.value(QLatin1String("excluir")).toBool(false));

    m_alertaCidades->setText(alertaSemEstado(m_tema.erro.name()));
    m_alertaCidades->setVisible(semEstado);
    // The rows were just rebuilt, so the filter text already typed has to be applied again to the
    // new ones.
    aplicarFiltro(m_filtroCidades);
}

// Reloads the page before opening the form, so a state created a moment ago in the Hierarchy is
// already among the choices. The test for no states is inside the callback because only then is
// the list current.
void TelaCadastros::novaCidade()
{
    carregarCidades([this]() {
        if (m_opcoesEstados.isEmpty()) {
            Q_EMIT aviso(tr("Nenhum estado cadastrado. Cadastre o estado na aba Hierarquia."));
            return;
        }
        abrirFormulario(tr("Nova cidade"), camposCidade(m_opcoesEstados), QStringLiteral("/app/cidade_salvar.php"), {},
                        {});
    });
}

// Takes the code from the selected row, then fetches the item from the server and fills the form
// with that reply instead of the table's data. The state choices are those from the last load.
void TelaCadastros::editarCidade()
{
    const int linha = m_tabelaCidades->currentRow();
    if (linha < 0 || linha >= m_cidades.size()) {
        Q_EMIT aviso(tr("Escolha uma cidade na lista."));
        return;
    }
    // Needed besides the disabled button, because the double click in the table also leads here.
    if (!m_podeEditarCidades) {
        Q_EMIT aviso(tr("Seu perfil só vê as cidades — não as edita."));
        return;
    }
    const QJsonObject c = m_cidades.at(linha).toObject();
    const int codigo = lerInteiro(c.value(QLatin1String("codigo")));
    // The footer comes from the list row and is computed now, since m_cidades may be replaced
    // before the reply arrives.
    const QString rodape = rodapeDaCidade(texto(c, "cadastrado"), texto(c, "alterado"));
    m_api->consultarApp(
        QStringLiteral("/hierarquia_item.php?tipo=cidades&codigo=%1").arg(codigo),
        [this, codigo, rodape](const QJsonObject& resposta) {
            const QJsonObject item = resposta.value(QLatin1String("item")).toObject();
            QList<CampoForm> campos = camposCidade(m_opcoesEstados);
            // Positions follow camposCidade. "pai" is the state's code, turned into text so that
            // it can match the value of a choice.
            campos[0].padrao = QString::number(lerInteiro(resposta.value(QLatin1String("pai"))));
            campos[1].padrao = item.value(QLatin1String("nome"));
            campos[2].padrao = item.value(QLatin1String("descricao"));
            OpcoesFormulario opcoes;
            opcoes.preparar = [rodape](FormularioGenerico* f) { f->definirRodape(rodape); };
            abrirFormulario(tr("Editar cidade: %1").arg(item.value(QLatin1String("nome")).toString()), campos,
                            QStringLiteral("/app/cidade_salvar.php"), {{QStringLiteral("codigo"), codigo}}, opcoes);
        },
        tr("carregar a cidade"), this);
}

// Deletes in three steps: confirm that row and list agree, ask the user, and send the code. The
// list is reloaded after success; nothing is removed locally beforehand.
void TelaCadastros::excluirCidade()
{
    const int linha = m_tabelaCidades->currentRow();
    if (linha < 0 || linha >= m_cidades.size()) {
        Q_EMIT aviso(tr("Escolha uma cidade na lista."));
        return;
    }
    const QJsonObject c = m_cidades.at(linha).toObject();
    const int codigo = lerInteiro(c.value(QLatin1String("codigo")));
    const QTableWidgetItem* primeira = m_tabelaCidades->item(linha, 0);
    // Guards against deleting the wrong city. If the selected row carries code 15 but m_cidades at
    // that index has code 8, the table and the list no longer match and the deletion stops.
    if (!primeira || primeira->data(papelCodigoDaLinha).toInt() != codigo) {
        Q_EMIT aviso(tr("A lista mudou de lugar. Recarregue a aba antes de excluir."));
        return;
    }
    // The dialog shows the city's name, so the user confirms the item and not just a row.
    // Declining ends here with nothing sent.
    if (!confirmarExclusao(m_paginaCidades, tr("Excluir esta cidade?"), texto(c, "nome"), QString()))
        return;
    m_api->enviarApp(
        QStringLiteral("/cidade_excluir.php"), QJsonObject{{QStringLiteral("codigo"), codigo}},
        [this](const QJsonObject&) {
            Q_EMIT aviso(tr("Cidade excluída."));
            // Tells the rest of the program that a record changed, then refreshes this page, whose
            // rows and counts come from the server.
            Q_EMIT cadastroMudou();
            carregarCidades();
        },
        tr("excluir a cidade"), this);
}

} // namespace kr
