#pragma once

#include <functional>
#include <vector>

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include "NivelHierarquia.h"
#include "RegrasDispositivosObjetos.h"
#include "nucleo/Catalogos.h"
#include "nucleo/ChavesDoEstado.h"
#include "nucleo/DispositivoCadastro.h"
#include "nucleo/Estado.h"
#include "nucleo/Mapa.h"
#include "widgets/CampoForm.h"
#include "widgets/Tema.h"

class QCheckBox;
class QLabel;
class QLayout;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kr {

class BarraFiltro;
class ClienteApi;
class FormularioGenerico;

// Os campos do formulário completo do dispositivo; `edicao` escolhe o título
// da seção das credenciais. Também usados depois do formulário rápido.
QList<CampoForm> camposDispositivo(const Catalogos& catalogos, const QList<ParRotuloValor>& redes,
                                   const QList<ParRotuloValor>& salas, bool edicao);

// A tela de cadastros: monta as páginas (Hierarquia, Cidades, Dispositivos,
// Objetos, Redes), guarda o que elas carregam, abre o formulário por onde toda
// página cria e edita e avisa a janela principal pelos seus seis sinais. Ela
// mesma não aparece: a janela põe as páginas nas suas abas. Dividida por
// página: TelaCadastros.cpp (moldura e peças comuns), _hierarquia.cpp,
// _cidades.cpp, _dispositivos.cpp (lista e estado ao vivo), _cadastroDispositivo.cpp
// (leitura e formulário completo), _dispositivoRapido.cpp (criação no mapa e
// exclusão), _objetos.cpp e _redes.cpp.
class TelaCadastros : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TelaCadastros)

public:
    struct OpcoesFormulario {
        std::function<void(FormularioGenerico*)> preparar;
        std::function<void(QJsonObject&)> ajustarValores;
        std::function<QString(const QJsonObject&)> mensagemDeSucesso;
    };

    TelaCadastros(ClienteApi* api, QWidget* parent);

    QWidget* paginaHierarquia() const { return m_paginaHierarquia; }
    QWidget* paginaCidades() const { return m_paginaCidades; }
    QWidget* paginaDispositivos() const { return m_paginaDispositivos; }
    QWidget* paginaObjetos() const { return m_paginaObjetos; }
    QWidget* paginaRedes() const { return m_paginaRedes; }

    // Cópia do último mapa recebido (a janela a troca a cada "/mapa.php").
    const Mapa& mapa() const { return m_mapa; }
    void definirMapa(const Mapa& mapa) { m_mapa = mapa; }

    // Atualizadores de cada página, chamados quando ela vira a aba atual.
    void atualizarHierarquia();
    void atualizarCidades();
    void atualizarRedes();
    void atualizarDispositivos();
    void atualizarObjetos();
    // A recarga de tudo, depois de cada gravação e da maioria das exclusões.
    void recarregarTudo();
    void aplicarTema(const Tema& tema);
    // Reage à aba que virou a atual: o atualizador da página, quando é uma delas.
    void aoTornarAtual(QWidget* pagina);

    // Peças comuns das páginas.
    void abrirFormulario(const QString& titulo, const QList<CampoForm>& campos, const QString& destino,
                         const QJsonObject& valores, const OpcoesFormulario& opcoes);
    static bool confirmarExclusao(QWidget* pai, const QString& pergunta, const QString& nome, const QString& detalhe);
    static BarraFiltro* montarLinhaDeFiltro(QTableWidget* tabela, QWidget* pai, const QString& dica);
    // Depois de recarregar a tabela: relê as linhas e reaplica o filtro.
    static void aplicarFiltro(BarraFiltro* linha);
    static void garantirOpcao(CampoForm& campo, const QString& valor, const QString& rotulo);

    // O que cada resposta de lista faz na sua página (os carregadores chamam
    // estes; os benchmarks medem por aqui, sem rede).
    void preencherHierarquia(const QJsonObject& resposta);
    void preencherCidades(const QJsonObject& resposta);
    void preencherRedes(const QJsonObject& resposta);
    void preencherObjetos(const QJsonObject& resposta);

    // Hierarquia.
    void carregarCamposHierarquia();
    void carregarHierarquia(const std::function<void()>& continuacao = {}, bool continuarNaFalha = false);
    void aoMudarSelecaoHierarquia();
    void novoNivel();
    void editarNivel();
    void excluirNivel();
    void abrirPlantaDaSala();
    void limparSelecaoHierarquia();
    const QHash<QString, NivelHierarquia>& niveis() const { return m_niveis; }
    const QList<ParRotuloValor>& opcoesSalas() const { return m_opcoesSalas; }

    // Cidades.
    void carregarCidades(const std::function<void()>& continuacao = {});
    void novaCidade();
    void editarCidade();
    void excluirCidade();
    static QList<CampoForm> camposCidade(const QList<ParRotuloValor>& estados);
    const QList<ParRotuloValor>& opcoesEstados() const { return m_opcoesEstados; }
    const QList<ParRotuloValor>& opcoesCidades() const { return m_opcoesCidades; }

    // Redes.
    void carregarRedes(const std::function<void()>& continuacao = {}, bool continuarNaFalha = false);
    void novaRede();
    void editarRede();
    void excluirRede();
    void abrirTopologia();
    QList<CampoForm> camposRede() const;
    static void travarCorDaRede(FormularioGenerico* formulario);
    const QList<ParRotuloValor>& opcoesRedes() const { return m_opcoesRedes; }

    // Dispositivos: a lista do inventário e o estado ao vivo.
    void aoReceberInventario(const QList<DispositivoCadastro>& lista);
    void definirEstados(const QHash<QString, Estado>& porNo);
    void abrirDetalhesDispositivo();
    const QList<DispositivoCadastro>& dispositivos() const { return m_dispositivos; }

    // Dispositivos: leitura do cadastro e formulário completo.
    void editarDispositivo();
    void editarDispositivoPorCodigo(int codigo);
    void verCadastroDispositivo(int codigo);
    void novoDispositivo();
    void lerCadastroDispositivo(int codigo, const std::function<void(const DispositivoCadastro&, bool)>& aoLer);
    void abrirFormularioDispositivo(const DispositivoCadastro& cadastro, bool somenteLeitura);
    void recarregarListasDeCadastro(const std::function<void()>& continuacao, bool continuarNaFalha);
    void comListasDeCadastro(const std::function<void()>& continuacao);
    void montarFormularioDispositivo(const DispositivoCadastro& cadastro, bool somenteLeitura);
    int codigoEmLeitura() const { return m_codigoEmLeitura; }
    // Quanto a leitura do cadastro espera a resposta (30 s; os testes encurtam).
    void definirLimiteLeitura(int ms) { m_limiteLeituraMs = ms; }

    // Dispositivos: criação num ponto do mapa e exclusão.
    void novoDispositivoEm(int x, int y, int rede);
    void abrirCadastroCompleto(int x, int y, int rede, const QJsonObject& valores);
    void excluirDispositivo();

    // Objetos.
    void carregarObjetos();
    void novoObjeto();
    void editarObjeto();
    // O formulário de edição a partir da resposta relida (a busca pelo código e os campos).
    void abrirEdicaoObjeto(const QJsonObject& resposta, int codigo);
    void excluirObjeto();
    void novoObjetoEm(int x, int y, int rede);
    static QList<CampoForm> camposObjeto(const QList<ParRotuloValor>& formas, const QList<ParRotuloValor>& redes,
                                         const Catalogos& catalogos, const QString& forma);
    static const QString escala;
    const QJsonArray& objetos() const { return m_objetos; }
    const QList<ParRotuloValor>& opcoesFormas() const { return m_opcoesFormas; }

Q_SIGNALS:
    void cadastroMudou();
    void aviso(const QString& texto);
    void verNoMapa(int redeCodigo);
    void abrirHierarquiaPedida();
    void abrirFichaPedida(int codigo, const QString& nome);
    void abrirPlantaPedida(int salaCodigo, const QString& nome);

private:
    // Linhas medidas para o ajuste das colunas ao conteúdo.
    static constexpr int precisaoDoAjuste = 200;
    QWidget* novaPagina();
    static QTableWidget* novaTabela(QWidget* pagina, const QStringList& titulos, const QList<int>& elasticas);
    static QPushButton* novoBotao(QWidget* pagina, QLayout* linha, const QString& rotulo, const char* nome);
    // GET de uma lista: a resposta vai para `preencher`, depois a continuação; numa
    // falha, a continuação roda só com `continuarNaFalha`.
    void carregarLista(const QString& caminho, const QString& oQue,
                       void (TelaCadastros::*preencher)(const QJsonObject&), const std::function<void()>& continuacao,
                       bool continuarNaFalha);

    QWidget* montarPaginaHierarquia();
    QWidget* montarPaginaCidades();
    QWidget* montarPaginaRedes();
    QWidget* montarPaginaDispositivos();
    QWidget* montarPaginaObjetos();
    // As formas do formulário do objeto: as da lista, ou o catálogo enquanto ela não veio.
    QList<ParRotuloValor> formasDosObjetos() const;
    // Administração: os botões "Mostrar" das credenciais e o link das permissões.
    void prepararFormularioDoAdministrador(FormularioGenerico* formulario, int codigo, const QString& nome);
    // O item atual da árvore, só quando está selecionado.
    QTreeWidgetItem* itemSelecionado() const;
    OpcoesFormulario opcoesDaRede() const;

    ClienteApi* m_api;
    Tema m_tema;
    Mapa m_mapa;

    QWidget* m_paginaHierarquia = nullptr;
    QWidget* m_paginaCidades = nullptr;
    QWidget* m_paginaDispositivos = nullptr;
    QWidget* m_paginaObjetos = nullptr;
    QWidget* m_paginaRedes = nullptr;

    QHash<QString, NivelHierarquia> m_niveis;
    QList<ParRotuloValor> m_opcoesEstados;
    QList<ParRotuloValor> m_opcoesCidades;
    QList<ParRotuloValor> m_opcoesSalas;
    QList<ParRotuloValor> m_opcoesRedes;
    QJsonArray m_cidades;
    QJsonArray m_redes;
    bool m_podeEditarCidades = false;
    bool m_podeEditarRedes = false;

    QTreeWidget* m_arvoreHierarquia = nullptr;
    QLabel* m_dicaHierarquia = nullptr;
    QPushButton* m_botaoNovoNivel = nullptr;
    QPushButton* m_botaoEditarNivel = nullptr;
    QPushButton* m_botaoExcluirNivel = nullptr;
    QPushButton* m_botaoPlanta = nullptr;
    QPushButton* m_botaoLimparSelecao = nullptr;

    QLabel* m_alertaCidades = nullptr;
    BarraFiltro* m_filtroCidades = nullptr;
    QTableWidget* m_tabelaCidades = nullptr;
    QPushButton* m_botaoNovaCidade = nullptr;
    QPushButton* m_botaoEditarCidade = nullptr;
    QPushButton* m_botaoExcluirCidade = nullptr;

    QLabel* m_alertaRedes = nullptr;
    QTableWidget* m_tabelaRedes = nullptr;
    QPushButton* m_botaoNovaRede = nullptr;
    QPushButton* m_botaoEditarRede = nullptr;
    QPushButton* m_botaoExcluirRede = nullptr;
    QPushButton* m_botaoTopologia = nullptr;
    QPushButton* m_botaoVerNoMapa = nullptr;

    QList<DispositivoCadastro> m_dispositivos;
    ChavesDoEstado m_chavesDispositivos; // as linhas, pelo código em decimal
    QList<SituacaoDispositivo> m_situacaoDasLinhas; // o que a coluna "Status" mostra
    std::vector<SituacaoDispositivo> m_situacaoNova; // a da consulta da vez (guardada para não alocar)
    int m_codigoEmLeitura = 0;
    int m_geracaoLeitura = 0;
    int m_limiteLeituraMs = 30000;
    QCheckBox* m_caixaCredenciais = nullptr;
    QTableWidget* m_tabelaDispositivos = nullptr;
    QPushButton* m_botaoNovoDispositivo = nullptr;
    QPushButton* m_botaoDetalhesDispositivo = nullptr;
    QPushButton* m_botaoEditarDispositivo = nullptr;
    QPushButton* m_botaoExcluirDispositivo = nullptr;

    QJsonArray m_objetos;
    QList<ParRotuloValor> m_opcoesFormas;
    bool m_podeEditarObjetos = false;
    QLabel* m_alertaObjetos = nullptr;
    BarraFiltro* m_filtroObjetos = nullptr;
    QTableWidget* m_tabelaObjetos = nullptr;
    QPushButton* m_botaoNovoObjeto = nullptr;
    QPushButton* m_botaoEditarObjeto = nullptr;
    QPushButton* m_botaoExcluirObjeto = nullptr;
    QPushButton* m_botaoVerObjetoNoMapa = nullptr;
};

} // namespace kr
