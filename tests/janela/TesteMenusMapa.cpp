// Os menus do botão direito no mapa e o copiar/colar contra o servidor
// simulado: as entradas de cada menu por perfil (texto, ordem, habilitação,
// dica), o que cada entrada dispara, a posição e o corpo do que se cola e as
// recusas dos itens novos num ponto.
#include <memory>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "ConfiguracoesTemporarias.h"
#include "ModeloDemo.h"
#include "RespostasModais.h"
#include "RotasColar.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "cadastros/RegrasDispositivosObjetos.h"
#include "cadastros/TelaCadastros.h"
#include "dialogos/DialogoComando.h"
#include "dispositivo/FichaDispositivo.h"
#include "dispositivo/JanelaConsumo.h"
#include "janela/JanelaPrincipal.h"
#include "mapa/TelaMapa.h"
#include "nucleo/ClienteApi.h"
#include "widgets/FormularioGenerico.h"

using namespace kr;
using namespace Qt::StringLiterals;

namespace {

const QString soVer = QStringLiteral("ver");

// Direitos do "operador_mapa" por letra: X excluir, C criar, O criar_objeto,
// P o dispositivo 10 e o objeto 20 são do operador, A o 11 foi cadastrado por
// um administrador.
Mapa mapaDeTeste(const QString& direitos)
{
    // The layout is the same for every set of rights, so expected texts can rely on it: network 1
    // holds devices 10 and 11 and the object “o20”, network 2 holds device 12 alone, and network 3
    // has nothing. The view of network 3 gives the empty case and the view of network 2 the case
    // with no partner to link to.
    Mapa m;
    for (const auto& [codigo, nome] : {std::pair{1, "Centro"}, std::pair{2, "Norte"}, std::pair{3, "Vazia"}}) {
        Rede r;
        r.codigo = codigo;
        r.nome = QString::fromUtf8(nome);
        m.redes << r;
    }
    auto no = [](const QString& chave, int codigo, const char* nome, int rede, double x, double y) {
        No n;
        n.chave = chave;
        n.codigo = codigo;
        n.nome = QString::fromUtf8(nome);
        n.rede = rede;
        n.x = x;
        n.y = y;
        n.temPosicao = true;
        return n;
    };
    // Objects carry an “o” before the code in their key, devices use the bare number. No width or
    // height is set, so pasting this object falls back on the default size of 130 × 80.
    No armario = no(QStringLiteral("o20"), 20, "Armário", 1, 700, 300);
    armario.objeto = true;
    m.nos = {no(QStringLiteral("10"), 10, "Roteador", 1, 100, 100), no(QStringLiteral("11"), 11, "Switch", 1, 400, 200),
             no(QStringLiteral("12"), 12, "Sozinho", 2, 100, 100), armario};
    Enlace cabo;
    cabo.codigo = 1;
    cabo.origem = QStringLiteral("10");
    cabo.destino = QStringLiteral("11");
    cabo.tipo = QStringLiteral("CABO");
    Enlace fibra;
    // The monitored link. Its interface belongs to device 11, which is the origin, so relinking
    // keeps that end and lets “o20” go without asking. The first link has no interface and covers
    // the opposite path.
    fibra.codigo = 2;
    fibra.origem = QStringLiteral("11");
    fibra.destino = QStringLiteral("o20");
    fibra.tipo = QStringLiteral("FIBRA");
    fibra.monitorar = true;
    fibra.if_nome = QStringLiteral("ether2");
    fibra.if_dispositivo = 11;
    m.enlaces = {cabo, fibra};
    m.excluir = direitos.contains(QLatin1Char('X'));
    m.criar = direitos.contains(QLatin1Char('C'));
    m.criar_objeto = direitos.contains(QLatin1Char('O'));
    // The letter marks one device and one object as the operator's own. Device 11 stays out of
    // both lists, which gives the tests an item of someone else in the same map.
    if (direitos.contains(QLatin1Char('P'))) {
        m.proprios = {10};
        m.objetos_proprios = {20};
    }
    if (direitos.contains(QLatin1Char('A')))
        m.protegidos = {11};
    // Runs last, once nodes, links and rights are filled in, so that whatever it derives from them
    // sees the complete map.
    m.reindexar();
    return m;
}

// Builds the node that stands for a network in the view of all networks, keyed “rede:1” for code
// 1. A positive code is named “Centro” whatever its value, so tests tell networks apart by code;
// -1 gives the “Sem rede” group, which isn't a stored network.
No hexagono(int codigo)
{
    No n;
    n.chave = QStringLiteral("rede:%1").arg(codigo);
    n.codigo = codigo;
    n.nome = codigo > 0 ? QStringLiteral("Centro") : QStringLiteral("Sem rede");
    n.ehRede = true;
    return n;
}

// A link whose ends are two networks and not two devices. Its code 9 isn't in the test map's own
// links, so montar() passes this object straight to the window and doesn't search for it.
Enlace entreRedes()
{
    Enlace e;
    e.codigo = 9;
    e.origem = QStringLiteral("rede:1");
    e.destino = QStringLiteral("rede:2");
    e.tipo = QStringLiteral("FIBRA");
    e.entreRedes = true;
    return e;
}

// A dica que a entrada tem de seu (sem dica, o QAction devolve o texto).
QString dicaPropria(const QAction* acao)
{
    // Repeats what Qt does when an action has no tooltip of its own: it drops “...” and the
    // mnemonic marks from the text. A doubled && means a literal ampersand, so it is parked as
    // \x01 while single marks are removed: “A && &B” becomes “A & B”. If the tooltip equals that
    // result, the entry has no tip of its own.
    QString texto = acao->text();
    texto.remove(QStringLiteral("..."));
    texto.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return acao->toolTip() == texto.trimmed() ? QString() : acao->toolTip();
}

// Cada entrada como "+Texto" (habilitada) ou "-Texto", com " (dica)" quando
// tem; "|" é um separador.
QStringList entradas(const QMenu* menu)
{
    // Entries are listed in menu order, so one list comparison covers presence, order, enabled
    // state and tip together. A disabled entry with a tip reads “-Copiar (…)”, with the reason in
    // the parentheses.
    QStringList linhas;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            linhas << QStringLiteral("|");
            continue;
        }
        QString linha = (a->isEnabled() ? QStringLiteral("+") : QStringLiteral("-")) + a->text();
        const QString dica = dicaPropria(a);
        if (!dica.isEmpty())
            linha += QStringLiteral(" (%1)").arg(dica);
        linhas << linha;
    }
    return linhas;
}

// Matches the full text, so “Excluir…” needs its ellipsis character and “Limpar seleção (3)” its
// count. It returns null when the menu lacks the entry, which acionar() turns into a failed step.
QAction* acaoPorTexto(const QMenu* menu, const QString& texto)
{
    for (QAction* a : menu->actions())
        if (a->text() == texto)
            return a;
    return nullptr;
}

// Uma janela logada contra o simulado, já com o primeiro mapa.
struct Ambiente {
    // The order of these three members matters. The window works on a pointer to this session's
    // API, so the session is declared first and destroyed last, and the window goes before both
    // the modal recorder and the session.
    SessaoSimulada sessao;
    RespostasModais modais;
    std::unique_ptr<JanelaPrincipal> janela;

    // Logs in, creates the window and waits until the start-up replies have arrived. It returns
    // false on a failed login or when 20 seconds pass without them, so callers wrap it in QVERIFY.
    // The “restrito” account is added here because the other names used by the tests need no such
    // step.
    bool abrir(const QString& usuario)
    {
        // Sem "editar" no mapa nem nos dispositivos, mas vê os dispositivos.
        sessao.adicionarConta(7, QStringLiteral("restrito"), QStringLiteral("OPERADOR"),
                              {{"mapa", {soVer}}, {"dispositivos", {soVer}}, {"redes", {soVer}}});
        if (!sessao.entrar(usuario))
            return false;
        // O inventário chega, ou falha para quem não vê os dispositivos.
        QSignalSpy inventario(&sessao.api(), &ClienteApi::inventarioRecebido);
        // Both spies are created before the window, so a reply can't slip through between its
        // construction and the wait below.
        QSignalSpy falhas(&sessao.api(), &ClienteApi::falhou);
        // O administrador recebe o aviso da atualização anunciada pelo simulado.
        const bool administrador = usuario == QLatin1String("admin");
        // The answer for the update notice is queued before the window exists. Otherwise the box
        // would find no answer waiting and count as an unexpected modal.
        if (administrador)
            modais.responderCaixa(QMessageBox::Ok);
        janela = std::make_unique<JanelaPrincipal>(&sessao.api());
        // An interval this long keeps the periodic state request from firing in the middle of a
        // test and disturbing the status bar or the map.
        janela->definirIntervaloEstado(1000000);
        // As respostas da partida chegam antes de cada caso começar.
        if (!QTest::qWaitFor(
                [&] {
                    // Three conditions have to hold together: a map with nodes, either an
                    // inventory or a failure, and for the administrator the update box already
                    // shown. Waiting for the map alone would let one of the others arrive during
                    // the test, for instance a box among the dialogs it is counting.
                    return !janela->mapa().nos.isEmpty() && !(inventario.isEmpty() && falhas.isEmpty())
                        && (!administrador || !modais.caixas.isEmpty());
                },
                20000))
            return false;
        // Start-up may have left a message in the status bar. Clearing it means that later status
        // checks see text produced by the test's own steps.
        janela->statusBar()->clearMessage();
        return true;
    }

    // O que os modais perguntaram, para a mensagem de uma falha.
    QByteArray modaisVistos() const
    {
        QStringList l = modais.dialogos;
        for (const CaixaMensagem::Pedido& p : modais.caixas)
            l << QStringLiteral("caixa: %1 / %2").arg(p.titulo, p.texto);
        for (const CaixaMensagem::Escolha& e : modais.escolhas)
            l << QStringLiteral("escolha: %1 / %2").arg(e.titulo, e.texto);
        return l.join(QStringLiteral(" | ")).toUtf8();
    }
    QComboBox* seletor() const { return janela->findChild<QComboBox*>(QStringLiteral("seletorRede")); }
    // Chooses a view through the selector, as a person would. It returns false when the code isn't
    // listed, as with the “Sem rede” group while no device is without a network, and also when the
    // map doesn't end up on that network.
    bool mostrarRede(int codigo) const
    {
        const int i = seletor()->findData(codigo, Qt::UserRole, Qt::MatchExactly);
        if (i < 0)
            return false;
        seletor()->setCurrentIndex(i);
        return janela->telaMapa()->redeAtual() == codigo;
    }
    QString status() const { return janela->statusBar()->currentMessage(); }
    // O mapa de teste no lugar do que veio do servidor, mostrando a vista dada.
    bool preparar(const Mapa& mapa, int vista) const
    {
        // Hands the map to the same method that takes the server's maps, so menus are built as
        // after a real load. It lasts until the next reload, which replaces it; tests that paste
        // or register something have to call preparar() again before going on.
        janela->aoReceberMapa(mapa);
        return mostrarRede(vista);
    }
    No noOuHexagono(const QString& chave) const
    {
        // The prefix “rede:” has five characters, so “rede:-1” leaves -1 for hexagono(). Any other
        // key is looked up in the window's current map.
        return chave.startsWith(QLatin1String("rede:")) ? hexagono(chave.mid(5).toInt()) : noDoMapa(chave);
    }
    // O menu de "no:<chave>", "enlace:<código>", "enlace:redes",
    // "selecao:<chave>:<quantidade>" ou "fundo" (no ponto 250.7, -30.2).
    QMenu* montar(const QString& menu) const
    {
        // Keys can contain a colon themselves, so after the type is taken off, the rest is joined
        // again: “no:rede:1” gives the type “no” and the key “rede:1”.
        QStringList partes = menu.split(QLatin1Char(':'));
        const QString tipo = partes.takeFirst();
        if (tipo == QLatin1String("no"))
            return janela->montarMenuDoNo(noOuHexagono(partes.join(QLatin1Char(':'))));
        if (tipo == QLatin1String("enlace")) {
            if (partes.value(0) == QLatin1String("redes"))
                return janela->montarMenuDoEnlace(entreRedes());
            for (const Enlace& e : janela->mapa().enlaces)
                if (e.codigo == partes.value(0).toInt())
                    return janela->montarMenuDoEnlace(e);
            // A code that isn't among the map's links yields null, which callers report as a
            // failed step.
            return nullptr;
        }
        if (tipo == QLatin1String("selecao")) {
            // The count is the last part and has to come off before the key is joined:
            // “selecao:rede:1:2” means two selected items with “rede:1” clicked. The count is
            // passed on as given and isn't compared with the map's selection.
            const int quantidade = partes.takeLast().toInt();
            return janela->montarMenuDaSelecao(noOuHexagono(partes.join(QLatin1Char(':'))), quantidade);
        }
        return janela->montarMenuDoFundo(QPointF(250.7, -30.2));
    }
    // Monta o menu e dispara a entrada, que tem de existir e estar habilitada.
    bool acionar(const QString& menu, const QString& texto) const
    {
        // The menu has the window as its parent, but it is owned here so that it goes away at the
        // end of the step and doesn't pile up under the window. trigger() runs the operation
        // before returning, including a modal dialog, so answers must be queued before calling
        // acionar().
        const std::unique_ptr<QMenu> m(montar(menu));
        QAction* acao = m ? acaoPorTexto(m.get(), texto) : nullptr;
        if (!acao || !acao->isEnabled())
            return false;
        acao->trigger();
        return true;
    }
    // O último corpo enviado a um caminho.
    QJsonObject corpo(const QString& caminho) const
    {
        // With no request to that path the result is an empty object, so a later comparison of
        // fields fails instead of reading a missing element.
        const auto lista = sessao.pedidos(caminho);
        return lista.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(lista.last().corpo).object();
    }
    No noDoMapa(const QString& chave) const
    {
        // An unknown key gives a default node rather than a null pointer. Tests that depend on the
        // node then check one of its fields, such as a name that isn't empty.
        const No* no = janela->mapa().noPorChave(chave);
        return no ? *no : No();
    }
};

// Preenche o formulário rápido de dispositivo e confirma (sem monitorar: o endereço fica livre).
void cadastrarRapido(QDialog* d)
{
    // If some other dialog turns up, it is rejected: leaving it open would keep the modal loop,
    // and with it the test, from ending.
    auto* f = qobject_cast<FormularioGenerico*>(d);
    if (!f)
        return d->reject();
    qobject_cast<QLineEdit*>(f->editorDoCampo(QStringLiteral("nome")))->setText(QStringLiteral("Novo no ponto"));
    qobject_cast<QCheckBox*>(f->editorDoCampo(QStringLiteral("monitorar")))->setChecked(false);
    f->aoConfirmar();
}

No objetoCopiado(int larg, int alt)
{
    // Width and height come from the caller because the paste position depends on them; 0 for both
    // means the default object size. Key and code are 1, but the paste request must not carry that
    // code, since it creates a new object.
    No no;
    no.chave = QStringLiteral("o1");
    no.codigo = 1;
    no.objeto = true;
    no.nome = QStringLiteral("Armário");
    no.forma = QStringLiteral("RETANGULO");
    no.larg = larg;
    no.alt = alt;
    no.rede = 1;
    return no;
}

No dispositivoCopiado(int codigo, const QString& nome)
{
    // A device is pasted by its code, which the server uses to clone the stored record. The name
    // given here matters just for the texts shown and needn't match the server's.
    No no;
    no.chave = QString::number(codigo);
    no.codigo = codigo;
    no.nome = nome;
    no.rede = 1;
    return no;
}

} // namespace

// Each test builds its own Ambiente on the stack, so session, window and modal record start fresh
// and end with the test. What the tests share is the temporary settings, cleared by init() before
// each one.
class TesteMenusMapa : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { usarConfiguracoesTemporarias(QStringLiteral("menus")); }
    void init() { limparConfiguracoes(); }

    void entradasPorPerfil_data();
    void entradasPorPerfil();
    void entradasChamamAsOperacoes();
    void entradasDaFichaDosComandosEDasExclusoes();
    void colarCentraArredondaELimita_data();
    void colarCentraArredondaELimita();
    void colarObjetoCorEOutrosCampos_data();
    void colarObjetoCorEOutrosCampos();
    void colarSemCoresNoCatalogo();
    void colarDispositivoDuplicaCadastro();
    void colarSemCopiaEFalhaDoServidor();
    void nomeDoClone_data();
    void nomeDoClone();
    void novoNoEmRecusa();
    void novoNoEmEntregaOPonto_data();
    void novoNoEmEntregaOPonto();
    void entradasDosCadastros();
};

void TesteMenusMapa::entradasPorPerfil_data()
{
    // A row describes the whole situation before a menu is built: who is logged in, which rights
    // the map grants, which view is shown, what was copied and what is selected. The last two
    // columns name the menu and the entries expected from it.
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("direitos"); // do "operador_mapa", ver mapaDeTeste
    QTest::addColumn<int>("vista");
    QTest::addColumn<QString>("copia"); // chave do nó copiado antes
    QTest::addColumn<QStringList>("selecionados");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("esperado");

    const QString desenho = QStringLiteral(" (Mexer no desenho é alterar o mapa — seu perfil só visualiza.)");
    const QString soAdmin = QStringLiteral(" (Só administrador exclui itens do mapa.)");
    const QString ia = QStringLiteral(" (Usar a IA no equipamento é operá-lo — seu perfil só visualiza.)");
    const QString enlace = QStringLiteral(" (Alterar o enlace é alterar o mapa — seu perfil só visualiza.)");
    const QString topologia =
        QStringLiteral(" (Ligar ou desligar redes é alterar a topologia — seu perfil só visualiza as redes.)");
    const QString editar = QStringLiteral("Editar… (Abre o cadastro completo deste dispositivo.)");
    const QString ligarRoteador =
        QStringLiteral("+Ligar a outro… (Ligar “Roteador” a outro item: depois clique no segundo.)");
    const QString ligarNao =
        QStringLiteral("-Ligar a outro… (Ligar dois itens é alterar o mapa — seu perfil só visualiza.)");
    const QString snmpNao =
        QStringLiteral("-Habilitar SNMP (IA)… (Só administrador: este comando altera o equipamento.)");
    const QString colarDepois = QStringLiteral("+Copiar (Depois, botão direito no fundo do mapa → Colar.)");
    const QStringList nada;
    auto s = [](std::initializer_list<QString> l) { return QStringList(l); };

    // This list is the base for the device rows, which copy it and replace single entries by
    // position: 4 is the SNMP command, 8 the deletion, 9 “Editar…”, 10 the properties, 11 the
    // separator and 12 the linking. Adding or moving an entry here shifts those positions in the
    // rows below.
    const QStringList dispositivoTudo =
        s({u"+Informações"_s, u"+Abrir"_s, u"+Pingar…"_s, u"+Diagnóstico (IA)…"_s, u"+Habilitar SNMP (IA)…"_s,
           u"+Assistente IA…"_s, u"+Reiniciar…"_s, colarDepois, u"+Excluir…"_s, u"+"_s + editar, u"+Propriedades…"_s,
           u"|"_s, ligarRoteador});
    QTest::newRow("dispositivo, administrador: tudo")
        << u"admin"_s << u"XCO"_s << 1 << u""_s << nada << u"no:10"_s << dispositivoTudo;
    QStringList operador = dispositivoTudo;
    operador[4] = snmpNao;
    operador[8] = u"-Excluir…"_s + soAdmin;
    QTest::newRow("dispositivo, operador: SNMP e excluir não")
        << u"operador"_s << u"CO"_s << 1 << u""_s << nada << u"no:10"_s << operador;
    // The list for a profile that just views. “Informações” and “Abrir” stay enabled because they
    // change nothing, and “Editar…” too, since this account can see devices. Blocked entries
    // remain in the menu with the reason as a tip.
    const QStringList dispositivoNada =
        s({u"+Informações"_s, u"+Abrir"_s, u"-Pingar… (Pingar é operar o equipamento — seu perfil só visualiza.)"_s,
           u"-Diagnóstico (IA)…"_s + ia, snmpNao, u"-Assistente IA…"_s + ia,
           u"-Reiniciar… (Reiniciar é operar o equipamento — seu perfil só visualiza.)"_s, u"-Copiar"_s + desenho,
           u"-Excluir…"_s + soAdmin, u"+"_s + editar, u"-Propriedades…"_s + desenho, u"|"_s, ligarNao});
    QTest::newRow("dispositivo, operador só de ver")
        << u"restrito"_s << u""_s << 1 << u""_s << nada << u"no:10"_s << dispositivoNada;
    // Owning the device opens deletion, properties and linking, though the account has no right to
    // edit the map. Copying and the commands stay blocked, so ownership isn't a general
    // permission.
    QStringList proprio = dispositivoNada;
    proprio[8] = QStringLiteral("+Excluir…");
    proprio[10] = QStringLiteral("+Propriedades…");
    proprio[12] = ligarRoteador;
    QTest::newRow("dispositivo próprio do operador só de ver")
        << u"restrito"_s << u"XCOPA"_s << 1 << u""_s << nada << u"no:10"_s << proprio;
    // Same user and rights as the row before, but device 11 was registered by an administrator.
    // The right to delete is present in the map, and the protection still wins, with its own tip
    // instead of the general one.
    QStringList protegido = dispositivoNada;
    protegido[8] = QStringLiteral("-Excluir… (Este dispositivo foi cadastrado por um administrador — só um "
                                  "administrador pode excluí-lo.)");
    QTest::newRow("dispositivo de administrador: não sai nem edita")
        << u"restrito"_s << u"XCOPA"_s << 1 << u""_s << nada << u"no:11"_s << protegido;
    QStringList visitante = dispositivoNada;
    visitante[9] = u"-"_s + editar;
    QTest::newRow("dispositivo, visitante") << u"visitante"_s << u""_s << 1 << u""_s << nada << u"no:10"_s << visitante;
    // Device 12 is alone in network 2, so even an administrator finds linking disabled. The tip
    // then speaks of the missing partner and not of rights.
    QStringList sozinho = dispositivoTudo;
    sozinho[12] = QStringLiteral("-Ligar a outro… (Não há outro dispositivo ou objeto nesta rede para ligar.)");
    QTest::newRow("dispositivo sozinho na rede não liga")
        << u"admin"_s << u"XCO"_s << 2 << u""_s << nada << u"no:12"_s << sozinho;

    const QString ligarArmario =
        QStringLiteral("+Ligar a outro… (Ligar “Armário” a outro item: depois clique no segundo.)");
    QTest::newRow("objeto, administrador")
        << u"admin"_s << u"XCO"_s << 1 << u""_s << nada << u"no:o20"_s
        << s({u"+Copiar"_s, u"+Excluir…"_s, u"+Propriedades…"_s, u"|"_s, ligarArmario});
    QTest::newRow("objeto próprio do operador só de ver")
        << u"restrito"_s << u"XCOPA"_s << 1 << u""_s << nada << u"no:o20"_s
        << s({u"-Copiar"_s + desenho, u"+Excluir…"_s, u"+Propriedades…"_s, u"|"_s, ligarArmario});
    // Rights to delete and to create objects aren't enough for an object of someone else. The tip
    // names authorship, whereas without the right to delete, as in the visitor row, it is the
    // general one about administrators.
    QTest::newRow("objeto de outra pessoa, com criar_objeto")
        << u"restrito"_s << u"XO"_s << 1 << u""_s << nada << u"no:o20"_s
        << s({u"-Copiar"_s + desenho,
              u"-Excluir… (Este objeto foi criado por outra pessoa — só o autor ou um administrador pode alterá-lo ou "
              u"excluí-lo.)"_s,
              u"-Propriedades…"_s + desenho, u"|"_s, ligarNao});
    QTest::newRow("objeto, visitante") << u"visitante"_s << u""_s << 1 << u""_s << nada << u"no:o20"_s
                                       << s({u"-Copiar"_s + desenho, u"-Excluir…"_s + soAdmin,
                                             u"-Propriedades…"_s + desenho, u"|"_s, ligarNao});

    QTest::newRow("rede, administrador") << u"admin"_s << u"XCO"_s << codigoTodasAsRedes << u""_s << nada
                                         << u"no:rede:1"_s << s({u"+Abrir rede"_s, u"+Propriedades…"_s});
    // The group has code -1 and isn't stored, so it has no properties to offer. Here the entry is
    // left out, while in the selection menu the same case shows it disabled with an explanation.
    QTest::newRow("“Sem rede” só abre") << u"admin"_s << u"XCO"_s << codigoTodasAsRedes << u""_s << nada
                                        << u"no:rede:-1"_s << s({u"+Abrir rede"_s});
    QTest::newRow("rede, visitante só abre")
        << u"visitante"_s << u""_s << codigoTodasAsRedes << u""_s << nada << u"no:rede:1"_s << s({u"+Abrir rede"_s});

    const QStringList enlaceTudo =
        s({u"+Abrir"_s, u"+Religar (trocar uma ponta)…"_s, u"+Excluir…"_s, u"+Propriedades…"_s});
    QTest::newRow("enlace, administrador")
        << u"admin"_s << u"XCO"_s << 1 << u""_s << nada << u"enlace:1"_s << enlaceTudo;
    // The letter P makes device 10 the operator's own, and link 1 ends at it. That allows deleting
    // the link and changing its looks, but not moving one of its ends.
    QTest::newRow("enlace de um dispositivo próprio")
        << u"restrito"_s << u"P"_s << 1 << u""_s << nada << u"enlace:1"_s
        << s({u"+Abrir"_s, u"-Religar (trocar uma ponta)…"_s + enlace, u"+Excluir…"_s, u"+Propriedades…"_s});
    QTest::newRow("enlace, visitante") << u"visitante"_s << u""_s << 1 << u""_s << nada << u"enlace:2"_s
                                       << s({u"+Abrir"_s, u"-Religar (trocar uma ponta)…"_s + enlace,
                                             u"-Excluir…"_s + enlace, u"-Propriedades…"_s + enlace});
    QTest::newRow("entre redes, administrador")
        << u"admin"_s << u"XCO"_s << codigoTodasAsRedes << u""_s << nada << u"enlace:redes"_s << s({u"+Excluir…"_s});
    // This operator may edit the map, yet a link between networks is topology and depends on the
    // rights over networks. The tip is therefore different from that of an ordinary link.
    QTest::newRow("entre redes, operador sem redes/editar")
        << u"operador"_s << u"CO"_s << codigoTodasAsRedes << u""_s << nada << u"enlace:redes"_s
        << s({u"-Excluir…"_s + topologia});

    const QStringList alinhar{QStringLiteral("Alinhar à esquerda"),      QStringLiteral("Alinhar à direita"),
                              QStringLiteral("Alinhar ao topo"),         QStringLiteral("Alinhar à base"),
                              QStringLiteral("Centralizar na vertical"), QStringLiteral("Centralizar na horizontal")};
    // Composes the expected selection menu from the case's conditions, since the rows differ in
    // few places. A lack of rights is checked before the count: someone who can't edit sees the
    // profile tip on the distribute entries even with three items selected.
    auto selecao = [&](int n, bool edita, bool exclui, bool todas, const QStringList& clicado) {
        QStringList l{QStringLiteral("-Seleção — %1 itens").arg(n), QStringLiteral("|")};
        for (const QString& a : alinhar)
            l << (edita ? QString(u"+"_s + a) : QString(u"-"_s + a + desenho));
        // With two items and the right to edit, “Distribuir na horizontal” is disabled with the
        // tip about needing three; with three items it becomes enabled and has no tip.
        const QString tres =
            edita ? QStringLiteral(" (Precisa de 3 ou mais itens: com dois não há nada entre eles.)") : desenho;
        for (const QString& d : {u"Distribuir na horizontal"_s, u"Distribuir na vertical"_s})
            l << (edita && n > 2 ? QString(u"+"_s + d) : QString(u"-"_s + d + tres));
        l << (edita ? QStringLiteral("+Organizar em grade") : QString(u"-Organizar em grade"_s + desenho))
          << QStringLiteral("+Limpar seleção");
        // The view of all networks has no entry to delete the selection, so it is missing there
        // for the administrator as well, not merely disabled.
        if (!todas)
            l << (exclui ? QStringLiteral("+Excluir os %1 selecionados…").arg(n)
                         : QString(QStringLiteral("-Excluir os %1 selecionados…").arg(n) + soAdmin));
        l << QStringLiteral("|") << QStringLiteral("-Só o item clicado") << clicado;
        return l;
    };
    const QStringList doisNos{QStringLiteral("10"), QStringLiteral("11")};
    const QStringList tresNos{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("o20")};
    QTest::newRow("seleção de dois, administrador: distribuir não")
        << u"admin"_s << u"XCO"_s << 1 << u""_s << doisNos << u"selecao:10:2"_s
        << selecao(2, true, true, false, s({u"+Editar…"_s, u"+Propriedades…"_s}));
    // The entries after “Só o item clicado” depend on the node under the pointer and not on the
    // rest of the selection: an object has no “Editar…”, which belongs to the device register.
    QTest::newRow("seleção de três, objeto clicado")
        << u"admin"_s << u"XCO"_s << 1 << u""_s << tresNos << u"selecao:o20:3"_s
        << selecao(3, true, true, false, s({u"+Propriedades…"_s}));
    QTest::newRow("seleção, operador sem excluir")
        << u"operador"_s << u"CO"_s << 1 << u""_s << tresNos << u"selecao:10:3"_s
        << selecao(3, true, false, false, s({u"+Editar…"_s, u"+Propriedades…"_s}));
    // Deleting and drawing are separate rights: with X the deletion is enabled, while aligning and
    // arranging remain blocked by the profile.
    QTest::newRow("seleção, operador só de ver com excluir do mapa")
        << u"restrito"_s << u"X"_s << 1 << u""_s << tresNos << u"selecao:10:3"_s
        << selecao(3, false, true, false, s({u"+Editar…"_s, u"-Propriedades…"_s + desenho}));
    QTest::newRow("seleção, visitante") << u"visitante"_s << u""_s << 1 << u""_s << tresNos << u"selecao:10:3"_s
                                        << selecao(3, false, false, false,
                                                   s({u"-Editar…"_s, u"-Propriedades…"_s + desenho}));
    // Nothing is selected in the map for this row, and the menu still says two items: the heading
    // uses the count handed to it.
    QTest::newRow("seleção de redes: sem excluir")
        << u"admin"_s << u"XCO"_s << codigoTodasAsRedes << u""_s << nada << u"selecao:rede:1:2"_s
        << selecao(2, true, true, true, s({u"+Propriedades…"_s}));
    QTest::newRow("seleção com “Sem rede” clicado")
        << u"admin"_s << u"XCO"_s << codigoTodasAsRedes << u""_s << nada << u"selecao:rede:-1:2"_s
        << selecao(
               2, true, true, true,
               s({u"-Propriedades… (“Sem rede” é um agrupamento, não uma rede cadastrada — não tem propriedades.)"_s}));
    QTest::newRow("seleção de redes, visitante")
        << u"visitante"_s << u""_s << codigoTodasAsRedes << u""_s << nada << u"selecao:rede:1:2"_s
        << selecao(2, false, false, true, s({u"-Propriedades…"_s + desenho}));

    const QString graficos = QStringLiteral("+Gráficos e animações…");
    QTest::newRow("fundo, administrador sem cópia")
        << u"admin"_s << u"XCO"_s << 1 << u""_s << nada << u"fundo"_s
        << s({u"+Novo dispositivo aqui…"_s, u"+Lista de dispositivos"_s, u"+Objeto"_s,
              u"-Colar (Nada copiado ainda: use “Copiar” no menu de um dispositivo ou objeto.)"_s,
              u"+Selecionar tudo"_s, graficos});
    // Copy and selection each add something: the paste entry names the copied node, and “Limpar
    // seleção” appears with the number of selected items. Without a selection that entry is
    // absent, as in the row above.
    QTest::newRow("fundo com cópia e seleção")
        << u"admin"_s << u"XCO"_s << 1 << u"10"_s << QStringList{QStringLiteral("11")} << u"fundo"_s
        << s({u"+Novo dispositivo aqui…"_s, u"+Lista de dispositivos"_s, u"+Objeto"_s,
              u"+Colar dispositivo “Roteador”"_s, u"+Selecionar tudo"_s, u"+Limpar seleção (1)"_s, graficos});
    QTest::newRow("fundo com objeto copiado")
        << u"operador"_s << u"CO"_s << 1 << u"o20"_s << nada << u"fundo"_s
        << s({u"+Novo dispositivo aqui…"_s, u"+Lista de dispositivos"_s, u"+Objeto"_s, u"+Colar objeto “Armário”"_s,
              u"+Selecionar tudo"_s, graficos});
    // The two creation rights are independent. With C alone a new device is allowed and a new
    // object isn't; the next row shows the reverse with O alone.
    QTest::newRow("fundo, operador só de ver que cadastra dispositivos")
        << u"restrito"_s << u"C"_s << 1 << u""_s << nada << u"fundo"_s
        << s({u"+Novo dispositivo aqui…"_s, u"+Lista de dispositivos"_s, u"-Objeto"_s + desenho, u"-Colar"_s + desenho,
              u"+Selecionar tudo"_s, graficos});
    QTest::newRow("fundo, operador só de ver que cria objetos")
        << u"restrito"_s << u"O"_s << 1 << u""_s << nada << u"fundo"_s
        << s({u"-Novo dispositivo aqui…"_s + desenho, u"+Lista de dispositivos"_s, u"+Objeto"_s, u"-Colar"_s + desenho,
              u"+Selecionar tudo"_s, graficos});
    // Network 3 has no nodes, so “Selecionar tudo” has nothing to act on and gives that as its
    // reason. It is the one blocked entry here that doesn't depend on the visitor's rights.
    QTest::newRow("fundo, visitante numa rede vazia")
        << u"visitante"_s << u""_s << 3 << u""_s << nada << u"fundo"_s
        << s({u"-Novo dispositivo aqui…"_s + desenho, u"+Lista de dispositivos"_s, u"-Objeto"_s + desenho,
              u"-Colar"_s + desenho, u"-Selecionar tudo (Não há itens nesta vista.)"_s, graficos});
    // A device has been copied, but pasting isn't offered: in this view the items are networks, so
    // the entries that put something on the map are left out.
    QTest::newRow("fundo em todas as redes")
        << u"admin"_s << u"XCO"_s << codigoTodasAsRedes << u"10"_s << QStringList{QStringLiteral("rede:1")}
        << u"fundo"_s << s({u"+Lista de dispositivos"_s, u"+Selecionar tudo"_s, u"+Limpar seleção (1)"_s, graficos});
}

void TesteMenusMapa::entradasPorPerfil()
{
    QFETCH(QString, usuario);
    QFETCH(QString, direitos);
    QFETCH(int, vista);
    QFETCH(QString, copia);
    QFETCH(QStringList, selecionados);
    QFETCH(QString, menu);
    Ambiente a;
    QVERIFY(a.abrir(usuario));
    // The map has to be in place before the copy, because noDoMapa() looks the node up in it. The
    // selection comes last, once the view that contains its nodes is shown.
    QVERIFY(a.preparar(mapaDeTeste(direitos), vista));
    if (!copia.isEmpty())
        a.janela->copiarNo(a.noDoMapa(copia));
    a.janela->telaMapa()->definirSelecao(selecionados);

    std::unique_ptr<QMenu> m(a.montar(menu));
    QVERIFY(m);
    QCOMPARE(m->parent(), a.janela.get());
    // Qt menus don't show the tips of their entries unless this is switched on, and the tips carry
    // the reasons for the blocked entries.
    QVERIFY(m->toolTipsVisible());
    // QTEST compares with the column named in its second argument, which is why “esperado” isn't
    // fetched above with the others.
    QTEST(entradas(m.get()), "esperado");
}

void TesteMenusMapa::entradasChamamAsOperacoes()
{
    Ambiente a;
    QVERIFY(a.abrir(QStringLiteral("admin")));
    QVERIFY(a.preparar(mapaDeTeste(QStringLiteral("XCO")), 1));
    TelaMapa* tela = a.janela->telaMapa();

    // Copiar guarda o nó; o fundo o cola centrado no ponto do clique.
    QVERIFY(a.acionar(QStringLiteral("no:o20"), QStringLiteral("Copiar")));
    QCOMPARE(a.janela->copia().chave, QStringLiteral("o20"));
    QVERIFY(a.acionar(QStringLiteral("fundo"), QStringLiteral("Colar objeto “Armário”")));
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/objeto_salvar.php")));
    const QJsonObject colado = a.corpo(QStringLiteral("/app/objeto_salvar.php"));
    QCOMPARE(colado.value(QLatin1String("x")).toInt(), 186); // 250.7 − 130/2
    // The object has the default height, so y would be −30.2 − 80/2 = −70.2; coordinates don't go
    // below 0.
    QCOMPARE(colado.value(QLatin1String("y")).toInt(), 0);
    QCOMPARE(colado.value(QLatin1String("rede")).toInt(), 1);
    // O colar recarrega o mapa: o de teste volta antes de seguir.
    QTRY_COMPARE_WITH_TIMEOUT(a.status(), QStringLiteral("Objeto colado."), 20000);
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/mapa.php")));
    // “o20” exists in the test map and not in the server's, so its disappearance shows that the
    // reload has been applied. Preparing the test map earlier would let the late reply overwrite
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(!a.janela->mapa().noPorChave(QStringLiteral("o20")), 20000);
    QVERIFY(a.preparar(mapaDeTeste(QStringLiteral("XCO")), 1));

    // "Ligar a outro…": o modo Ligar com o nó como primeira ponta.
    QVERIFY(a.acionar(QStringLiteral("no:10"), QStringLiteral("Ligar a outro…")));
    QCOMPARE(tela->modo(), TelaMapa::Ligar);
    QCOMPARE(tela->origemDaLigacao(), QStringLiteral("10"));
    // Leaves the link mode before the next step, so a pending first end doesn't influence the
    // actions that follow.
    tela->definirModoEdicao(TelaMapa::Nenhum, QString());

    // O enlace monitorado abre a janela de consumo; o outro avisa e abre as propriedades.
    QVERIFY(a.acionar(QStringLiteral("enlace:2"), QStringLiteral("Abrir")));
    QVERIFY(a.janela->janelasConsumo().aberta(2));
    // Each queued answer serves one dialog, so this function is queued again before every action
    // that opens one.
    auto rejeitar = [](QDialog* d) { d->reject(); };
    a.modais.responderDialogo(rejeitar);
    QVERIFY(a.acionar(QStringLiteral("enlace:1"), QStringLiteral("Abrir")));
    QCOMPARE(a.modais.dialogos, QList<QString>{QStringLiteral("dialogoAparenciaEnlace")});
    QCOMPARE(a.status(),
             QStringLiteral("Este enlace não monitora nenhuma interface — escolha uma aqui para passar a "
                            "guardar o consumo."));
    a.modais.responderDialogo(rejeitar);
    QVERIFY(a.acionar(QStringLiteral("enlace:1"), QStringLiteral("Propriedades…")));
    a.modais.responderDialogo(rejeitar);
    QVERIFY(a.acionar(QStringLiteral("no:10"), QStringLiteral("Propriedades…")));
    a.modais.responderDialogo(rejeitar);
    QVERIFY(a.acionar(QStringLiteral("selecao:o20:2"), QStringLiteral("Propriedades…")));
    // The record accumulates over the whole test: two link dialogs, from “Abrir” and
    // “Propriedades…”, then two node dialogs, from the device and from the object clicked in a
    // selection.
    QCOMPARE(a.modais.dialogos,
             (QList<QString>{QStringLiteral("dialogoAparenciaEnlace"), QStringLiteral("dialogoAparenciaEnlace"),
                             QStringLiteral("dialogoAparenciaNo"), QStringLiteral("dialogoAparenciaNo")}));
    // Religar o enlace monitorado: a ponta dona da interface fica, sem pergunta.
    QVERIFY(a.acionar(QStringLiteral("enlace:2"), QStringLiteral("Religar (trocar uma ponta)…")));
    QVERIFY(a.janela->religando());
    // Device 11 owns the interface and is the origin of link 2, so the destination is the end that
    // leaves.
    QCOMPARE(a.janela->pontaQueSai(), QStringLiteral("destino"));
    QCOMPARE(tela->modo(), TelaMapa::Religar);
    tela->definirModoEdicao(TelaMapa::Nenhum, QString());

    // "Abrir rede" troca o seletor, que mostra a rede.
    QVERIFY(a.mostrarRede(codigoTodasAsRedes));
    a.modais.responderDialogo(rejeitar);
    QVERIFY(a.acionar(QStringLiteral("no:rede:1"), QStringLiteral("Propriedades…")));
    a.modais.responderDialogo(rejeitar);
    QVERIFY(a.acionar(QStringLiteral("selecao:rede:1:2"), QStringLiteral("Propriedades…")));
    // Skips the four dialogs already checked above, leaving the two opened from the networks.
    QCOMPARE(a.modais.dialogos.mid(4),
             (QList<QString>{QStringLiteral("dialogoAparenciaRede"), QStringLiteral("dialogoAparenciaRede")}));
    QVERIFY2(a.modais.inesperadas == 0, a.modaisVistos().constData());
    QVERIFY(a.acionar(QStringLiteral("no:rede:2"), QStringLiteral("Abrir rede")));
    QCOMPARE(tela->redeAtual(), 2);
    QVERIFY(a.mostrarRede(1));

    // Selecionar tudo, limpar e alinhar: o alinhamento sai como gravação de posição.
    QVERIFY(a.acionar(QStringLiteral("fundo"), QStringLiteral("Selecionar tudo")));
    // Three because the view is network 1: devices 10 and 11 and the object. Device 12 belongs to
    // network 2 and stays out.
    QCOMPARE(tela->selecao().size(), 3);
    QVERIFY(a.acionar(QStringLiteral("fundo"), QStringLiteral("Limpar seleção (3)")));
    QVERIFY(tela->selecao().isEmpty());
    tela->definirSelecao({QStringLiteral("10"), QStringLiteral("11")});
    // Device 10 is at y = 100 and device 11 at y = 200. Aligning to the top takes the smallest
    // value, so 11 goes from (400, 200) to (400, 100) with x unchanged.
    QVERIFY(a.acionar(QStringLiteral("selecao:10:2"), QStringLiteral("Alinhar ao topo")));
    const QJsonObject esperado{{QStringLiteral("tipo"), QStringLiteral("DISPOSITIVO")},
                               {QStringLiteral("codigo"), 11},
                               {QStringLiteral("x"), 400},
                               {QStringLiteral("y"), 100}};
    auto movidos = [&a] {
        QList<QJsonObject> corpos;
        for (const RequisicaoRegistrada& r : a.sessao.pedidos(QStringLiteral("/posicao_salvar.php")))
            corpos << QJsonDocument::fromJson(r.corpo).object();
        return corpos;
    };
    // The positions may leave in more than one request, so the test waits until one of them is the
    // expected move. The loop after it then requires y = 100 in the others too, without saying how
    // many there must be.
    QTRY_VERIFY_WITH_TIMEOUT(movidos().contains(esperado), 20000);
    for (const QJsonObject& corpo : movidos())
        QCOMPARE(corpo.value(QLatin1String("y")).toInt(), 100);
    QVERIFY(a.acionar(QStringLiteral("selecao:10:2"), QStringLiteral("Limpar seleção")));
    QVERIFY(tela->selecao().isEmpty());

    // O slot roda o menu no ponto do clique e o apaga quando fecha, com ou sem escolha.
    QStringList vistos;
    // The slot blocks while its menu is open, so the choice has to be scheduled beforehand: the
    // zero timer fires inside the menu's own event loop. close() ends that loop even if no entry
    // was triggered, and the recorded object name proves which menu was on screen.
    auto escolher = [&vistos](const QString& texto) {
        QTimer::singleShot(0, [&vistos, texto] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            vistos << menu->objectName();
            if (QAction* acao = acaoPorTexto(menu, texto))
                acao->trigger();
            menu->close();
        });
    };
    escolher(QStringLiteral("Selecionar tudo"));
    a.janela->menuDoFundo(QPointF(10, 10), QPoint(50, 50));
    QCOMPARE(tela->selecao().size(), 3);
    escolher(QString());
    a.janela->menuDaSelecao(a.noDoMapa(QStringLiteral("10")), 3, QPoint(50, 50));
    QCOMPARE(vistos, (QStringList{QStringLiteral("menuDoFundo"), QStringLiteral("menuDaSelecao")}));
    // The menus are children of the window, so a slot that didn't delete them would leave one
    // behind at each right click until the window closed.
    QVERIFY(a.janela->findChildren<QMenu*>(QStringLiteral("menuDoFundo")).isEmpty());
    QVERIFY(a.janela->findChildren<QMenu*>(QStringLiteral("menuDaSelecao")).isEmpty());
}

void TesteMenusMapa::entradasDaFichaDosComandosEDasExclusoes()
{
    Ambiente a;
    QVERIFY(a.abrir(QStringLiteral("admin")));
    QVERIFY(a.preparar(mapaDeTeste(QStringLiteral("XCO")), 1));

    // Uma ficha só, na aba de cada entrada.
    auto abaAtual = [&a] {
        // Translates the current tab index back into the identifier of the tab. The result -2
        // means that no sheet is open for device 10 and -1 that the tab isn't in the index, so a
        // failure tells the two apart.
        FichaDispositivo* ficha = a.janela->fichas().aberta(10);
        return ficha ? ficha->indiceAbas().key(ficha->abas()->currentIndex(), -1) : -2;
    };
    QVERIFY(a.acionar(QStringLiteral("no:10"), QStringLiteral("Abrir")));
    QCOMPARE(abaAtual(), int(FichaDispositivo::Geral));
    QVERIFY(a.acionar(QStringLiteral("no:10"), QStringLiteral("Informações")));
    QCOMPARE(abaAtual(), int(FichaDispositivo::MemoriaIa));
    QVERIFY(a.acionar(QStringLiteral("no:10"), QStringLiteral("Assistente IA…")));
    QCOMPARE(abaAtual(), int(FichaDispositivo::AssistenteIa));
    // Three entries have been used by now, and they must have reused the sheet already open for
    // this device, changing just its tab.
    QCOMPARE(a.janela->fichas().todas().size(), 1);
    // O diagnóstico pergunta ao assistente o pedido fixo.
    QVERIFY(a.acionar(QStringLiteral("no:10"), QStringLiteral("Diagnóstico (IA)…")));
    QCOMPARE(abaAtual(), int(FichaDispositivo::AssistenteIa));
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/agente_enviar.php")));
    const QJsonObject pedido = a.corpo(QStringLiteral("/app/agente_enviar.php"));
    QCOMPARE(pedido.value(QLatin1String("dispositivo")).toInt(), 10);
    // The text is compared in full because it is what the assistant receives; a change of wording
    // in the program has to be made here as well.
    QCOMPARE(
        pedido.value(QLatin1String("pedido")).toString(),
        QStringLiteral("Faça um diagnóstico completo de saúde deste equipamento e me dê um relatório: estado geral "
                       "(uptime e carga), uso de CPU, memória e disco (aponte o que estiver alto), serviços/daemons "
                       "com falha, principais erros recentes nos logs, temperatura (se houver) e conectividade de "
                       "rede. No fim, liste os problemas encontrados e recomende ações de manutenção."));

    // Os comandos abrem o diálogo do seu tipo, sem modalidade.
    const QList<QPair<QString, QString>> comandos{
        {QStringLiteral("Pingar…"), QStringLiteral("Pingar a partir de Roteador")},
        {QStringLiteral("Reiniciar…"), QStringLiteral("Reiniciar Roteador")},
        {QStringLiteral("Habilitar SNMP (IA)…"), QStringLiteral("Habilitar SNMP em Roteador")},
    };
    for (const auto& [entrada, titulo] : comandos) {
        QVERIFY(a.acionar(QStringLiteral("no:10"), entrada));
        QStringList titulos;
        for (const DialogoComando* d : a.janela->findChildren<DialogoComando*>())
            titulos << d->windowTitle();
        // These dialogs aren't modal and stay open as children of the window. Those of earlier
        // turns are still found in later ones, so the title is searched for in the list and not
        // compared with a single dialog.
        QVERIFY2(titulos.contains(titulo), qPrintable(titulos.join(QLatin1Char('|'))));
    }

    // Cada exclusão pede a sua confirmação; cancelada, nada sai.
    for (int i = 0; i < 4; ++i)
        a.modais.responderEscolha(0);
    // Four cancelling answers were queued above, one for each deletion in this block: an object, a
    // link, a selection of two and a link between networks. The titles recorded afterwards prove
    // that each one asked its own question.
    QVERIFY(a.acionar(QStringLiteral("no:o20"), QStringLiteral("Excluir…")));
    QVERIFY(a.acionar(QStringLiteral("enlace:1"), QStringLiteral("Excluir…")));
    a.janela->telaMapa()->definirSelecao({QStringLiteral("11"), QStringLiteral("o20")});
    QVERIFY(a.acionar(QStringLiteral("selecao:11:2"), QStringLiteral("Excluir os 2 selecionados…")));
    QVERIFY(a.mostrarRede(codigoTodasAsRedes));
    QVERIFY(a.acionar(QStringLiteral("enlace:redes"), QStringLiteral("Excluir…")));
    QStringList titulos;
    for (const CaixaMensagem::Escolha& e : a.modais.escolhas)
        titulos << e.titulo;
    QCOMPARE(titulos,
             (QStringList{QStringLiteral("Excluir objeto"), QStringLiteral("Excluir enlace"),
                          QStringLiteral("Excluir 2 itens"), QStringLiteral("Excluir enlace de rede")}));
    for (const char* caminho : {"/app/objeto_excluir.php", "/app/dispositivo_excluir.php", "/enlace_excluir.php",
                                "/app/rede_conexao_excluir.php"})
        QCOMPARE(a.sessao.contar(QLatin1String(caminho)), 0);
    // Confirmada, a do objeto sai com o seu código.
    QVERIFY(a.mostrarRede(1));
    // Now the question is confirmed. The order matters: the zero counts above have to be read
    // before this step sends a real deletion.
    a.modais.confirmarDestrutiva();
    QVERIFY(a.acionar(QStringLiteral("no:o20"), QStringLiteral("Excluir…")));
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/objeto_excluir.php")));
    QCOMPARE(a.corpo(QStringLiteral("/app/objeto_excluir.php")), (QJsonObject{{QStringLiteral("codigo"), 20}}));

    // O fundo abre os gráficos e animações.
    a.modais.responderDialogo([](QDialog* d) { d->reject(); });
    QVERIFY(a.acionar(QStringLiteral("fundo"), QStringLiteral("Gráficos e animações…")));
    QCOMPARE(a.modais.dialogos, QList<QString>{QStringLiteral("dialogoGraficosAnimacoes")});
    QVERIFY2(a.modais.inesperadas == 0, a.modaisVistos().constData());
}

void TesteMenusMapa::colarCentraArredondaELimita_data()
{
    QTest::addColumn<bool>("objeto");
    QTest::addColumn<int>("larg"); // 0: o tamanho padrão do tipo
    QTest::addColumn<int>("alt");
    QTest::addColumn<QPointF>("mundo");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    // Half the size is subtracted from the clicked point: 500 − 120/2 = 440 and 300 − 60/2 = 270.
    QTest::newRow("objeto centrado no ponto") << true << 120 << 60 << QPointF(500, 300) << 440 << 270;
    QTest::newRow("metade arredonda para longe do zero")
        << true << 121 << 61 << QPointF(500, 300) << 440 << 270; // 439.5 → 440; 269.5 → 270
    // The corner would be 440.4999 and 270.4999, just under the half, so both round down.
    QTest::newRow("logo abaixo da metade arredonda para baixo")
        << true << 120 << 60 << QPointF(500.4999, 300.4999) << 440 << 270;
    // A size of 0 is replaced by the default of the type before centring: 1000 − 65 = 935 and 1000
    // − 40 = 960.
    QTest::newRow("objeto sem tamanho usa 130 × 80") << true << 0 << 0 << QPointF(1000, 1000) << 935 << 960;
    // Devices have another default size: 1000.5 − 75 = 925.5, which rounds to 926, and 1000 − 27 =
    // 973.
    QTest::newRow("dispositivo sem tamanho usa 150 × 54") << false << 0 << 0 << QPointF(1000.5, 1000) << 926 << 973;
    // The limit applies to the corner and not to the click: 10 − 60 = −50 and 29.6 − 30 = −0.4
    // both end at 0, though the point itself is positive.
    QTest::newRow("perto da origem o canto fica em 0") << true << 120 << 60 << QPointF(10, 29.6) << 0 << 0;
    QTest::newRow("metade negativa também fica em 0") << true << 121 << 61 << QPointF(60, 30) << 0 << 0;
    QTest::newRow("ponto negativo fica em 0") << false << 0 << 0 << QPointF(-300, -5) << 0 << 0;
    // The corner would be 20040 and 20010, past the limit on both axes. The next row lands on
    // 20000 exactly, from 20075 − 75 and 20027 − 27, and needs no cut.
    QTest::newRow("perto da borda longe fica em 20000") << true << 120 << 60 << QPointF(20100, 20040) << 20000 << 20000;
    QTest::newRow("na borda exata") << false << 150 << 54 << QPointF(20075, 20027) << 20000 << 20000;
}

void TesteMenusMapa::colarCentraArredondaELimita()
{
    QFETCH(bool, objeto);
    QFETCH(int, larg);
    QFETCH(int, alt);
    QFETCH(QPointF, mundo);
    Ambiente a;
    QVERIFY(a.abrir(QStringLiteral("admin")));
    No copia = objeto ? objetoCopiado(larg, alt) : dispositivoCopiado(2, QStringLiteral("Cópia"));
    // The device helper takes no size, so width and height are set here for both kinds.
    copia.larg = larg;
    copia.alt = alt;
    a.janela->copiarNo(copia);
    a.janela->colarNo(mundo);
    const QString caminho =
        objeto ? QStringLiteral("/app/objeto_salvar.php") : QStringLiteral("/app/dispositivo_duplicar.php");
    QVERIFY(a.sessao.esperarPedidos(caminho));
    const QJsonObject corpo = a.corpo(caminho);
    // Makes sure that x went out as a number. toInt() turns a string into 0, which would pass
    // unnoticed in the rows that expect 0.
    QVERIFY(corpo.value(QLatin1String("x")).isDouble());
    QTEST(corpo.value(QLatin1String("x")).toInt(), "x");
    QTEST(corpo.value(QLatin1String("y")).toInt(), "y");
}

void TesteMenusMapa::colarObjetoCorEOutrosCampos_data()
{
    QTest::addColumn<QColor>("cor");
    QTest::addColumn<int>("rede"); // do seletor: 0 todas as redes, -1 sem rede
    QTest::addColumn<QString>("corEnviada"); // vazio: sem "cor"
    QTest::addColumn<int>("redeEnviada"); // 0: sem "rede"

    QTest::newRow("cor própria e rede mostrada") << QColor(QStringLiteral("#A1B2C3")) << 1 << "#a1b2c3" << 1;
    QTest::newRow("sem cor: a primeira do catálogo") << QColor() << 2 << "" << 2;
    QTest::newRow("todas as redes: sem rede no corpo") << QColor(Qt::red) << 0 << "#ff0000" << 0;
    QTest::newRow("sem rede: sem rede no corpo") << QColor(Qt::red) << -1 << "#ff0000" << 0;
}

void TesteMenusMapa::colarObjetoCorEOutrosCampos()
{
    QFETCH(QColor, cor);
    QFETCH(int, rede);
    QFETCH(QString, corEnviada);
    QFETCH(int, redeEnviada);
    Ambiente a;
    QVERIFY(a.abrir(QStringLiteral("admin")));
    // The change is made in the server's data, so the map has to be fetched again below before the
    // selector offers the group.
    if (rede == -1) // o grupo "Sem rede" só existe com um dispositivo sem rede
        a.sessao.modelo().dispositivos()[0].rede = 0;
    QSignalSpy mapas(&a.sessao.api(), &ClienteApi::mapaRecebido);
    a.sessao.api().buscarMapa();
    QVERIFY(mapas.wait(20000));
    QVERIFY(a.mostrarRede(rede == 0 ? codigoTodasAsRedes : rede));
    // The row without a colour expects the first one in the catalogue. It is read from the session
    // at run time, so the test doesn't depend on which colour the demo data lists first.
    if (corEnviada.isEmpty())
        corEnviada = a.sessao.api().catalogos().cores_mapa.value(0);
    QVERIFY(!corEnviada.isEmpty());

    // The fields are filled with distinct values, so one that the paste drops shows up in the body
    // comparison below.
    No copia = objetoCopiado(140, 70);
    copia.cor = cor;
    copia.exibir_nome = false;
    copia.imagem = QStringLiteral("servidor");
    copia.imagem_pos = QStringLiteral("CIMA");
    copia.imagem_escala = 80;
    copia.so_imagem = true;
    a.janela->copiarNo(copia);
    QCOMPARE(a.status(), QStringLiteral("“Armário” copiado. Botão direito no fundo do mapa → Colar."));
    // Mudanças no nó depois da cópia não entram no que se cola.
    copia.nome = QStringLiteral("Outro");
    const int objetosAntes = int(a.sessao.modelo().objetos().size());

    // Forgets the map fetched above, so that the wait after the paste is satisfied by the reload
    // and not by that earlier signal.
    mapas.clear();
    a.janela->colarNo(QPointF(1070, 535));
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/objeto_salvar.php")));
    // With 140 × 70 centred on (1070, 535), the corner falls on 1000 and 500. The whole body is
    // compared, so an extra field fails as well, for instance the code of the copied object.
    QJsonObject esperado{
        {QStringLiteral("nome"), QStringLiteral("Armário")},
        {QStringLiteral("forma"), QStringLiteral("RETANGULO")},
        {QStringLiteral("exibir_nome"), false},
        {QStringLiteral("larg"), 140},
        {QStringLiteral("alt"), 70},
        {QStringLiteral("imagem"), QStringLiteral("servidor")},
        {QStringLiteral("imagem_pos"), QStringLiteral("CIMA")},
        {QStringLiteral("imagem_escala"), 80},
        {QStringLiteral("so_imagem"), true},
        {QStringLiteral("x"), 1000},
        {QStringLiteral("y"), 500},
        {QStringLiteral("cor"), corEnviada},
    };
    // The network is added just when the selector shows a stored one. In the other two views the
    // field must be absent, not sent as 0.
    if (redeEnviada != 0)
        esperado.insert(QStringLiteral("rede"), redeEnviada);
    QCOMPARE(a.corpo(QStringLiteral("/app/objeto_salvar.php")), esperado);
    QCOMPARE(a.sessao.contar(QStringLiteral("/objeto_salvar.php")), 0); // nunca a rota da raiz
    QTRY_COMPARE_WITH_TIMEOUT(a.status(), QStringLiteral("Objeto colado."), 20000);
    QVERIFY(mapas.wait(20000));
    // O objeto novo veio no mapa seguinte, com um código novo.
    QCOMPARE(int(a.sessao.modelo().objetos().size()), objetosAntes + 1);
    // The server assigns the code, so it is read from the last object in the model and turned into
    // the map key, “o” plus the number.
    const int novo = a.sessao.modelo().objetos().last().id;
    const No colado = a.noDoMapa(QStringLiteral("o%1").arg(novo));
    QCOMPARE(colado.nome, QStringLiteral("Armário"));
    QCOMPARE(colado.x, 1000.0);
    QCOMPARE(colado.rede, redeEnviada);

    // A cópia fica: outro colar pede outro clone.
    a.janela->colarNo(QPointF(1070, 535));
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/objeto_salvar.php"), 2));
    QVERIFY(a.janela->temCopia());
}

void TesteMenusMapa::colarSemCoresNoCatalogo()
{
    Ambiente a;
    QVERIFY(a.abrir(QStringLiteral("admin")));
    // Um mapa sem catálogos: não há primeira cor a usar.
    a.sessao.servidor().roteirizar(QStringLiteral("/mapa.php"),
                                   RespostaSimulada::ok({{QStringLiteral("mapa"), QJsonObject{}}}));
    QSignalSpy mapas(&a.sessao.api(), &ClienteApi::mapaRecebido);
    a.sessao.api().buscarMapa();
    QVERIFY(mapas.wait(20000));
    // Confirms the starting point: the scripted map has emptied the catalogue. With a colour still
    // there, the check for a missing “cor” would be testing something else.
    QVERIFY(a.sessao.api().catalogos().cores_mapa.isEmpty());
    a.janela->copiarNo(objetoCopiado(120, 60));
    a.janela->colarNo(QPointF(500, 500));
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/objeto_salvar.php")));
    const QJsonObject corpo = a.corpo(QStringLiteral("/app/objeto_salvar.php"));
    QVERIFY(!corpo.contains(QLatin1String("cor")));
    QVERIFY(!corpo.contains(QLatin1String("codigo")));
}

void TesteMenusMapa::colarDispositivoDuplicaCadastro()
{
    Ambiente a;
    QVERIFY(a.abrir(QStringLiteral("operador")));
    QVERIFY(a.mostrarRede(2));
    // Copied by value, because the map is reloaded after the paste and the original name is needed
    // to the end of the test.
    const No original = a.noDoMapa(QStringLiteral("1"));
    QVERIFY(!original.nome.isEmpty());
    a.janela->copiarNo(original);

    QSignalSpy mapas(&a.sessao.api(), &ClienteApi::mapaRecebido);
    // The default device size is 150 × 54, so the corner is 375 − 75 = 300 and 227 − 27 = 200.
    a.janela->colarNo(QPointF(375, 227));
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/dispositivo_duplicar.php")));
    // Só o código, o ponto e a rede do seletor: o servidor clona o cadastro.
    QCOMPARE(a.corpo(QStringLiteral("/app/dispositivo_duplicar.php")),
             (QJsonObject{{QStringLiteral("codigo"), 1},
                          {QStringLiteral("x"), 300},
                          {QStringLiteral("y"), 200},
                          {QStringLiteral("rede"), 2}}));
    const QString clone = QStringLiteral("%1 (2)").arg(original.nome);
    QTRY_COMPARE_WITH_TIMEOUT(
        a.status(),
        QStringLiteral("Colado: “%1”. O clone é idêntico — confira o IP antes de ligar o monitoramento.").arg(clone),
        20000);
    QVERIFY(mapas.wait(20000));
    // The last device in the model is the clone. Its code leads to the node in the reloaded map,
    // which ties what the server stored to what the window shows.
    const ModeloDemo::Dispositivo novo = a.sessao.modelo().dispositivos().last();
    QCOMPARE(novo.nome, clone);
    const No noNovo = a.noDoMapa(QString::number(novo.codigo));
    QCOMPARE(noNovo.nome, clone);
    QCOMPARE(noNovo.rede, 2);
    QCOMPARE(noNovo.x, 300.0);

    // Todas as redes: a rede vai 0; o segundo clone é o "(3)".
    QVERIFY(a.mostrarRede(codigoTodasAsRedes));
    a.janela->colarNo(QPointF(75, 27));
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/dispositivo_duplicar.php"), 2));
    QCOMPARE(a.corpo(QStringLiteral("/app/dispositivo_duplicar.php")).value(QLatin1String("rede")).toInt(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(a.status().contains(QStringLiteral("“%1 (3)”").arg(original.nome)), 20000);
}

void TesteMenusMapa::colarSemCopiaEFalhaDoServidor()
{
    Ambiente a;
    QVERIFY(a.abrir(QStringLiteral("admin")));
    // A new window has nothing copied. Pasting then has to stop at the message, with no request to
    // either of the two paste routes.
    QVERIFY(!a.janela->temCopia());
    a.janela->colarNo(QPointF(10, 10));
    QCOMPARE(a.status(), QStringLiteral("Nada copiado ainda."));
    QCOMPARE(a.sessao.contar(QStringLiteral("/app/objeto_salvar.php")), 0);
    QCOMPARE(a.sessao.contar(QStringLiteral("/app/dispositivo_duplicar.php")), 0);

    // O servidor recusa: só o relato comum de falha, sem aviso de sucesso nem
    // recarga do mapa; a cópia fica.
    a.sessao.servidor().roteirizar(QStringLiteral("/app/dispositivo_duplicar.php"),
                                   RespostaSimulada::erro(409, QStringLiteral("Limite de dispositivos.")));
    a.janela->copiarNo(dispositivoCopiado(1, QStringLiteral("Qualquer")));
    // Taken before the failing paste: a refused clone changes nothing on the server, so the map
    // mustn't be requested again.
    const int mapasAntes = a.sessao.contar(QStringLiteral("/mapa.php"));
    a.janela->colarNo(QPointF(500, 500));
    QTRY_COMPARE_WITH_TIMEOUT(a.status(), QStringLiteral("colar o dispositivo: Limite de dispositivos."), 20000);
    QCOMPARE(a.sessao.contar(QStringLiteral("/mapa.php")), mapasAntes);
    QVERIFY(a.janela->temCopia());
    QCOMPARE(a.janela->copia().nome, QStringLiteral("Qualquer"));
}

void TesteMenusMapa::nomeDoClone_data()
{
    QTest::addColumn<QString>("original");
    QTest::addColumn<QStringList>("existentes");
    QTest::addColumn<QString>("clone");
    QTest::newRow("primeiro clone") << "Roteador" << QStringList{QStringLiteral("Roteador")} << "Roteador (2)";
    QTest::newRow("o próximo livre") << "Roteador"
                                     << QStringList{QStringLiteral("Roteador"), QStringLiteral("Roteador (2)")}
                                     << "Roteador (3)";
    // The suffix is removed before searching: “Roteador (2)” goes back to “Roteador”, (2) is
    // taken, so the result is “Roteador (3)” and not “Roteador (2) (2)”.
    QTest::newRow("clone de um clone não empilha o sufixo")
        << "Roteador (2)" << QStringList{QStringLiteral("Roteador"), QStringLiteral("Roteador (2)")} << "Roteador (3)";
    // The lowest free number from 2 upwards is used, even when a higher one exists: (3) is taken,
    // (2) isn't.
    QTest::newRow("buraco na sequência") << "AP" << QStringList{QStringLiteral("AP"), QStringLiteral("AP (3)")}
                                         << "AP (2)";
}

void TesteMenusMapa::nomeDoClone()
{
    QFETCH(QString, original);
    QFETCH(QStringList, existentes);
    // The kr:: qualifier is required. Inside the class the plain name would find this test method,
    // which hides the free function of the same name.
    QTEST(kr::nomeDoClone(original, existentes), "clone");
}

void TesteMenusMapa::novoNoEmRecusa()
{
    // A janela sempre cria a tela de cadastros: a recusa que resta é a da vista de todas as redes.
    Ambiente a;
    QVERIFY(a.abrir(QStringLiteral("admin")));
    QVERIFY(a.janela->telaCadastros());
    QVERIFY(a.mostrarRede(codigoTodasAsRedes));
    for (const bool objeto : {false, true}) {
        // Both turns expect the same text. Clearing it first makes sure that the second message
        // comes from the second call.
        a.janela->statusBar()->clearMessage();
        a.janela->novoNoEm(objeto, QPointF(100, 100));
        QCOMPARE(a.status(),
                 QStringLiteral("Na vista “Todas as redes” os itens são redes: entre numa rede (ou no "
                                "grupo “Sem rede”) para cadastrar ali."));
    }
    QCOMPARE(a.modais.dialogos.size(), 0);
}

void TesteMenusMapa::novoNoEmEntregaOPonto_data()
{
    QTest::addColumn<QPointF>("mundo");
    QTest::addColumn<QPoint>("ponto"); // o que o formulário recebe
    // Unlike pasting, no size is subtracted at this stage: the point itself is rounded, 1000.5 to
    // 1001 and 999.5 to 1000, and the form does the centring.
    QTest::newRow("metade para longe do zero") << QPointF(1000.5, 999.5) << QPoint(1001, 1000);
    QTest::newRow("logo abaixo da metade") << QPointF(1000.49, 999.49) << QPoint(1000, 999);
    QTest::newRow("negativo vira 0") << QPointF(-40.5, -0.4) << QPoint(0, 0);
    QTest::newRow("além da borda fica em 20000") << QPointF(25000, 20000.4) << QPoint(20000, 20000);
}

void TesteMenusMapa::novoNoEmEntregaOPonto()
{
    QFETCH(QPointF, mundo);
    QFETCH(QPoint, ponto);
    Ambiente a;
    QVERIFY(a.abrir(QStringLiteral("admin")));
    QVERIFY(a.mostrarRede(2));
    a.modais.responderDialogo(cadastrarRapido);
    a.janela->novoNoEm(false, mundo);
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/dispositivo_salvar.php")));
    QCOMPARE(a.modais.dialogos, QList<QString>{QStringLiteral("formularioCadastro")});
    const QJsonObject corpo = a.corpo(QStringLiteral("/dispositivo_salvar.php"));
    // O formulário rápido põe o centro do dispositivo no ponto que recebeu.
    const QPoint guardado = posicaoDoDispositivoRapido(ponto.x(), ponto.y());
    QCOMPARE(corpo.value(QLatin1String("x")).toInt(), guardado.x());
    QCOMPARE(corpo.value(QLatin1String("y")).toInt(), guardado.y());
    // This form sends the network as text, “2”, while the paste requests send it as a number.
    QCOMPARE(corpo.value(QLatin1String("rede")).toString(), QStringLiteral("2"));
}

void TesteMenusMapa::entradasDosCadastros()
{
    Ambiente a;
    QVERIFY(a.abrir(QStringLiteral("admin")));
    QVERIFY(a.preparar(mapaDeTeste(QStringLiteral("XCO")), 1));

    // "Editar…" lê o cadastro do dispositivo, no menu dele e no da seleção.
    a.modais.responderDialogo([](QDialog* d) { d->reject(); });
    QVERIFY(a.acionar(QStringLiteral("no:10"), QStringLiteral("Editar…")));
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/dispositivo_cadastro.php")));
    QCOMPARE(a.sessao.pedidos(QStringLiteral("/app/dispositivo_cadastro.php"))
                 .last()
                 .consulta.queryItemValue(QStringLiteral("codigo")),
             QStringLiteral("10"));
    // The dialog opens after the device's record has arrived, so the request alone doesn't mean it
    // is on screen yet. The count is polled before the next answer is queued.
    QTRY_COMPARE_WITH_TIMEOUT(a.modais.dialogos.size(), 1, 20000);
    a.modais.responderDialogo([](QDialog* d) { d->reject(); });
    QVERIFY(a.acionar(QStringLiteral("selecao:11:2"), QStringLiteral("Editar…")));
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/app/dispositivo_cadastro.php"), 2));
    QCOMPARE(a.sessao.pedidos(QStringLiteral("/app/dispositivo_cadastro.php"))
                 .last()
                 .consulta.queryItemValue(QStringLiteral("codigo")),
             QStringLiteral("11"));
    QTRY_COMPARE_WITH_TIMEOUT(a.modais.dialogos.size(), 2, 20000);

    // "Novo dispositivo aqui…" entrega o ponto truncado (250.7, −30.2 → 250, −30) e a rede do seletor.
    a.modais.responderDialogo(cadastrarRapido);
    QVERIFY(a.acionar(QStringLiteral("fundo"), QStringLiteral("Novo dispositivo aqui…")));
    QVERIFY(a.sessao.esperarPedidos(QStringLiteral("/dispositivo_salvar.php")));
    const QJsonObject corpo = a.corpo(QStringLiteral("/dispositivo_salvar.php"));
    const QPoint guardado = posicaoDoDispositivoRapido(250, -30);
    QCOMPARE(corpo.value(QLatin1String("x")).toInt(), guardado.x());
    QCOMPARE(corpo.value(QLatin1String("y")).toInt(), guardado.y());
    // Network 1 is the one chosen in the selector by preparar(); the form gets it from there and
    // not from the point clicked.
    QCOMPARE(corpo.value(QLatin1String("rede")).toString(), QStringLiteral("1"));
    // O cadastro recarrega o mapa: o de teste volta.
    QTRY_VERIFY_WITH_TIMEOUT(!a.janela->mapa().noPorChave(QStringLiteral("o20")), 20000);
    QVERIFY(a.preparar(mapaDeTeste(QStringLiteral("XCO")), 1));

    // "Objeto" abre o formulário do objeto novo.
    QString titulo;
    a.modais.responderDialogo([&titulo](QDialog* d) {
        titulo = d->windowTitle();
        d->reject();
    });
    QVERIFY(a.acionar(QStringLiteral("fundo"), QStringLiteral("Objeto")));
    // The title is filled in when the dialog opens, which may happen after the action has
    // returned. Waiting here also keeps the captured local alive until the lambda has run.
    QTRY_COMPARE_WITH_TIMEOUT(titulo, QStringLiteral("Novo objeto"), 20000);

    // "Lista de dispositivos" traz a página dos dispositivos.
    QWidget* pagina = a.janela->telaCadastros()->paginaDispositivos();
    QVERIFY(pagina);
    QVERIFY(a.acionar(QStringLiteral("fundo"), QStringLiteral("Lista de dispositivos")));
    // The page is a tab of the main window, so bringing it forward is checked through the current
    // tab. No dialog is expected for this entry, and the final count of unexpected modals covers
    // the whole test.
    QCOMPARE(a.janela->abas()->currentWidget(), pagina);
    QVERIFY2(a.modais.inesperadas == 0, a.modaisVistos().constData());
}

// Starts the application object and runs the slots. The .moc include below has to stay, as the
// Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TesteMenusMapa)
#include "TesteMenusMapa.moc"
