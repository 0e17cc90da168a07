// Página Redes: a lista de redes, o alerta das redes ainda sem cidade, as
// escolhas de rede dos outros formulários, o formulário da rede, a exclusão
// com o que ela leva junto e as conexões entre redes.
#include "TelaCadastros.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "DialogoTopologiaRedes.h"
#include "LeituraCadastros.h"
#include "nucleo/ClienteApi.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/CaixaMensagem.h"
#include "widgets/FormularioGenerico.h"
#include "widgets/ItemNumerico.h"
#include "widgets/PreenchimentoEmLote.h"

namespace kr {

// Creates the alert, the table and the buttons that preencherRedes() later fills and enables, so
// this has to run before any list reply arrives. The alert sits above the table, and the table
// takes the spare height through its stretch factor of 1.
QWidget* TelaCadastros::montarPaginaRedes()
{
    QWidget* pagina = novaPagina();
    pagina->setObjectName(QStringLiteral("paginaRedes"));
    // The cast is unchecked: it relies on novaPagina() having installed a QVBoxLayout on the page.
    auto* coluna = static_cast<QVBoxLayout*>(pagina->layout());

    m_alertaRedes = new QLabel(pagina);
    m_alertaRedes->setObjectName(QStringLiteral("alerta"));
    m_alertaRedes->setWordWrap(true);
    // Plain text keeps markup characters in the alert from being rendered as rich text.
    m_alertaRedes->setTextFormat(Qt::PlainText);
    m_alertaRedes->hide();
    coluna->addWidget(m_alertaRedes);

    // The header order is a contract with preencherRedes(), which writes cells by index from 0
    // (name) to 6 (registered). Moving a header means moving its cell there too.
    m_tabelaRedes = novaTabela(
        pagina, {tr("Nome"), tr("Cidade"), tr("CIDR"), tr("VLAN"), tr("Tipo"), tr("Dispositivos"), tr("Cadastrado")},
        {0, 1, 6});
    m_tabelaRedes->setObjectName(QStringLiteral("tabelaRedes"));
    // The clicked row and column are ignored because editarRede() reads the current row itself.
    // This path also bypasses the Edit button, which is why editarRede() checks the permission
    // again.
    connect(m_tabelaRedes, &QTableWidget::cellDoubleClicked, this, [this](int, int) { editarRede(); });
    coluna->addWidget(m_tabelaRedes, 1);

    auto* botoes = new QHBoxLayout;
    auto botao = [&](const QString& rotulo, const char* nome) { return novoBotao(pagina, botoes, rotulo, nome); };
    m_botaoNovaRede = botao(tr("Nova rede…"), "botaoNovaRede");
    m_botaoEditarRede = botao(tr("Editar…"), "botaoEditarRede");
    m_botaoExcluirRede = botao(tr("Excluir"), "botaoExcluirRede");
    m_botaoTopologia = botao(tr("Ver topologia…"), "botaoTopologia");
    m_botaoTopologia->setToolTip(tr("As conexões ENTRE redes (roteável, VPN, trunk)."));
    m_botaoVerNoMapa = botao(tr("Ver no mapa"), "botaoVerNoMapa");
    m_botaoVerNoMapa->setToolTip(tr("Abre o mapa já dentro da rede selecionada."));
    botoes->addStretch();
    coluna->addLayout(botoes);
    connect(m_botaoNovaRede, &QPushButton::clicked, this, &TelaCadastros::novaRede);
    connect(m_botaoEditarRede, &QPushButton::clicked, this, &TelaCadastros::editarRede);
    connect(m_botaoExcluirRede, &QPushButton::clicked, this, &TelaCadastros::excluirRede);
    connect(m_botaoTopologia, &QPushButton::clicked, this, &TelaCadastros::abrirTopologia);
    // The signal carries the network's code and not the row, since a row number means nothing
    // outside this table. With no selection currentRow() is -1 and the user gets a hint instead.
    connect(m_botaoVerNoMapa, &QPushButton::clicked, this, [this]() {
        const int linha = m_tabelaRedes->currentRow();
        if (linha < 0) {
            Q_EMIT aviso(tr("Escolha uma rede na lista."));
            return;
        }
        Q_EMIT verNoMapa(codigoDaLinha(m_tabelaRedes, linha));
    });
    return pagina;
}

void TelaCadastros::carregarRedes(const std::function<void()>& continuacao, bool continuarNaFalha)
{
    carregarLista(QStringLiteral("/redes.php"), tr("carregar as redes"), &TelaCadastros::preencherRedes, continuacao,
                  continuarNaFalha);
}

// Rebuilds the page from one reply. m_redes, the options for other forms and the table rows all
// come from the same array, so row l is filled from m_redes[l]; editarRede() and excluirRede()
// depend on that bound. A reply without "redes" reads as an empty array and leaves an empty table.
void TelaCadastros::preencherRedes(const QJsonObject& resposta)
{
    m_redes = resposta.value(QLatin1String("redes")).toArray();
    m_opcoesRedes = opcoesDeRedes(m_redes);
    int semCidade = 0;
    QTableWidget* tabela = m_tabelaRedes;
    {
        // The inner braces end the life of the batch helper before the buttons and the alert are
        // touched.
        PreenchimentoEmLote lote(tabela);
        lote.suspender(); // a tabela inteira é refeita com itens novos
        // Going through zero rows discards the old items, so no cell of the previous list survives
        // when the new one is shorter or has gaps.
        tabela->setRowCount(0);
        tabela->setRowCount(int(m_redes.size()));
        for (int l = 0; l < m_redes.size(); ++l) {
            const QJsonObject o = m_redes.at(l).toObject();
            auto* nome = new QTableWidgetItem(o.value(QLatin1String("nome")).toString());
            // The code travels with the name item in column 0, so a network is identified by its
            // code even if the row it sits on changes.
            nome->setData(papelCodigoDaLinha, lerInteiro(o.value(QLatin1String("codigo"))));
            tabela->setItem(l, 0, nome);
            const QString cidade = o.value(QLatin1String("cidade")).toString();
            // A missing, null or non-text city also reads as empty here. With five networks of
            // which two have no city, semCidade ends at 2, both rows show the placeholder and the
            // alert appears.
            if (cidade.isEmpty())
                ++semCidade;
            tabela->setItem(l, 1, new QTableWidgetItem(cidade.isEmpty() ? tr("— (defina)") : cidade));
            tabela->setItem(l, 2, new QTableWidgetItem(textoDaCelula(o.value(QLatin1String("cidr")))));
            tabela->setItem(l, 3, new QTableWidgetItem(textoDaCelula(o.value(QLatin1String("vlan")))));
            tabela->setItem(l, 4, new QTableWidgetItem(textoDaCelula(o.value(QLatin1String("tipo")))));
            const int dispositivos = lerInteiro(o.value(QLatin1String("dispositivos")));
            // The item receives the number as well as its text, because comparing text alone would
            // put "10" before "9".
            tabela->setItem(l, 5, new ItemNumerico(QString::number(dispositivos), dispositivos));
            tabela->setItem(l, 6, new QTableWidgetItem(textoDaCelula(o.value(QLatin1String("cadastrado")))));
        }
    }
    // Rights default to refusal: without a "pode" object each toBool(false) yields false and the
    // three editing buttons go grey.
    const QJsonObject pode = resposta.value(QLatin1String("pode")).toObject();
    // Kept as a member because the double click reaches editarRede() without passing through the
    // button.
    m_podeEditarRedes = pode.value(QLatin1String("editar")).toBool(false);
    m_botaoNovaRede->setEnabled(pode.value(QLatin1String("criar")).toBool(false));
    m_botaoEditarRede->setEnabled(m_podeEditarRedes);
    m_botaoExcluirRede->setEnabled(pode.value(QLatin1String("excluir")).toBool(false));
    m_alertaRedes->setText(alertaRedesSemCidade(semCidade, m_podeEditarRedes));
    m_alertaRedes->setVisible(semCidade > 0);
}

// Describes the form shared by creation and editing. The keys are also what editarRede() matches
// to fill in the current values, so renaming one here requires the same change there. The city
// choices are whatever m_opcoesCidades holds at the time of the call.
QList<CampoForm> TelaCadastros::camposRede() const
{
    CampoForm cidade = CampoForm::escolha(QStringLiteral("cidade"), tr("Cidade"), m_opcoesCidades, true);
    cidade.textoVazio = tr("(escolha a cidade)");
    // The VLAN limits follow 802.1Q, where 0 and 4095 are reserved; the field itself may stay
    // empty.
    return {CampoForm::texto(QStringLiteral("nome_rede"), tr("Nome da rede"), true, 80),
            cidade,
            CampoForm::texto(QStringLiteral("cidr"), tr("CIDR (opcional, ex.: 10.250.2.0/24)"), false, 20),
            CampoForm::numeroOpcional(QStringLiteral("vlan"), tr("VLAN (opcional, 1–4094)"), 1, 4094),
            CampoForm::texto(QStringLiteral("tipo"), tr("Tipo (opcional, ex.: LAN, WAN, DMZ, VPN)"), false, 40),
            CampoForm::cor(QStringLiteral("cor_canvas"), tr("Cor no Canvas")),
            CampoForm::marcar(QStringLiteral("cor_auto"),
                              tr("Automática (pela situação dos dispositivos, como o “Auto” do mapa)")),
            CampoForm::textoLongo(QStringLiteral("descricao"), tr("Descrição"), 0)};
}

// Derives the state of the colour editor from the checkbox each time, so it can be called
// repeatedly. Ticked gives disabled; unticked gives enabled, unless the form is read-only. A form
// without the checkbox counts as not automatic, and one without the colour field is left alone.
void TelaCadastros::travarCorDaRede(FormularioGenerico* formulario)
{
    auto* automatica = qobject_cast<QCheckBox*>(formulario->editorDoCampo(QStringLiteral("cor_auto")));
    QWidget* cor = formulario->editorDoCampo(QStringLiteral("cor_canvas"));
    if (!cor)
        return;
    // Cor automática trava o botão; num formulário só de leitura ele nunca destrava.
    cor->setEnabled((!automatica || !automatica->isChecked()) && !formulario->somenteLeitura());
}

TelaCadastros::OpcoesFormulario TelaCadastros::opcoesDaRede() const
{
    OpcoesFormulario opcoes;
    opcoes.preparar = [](FormularioGenerico* f) {
        // The form is both sender and context, so the connection ends with it and the captured
        // pointer cannot outlive it.
        connect(f, &FormularioGenerico::campoMudou, f, [f](const QString& chave) {
            if (chave == QLatin1String("cor_auto"))
                travarCorDaRede(f);
        });
        // The first call is needed because the signal reports only changes: a network that opens
        // with the automatic colour already ticked would otherwise show an enabled colour button.
        travarCorDaRede(f);
        f->ajustarAltura();
    };
    return opcoes;
}

// The emptiness test sits inside the continuation because m_opcoesCidades must be reloaded first;
// testing it before would judge an old or still empty list.
void TelaCadastros::novaRede()
{
    carregarCidades([this]() {
        if (m_opcoesCidades.isEmpty()) {
            Q_EMIT aviso(tr("Nenhuma cidade cadastrada. Toda rede fica dentro de uma cidade — cadastre a cidade "
                            "primeiro na aba Cidades."));
            return;
        }
        // No extra values are sent here. Editing uses the same address but adds "codigo", which is
        // what sets the two requests apart.
        abrirFormulario(tr("Nova rede"), camposRede(), QStringLiteral("/app/rede_salvar.php"), {}, opcoesDaRede());
    });
}

// Opens the form only after a fresh read of the network by its code. The table cells would not do
// as a source, since they hold display text such as the "— (defina)" placeholder.
void TelaCadastros::editarRede()
{
    const int linha = m_tabelaRedes->currentRow();
    // The upper bound guards against a table row with no counterpart in m_redes.
    if (linha < 0 || linha >= m_redes.size()) {
        Q_EMIT aviso(tr("Escolha uma rede na lista."));
        return;
    }
    if (!m_podeEditarRedes) {
        Q_EMIT aviso(tr("Seu perfil só vê as redes — não as edita."));
        return;
    }
    const int codigo = codigoDaLinha(m_tabelaRedes, linha);
    m_api->consultarApp(
        QStringLiteral("/rede.php?codigo=%1").arg(codigo),
        [this, codigo](const QJsonObject& resposta) {
            const QJsonObject n = resposta.value(QLatin1String("rede")).toObject();
            QList<CampoForm> campos = camposRede();
            // Iterates by reference so the defaults land in the list handed to the form. Name,
            // city and colour have different keys in the reply, and the city must come from
            // "cidade_codigo" as text, so code 7 becomes "7". Other fields share their key with
            // the reply, so a new one needs a branch only when the names differ.
            for (CampoForm& c : campos) {
                if (c.chave == QLatin1String("nome_rede"))
                    c.padrao = n.value(QLatin1String("nome"));
                else if (c.chave == QLatin1String("cidade"))
                    c.padrao = QString::number(lerInteiro(n.value(QLatin1String("cidade_codigo"))));
                else if (c.chave == QLatin1String("cor_canvas"))
                    c.padrao = n.value(QLatin1String("cor"));
                else if (c.chave == QLatin1String("cor_auto"))
                    c.padrao = n.value(QLatin1String("cor_auto")).toBool(false);
                else
                    c.padrao = n.value(c.chave);
            }
            abrirFormulario(tr("Editar rede: %1").arg(n.value(QLatin1String("nome")).toString()), campos,
                            QStringLiteral("/app/rede_salvar.php"), {{QStringLiteral("codigo"), codigo}},
                            opcoesDaRede());
        },
        tr("carregar a rede"), this);
}

// Deletes in two round trips: the first asks what the deletion takes along, the second runs only
// after the user confirms. Name and code are captured by value up front, since the selection may
// change while the reply is on its way.
void TelaCadastros::excluirRede()
{
    const int linha = m_tabelaRedes->currentRow();
    if (linha < 0) {
        Q_EMIT aviso(tr("Escolha uma rede na lista."));
        return;
    }
    const QTableWidgetItem* primeira = m_tabelaRedes->item(linha, 0);
    const QString nome = primeira ? primeira->text() : QString();
    const int codigo = codigoDaLinha(m_tabelaRedes, linha);
    // Cross-checks the visible row against the loaded list. If the table row carries code 12 while
    // m_redes holds 15 at that index, the two are out of step and nothing is sent.
    if (linha >= m_redes.size() || lerInteiro(m_redes.at(linha).toObject().value(QLatin1String("codigo"))) != codigo) {
        Q_EMIT aviso(tr("A lista mudou de lugar. Recarregue a aba antes de excluir."));
        return;
    }
    m_api->consultarApp(
        QStringLiteral("/rede.php?codigo=%1").arg(codigo),
        [this, nome, codigo](const QJsonObject& resposta) {
            // The server's text about affected objects becomes the detail of the question, so the
            // user sees it before deciding.
            const QString detalhe = resposta.value(QLatin1String("aviso_objetos")).toString();
            if (!confirmarExclusao(m_paginaRedes, tr("Excluir a rede “%1”?").arg(nome), QString(), detalhe))
                return;
            m_api->enviarApp(
                QStringLiteral("/rede_excluir.php"), QJsonObject{{QStringLiteral("codigo"), codigo}},
                [this](const QJsonObject&) {
                    Q_EMIT aviso(tr("Rede excluída."));
                    // Other screens are told before this one reloads its own lists.
                    Q_EMIT cadastroMudou();
                    recarregarTudo();
                },
                tr("excluir a rede"), this);
        },
        tr("conferir o que a exclusão da rede leva"), this);
}

void TelaCadastros::abrirTopologia()
{
    // The dialog needs the link types from the catalogue, so an empty catalogue ends here with a
    // hint.
    if (m_api->catalogos().tipos_enlace_rede.isEmpty()) {
        Q_EMIT aviso(tr("Os tipos de enlace entre redes ainda não chegaram (abra o Mapa uma vez)."));
        return;
    }
    // The dialog lives on the stack and is destroyed when this method returns, which also drops
    // the connection below.
    DialogoTopologiaRedes dialogo(m_api, m_mapa, m_tema, this);
    connect(&dialogo, &DialogoTopologiaRedes::topologiaMudou, this, [this]() { Q_EMIT cadastroMudou(); });
    CaixaMensagem::executar(&dialogo);
}

} // namespace kr
