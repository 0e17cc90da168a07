/*
 * Shows the links between networks held in a copied map and asks the server to create or remove
 * one. The constructor builds the widgets before filling them, since preencher writes into the
 * combos and table that montar creates. Both actions check the permission, validate their input
 * and go through enviar, which disables the clicked button while the request is pending. An
 * accepted change emits topologiaMudou and closes the dialog, so the table is not refreshed in
 * place; a failure goes to mostrarErro, which shows the text and restores the buttons.
 */
#include "DialogoTopologiaRedes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "nucleo/ClienteApi.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/CaixaMensagem.h"
#include "widgets/ComboAuxiliar.h"
#include "widgets/ItemNumerico.h"

namespace kr {

DialogoTopologiaRedes::DialogoTopologiaRedes(ClienteApi* api, const Mapa& mapa, const Tema& tema, QWidget* parent)
    : QDialog(parent)
    , m_api(api)
    , m_mapa(mapa)
    , m_tema(tema)
{
    setObjectName(QStringLiteral("dialogoTopologiaRedes"));
    montar();
    preencher();
}

// Asks the session again on each call instead of keeping the answer, so a permission that changes
// while the dialog is open takes effect at the next click or error.
bool DialogoTopologiaRedes::pode() const
{
    return m_api->sessao().pode(QStringLiteral("redes"), QStringLiteral("editar"));
}

void DialogoTopologiaRedes::montar()
{
    setWindowTitle(tr("Conexões entre redes"));
    setMinimumSize(720, 460);
    // The placeholders follow the argument order: background, text, surface, alternate surface,
    // border, neutral. Numbers are reused across selectors, so inserting a colour in the middle
    // means renumbering the whole sheet.
    setStyleSheet(
        QStringLiteral(
            "QWidget { background: %1; color: %2; }QTableWidget { background: %3; alternate-background-color: %4; "
            "color: %2;  gridline-color: %5; border: 1px solid %5; border-radius: 6px; }QHeaderView::section { "
            "background: %4; color: %2; border: 0;  border-bottom: 1px solid %5; padding: 5px; }QComboBox { "
            "background: %3; color: %2; border: 1px solid %5;  border-radius: 6px; padding: 4px 6px; }QPushButton { "
            "background: %3; color: %2; border: 1px solid %5;  border-radius: 6px; padding: 5px 12px; "
            "}QPushButton:disabled { color: %6; }")
            .arg(m_tema.fundo.name(), m_tema.texto.name(), m_tema.superficie.name(), m_tema.superficieAlternada.name(),
                 m_tema.borda.name(), m_tema.neutro.name()));

    auto* coluna = new QVBoxLayout(this);
    auto* explicacao = new QLabel(tr("Ligações lógicas ENTRE redes. O desenho delas é a vista “Todas as redes” do "
                                     "mapa; aqui você lista, cria e remove."),
                                  this);
    explicacao->setWordWrap(true);
    coluna->addWidget(explicacao);

    m_tabela = new QTableWidget(0, 4, this);
    m_tabela->setObjectName(QStringLiteral("tabelaConexoes"));
    m_tabela->setHorizontalHeaderLabels({tr("Origem"), tr("Destino"), tr("Enlace"), tr("Código")});
    prepararTabelaPadrao(m_tabela, -1);
    coluna->addWidget(m_tabela, 1);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_comboOrigem = new QComboBox(this);
    m_comboOrigem->setObjectName(QStringLiteral("comboOrigem"));
    m_comboDestino = new QComboBox(this);
    m_comboDestino->setObjectName(QStringLiteral("comboDestino"));
    m_comboEnlace = new QComboBox(this);
    m_comboEnlace->setObjectName(QStringLiteral("comboEnlace"));
    // The label is what the user sees; the value travels as item data and is what conectar later
    // sends as "tipo".
    for (const ParRotuloValor& t : m_api->catalogos().tipos_enlace_rede)
        m_comboEnlace->addItem(t.rotulo, t.valor);
    desabilitarComboVazio(m_comboEnlace, tr("(os tipos de enlace ainda não chegaram)"));
    form->addRow(tr("Origem"), m_comboOrigem);
    form->addRow(tr("Destino"), m_comboDestino);
    form->addRow(tr("Enlace"), m_comboEnlace);
    coluna->addLayout(form);

    m_rotuloErro = new QLabel(this);
    m_rotuloErro->setObjectName(QStringLiteral("rotuloErro"));
    m_rotuloErro->setWordWrap(true);
    m_rotuloErro->setTextFormat(Qt::PlainText); // o texto pode vir do servidor
    m_rotuloErro->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(m_tema.erro.name()));
    // Takes no space until mostrarErro has something to show.
    m_rotuloErro->hide();
    coluna->addWidget(m_rotuloErro);

    auto* botoes = new QHBoxLayout;
    m_botaoConectar = new QPushButton(tr("Conectar"), this);
    m_botaoConectar->setObjectName(QStringLiteral("botaoConectar"));
    m_botaoRemover = new QPushButton(tr("Remover a selecionada"), this);
    m_botaoRemover->setObjectName(QStringLiteral("botaoRemover"));
    auto* fechar = new QPushButton(tr("Fechar"), this);
    fechar->setObjectName(QStringLiteral("botaoFechar"));
    botoes->addWidget(m_botaoConectar);
    botoes->addWidget(m_botaoRemover);
    botoes->addStretch();
    botoes->addWidget(fechar);
    coluna->addLayout(botoes);

    // Without the edit permission the two changing buttons stay visible but disabled, with a
    // tooltip giving the reason; the close button is left out of the loop because it works for
    // everybody.
    const bool podeEditar = pode();
    for (QPushButton* b : {m_botaoConectar, m_botaoRemover}) {
        b->setEnabled(podeEditar);
        if (!podeEditar)
            b->setToolTip(tr("Ligar ou desligar redes é alterar a topologia — seu perfil só visualiza as redes."));
    }
    connect(m_botaoConectar, &QPushButton::clicked, this, &DialogoTopologiaRedes::conectar);
    connect(m_botaoRemover, &QPushButton::clicked, this, &DialogoTopologiaRedes::remover);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
}

void DialogoTopologiaRedes::preencher()
{
    m_comboOrigem->clear();
    m_comboDestino->clear();
    // Filled in the same pass as the combos, so the table below can turn network codes into names
    // without searching the list for each row.
    QHash<int, QString> nomes;
    for (const Rede& r : std::as_const(m_mapa.redes)) {
        m_comboOrigem->addItem(r.nome, r.codigo);
        m_comboDestino->addItem(r.nome, r.codigo);
        nomes.insert(r.codigo, r.nome);
    }
    // Both combos hold the same networks in the same order and would both start at the first one,
    // a pair that conectar refuses. Starting the destination at the second gives a valid pair at
    // once; with a single network it stays where it is.
    if (m_comboDestino->count() > 1)
        m_comboDestino->setCurrentIndex(1);
    desabilitarComboVazio(m_comboOrigem, tr("(nenhuma rede cadastrada)"));
    desabilitarComboVazio(m_comboDestino, tr("(nenhuma rede cadastrada)"));

    QHash<QString, QString> rotulos;
    for (const ParRotuloValor& t : m_api->catalogos().tipos_enlace_rede)
        rotulos.insert(t.valor, t.rotulo);
    // A connection may mention a code that is not among the map's networks. It then appears as,
    // for example, "(rede 7)", so the row can still be recognised and removed.
    auto nomeDaRede = [&nomes](int codigo) {
        const auto it = nomes.constFind(codigo);
        return it != nomes.constEnd() ? *it : tr("(rede %1)").arg(codigo);
    };

    // Going through zero rows discards the old items before the table takes the size of the new
    // list.
    m_tabela->setRowCount(0);
    m_tabela->setRowCount(int(m_mapa.redeConexoes.size()));
    for (int l = 0; l < m_mapa.redeConexoes.size(); ++l) {
        const RedeConexao& c = m_mapa.redeConexoes.at(l);
        auto* origem = new QTableWidgetItem(nomeDaRede(c.origem));
        // Ties the row to the connection's own code, not to its position in redeConexoes: removal
        // is requested by code.
        origem->setData(papelCodigoDaLinha, c.codigo);
        m_tabela->setItem(l, 0, origem);
        m_tabela->setItem(l, 1, new QTableWidgetItem(nomeDaRede(c.destino)));
        // A type missing from the catalogue falls back to its raw value instead of leaving the
        // cell empty.
        m_tabela->setItem(l, 2, new QTableWidgetItem(rotulos.value(c.tipo, c.tipo)));
        m_tabela->setItem(l, 3, new ItemNumerico(QString::number(c.codigo), c.codigo));
    }
}

// Public, so it can be called without the button; that is why the permission is tested here too
// and not left to the disabled state. Each failed check shows its message and returns before
// anything is sent.
void DialogoTopologiaRedes::conectar()
{
    if (!pode()) {
        mostrarErro(tr("Ligar ou desligar redes é alterar a topologia — seu perfil só visualiza as redes."));
        return;
    }
    const int origem = m_comboOrigem->currentData().toInt();
    const int destino = m_comboDestino->currentData().toInt();
    // A combo with no current data converts to 0, so this one test covers both an empty list and
    // an invalid code.
    if (origem <= 0 || destino <= 0) {
        mostrarErro(tr("Escolha as duas redes."));
        return;
    }
    if (origem == destino) {
        mostrarErro(tr("Uma rede não pode se conectar a si mesma."));
        return;
    }
    enviar(QStringLiteral("/rede_conexao_salvar.php"),
           QJsonObject{{QStringLiteral("origem"), origem},
                       {QStringLiteral("destino"), destino},
                       {QStringLiteral("tipo"), m_comboEnlace->currentData().toString()}},
           tr("conectar as redes"), m_botaoConectar);
}

void DialogoTopologiaRedes::remover()
{
    if (!pode()) {
        mostrarErro(tr("Ligar ou desligar redes é alterar a topologia — seu perfil só visualiza as redes."));
        return;
    }
    // The row is -1 when the table has no current cell, for instance when it is empty.
    const int linha = m_tabela->currentRow();
    if (linha < 0) {
        mostrarErro(tr("Escolha uma conexão na lista."));
        return;
    }
    // The code and both names are taken before the question is asked, so the request refers to the
    // connection named in it.
    const int codigo = codigoDaLinha(m_tabela, linha);
    const QString a = m_tabela->item(linha, 0) ? m_tabela->item(linha, 0)->text() : QString();
    const QString b = m_tabela->item(linha, 1) ? m_tabela->item(linha, 1)->text() : QString();
    CaixaMensagem::Escolha pergunta;
    pergunta.icone = QMessageBox::Question;
    pergunta.nomeObjeto = QStringLiteral("confirmarRemocaoConexao");
    pergunta.titulo = tr("Confirmar");
    pergunta.texto = tr("Remover a conexão entre “%1” e “%2”?").arg(a, b);
    // The order matters: index 0 is Cancel, which is also the default and the escape choice, and
    // index 1 is Remove. Only a result of 1 goes on to the request, so reordering the buttons
    // means changing these numbers as well.
    pergunta.botoes = {{tr("Cancelar"), QMessageBox::RejectRole}, {tr("Remover"), QMessageBox::DestructiveRole}};
    pergunta.padrao = 0;
    pergunta.escape = 0;
    if (CaixaMensagem::escolher(this, pergunta) != 1)
        return;
    enviar(QStringLiteral("/rede_conexao_excluir.php"), QJsonObject{{QStringLiteral("codigo"), codigo}},
           tr("remover a conexão"), m_botaoRemover);
}

void DialogoTopologiaRedes::enviar(const QString& caminho, const QJsonObject& corpo, const QString& oQue,
                                   QPushButton* botao)
{
    // Blocks a second click from repeating the request while the first is pending. On failure
    // mostrarErro enables the button again; on success the dialog closes.
    botao->setEnabled(false);
    // A child of the dialog, so it cannot outlive it; the success callback releases it earlier.
    auto* contexto = new QObject(this);
    QPointer<DialogoTopologiaRedes> vivo(this);
    m_api->enviarApp(
        caminho, corpo,
        [vivo, contexto](const QJsonObject&) {
            // This test must come before contexto is touched: if the dialog is gone, its child
            // contexto was destroyed with it and the captured pointer is dangling.
            if (!vivo)
                return;
            contexto->deleteLater();
            // Emitted before accept, so directly connected listeners learn of the change before
            // the dialog closes.
            Q_EMIT vivo->topologiaMudou();
            vivo->accept();
        },
        oQue, contexto,
        [vivo](const QString& erro) {
            if (vivo)
                vivo->mostrarErro(erro);
        });
}

void DialogoTopologiaRedes::mostrarErro(const QString& texto)
{
    m_rotuloErro->setText(texto);
    m_rotuloErro->show();
    // Undoes the disabling done by enviar; without this a failed request would leave its button
    // dead. Both buttons are recomputed from the permission, so showing an error never enables
    // them for a profile that may not edit.
    const bool podeEditar = pode();
    m_botaoConectar->setEnabled(podeEditar);
    m_botaoRemover->setEnabled(podeEditar);
}

} // namespace kr
