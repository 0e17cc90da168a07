// Moldura da tela de cadastros: construção, atualizadores, recarga, tema e as
// peças comuns das páginas (formulário, confirmação de exclusão, filtro).
#include "TelaCadastros.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "nucleo/ClienteApi.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/BarraFiltro.h"
#include "widgets/CaixaMensagem.h"
#include "widgets/FormularioGenerico.h"

namespace kr {

// The pages are built before the inventory signal is connected, so the handler finds them ready.
// The reloads read m_caixaCredenciais without a null check and therefore also depend on this
// construction having finished.
TelaCadastros::TelaCadastros(ClienteApi* api, QWidget* parent)
    : QWidget(parent)
    , m_api(api)
{
    setObjectName(QStringLiteral("telaCadastros"));
    hide();
    // Na ordem das abas.
    m_paginaHierarquia = montarPaginaHierarquia();
    m_paginaCidades = montarPaginaCidades();
    m_paginaDispositivos = montarPaginaDispositivos();
    m_paginaObjetos = montarPaginaObjetos();
    m_paginaRedes = montarPaginaRedes();
    // O inventário de quem quer que o peça segue para a página de dispositivos.
    connect(m_api, &ClienteApi::inventarioRecebido, this, &TelaCadastros::aoReceberInventario);
}

QWidget* TelaCadastros::novaPagina()
{
    auto* pagina = new QWidget(this);
    pagina->hide();
    auto* coluna = new QVBoxLayout(pagina);
    coluna->setContentsMargins(6, 8, 6, 6);
    return pagina;
}

QTableWidget* TelaCadastros::novaTabela(QWidget* pagina, const QStringList& titulos, const QList<int>& elasticas)
{
    auto* tabela = new QTableWidget(0, int(titulos.size()), pagina);
    tabela->setHorizontalHeaderLabels(titulos);
    // The common setup comes first, so the column modes set below are the ones that remain.
    prepararTabelaPadrao(tabela, -1);
    QHeaderView* cabecalho = tabela->horizontalHeader();
    for (int c : elasticas)
        if (c < tabela->columnCount())
            cabecalho->setSectionResizeMode(c, QHeaderView::Stretch);
    // Spare width goes to the elastic columns instead of also stretching the last one.
    cabecalho->setStretchLastSection(false);
    // Medir a largura pelo conteúdo em milhares de linhas custa dezenas de ms por
    // recarga: as linhas à vista e mais algumas centenas bastam.
    cabecalho->setResizeContentsPrecision(precisaoDoAjuste);
    return tabela;
}

QPushButton* TelaCadastros::novoBotao(QWidget* pagina, QLayout* linha, const QString& rotulo, const char* nome)
{
    auto* b = new QPushButton(rotulo, pagina);
    b->setObjectName(QLatin1String(nome));
    linha->addWidget(b);
    return b;
}

// The filler runs before the continuation, so a continuation that opens a form sees the lists just
// received. After a failure the filler does not run, and a continuation allowed by
// continuarNaFalha works with whatever was loaded before.
void TelaCadastros::carregarLista(const QString& caminho, const QString& oQue,
                                  void (TelaCadastros::*preencher)(const QJsonObject&),
                                  const std::function<void()>& continuacao, bool continuarNaFalha)
{
    ClienteApi::AoErro aoErro;
    if (continuarNaFalha && continuacao)
        aoErro = [continuacao](const QString&) { continuacao(); };
    m_api->consultarApp(
        caminho,
        [this, preencher, continuacao](const QJsonObject& resposta) {
            (this->*preencher)(resposta);
            if (continuacao)
                continuacao();
        },
        oQue, this, aoErro);
}

void TelaCadastros::aoTornarAtual(QWidget* pagina)
{
    // A null argument would equal a page pointer that is still null and start its reload.
    if (!pagina)
        return;
    if (pagina == m_paginaHierarquia)
        atualizarHierarquia();
    else if (pagina == m_paginaCidades)
        atualizarCidades();
    else if (pagina == m_paginaDispositivos)
        atualizarDispositivos();
    else if (pagina == m_paginaObjetos)
        atualizarObjetos();
    else if (pagina == m_paginaRedes)
        atualizarRedes();
}

void TelaCadastros::atualizarHierarquia()
{
    // The level fields are requested only while none are known; the tree is requested on every
    // visit.
    if (m_niveis.isEmpty())
        carregarCamposHierarquia();
    carregarHierarquia();
}

void TelaCadastros::atualizarCidades()
{
    carregarCidades();
}

void TelaCadastros::atualizarRedes()
{
    carregarCidades();
    carregarRedes();
}

// Reloads all five pages, whichever one is visible, because a record saved on one page may feed
// the option lists of another.
void TelaCadastros::recarregarTudo()
{
    if (m_niveis.isEmpty())
        carregarCamposHierarquia();
    carregarHierarquia();
    carregarCidades();
    carregarRedes();
    // The empty RetornoApi asks for no callback: the list arrives through the inventarioRecebido
    // connection made in the constructor.
    m_api->buscarInventario(m_caixaCredenciais->isChecked(), RetornoApi());
    carregarObjetos();
}

void TelaCadastros::atualizarDispositivos()
{
    // Rooms and networks are requested only while their option lists are empty, so an installation
    // without any asks again on each visit. The inventory itself is requested every time.
    if (m_opcoesSalas.isEmpty())
        carregarHierarquia();
    if (m_opcoesRedes.isEmpty())
        carregarRedes();
    m_api->buscarInventario(m_caixaCredenciais->isChecked(), RetornoApi());
}

void TelaCadastros::atualizarObjetos()
{
    if (m_opcoesRedes.isEmpty())
        carregarRedes();
    carregarObjetos();
}

void TelaCadastros::aplicarTema(const Tema& tema)
{
    // Kept for the forms opened later, which receive the theme when they are created.
    m_tema = tema;
    const QString estilo =
        QStringLiteral(
            "QWidget { background: %1; color: %2; }QTableWidget, QTreeWidget { background: %3; "
            "alternate-background-color: %4;  color: %2; gridline-color: %5; border: 1px solid %5; border-radius: "
            "6px; }QHeaderView::section { background: %4; color: %2; border: 0;  border-bottom: 1px solid %5; "
            "padding: 5px; }QPushButton { background: %3; color: %2; border: 1px solid %5;  border-radius: 6px; "
            "padding: 5px 12px; }QPushButton:disabled { color: %6; }QTabBar::tab { background: %4; color: %2; "
            "padding: 6px 12px; }QTabBar::tab:selected { background: %3; }QLineEdit { background: %3; color: %2; "
            "border: 1px solid %5; border-radius: 6px;  padding: 4px 6px; }QLabel#alerta { color: %7; border: 1px "
            "solid %7; border-radius: 6px;  padding: 6px 8px; }")
            .arg(tema.fundo.name(), tema.texto.name(), tema.superficie.name(), tema.superficieAlternada.name(),
                 tema.borda.name(), tema.neutro.name(), tema.erro.name());
    // The sheet is set on each page, not on this widget, because the window moves the pages into
    // its own tabs and they would no longer inherit it from here.
    for (QWidget* pagina : {m_paginaHierarquia, m_paginaCidades, m_paginaDispositivos, m_paginaObjetos, m_paginaRedes})
        if (pagina)
            pagina->setStyleSheet(estilo);
}

// Creates the form, lets the caller prepare it, and connects the save before showing it. A
// confirmation builds the values, sends them to the destination and closes the form only when the
// save succeeds. The reply can arrive after this method has returned, so the handlers hold copies
// of the arguments and a QPointer to the form, which becomes null once the form is destroyed.
void TelaCadastros::abrirFormulario(const QString& titulo, const QList<CampoForm>& campos, const QString& destino,
                                    const QJsonObject& valores, const OpcoesFormulario& opcoes)
{
    auto* formulario = new FormularioGenerico(titulo, campos, m_tema, this);
    formulario->setObjectName(QStringLiteral("formularioCadastro"));
    if (opcoes.preparar)
        opcoes.preparar(formulario);

    QPointer<FormularioGenerico> vivo(formulario);
    connect(formulario, &FormularioGenerico::confirmado, this,
            [this, vivo, titulo, destino, valores, opcoes](const QJsonObject& doFormulario) {
                QJsonObject v = doFormulario;
                // The caller's values win over form fields with the same key: a form x of 1 and a
                // fixed x of 5 send 5. ajustarValores runs afterwards and has the last word.
                for (auto it = valores.constBegin(); it != valores.constEnd(); ++it)
                    v.insert(it.key(), it.value());
                if (opcoes.ajustarValores)
                    opcoes.ajustarValores(v);

                // A gravação é do formulário: fechado antes da resposta, nada aparece; mas
                // uma gravação que deu certo ainda relê as listas, para a tabela não ficar
                // atrás do servidor.
                auto aoGravar = [this, vivo, v, opcoes]() {
                    if (!vivo) {
                        recarregarTudo();
                        return;
                    }
                    vivo->accept();
                    // The message is built from the values sent, not from the server's reply; an
                    // empty one falls back to the default text.
                    QString aviso = opcoes.mensagemDeSucesso ? opcoes.mensagemDeSucesso(v) : QString();
                    if (aviso.isEmpty())
                        aviso = tr("Gravado.");
                    // The local string hides the signal of the same name, hence the explicit this.
                    Q_EMIT this->aviso(aviso);
                    Q_EMIT cadastroMudou();
                    recarregarTudo();
                };
                // On failure the form stays open with what was typed, so the user can correct it
                // and confirm again.
                auto aoFalhar = [vivo](const QString& erro) {
                    if (vivo)
                        vivo->mostrarErro(erro);
                };
                // The "/app" prefix is removed before sending, so "/app/abc" goes out as "/abc". A
                // destination outside these three branches sends nothing; a new kind needs its own
                // branch.
                if (destino.startsWith(QLatin1String("/app"))) {
                    m_api->enviarApp(
                        destino.mid(4), v, [aoGravar](const QJsonObject&) { aoGravar(); }, titulo, this, aoFalhar);
                } else if (destino == QLatin1String("dispositivo")) {
                    m_api->salvarDispositivo(v, RetornoApi{this, aoGravar, aoFalhar});
                } else if (destino == QLatin1String("objeto")) {
                    m_api->salvarObjeto(v, RetornoApi{this, aoGravar, aoFalhar});
                }
            });
    CaixaMensagem::executar(formulario);
    // The form may already have been destroyed while it was shown, so the pointer is checked
    // again.
    if (vivo)
        vivo->deleteLater();
}

// Only asks and returns the answer; the caller does the deletion. An empty name or detail adds no
// blank paragraph to the text.
bool TelaCadastros::confirmarExclusao(QWidget* pai, const QString& pergunta, const QString& nome,
                                      const QString& detalhe)
{
    QString texto = pergunta;
    if (!nome.isEmpty())
        texto += QStringLiteral("\n\n“%1”").arg(nome);
    if (!detalhe.isEmpty())
        texto += QStringLiteral("\n\n") + detalhe;
    CaixaMensagem::Destrutiva pedido;
    pedido.titulo = tr("Confirmar exclusão");
    pedido.texto = texto;
    pedido.rotuloConfirmar = tr("Excluir");
    pedido.nomeObjeto = QStringLiteral("confirmarExclusao");
    return CaixaMensagem::confirmarDestrutiva(pai, pedido);
}

// The bar belongs to pai. After the table is refilled, aplicarFiltro must be called so that the
// bar reads the new rows.
BarraFiltro* TelaCadastros::montarLinhaDeFiltro(QTableWidget* tabela, QWidget* pai, const QString& dica)
{
    BarraFiltro::Configuracao c;
    c.limiar = 7;
    c.nomeCampo = QStringLiteral("filtroDaLista");
    c.nomeContagem = QStringLiteral("contagemDoFiltro");
    c.dica = dica;
    c.textoFiltrado = [](int visiveis, int total) { return tr("%1 de %2 registro(s)").arg(visiveis).arg(total); };
    c.textoTotal = [](int total) { return tr("%1 registro(s)").arg(total); };
    return new BarraFiltro(tabela, c, pai);
}

void TelaCadastros::aplicarFiltro(BarraFiltro* linha)
{
    if (linha)
        linha->reindexar();
}

// Keeps a record's current value selectable when the loaded list lacks it. The match is by value,
// not label, so an option already there keeps its own label, and an empty value adds nothing.
void TelaCadastros::garantirOpcao(CampoForm& campo, const QString& valor, const QString& rotulo)
{
    if (valor.isEmpty())
        return;
    // as_const keeps the loop from detaching the shared list and copying it just to read.
    for (const ParRotuloValor& o : std::as_const(campo.opcoes))
        if (o.valor == valor)
            return;
    campo.opcoes.append({rotulo, valor});
}

} // namespace kr
