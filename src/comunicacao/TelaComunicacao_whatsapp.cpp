// Página do WhatsApp: o canal atual, os canais (gateways), a carga única da
// página e os direitos que chegam com ela.
#include "TelaComunicacao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "RegrasComunicacao.h"
#include "nucleo/ClienteApi.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/FormularioGenerico.h"
#include "widgets/PreenchimentoEmLote.h"

namespace kr {

namespace {

// O gateway local de costume: o padrão de um canal novo e o exemplo do campo.
const QString endpointPadrao = QStringLiteral("http://127.0.0.1:3000");

} // namespace

// Builds the page and returns it for the caller to place. Nothing is fetched here: the label says
// the channel is loading and both tables stay empty until carregarWhatsapp() gets its answer. The
// channel widgets live inside m_secaoCanais so that one call can hide them together, while the
// contact widgets sit directly on the page and stay visible to every profile.
QWidget* TelaComunicacao::montarPaginaWhatsapp()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("paginaWhatsapp"));
    auto* layout = new QVBoxLayout(pagina);

    m_rotuloCanal = new QLabel(tr("Carregando o canal…"), pagina);
    m_rotuloCanal->setObjectName(QStringLiteral("rotuloCanal"));
    m_rotuloCanal->setWordWrap(true);
    // The line is composed from server data; plain text stops it from being read as HTML.
    m_rotuloCanal->setTextFormat(Qt::PlainText);
    layout->addWidget(m_rotuloCanal);

    m_secaoCanais = new QWidget(pagina);
    m_secaoCanais->setObjectName(QStringLiteral("secaoCanais"));
    auto* secao = new QVBoxLayout(m_secaoCanais);
    secao->setContentsMargins(0, 0, 0, 0);
    secao->addWidget(new QLabel(tr("Canais (gateway)"), m_secaoCanais));
    m_tabelaCanais =
        criarTabela(QStringLiteral("tabelaCanais"),
                    {tr("Descrição"), tr("Gateway"), tr("Número próprio"), tr("Sessão"), tr("Ativo")}, m_secaoCanais);
    // The channel table is capped at 150 pixels and the contact table below takes the stretch, so
    // spare height goes to the contacts.
    m_tabelaCanais->setMaximumHeight(150);
    secao->addWidget(m_tabelaCanais);
    auto* botoesCanal = new QHBoxLayout;
    m_botaoNovoCanal = criarBotao(tr("Novo canal…"), QStringLiteral("botaoNovoCanal"), m_secaoCanais);
    m_botaoEditarCanal = criarBotao(tr("Editar…"), QStringLiteral("botaoEditarCanal"), m_secaoCanais);
    m_botaoExcluirCanal = criarBotao(tr("Excluir"), QStringLiteral("perigo"), m_secaoCanais);
    m_botaoParear = criarBotao(tr("Parear (QR)…"), QStringLiteral("botaoParear"), m_secaoCanais);
    for (QPushButton* b : {m_botaoNovoCanal, m_botaoEditarCanal, m_botaoExcluirCanal, m_botaoParear})
        botoesCanal->addWidget(b);
    botoesCanal->addStretch();
    secao->addLayout(botoesCanal);
    layout->addWidget(m_secaoCanais);

    layout->addWidget(new QLabel(tr("Contatos"), pagina));
    auto* ajuda =
        new QLabel(tr("Cada número tem personalidade e capacidades próprias. O curinga * vale para qualquer "
                      "número não cadastrado. A IA responde automaticamente, só dentro das capacidades "
                      "concedidas. O curinga não recebe alerta proativo — alerta precisa de um destino real."),
                   pagina);
    ajuda->setWordWrap(true);
    layout->addWidget(ajuda);
    m_tabelaContatos = criarTabela(QStringLiteral("tabelaContatos"),
                                   {tr("Número"), tr("Descrição"), tr("Capacidades"), tr("Ativo")}, pagina);
    layout->addWidget(m_tabelaContatos, 1);
    auto* botoesContato = new QHBoxLayout;
    m_botaoNovoContato = criarBotao(tr("Novo contato…"), QStringLiteral("botaoNovoContato"), pagina);
    m_botaoEditarContato = criarBotao(tr("Editar…"), QStringLiteral("botaoEditarContato"), pagina);
    m_botaoExcluirContato = criarBotao(tr("Excluir"), QStringLiteral("perigo"), pagina);
    for (QPushButton* b : {m_botaoNovoContato, m_botaoEditarContato, m_botaoExcluirContato})
        botoesContato->addWidget(b);
    botoesContato->addStretch();
    layout->addLayout(botoesContato);

    // A double-click bypasses the disabled state of the edit button, so the right is tested here
    // too. Without it the gesture does nothing, silently, whereas editarCanal() on its own would
    // show a notice.
    connect(m_tabelaCanais, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        if (m_podeEditarWhatsapp)
            editarCanal();
    });
    connect(m_tabelaContatos, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        if (m_podeEditarWhatsapp)
            editarContato();
    });
    connect(m_botaoNovoCanal, &QPushButton::clicked, this, &TelaComunicacao::novoCanal);
    connect(m_botaoEditarCanal, &QPushButton::clicked, this, &TelaComunicacao::editarCanal);
    connect(m_botaoExcluirCanal, &QPushButton::clicked, this, &TelaComunicacao::excluirCanal);
    connect(m_botaoParear, &QPushButton::clicked, this, &TelaComunicacao::parearWhatsapp);
    connect(m_botaoNovoContato, &QPushButton::clicked, this, &TelaComunicacao::novoContato);
    connect(m_botaoEditarContato, &QPushButton::clicked, this, &TelaComunicacao::editarContato);
    connect(m_botaoExcluirContato, &QPushButton::clicked, this, &TelaComunicacao::excluirContato);
    return pagina;
}

// Applies the three rights that arrive with the page load. Everything about channels hangs on
// `editar`, including creating, deleting and pairing; `criar` and `excluir` count only for
// contacts. With criar = true and editar = false, for example, the new contact button works while
// the whole channel section is hidden.
void TelaComunicacao::aplicarDireitosWhatsapp(bool criar, bool editar, bool excluir)
{
    // Kept in a field because the double-click handlers and editarCanal() consult it later, long
    // after this answer is gone.
    m_podeEditarWhatsapp = editar;
    if (m_secaoCanais)
        m_secaoCanais->setVisible(editar);
    m_rotuloCanal->setVisible(editar);
    for (QPushButton* b : {m_botaoNovoCanal, m_botaoEditarCanal, m_botaoExcluirCanal, m_botaoParear})
        b->setEnabled(editar);
    m_botaoNovoContato->setEnabled(criar);
    m_botaoEditarContato->setEnabled(editar);
    m_botaoExcluirContato->setEnabled(excluir);
}

// One request brings the current channel, the channel list, the contacts and the rights. Saving or
// deleting a channel passes this method on as the reload step, so the screen is rebuilt from the
// server's data and not patched locally.
void TelaComunicacao::carregarWhatsapp()
{
    m_api->consultarApp(
        QStringLiteral("/whatsapp.php"), [this](const QJsonObject& resposta) { aoReceberWhatsapp(resposta); },
        tr("carregar o WhatsApp"), nullptr);
}

// Spreads the answer over the page. m_canais is replaced together with its table, because row i of
// the table must stand for element i of the array: editing, deleting and pairing all go from the
// current row to the array by that index. Absent keys turn into empty texts, empty lists or false
// and do not stop the load.
void TelaComunicacao::aoReceberWhatsapp(const QJsonObject& resposta)
{
    m_rotuloCanal->setText(linhaDoCanal(resposta.value(QLatin1String("canal"))));

    m_canais = resposta.value(QLatin1String("canais")).toArray();
    {
        // The inner block ends this helper's life as soon as the channel rows are written, before
        // the contacts and the rights are handled.
        PreenchimentoEmLote lote(m_tabelaCanais);
        lote.definirLinhas(int(m_canais.size()));
        for (int i = 0; i < m_canais.size(); ++i) {
            const QJsonObject c = m_canais.at(i).toObject();
            escreverCelula(m_tabelaCanais, i, 0, c.value(QLatin1String("descricao")).toString());
            // The code is tied to the row as well as kept in m_canais, which lets excluirCanal()
            // notice when the two no longer agree. It comes after column 0 has been written.
            definirCodigoDaLinha(m_tabelaCanais, i, c.value(QLatin1String("codigo")).toInt(0));
            escreverCelula(m_tabelaCanais, i, 1, c.value(QLatin1String("endpoint")).toString());
            const QString numero = c.value(QLatin1String("numero")).toString();
            escreverCelula(m_tabelaCanais, i, 2, numero.isEmpty() ? QStringLiteral("—") : numero);
            const QString estado = c.value(QLatin1String("estado")).toString();
            // Only the exact text CONECTADO gets the success colour; any other state, empty
            // included, is shown in the neutral one.
            escreverCelula(m_tabelaCanais, i, 3, estado,
                           estado == QLatin1String("CONECTADO") ? m_tema.sucesso : m_tema.neutro);
            escreverCelula(m_tabelaCanais, i, 4,
                           c.value(QLatin1String("ativo")).toBool(false) ? QStringLiteral("sim")
                                                                         : QStringLiteral("não"));
        }
    }

    m_contatos = resposta.value(QLatin1String("contatos")).toArray();
    preencherContatos();

    const QJsonObject pode = resposta.value(QLatin1String("pode")).toObject();
    // A right that is missing or is not a boolean counts as denied, so an answer without `pode`
    // leaves the page read-only.
    aplicarDireitosWhatsapp(pode.value(QLatin1String("criar")).toBool(false),
                            pode.value(QLatin1String("editar")).toBool(false),
                            pode.value(QLatin1String("excluir")).toBool(false));
}

// Code 0 with an empty record is what puts formularioCanal() in creation mode.
void TelaComunicacao::novoCanal()
{
    formularioCanal(0, {});
}

// Checks the right before the selection, so a profile that cannot edit hears the real reason and
// is not asked to choose a row. The form then receives the code stored in the row and the values
// held in m_canais.
void TelaComunicacao::editarCanal()
{
    if (!m_podeEditarWhatsapp) {
        Q_EMIT aviso(tr("Seu perfil não pode editar os canais do WhatsApp."));
        return;
    }
    const int linha = m_tabelaCanais->currentRow();
    if (linha < 0 || linha >= m_canais.size()) {
        Q_EMIT aviso(tr("Escolha um canal na lista."));
        return;
    }
    formularioCanal(codigoDaLinha(m_tabelaCanais, linha), m_canais.at(linha).toObject());
}

// Deletes the current channel after confirmation. The name shown in the question and the code sent
// to the server come from the same m_canais record, so what the user confirms is what is
// requested.
void TelaComunicacao::excluirCanal()
{
    const int linha = m_tabelaCanais->currentRow();
    if (linha < 0 || linha >= m_canais.size()) {
        Q_EMIT aviso(tr("Escolha um canal na lista."));
        return;
    }
    const QJsonObject canal = m_canais.at(linha).toObject();
    const int codigo = canal.value(QLatin1String("codigo")).toInt(0);
    // Row and record must still carry the same code. If row 2 shows channel 7 but m_canais.at(2)
    // holds channel 9, going on would delete a channel other than the one highlighted, so it
    // stops. The item is tested first because the row may have no cell in column 0.
    if (!m_tabelaCanais->item(linha, 0) || codigoDaLinha(m_tabelaCanais, linha) != codigo) {
        Q_EMIT aviso(tr("A lista mudou de lugar. Recarregue antes de excluir."));
        return;
    }
    excluirConfirmado(
        m_paginaWhatsapp,
        tr("Excluir o canal “%1”?\n\nCanal com mensagem na fila não é excluído — o servidor recusa e explica.")
            .arg(canal.value(QLatin1String("descricao")).toString()),
        QStringLiteral("/whatsapp_canal_excluir.php"), codigo, tr("excluir o canal"), tr("Canal excluído."),
        &TelaComunicacao::carregarWhatsapp);
}

// Serves both creation and editing: a code below 1 means a new channel, and `atual` is then
// ignored. Creation starts with the default endpoint and the channel active; editing starts from
// the stored record.
void TelaComunicacao::formularioCanal(int codigo, const QJsonObject& atual)
{
    const bool novo = codigo < 1;
    CampoForm descricao = CampoForm::texto(QStringLiteral("descricao"), tr("Descrição"), true, 80);
    CampoForm endpoint = CampoForm::texto(QStringLiteral("endpoint"), tr("Endpoint do gateway (local)"), true, 120);
    endpoint.dica = tr("ex.: ") + endpointPadrao;
    CampoForm numero = CampoForm::texto(QStringLiteral("numero_proprio"),
                                        tr("Número próprio (E.164, opcional — descarta ecos)"), false, 20);
    // The token field gets no initial value even when editing, so an untouched form submits it
    // blank, which the label presents as keeping the current one.
    CampoForm token =
        CampoForm::senha(QStringLiteral("token"),
                         novo ? tr("Token do gateway (opcional)") : tr("Token do gateway (em branco para manter)"),
                         novo ? tr("só se o gateway exigir") : tr("deixe em branco para manter o atual"));
    // Um token aparado seria outro token: vai como foi digitado.
    token.manterEspacos = true;
    CampoForm ativo = CampoForm::marcar(QStringLiteral("ativo"), tr("Canal ativo"));
    if (novo) {
        endpoint.padrao = endpointPadrao;
        ativo.padrao = true;
    } else {
        descricao.padrao = atual.value(QLatin1String("descricao"));
        endpoint.padrao = atual.value(QLatin1String("endpoint"));
        // The key differs by direction: the listing calls it `numero`, while the form submits it
        // as `numero_proprio`.
        numero.padrao = atual.value(QLatin1String("numero"));
        ativo.padrao = atual.value(QLatin1String("ativo"));
    }

    auto* formulario = new FormularioGenerico(novo ? tr("Novo canal WhatsApp") : tr("Editar canal WhatsApp"),
                                              {descricao, endpoint, numero, token, ativo}, m_tema, m_paginaWhatsapp);
    formulario->setObjectName(QStringLiteral("formularioCanal"));
    oferecerRevelar(formulario, QStringLiteral("token"), QStringLiteral("whatsapp.token"), codigo);
    // The connection belongs to the form that emits the signal, so the captured pointer is valid
    // whenever the handler runs. The form goes along to gravarDoFormulario() with the body, the
    // success text and the reload.
    connect(formulario, &FormularioGenerico::confirmado, this, [this, formulario, codigo](const QJsonObject& valores) {
        QJsonObject corpo = valores;
        // Only an existing channel sends its code: editing channel 7 adds "codigo": 7, while a new
        // one goes without the key.
        if (codigo > 0)
            corpo.insert(QStringLiteral("codigo"), codigo);
        gravarDoFormulario(formulario, QStringLiteral("/whatsapp_canal_salvar.php"), corpo, tr("gravar o canal"),
                           tr("Canal gravado."), &TelaComunicacao::carregarWhatsapp);
    });
    executarFormulario(formulario);
}

} // namespace kr
