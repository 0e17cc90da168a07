// Página Objetos: a lista dos objetos do mapa com filtro, o alerta dos que não
// têm rede, o formulário completo (novo e edição), a exclusão com os enlaces
// que saem junto e o objeto criado num ponto do mapa.
#include "TelaCadastros.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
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

const QString TelaCadastros::escala = QStringLiteral("escala");

namespace {

QString texto(const QJsonObject& o, const char* chave)
{
    return o.value(QLatin1String(chave)).toString();
}

// Returns a pointer into the given list, or null when no field has the key. The callers below use
// the result without testing it, so the keys they ask for have to exist in camposObjeto; the
// pointer stops being valid if the list grows.
CampoForm* campo(QList<CampoForm>& campos, const char* chave)
{
    for (CampoForm& c : campos)
        if (c.chave == QLatin1String(chave))
            return &c;
    return nullptr;
}

} // namespace

QWidget* TelaCadastros::montarPaginaObjetos()
{
    QWidget* pagina = novaPagina();
    pagina->setObjectName(QStringLiteral("paginaObjetos"));
    auto* coluna = static_cast<QVBoxLayout*>(pagina->layout());

    m_alertaObjetos = new QLabel(pagina);
    m_alertaObjetos->setObjectName(QStringLiteral("alerta"));
    m_alertaObjetos->setWordWrap(true);
    // Set explicitly because the text carries a link, which plain text would show as raw markup.
    m_alertaObjetos->setTextFormat(Qt::RichText);
    m_alertaObjetos->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_alertaObjetos->setOpenExternalLinks(false); // o link só pede o grupo sem rede do mapa
    m_alertaObjetos->hide();
    connect(m_alertaObjetos, &QLabel::linkActivated, this, [this](const QString&) { Q_EMIT verNoMapa(-1); });
    coluna->addWidget(m_alertaObjetos);

    // preencherObjetos fills these columns by number, so a change in the order has to be made
    // there too.
    m_tabelaObjetos = novaTabela(pagina,
                                 {tr("Nome"), tr("Exibir nome"), tr("Forma"), tr("Rede"), tr("Ícone"), tr("Tamanho"),
                                  tr("Posição"), tr("Enlaces"), tr("Cadastrado")},
                                 {0, 4, 8});
    m_tabelaObjetos->setObjectName(QStringLiteral("tabelaObjetos"));
    connect(m_tabelaObjetos, &QTableWidget::cellDoubleClicked, this, [this](int, int) { editarObjeto(); });
    // Created after the table because it needs it, but added to the layout first, so it appears
    // above.
    m_filtroObjetos = montarLinhaDeFiltro(m_tabelaObjetos, pagina, tr("Filtrar objeto, rede, ícone…"));
    coluna->addWidget(m_filtroObjetos);
    coluna->addWidget(m_tabelaObjetos, 1);

    auto* botoes = new QHBoxLayout;
    auto botao = [&](const QString& rotulo, const char* nome) { return novoBotao(pagina, botoes, rotulo, nome); };
    m_botaoNovoObjeto = botao(tr("Novo objeto…"), "botaoNovoObjeto");
    m_botaoEditarObjeto = botao(tr("Editar…"), "botaoEditarObjeto");
    m_botaoExcluirObjeto = botao(tr("Excluir"), "botaoExcluirObjeto");
    m_botaoVerObjetoNoMapa = botao(tr("Ver no mapa"), "botaoVerObjetoNoMapa");
    m_botaoVerObjetoNoMapa->setToolTip(tr("Abre o mapa na rede deste objeto."));
    botoes->addStretch();
    coluna->addLayout(botoes);
    connect(m_botaoNovoObjeto, &QPushButton::clicked, this, &TelaCadastros::novoObjeto);
    connect(m_botaoEditarObjeto, &QPushButton::clicked, this, &TelaCadastros::editarObjeto);
    connect(m_botaoExcluirObjeto, &QPushButton::clicked, this, &TelaCadastros::excluirObjeto);
    connect(m_botaoVerObjetoNoMapa, &QPushButton::clicked, this, [this]() {
        const int linha = m_tabelaObjetos->currentRow();
        if (linha < 0 || linha >= m_objetos.size()) {
            Q_EMIT aviso(tr("Escolha um objeto na lista."));
            return;
        }
        const int r = lerInteiro(m_objetos.at(linha).toObject().value(QLatin1String("rede_codigo")));
        // An object without a network has code 0 or less and is sent as -1, the same value the
        // alert link uses for the group without a network.
        Q_EMIT verNoMapa(r > 0 ? r : -1);
    });
    return pagina;
}

void TelaCadastros::carregarObjetos()
{
    carregarLista(QStringLiteral("/objetos.php"), tr("carregar os objetos"), &TelaCadastros::preencherObjetos, {},
                  false);
}

// Replaces list, shapes, rows and rights from one reply, so that they describe the same moment.
// The alert and the filter come last because they depend on the finished rows.
void TelaCadastros::preencherObjetos(const QJsonObject& resposta)
{
    // Replaced as a whole before the rows are made: row l is built from position l, and the
    // actions later read the object back by that same index.
    m_objetos = resposta.value(QLatin1String("objetos")).toArray();
    m_opcoesFormas.clear();
    for (const QJsonValue& v : resposta.value(QLatin1String("formas")).toArray()) {
        const QJsonObject f = v.toObject();
        m_opcoesFormas.append({texto(f, "rotulo"), texto(f, "valor")});
    }

    int semRede = 0;
    QTableWidget* tabela = m_tabelaObjetos;
    {
        PreenchimentoEmLote lote(tabela);
        lote.suspender(); // a tabela inteira é refeita com itens novos
        tabela->setRowCount(0);
        tabela->setRowCount(int(m_objetos.size()));
        for (int l = 0; l < m_objetos.size(); ++l) {
            const QJsonObject o = m_objetos.at(l).toObject();
            auto* nome = new QTableWidgetItem(texto(o, "nome"));
            // The code stays on the first cell so that excluirObjeto can check that the row still
            // matches m_objetos.
            nome->setData(papelCodigoDaLinha, lerInteiro(o.value(QLatin1String("codigo"))));
            tabela->setItem(l, 0, nome);
            tabela->setItem(
                l, 1,
                new QTableWidgetItem(o.value(QLatin1String("exibir_nome")).toBool(false) ? tr("Sim") : tr("Não")));
            tabela->setItem(l, 2, new QTableWidgetItem(texto(o, "forma_rotulo")));
            const QString rede = texto(o, "rede");
            // This text depends on the name of the network, while the count for the alert depends
            // on its code.
            tabela->setItem(l, 3, new QTableWidgetItem(rede.isEmpty() ? tr("Sem rede") : rede));
            tabela->setItem(l, 4, new QTableWidgetItem(iconeDoObjeto(o)));
            tabela->setItem(l, 5, new QTableWidgetItem(tamanhoDoObjeto(o)));
            tabela->setItem(l, 6, new QTableWidgetItem(posicaoDoObjeto(o)));
            const int enlaces = lerInteiro(o.value(QLatin1String("enlaces")));
            // The number goes in beside its text, since compared as text "10" would come before
            // "9".
            tabela->setItem(l, 7, new ItemNumerico(QString::number(enlaces), enlaces));
            tabela->setItem(l, 8, new QTableWidgetItem(textoDaCelula(o.value(QLatin1String("cadastrado")))));
            if (lerInteiro(o.value(QLatin1String("rede_codigo"))) <= 0)
                ++semRede;
        }
    }

    // If the reply has no rights, the object is empty and each right reads as false, which leaves
    // the three buttons disabled.
    const QJsonObject pode = resposta.value(QLatin1String("pode")).toObject();
    // Kept in a member because a double click on the table reaches editarObjeto without passing
    // through the button.
    m_podeEditarObjetos = pode.value(QLatin1String("editar")).toBool(false);
    m_botaoNovoObjeto->setEnabled(pode.value(QLatin1String("criar")).toBool(false));
    m_botaoEditarObjeto->setEnabled(m_podeEditarObjetos);
    m_botaoExcluirObjeto->setEnabled(pode.value(QLatin1String("excluir")).toBool(false));

    m_alertaObjetos->setText(alertaObjetosSemRede(semRede,
                                                  m_api->sessao().pode(QStringLiteral("mapa"), QStringLiteral("ver")),
                                                  m_tema.erro.name(), m_podeEditarObjetos));
    m_alertaObjetos->setVisible(semRede != 0);
    // The rows are new and start visible, so a filter already typed has to be applied again.
    aplicarFiltro(m_filtroObjetos);
}

QList<ParRotuloValor> TelaCadastros::formasDosObjetos() const
{
    // The shapes that came with the list are preferred; the catalogue serves while that list has
    // not arrived or brought none.
    return m_opcoesFormas.isEmpty() ? m_api->catalogos().formas_objeto : m_opcoesFormas;
}

// Describes the full form shared by creation and editing, in the order the fields are listed. The
// keys are also the ones that campo looks up, so renaming one here means changing novoObjeto and
// abrirEdicaoObjeto. Apart from the colour, no default is set here; the callers do that.
QList<CampoForm> TelaCadastros::camposObjeto(const QList<ParRotuloValor>& formas, const QList<ParRotuloValor>& redes,
                                             const Catalogos& catalogos, const QString& forma)
{
    // Used just in the labels of width and height, to tell the user what an empty field means for
    // this shape.
    const QSize padrao = tamanhoPadraoDaForma(forma);
    CampoForm exibir = CampoForm::marcar(QStringLiteral("exibir_nome"), tr("Exibir nome no mapa"));
    exibir.dica = tr("Desmarcado, o mapa desenha só o objeto (sem texto algum) — o nome continua servindo para achá-lo "
                     "nesta lista.");
    CampoForm rede =
        CampoForm::escolha(QStringLiteral("rede"), tr("Rede (define em qual vista do mapa ele aparece)"), redes, false);
    rede.textoVazio = tr("(nenhuma — só no grupo “Sem rede” do mapa)");
    rede.dica =
        tr("Sem rede, o objeto não aparece junto dos seus dispositivos: ele fica no grupo “Sem rede”, uma vista "
           "separada do mapa. Escolha a rede em que você trabalha.");
    CampoForm cor = CampoForm::cor(QStringLiteral("cor"), tr("Cor no mapa"));
    // value(0) gives an empty string when the palette has no colours, where first() would not be
    // allowed.
    cor.padrao = paletaDoMapa(catalogos).value(0);
    cor.dica = tr("Tons de vermelho são recusados: o vermelho é reservado para “offline” nos dispositivos.");
    CampoForm imagem = CampoForm::escolha(QStringLiteral("imagem"), tr("Ícone"), catalogos.imagens, false);
    imagem.textoVazio = tr("(nenhum)");
    return {
        CampoForm::texto(QStringLiteral("nome"), tr("Nome do objeto"), true, 80),
        exibir,
        rede,
        CampoForm::escolha(QStringLiteral("forma"), tr("Forma"), formas, true),
        cor,
        CampoForm::numeroOpcional(QStringLiteral("larg"),
                                  tr("Largura (px, vazio = padrão da forma: %1)").arg(padrao.width()), 24, 600),
        CampoForm::numeroOpcional(QStringLiteral("alt"),
                                  tr("Altura (px, vazio = padrão da forma: %1)").arg(padrao.height()), 24, 600),
        imagem,
        CampoForm::marcar(QStringLiteral("so_imagem"),
                          tr("Mostrar apenas a imagem (sem a forma colorida) — exige um ícone")),
        CampoForm::escolha(QStringLiteral("imagem_pos"), tr("Posição do ícone"), catalogos.posicoes_imagem, true),
        CampoForm::numero(QStringLiteral("imagem_escala"), tr("Tamanho do ícone (%)"), false, 20, 200),
        CampoForm::numeroOpcional(QStringLiteral("x"), tr("Posição X no mapa (vazio = o mapa posiciona)"), 0, 20000),
        CampoForm::numeroOpcional(QStringLiteral("y"), tr("Posição Y no mapa (vazio = o mapa posiciona)"), 0, 20000),
        CampoForm::textoLongo(QStringLiteral("descricao"), tr("Descrição"), 0)};
}

void TelaCadastros::novoObjeto()
{
    // The shape passed here chooses the default size shown in the labels; it does not select a
    // shape in the form.
    QList<CampoForm> campos =
        camposObjeto(formasDosObjetos(), m_opcoesRedes, m_api->catalogos(), QStringLiteral("RETANGULO"));
    campo(campos, "exibir_nome")->padrao = true;
    campo(campos, "imagem_escala")->padrao = 100;
    // A single network is preselected because there is nothing to choose between; with none or
    // several the field keeps no default.
    if (m_opcoesRedes.size() == 1)
        campo(campos, "rede")->padrao = m_opcoesRedes.first().valor;
    // No code goes along, which makes this a new object; editing uses the same destination and
    // adds the code.
    abrirFormulario(tr("Novo objeto do mapa"), campos, QStringLiteral("objeto"), {}, {});
}

void TelaCadastros::editarObjeto()
{
    const int linha = m_tabelaObjetos->currentRow();
    if (linha < 0 || linha >= m_objetos.size()) {
        Q_EMIT aviso(tr("Escolha um objeto na lista."));
        return;
    }
    // Tested here as well because the double click does not depend on the button being enabled.
    if (!m_podeEditarObjetos) {
        Q_EMIT aviso(tr("Seu perfil só vê os objetos — não os edita."));
        return;
    }
    // Just the code is taken from the local list. The values for the form come from a new request,
    // so the form does not open with what the table showed some time ago.
    const int codigo = lerInteiro(m_objetos.at(linha).toObject().value(QLatin1String("codigo")));
    m_api->consultarApp(
        QStringLiteral("/objetos.php"),
        [this, codigo](const QJsonObject& resposta) { abrirEdicaoObjeto(resposta, codigo); }, tr("carregar o objeto"),
        this);
}

// Finds the object in the fresh reply and lays its values over the common field list. The order
// matters: the general copy comes first, and then scale, colour and network are corrected with
// rules of their own.
void TelaCadastros::abrirEdicaoObjeto(const QJsonObject& resposta, int codigo)
{
    QJsonObject o;
    bool achou = false;
    for (const QJsonValue& v : resposta.value(QLatin1String("objetos")).toArray()) {
        const QJsonObject candidato = v.toObject();
        if (lerInteiro(candidato.value(QLatin1String("codigo"))) == codigo) {
            o = candidato;
            achou = true;
            break;
        }
    }
    // A flag marks the result, because an object that was not found would otherwise look like one
    // with empty values.
    if (!achou) {
        Q_EMIT aviso(tr("Este objeto não existe mais — recarregue a lista."));
        return;
    }
    QList<CampoForm> campos = camposObjeto(formasDosObjetos(), m_opcoesRedes, m_api->catalogos(), texto(o, "forma"));
    // "cor" and "rede" are left out on purpose of this loop: the colour is validated first, and
    // the network comes under another key and needs its option to exist.
    for (const char* chave : {"nome", "forma", "exibir_nome", "larg", "alt", "imagem", "so_imagem", "imagem_pos",
                              "imagem_escala", "x", "y", "descricao"}) {
        const QJsonValue v = o.value(QLatin1String(chave));
        // An absent key becomes an explicit null, so the field receives "no value" instead of an
        // undefined one.
        campo(campos, chave)->padrao = v.isUndefined() ? QJsonValue(QJsonValue::Null) : v;
    }
    // Sem escala guardada o ícone fica em 100 %: o mínimo do campo (20) o encolheria ao salvar.
    const QJsonValue escalaGuardada = o.value(QLatin1String("imagem_escala"));
    // Comes after the loop because it replaces the null or non-numeric value that was copied
    // there.
    if (!escalaGuardada.isDouble())
        campo(campos, "imagem_escala")->padrao = 100;
    // Accepts "#1A2b3C" and refuses "#fff" or "red"; when refused, the first colour of the palette
    // set by camposObjeto remains. Being static, the expression is built once.
    static const QRegularExpression corValida(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    const QString cor = texto(o, "cor");
    if (corValida.match(cor).hasMatch())
        campo(campos, "cor")->padrao = cor;
    const int rede = lerInteiro(o.value(QLatin1String("rede_codigo")));
    CampoForm* campoRede = campo(campos, "rede");
    if (rede >= 1) {
        // The network of the object may be missing from m_opcoesRedes, so its option is ensured
        // before it becomes the default. The code goes as text, like the values of the other
        // options.
        garantirOpcao(*campoRede, QString::number(rede), texto(o, "rede"));
        campoRede->padrao = QString::number(rede);
    } else {
        // An empty text corresponds to having no network.
        campoRede->padrao = QString();
    }
    abrirFormulario(tr("Editar objeto: %1").arg(texto(o, "nome")), campos, QStringLiteral("objeto"),
                    {{QStringLiteral("codigo"), codigo}}, {});
}

void TelaCadastros::excluirObjeto()
{
    const int linha = m_tabelaObjetos->currentRow();
    if (linha < 0 || linha >= m_objetos.size()) {
        Q_EMIT aviso(tr("Escolha um objeto na lista."));
        return;
    }
    const QJsonObject o = m_objetos.at(linha).toObject();
    const int codigo = lerInteiro(o.value(QLatin1String("codigo")));
    const int enlaces = lerInteiro(o.value(QLatin1String("enlaces")));
    const QTableWidgetItem* primeira = m_tabelaObjetos->item(linha, 0);
    // The code on the visible row has to be the one in the list. If the row shows the object with
    // code 14 and position l holds code 15, the deletion is refused, since the user would be
    // confirming a different object from the one they see.
    if (!primeira || primeira->data(papelCodigoDaLinha).toInt() != codigo) {
        Q_EMIT aviso(tr("A lista mudou de lugar. Recarregue a aba antes de excluir."));
        return;
    }
    // With no links the detail is empty, and the confirmation shows just the general question and
    // the name.
    const QString detalhe = enlaces < 1 ? QString() : tr("Este objeto tem %1 enlace(s) ligado(s).").arg(enlaces);
    if (!confirmarExclusao(m_paginaObjetos, tr("Excluir este objeto? Os enlaces ligados a ele também saem."),
                           texto(o, "nome"), detalhe))
        return;
    // After the confirmation just the code is used, copied before the question, so the request
    // does not depend on the row any more.
    m_api->enviarApp(
        QStringLiteral("/objeto_excluir.php"), QJsonObject{{QStringLiteral("codigo"), codigo}},
        [this](const QJsonObject&) {
            Q_EMIT aviso(tr("Objeto excluído."));
            Q_EMIT cadastroMudou();
            recarregarTudo();
        },
        tr("excluir o objeto"), this);
}

// Opens the short form for a point of the map. The user gives name, shape, size and colour; the
// point and the network come from the arguments and are added to the values before they are sent.
void TelaCadastros::novoObjetoEm(int x, int y, int rede)
{
    // The point and the network are captured by value because the block may run after this method
    // has returned.
    comListasDeCadastro([this, x, y, rede]() {
        CampoForm nome = CampoForm::texto(QStringLiteral("nome"), tr("Nome"), false, 80);
        nome.dica = tr("Ex.: Rack 1, Datacenter, Poste 12");
        CampoForm exibir = CampoForm::marcar(QStringLiteral("exibir_nome"), tr("Exibir nome no mapa"));
        exibir.padrao = true;
        CampoForm forma = CampoForm::escolha(QStringLiteral("forma"), tr("Forma"), formasDosObjetos(), true);
        forma.semMarcador = true;
        forma.padrao = QStringLiteral("RETANGULO");
        CampoForm tamanho = CampoForm::barra(escala, tr("Tamanho"));
        // This is the position on the size bar and not a measure in pixels;
        // geometriaDoObjetoRapido turns it into width and height.
        tamanho.padrao = 35;
        const QStringList cores = paletaDoMapa(m_api->catalogos());
        CampoForm cor = CampoForm::paleta(QStringLiteral("cor"), tr("Cor"), cores);
        cor.padrao = cores.value(0);

        OpcoesFormulario opcoes;
        opcoes.preparar = [](FormularioGenerico* f) {
            f->definirSubtitulo(tr("Objeto estático — organiza o mapa e liga links (não monitora)."));
            f->definirTextosConfirmar(tr("Adicionar"), tr("Criando…"));
            f->ajustarAltura();
            // The name field is not marked as required, so this check is what stops an empty one,
            // with its own message. The text is trimmed first, so a name made of spaces is refused
            // too.
            f->definirValidador([](const QJsonObject& v) {
                return v.value(QLatin1String("nome")).toString().trimmed().isEmpty() ? tr("Informe o nome do objeto.")
                                                                                     : QString();
            });
        };
        // Replaces what the form collected with what is saved: the bar position and the shape,
        // together with the point, give width, height, x and y, the same keys as in the full form.
        opcoes.ajustarValores = [x, y, rede](QJsonObject& v) {
            const GeometriaObjetoRapido g =
                geometriaDoObjetoRapido(v.value(escala).toInt(), v.value(QLatin1String("forma")).toString(), x, y);
            // Removed after it has been read, because the size now goes in "larg" and "alt" and
            // this key belongs to the short form alone.
            v.remove(escala);
            v.insert(QStringLiteral("larg"), g.larg);
            v.insert(QStringLiteral("alt"), g.alt);
            v.insert(QStringLiteral("x"), g.x);
            v.insert(QStringLiteral("y"), g.y);
            // A network of 7 goes as the text "7", as in the full form; 0 or -1 leaves the key
            // out, and the object is created without a network.
            if (rede > 0)
                v.insert(QStringLiteral("rede"), QString::number(rede));
            else
                v.remove(QStringLiteral("rede"));
        };
        // The name is trimmed again here for the message; the value that was sent is not changed
        // by it.
        opcoes.mensagemDeSucesso = [](const QJsonObject& v) {
            return tr("Objeto “%1” adicionado ao mapa.").arg(v.value(QLatin1String("nome")).toString().trimmed());
        };
        abrirFormulario(tr("Novo objeto"), {nome, exibir, forma, tamanho, cor}, QStringLiteral("objeto"), {}, opcoes);
    });
}

} // namespace kr
