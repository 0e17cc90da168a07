#pragma once

#include <functional>

#include <QDialog>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include "dispositivo/GrupoInventario.h"
#include "nucleo/Estado.h"
#include "nucleo/Mapa.h"
#include "nucleo/Serie.h"
#include "widgets/Tema.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace kr {

class PainelAgenteIA;

class CartaoMetrica;
class ClienteApi;
class GraficoSerie;
class ItemNumerico;

// A ficha de um dispositivo: janela não modal com o cabeçalho, o resumo ao
// vivo e as abas por id (Geral, Interfaces, IP, Rotas, WiFi, Histórico,
// Memória IA, Consumo). Dividida por assunto: FichaDispositivo.cpp (moldura,
// histórico, tema), _geral.cpp, _interfaces.cpp, _inventario.cpp (IP, rotas,
// WiFi), _sinal.cpp (coleta forçada) e _memoria.cpp (memória IA e consumo).
class FichaDispositivo : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FichaDispositivo)

public:
    // Ids das páginas; o índice da aba vem de `indiceAbas`.
    enum Pagina { Geral = 0, Interfaces, Ip, Rotas, Wifi, Historico, AssistenteIa, MemoriaIa, Consumo };

    // Intervalos e limites; os testes os encurtam.
    struct Intervalos {
        int vivo = 5000;
        int idade = 1000;
        int releitura = 1500;
        int memoria = 5000;
        int semResposta = 25000; // pedido de coleta forçada sem resposta
        qint64 pendenteMs = 20000; // leitura forçada ainda pendente: falha
        qint64 limiteMs = 25000; // re-leituras sem resposta: desiste
    };

    FichaDispositivo(ClienteApi* api, const No& no, const Tema& tema, QWidget* parent = nullptr);
    ~FichaDispositivo() override;

    void aplicarTema(const Tema& tema);
    void definirEstado(const Estado& estado);
    void mostrarAba(int aba);
    void perguntarAoAssistente(const QString& pedido);

    // Para testes: intervalos curtos e um relógio (ms desde 1970, UTC) próprio.
    void definirIntervalos(const Intervalos& intervalos);
    void definirRelogio(std::function<qint64()> relogio);

    // Só para testes: um tique do relógio do estado ao vivo, como o do temporizador.
    void tiqueVivo() { aoTiqueVivo(); }
    bool releituraAtiva() const { return m_timerReleitura.isActive(); }
    bool memoriaAtiva() const { return m_timerMemoria.isActive(); }

    int codigo() const { return m_codigo; }
    const No& no() const { return m_no; }
    QTabWidget* abas() const { return m_abas; }
    const QHash<int, int>& indiceAbas() const { return m_indiceAbas; }
    const GrupoInventario& grupoIps() const { return m_grupoIps; }
    const GrupoInventario& grupoRotas() const { return m_grupoRotas; }
    const GrupoInventario& grupoWifi() const { return m_grupoWifi; }
    QTabWidget* abasInterfaces() const { return m_abasInterfaces; }
    QTableWidget* tabelaConsumo() const { return m_tabelaConsumo; }
    // Pedidos periódicos ainda sem resposta (vivo, interfaces, inventário, memória).
    int pedidosPendentes() const { return int(m_pendentes.size()); }

    // As respostas das interfaces e do inventário (`pedidoEm`: quando o pedido
    // saiu, em ms desde 1970), como chegam do servidor.
    void preencherInterfaces(const QJsonArray& interfaces);
    void aoReceberInventario(const QJsonObject& resposta, qint64 pedidoEm);

public Q_SLOTS:
    void aoTrocarJanela();
    void recarregar();

Q_SIGNALS:
    void precisaRecarregarMapa();

private:
    void montar();
    void aoReceberSeries(const SeriesDispositivo& series);
    void aoTrocarAba(int indice);
    void aoTiqueVivo();
    int indiceDe(int pagina) const { return m_indiceAbas.value(pagina, -1); }
    qint64 agora() const;
    // Um pedido periódico por tipo de cada vez: enquanto o anterior não volta, o
    // tique seguinte não manda outro (o ritmo continua).
    bool consultarUmaVez(const QString& tipo, const QString& caminho, const QString& oQue,
                         const std::function<void(const QJsonObject&)>& aoOk);

    // Geral (FichaDispositivo_geral.cpp).
    QWidget* montarAbaGeral();
    void carregarVivo();
    void preencherGeral(const QJsonObject& estado, const QJsonObject& series, const QJsonObject& cadastro);
    void adicionarItemFicha(int& posicao, const QString& rotulo, const QString& valor);
    void carregarIdentificacao();
    void salvarIdentificacao();
    void aoTiqueIdade();

    // Interfaces (FichaDispositivo_interfaces.cpp).
    void carregarInterfaces();

    // IP, rotas e WiFi (FichaDispositivo_inventario.cpp).
    void montarGrupoInventario(GrupoInventario& grupo, const QString& chave, const QStringList& cabecalhos,
                               const QString& dicaFiltro);
    void aplicarFiltroInventario(GrupoInventario& grupo);
    void carregarInventario();
    bool secaoMudou(const QString& chave, const QJsonValue& valor);
    void preencherIps(const QJsonObject& resposta);
    void preencherRotas(const QJsonObject& resposta);
    void preencherWifi(const QJsonObject& resposta);
    void concluirPreenchimento(GrupoInventario& grupo, bool vazio, const QString& textoVazio);
    void colocarBotoesCopiar(QTableWidget* tabela, bool textoDaCelula);
    void atualizarRodapesInventario(const QJsonObject& resposta);
    ItemNumerico* itemSinal(const QJsonObject& cliente, const QString& chave, const QString& dica);

    // Coleta forçada (FichaDispositivo_sinal.cpp).
    void pedirAtualizacaoSinal();
    void atualizarAvisoSinal(const QJsonObject& resposta, qint64 pedidoEm);
    void aoReleitura();
    void aoConferirSemResposta(int geracao);
    void encerrarSeguimento(const QString& texto, bool falha);

    // Memória IA e consumo dos enlaces (FichaDispositivo_memoria.cpp).
    QWidget* montarAbaMemoria();
    QWidget* montarAbaConsumo();
    void carregarMemoriaIa();
    void mostrarMemoria(const QJsonObject& resposta);
    void pedirReconhecimento();
    void carregarEnlacesConsumo();
    void abrirConsumoDoEnlace(int linha, int coluna);

    ClienteApi* m_api;
    int m_codigo;
    No m_no;
    Tema m_tema;
    Intervalos m_intervalos;
    std::function<qint64()> m_relogio;
    QSet<QString> m_pendentes;

    QLabel* m_rotuloTitulo = nullptr;
    QLabel* m_rotuloSubtitulo = nullptr;
    QLabel* m_rotuloEstado = nullptr;
    PainelAgenteIA* m_painelAgente = nullptr; // a aba "Assistente de IA"
    QComboBox* m_comboPeriodo = nullptr;
    QPushButton* m_botaoAtualizar = nullptr;
    GraficoSerie* m_graficoCpu = nullptr;
    GraficoSerie* m_graficoMemoria = nullptr;
    GraficoSerie* m_graficoEntrada = nullptr;
    GraficoSerie* m_graficoSaida = nullptr;
    QTabWidget* m_abas = nullptr;
    QHash<int, int> m_indiceAbas;
    QTimer m_timerMemoria;
    bool m_podeEditar = false;
    QTimer m_timerVivo;
    QTimer m_timerIdade;
    QTimer m_timerReleitura;

    // Geral.
    QLabel* m_pilula = nullptr;
    QLabel* m_chip = nullptr;
    QLabel* m_rotuloIdade = nullptr;
    CartaoMetrica* m_cartaoCpu = nullptr;
    CartaoMetrica* m_cartaoMemoria = nullptr;
    CartaoMetrica* m_cartaoArmazenamento = nullptr;
    CartaoMetrica* m_cartaoLatencia = nullptr;
    QGridLayout* m_gradeFicha = nullptr;
    QWidget* m_conteudoGeral = nullptr;
    QLineEdit* m_identNome = nullptr;
    QLineEdit* m_identEndereco = nullptr;
    QPushButton* m_salvarIdent = nullptr;
    QLabel* m_avisoIdent = nullptr;
    bool m_cadastroLido = false;
    QString m_atualizadoEm;

    // Interfaces.
    QTabWidget* m_abasInterfaces = nullptr;
    QHash<QString, QTableWidget*> m_tabelasInterfaces;
    QJsonArray m_ultimasInterfaces;
    bool m_interfacesLidas = false;

    // Inventário.
    GrupoInventario m_grupoIps;
    GrupoInventario m_grupoRotas;
    GrupoInventario m_grupoWifi;
    QHash<QString, QByteArray> m_ultimoJsonSecao;
    QWidget* m_resumoWifi = nullptr;

    // Coleta forçada.
    QPushButton* m_botaoSinal = nullptr;
    QLabel* m_avisoSinal = nullptr;
    qint64 m_forcadoEm = 0;
    int m_geracaoSinal = 0;
    QString m_ultimoErroColeta;
    bool m_falhaExibida = false;

    // Memória IA.
    QLabel* m_rotuloMemoria = nullptr;
    QPlainTextEdit* m_textoMemoria = nullptr;
    QPushButton* m_botaoReconhecer = nullptr;
    QLabel* m_rotuloMotivo = nullptr;

    // Consumo.
    QTableWidget* m_tabelaConsumo = nullptr;
};

} // namespace kr
