// Página Dispositivos: a lista do inventário com a situação ao vivo, a coleta e,
// para a administração que pede, as credenciais; os botões pelos direitos da
// sessão e o pedido da ficha.
#include "TelaCadastros.h"

#include <QBrush>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "nucleo/ClienteApi.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/PreenchimentoEmLote.h"

namespace kr {

namespace {

// Builds the devices page and keeps its table in step with two feeds: a full inventory, which
// rebuilds the rows, and a map of states, which touches just the status cells that changed. The
// row number is the link between the table, m_dispositivos, m_chavesDispositivos and
// m_situacaoDasLinhas, so these are refilled together and in the same order. The page has to be
// built before either feed arrives, because both write to its widgets without testing them. The
// buttons take their rights from the session each time an inventory comes in.
constexpr int colunaStatus = 7;
const QString perfilAdministrador = QStringLiteral("ADMINISTRADOR");

QString simOuNao(bool sim)
{
    return sim ? TelaCadastros::tr("Sim") : TelaCadastros::tr("Não");
}

QColor corDaSituacao(SituacaoDispositivo situacao, const Tema& tema)
{
    // The switch has no default, so a compiler can warn when a new enumerator is left out. SemDado
    // leaves by break and gets the neutral colour, as would a value outside the cases.
    switch (situacao) {
    case SituacaoDispositivo::Online:
        return tema.sucesso;
    case SituacaoDispositivo::Offline:
        return tema.erro;
    case SituacaoDispositivo::SemDado:
        break;
    }
    return tema.neutro;
}

} // namespace

QWidget* TelaCadastros::montarPaginaDispositivos()
{
    QWidget* pagina = novaPagina();
    pagina->setObjectName(QStringLiteral("paginaDispositivos"));
    // The cast is unchecked: it relies on novaPagina having given the page a QVBoxLayout.
    auto* coluna = static_cast<QVBoxLayout*>(pagina->layout());

    m_caixaCredenciais = new QCheckBox(tr("Mostrar credenciais dos ativos (usuário, senha, comunidade SNMP)"), pagina);
    m_caixaCredenciais->setObjectName(QStringLiteral("caixaCredenciais"));
    coluna->addWidget(m_caixaCredenciais);

    // The order of these titles is repeated as plain indexes in aoReceberInventario and in
    // colunaStatus. Status is the eighth title, hence index 7; moving a title means changing those
    // places too.
    m_tabelaDispositivos = novaTabela(pagina,
                                      {tr("Nome"), tr("Tipo"), tr("Endereço"), tr("Rede"), tr("Sala"), tr("Monitorado"),
                                       tr("SSH"), tr("Status"), tr("Coleta"), tr("Credenciais")},
                                      {0, 1, 2});
    m_tabelaDispositivos->setObjectName(QStringLiteral("tabelaDispositivos"));
    connect(m_tabelaDispositivos, &QTableWidget::cellDoubleClicked, this, [this](int, int) { editarDispositivo(); });
    coluna->addWidget(m_tabelaDispositivos, 1);

    auto* botoes = new QHBoxLayout;
    auto botao = [&](const QString& rotulo, const char* nome) { return novoBotao(pagina, botoes, rotulo, nome); };
    m_botaoNovoDispositivo = botao(tr("Novo dispositivo…"), "botaoNovoDispositivo");
    m_botaoDetalhesDispositivo = botao(tr("Detalhes"), "botaoDetalhesDispositivo");
    m_botaoEditarDispositivo = botao(tr("Editar…"), "botaoEditarDispositivo");
    m_botaoExcluirDispositivo = botao(tr("Excluir"), "botaoExcluirDispositivo");
    m_botaoExcluirDispositivo->setToolTip(
        tr("Apaga o ativo E o histórico de métricas dele (a confirmação diz quantas amostras vão embora)."));
    botoes->addStretch();
    coluna->addLayout(botoes);
    connect(m_botaoNovoDispositivo, &QPushButton::clicked, this, &TelaCadastros::novoDispositivo);
    connect(m_botaoDetalhesDispositivo, &QPushButton::clicked, this, &TelaCadastros::abrirDetalhesDispositivo);
    connect(m_botaoEditarDispositivo, &QPushButton::clicked, this, &TelaCadastros::editarDispositivo);
    connect(m_botaoExcluirDispositivo, &QPushButton::clicked, this, &TelaCadastros::excluirDispositivo);
    // A caixa não é lembrada: cada sessão começa sem pedir credenciais.
    connect(m_caixaCredenciais, &QCheckBox::toggled, this,
            [this](bool marcada) { m_api->buscarInventario(marcada, RetornoApi()); });
    return pagina;
}

// Rebuilds the page from a complete list: keys and remembered situations are emptied, the rows are
// made again, and then the buttons and the credentials box follow the session. An empty list
// leaves no rows but still updates the buttons.
void TelaCadastros::aoReceberInventario(const QList<DispositivoCadastro>& lista)
{
    // Substitui tudo: um inventário sem credenciais apaga as que a tabela mostrava.
    m_dispositivos = lista;
    const Sessao& sessao = m_api->sessao();
    const QString modulo = QStringLiteral("dispositivos");
    const bool podeEditar = sessao.pode(modulo, QStringLiteral("editar"));

    const int n = int(m_dispositivos.size());
    // The keys and the situations get one entry per row in the loop below. Skipping one of the two
    // appends for a row would shift the later entries against the table.
    m_chavesDispositivos.limpar();
    m_situacaoDasLinhas.clear();
    m_situacaoDasLinhas.reserve(n);
    QTableWidget* tabela = m_tabelaDispositivos;
    tabela->clearSelection();
    {
        // The inner block limits the life of lote, so its destructor runs as soon as the rows are
        // complete and before the buttons are touched.
        PreenchimentoEmLote lote(tabela);
        lote.suspender(); // a tabela inteira é refeita com itens novos
        // Going through zero deletes the old items first; going straight to n would leave old
        // cells in place until each one was replaced.
        tabela->setRowCount(0);
        tabela->setRowCount(n);
        // The two words are translated once here and reused, instead of being looked up again for
        // each row.
        const QString sim = simOuNao(true);
        const QString nao = simOuNao(false);
        for (int l = 0; l < n; ++l) {
            const DispositivoCadastro& d = m_dispositivos.at(l);
            auto* nome = new QTableWidgetItem(d.nome);
            nome->setData(papelCodigoDaLinha, d.codigo);
            tabela->setItem(l, 0, nome);
            tabela->setItem(l, 1, new QTableWidgetItem(d.tipo_rotulo.isEmpty() ? d.tipo : d.tipo_rotulo));
            tabela->setItem(l, 2, new QTableWidgetItem(d.endereco));
            tabela->setItem(l, 3, new QTableWidgetItem(d.rede_nome));
            tabela->setItem(l, 4, new QTableWidgetItem(d.sala_nome));
            tabela->setItem(l, 5, new QTableWidgetItem(d.monitorado ? sim : nao));
            tabela->setItem(l, 6, new QTableWidgetItem(d.acesso_ssh ? sim : nao));
            // The same value gives the text, the colour and the remembered entry. definirEstados
            // compares against that entry, so it has to match what the cell shows.
            const SituacaoDispositivo situacao = situacaoDoStatus(d.estado.status);
            auto* status = new QTableWidgetItem(textoDaSituacao(situacao));
            status->setForeground(QBrush(corDaSituacao(situacao, m_tema)));
            tabela->setItem(l, colunaStatus, status);
            tabela->setItem(l, 8, new QTableWidgetItem(coletaDoDispositivo(d)));
            tabela->setItem(l, 9, new QTableWidgetItem(credenciaisDoDispositivo(d)));
            m_chavesDispositivos.acrescentar(QString::number(d.codigo)); // o número dele é a linha
            m_situacaoDasLinhas.append(situacao);
        }
    }

    m_botaoNovoDispositivo->setEnabled(sessao.pode(modulo, QStringLiteral("criar")));
    m_botaoEditarDispositivo->setEnabled(podeEditar);
    m_botaoExcluirDispositivo->setEnabled(sessao.pode(modulo, QStringLiteral("excluir")));
    // This test compares the profile itself, unlike the buttons above, which ask the session for a
    // right on the module.
    if (sessao.permissao == perfilAdministrador) {
        m_caixaCredenciais->setEnabled(true);
        m_caixaCredenciais->setToolTip(QString());
    } else {
        // Desmarcar aqui não pede outro inventário: o que chegou já vale.
        const QSignalBlocker semPedido(m_caixaCredenciais);
        m_caixaCredenciais->setChecked(false);
        m_caixaCredenciais->setEnabled(false);
        m_caixaCredenciais->setToolTip(tr("Seu perfil não recebe credenciais."));
    }
}

// Works in two passes: the first turns the states into one situation per row, the second repaints
// the rows that differ. With rows coded 5, 7, 5 and states for "7" and then "9", primeiros is {1,
// -1}: row 1 takes the status of "7", "9" is skipped, and rows 0 and 2 stay SemDado.
void TelaCadastros::definirEstados(const QHash<QString, Estado>& porNo)
{
    QTableWidget* tabela = m_tabelaDispositivos;
    // The smaller of the two sizes keeps the row index valid for both the list and the table.
    const int n = qMin(int(m_dispositivos.size()), tabela->rowCount());
    // A situação de cada linha, por uma passada pela tabela do estado na ordem dela
    // (uma busca por linha custava 3 ms de cada consulta com 20.000 dispositivos);
    // a linha sem estado fica sem dado.
    m_situacaoNova.assign(size_t(m_chavesDispositivos.itens()), SituacaoDispositivo::SemDado);
    const std::vector<int>& primeiros = m_chavesDispositivos.primeirosDasPosicoes(porNo);
    size_t posicao = 0;
    // posicao moves in the loop header together with the iterator, so the continue below cannot
    // separate them. The map is const here, so its order holds during the walk.
    for (auto it = porNo.constBegin(); it != porNo.constEnd(); ++it, ++posicao) {
        if (primeiros[posicao] < 0)
            continue;
        const SituacaoDispositivo situacao = situacaoDoStatus(it->status);
        // Rows that share a code form a chain: for code 5 in rows 0 and 2 the walk goes 0, 2 and
        // ends on a negative number, so both get the status.
        for (int l = primeiros[posicao]; l >= 0; l = m_chavesDispositivos.proximo(l))
            m_situacaoNova[size_t(l)] = situacao;
    }
    // Só as células que mudaram são tocadas, e as colunas se ajustam uma vez no fim.
    PreenchimentoEmLote lote(tabela);
    for (int l = 0; l < n && size_t(l) < m_situacaoNova.size(); ++l) {
        const SituacaoDispositivo situacao = m_situacaoNova[size_t(l)];
        if (situacao == m_situacaoDasLinhas.at(l))
            continue;
        // A missing cell is skipped without recording the situation, so the next call finds the
        // difference again.
        QTableWidgetItem* item = tabela->item(l, colunaStatus);
        if (!item)
            continue;
        PreenchimentoEmLote::antesDeMudar(tabela, colunaStatus);
        item->setText(textoDaSituacao(situacao));
        item->setForeground(QBrush(corDaSituacao(situacao, m_tema)));
        // Recorded after the cell is painted; without it the same change would be repainted at the
        // next call.
        m_situacaoDasLinhas[l] = situacao;
    }
}

void TelaCadastros::abrirDetalhesDispositivo()
{
    // currentRow is -1 when there is no current cell. The row is used directly as an index into
    // m_dispositivos, so the table has to keep the order of the list.
    const int linha = m_tabelaDispositivos->currentRow();
    if (linha < 0 || linha >= m_dispositivos.size()) {
        Q_EMIT aviso(tr("Escolha um dispositivo na lista."));
        return;
    }
    const DispositivoCadastro& d = m_dispositivos.at(linha);
    Q_EMIT abrirFichaPedida(d.codigo, d.nome);
}

} // namespace kr
