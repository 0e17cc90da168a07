// Aba "Geral" da ficha: estado ao vivo, cartões de métrica, fatos do cadastro
// e a identificação (nome e endereço) com a sua gravação.
#include "FichaDispositivo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dispositivo/CartaoMetrica.h"
#include "dispositivo/LeiturasFicha.h"
#include "nucleo/ClienteApi.h"

namespace kr {

namespace {

// Builds the general tab and keeps three kinds of content current in it: live status and metrics,
// a grid of facts from the registration record, and an editable name and address. montarAbaGeral
// creates the widgets and starts the timers; carregarVivo then fetches a reply that preencherGeral
// paints. The collection time kept from that reply lets aoTiqueIdade refresh the age label without
// a request. Editing follows its own path: the fields stay locked until carregarIdentificacao has
// read the record, and only then can salvarIdentificacao send changes and announce that the map
// needs reloading.
QString juntarSubtitulo(const QString& tipo, const QString& endereco)
{
    QStringList partes;
    for (const QString& parte : {tipo, endereco})
        if (!parte.isEmpty())
            partes << parte;
    return partes.join(QStringLiteral(" · "));
}

} // namespace

// Creates every widget the other methods of this tab write to, so it has to run before any of
// them. It returns the scroll area for the caller to place in the tab widget.
QWidget* FichaDispositivo::montarAbaGeral()
{
    auto* rolagem = new QScrollArea(m_abas);
    rolagem->setObjectName(QStringLiteral("paginaGeral"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    // Labels and fields are parented to this widget rather than to a layout, because layouts do
    // not own widgets. adicionarItemFicha keeps using it as parent when the facts are rebuilt.
    m_conteudoGeral = new QWidget(rolagem);
    m_conteudoGeral->setObjectName(QStringLiteral("conteudoGeral"));
    auto* coluna = new QVBoxLayout(m_conteudoGeral);
    coluna->setContentsMargins(6, 10, 6, 6);
    coluna->setSpacing(10);

    auto* topo = new QHBoxLayout;
    topo->setSpacing(8);
    m_pilula = new QLabel(tr("● Aguardando coleta…"), m_conteudoGeral);
    m_pilula->setObjectName(QStringLiteral("pilula"));
    m_chip = new QLabel(tr("Latência —"), m_conteudoGeral);
    m_chip->setObjectName(QStringLiteral("chip"));
    m_rotuloIdade = new QLabel(m_conteudoGeral);
    m_rotuloIdade->setObjectName(QStringLiteral("suave"));
    topo->addWidget(m_pilula);
    topo->addWidget(m_chip);
    topo->addStretch();
    topo->addWidget(m_rotuloIdade);
    coluna->addLayout(topo);

    auto* cartoes = new QGridLayout;
    cartoes->setSpacing(10);
    m_cartaoCpu = new CartaoMetrica(tr("CPU"), true, m_tema, m_conteudoGeral);
    m_cartaoMemoria = new CartaoMetrica(tr("Memória"), true, m_tema, m_conteudoGeral);
    m_cartaoArmazenamento = new CartaoMetrica(tr("Armazenamento"), true, m_tema, m_conteudoGeral);
    m_cartaoLatencia = new CartaoMetrica(tr("Latência"), false, m_tema, m_conteudoGeral);
    m_cartaoCpu->setObjectName(QStringLiteral("cartaoCpu"));
    m_cartaoMemoria->setObjectName(QStringLiteral("cartaoMemoria"));
    m_cartaoArmazenamento->setObjectName(QStringLiteral("cartaoArmazenamento"));
    m_cartaoLatencia->setObjectName(QStringLiteral("cartaoLatencia"));
    for (CartaoMetrica* c : {m_cartaoCpu, m_cartaoMemoria, m_cartaoArmazenamento, m_cartaoLatencia})
        c->setMinimumHeight(126);
    cartoes->addWidget(m_cartaoCpu, 0, 0);
    cartoes->addWidget(m_cartaoMemoria, 0, 1);
    cartoes->addWidget(m_cartaoArmazenamento, 1, 0);
    cartoes->addWidget(m_cartaoLatencia, 1, 1);
    coluna->addLayout(cartoes);

    auto* secaoFicha = new QLabel(tr("Ficha do dispositivo"), m_conteudoGeral);
    secaoFicha->setObjectName(QStringLiteral("secao"));
    coluna->addWidget(secaoFicha);
    m_gradeFicha = new QGridLayout;
    m_gradeFicha->setHorizontalSpacing(14);
    m_gradeFicha->setVerticalSpacing(6);
    coluna->addLayout(m_gradeFicha);

    auto* secaoIdent = new QLabel(tr("Identificação"), m_conteudoGeral);
    secaoIdent->setObjectName(QStringLiteral("secao"));
    coluna->addWidget(secaoIdent);
    auto* gradeIdent = new QGridLayout;
    gradeIdent->setHorizontalSpacing(14);
    gradeIdent->addWidget(new QLabel(tr("Nome"), m_conteudoGeral), 0, 0);
    gradeIdent->addWidget(new QLabel(tr("Endereço (IP/hostname)"), m_conteudoGeral), 0, 1);
    // The fields start with what the map node already knows, but disabled: these values are only a
    // preview until carregarIdentificacao replaces them with the stored record.
    m_identNome = new QLineEdit(m_no.nome, m_conteudoGeral);
    m_identNome->setObjectName(QStringLiteral("identNome"));
    m_identNome->setMaxLength(80);
    m_identNome->setEnabled(false);
    m_identEndereco = new QLineEdit(m_no.endereco, m_conteudoGeral);
    m_identEndereco->setObjectName(QStringLiteral("identEndereco"));
    m_identEndereco->setMaxLength(255);
    m_identEndereco->setEnabled(false);
    gradeIdent->addWidget(m_identNome, 1, 0);
    gradeIdent->addWidget(m_identEndereco, 1, 1);
    coluna->addLayout(gradeIdent);

    auto* linhaSalvar = new QHBoxLayout;
    m_avisoIdent = new QLabel(tr("Lendo o cadastro…"), m_conteudoGeral);
    m_avisoIdent->setObjectName(QStringLiteral("avisoIdent"));
    // This label also shows error messages received at run time, so plain text keeps any markup in
    // them from being interpreted.
    m_avisoIdent->setTextFormat(Qt::PlainText);
    m_avisoIdent->setWordWrap(true);
    m_salvarIdent = new QPushButton(tr("Salvar"), m_conteudoGeral);
    m_salvarIdent->setObjectName(QStringLiteral("salvarIdent"));
    m_salvarIdent->setEnabled(false);
    // First guess from the local permission alone; carregarIdentificacao narrows it later with the
    // server's answer.
    m_salvarIdent->setVisible(m_podeEditar);
    connect(m_salvarIdent, &QPushButton::clicked, this, &FichaDispositivo::salvarIdentificacao);
    linhaSalvar->addWidget(m_avisoIdent, 1);
    linhaSalvar->addWidget(m_salvarIdent);
    coluna->addLayout(linhaSalvar);
    coluna->addStretch(1);
    // The content goes into the scroll area only after its layout exists, as QScrollArea requires
    // for the content to show up properly.
    rolagem->setWidget(m_conteudoGeral);

    // With the default intervals the age label ticks every 1000 ms and the live request every 5000
    // ms, so the age advances about five times between two polls.
    m_timerVivo.setInterval(m_intervalos.vivo);
    m_timerIdade.setInterval(m_intervalos.idade);
    connect(&m_timerVivo, &QTimer::timeout, this, &FichaDispositivo::aoTiqueVivo);
    connect(&m_timerIdade, &QTimer::timeout, this, &FichaDispositivo::aoTiqueIdade);
    m_timerVivo.start();
    m_timerIdade.start();
    // The first loads wait for the event loop, since they also touch the interface and inventory
    // tabs, which this method does not create. Having this as context cancels the call if the
    // dialog is destroyed first.
    QTimer::singleShot(0, this, [this] {
        carregarIdentificacao();
        carregarVivo();
        carregarInventario();
    });
    return rolagem;
}

// Asks for the live state and the interfaces as two separate requests. Each has its own key in
// consultarUmaVez, so a slow reply to one does not hold back the other.
void FichaDispositivo::carregarVivo()
{
    consultarUmaVez(QStringLiteral("vivo"), QStringLiteral("/estado_ao_vivo.php?dispositivo=%1").arg(m_codigo),
                    tr("carregar o estado do dispositivo"), [this](const QJsonObject& resposta) {
                        // A missing key becomes an empty object here. For the registration part
                        // that means the facts already on screen are left alone.
                        preencherGeral(resposta.value(QLatin1String("estado")).toObject(),
                                       resposta.value(QLatin1String("series")).toObject(),
                                       resposta.value(QLatin1String("cadastro")).toObject());
                    });
    carregarInterfaces();
}

// Paints one live reply. Status, latency, age and cards are updated on every call; the subtitle
// and the grid of facts only when the reply carries registration data.
void FichaDispositivo::preencherGeral(const QJsonObject& estado, const QJsonObject& series, const QJsonObject& cadastro)
{
    const QString status = textoJson(estado, QStringLiteral("status"));
    QString textoStatus;
    QColor cor;
    if (status == QLatin1String("online")) {
        textoStatus = tr("Online");
        cor = m_tema.sucesso;
    } else if (status == QLatin1String("offline")) {
        textoStatus = tr("Offline");
        cor = m_tema.erro;
    } else {
        // Any status other than the two known ones, including a missing one, ends up here, so an
        // unknown state is never shown as online or offline.
        textoStatus = tr("Sem dado recente");
        cor = m_tema.neutro;
    }
    m_pilula->setText(QStringLiteral("● %1").arg(textoStatus));
    // The colour is used for both text and border: a single arg call replaces both occurrences of
    // %1.
    m_pilula->setStyleSheet(
        QStringLiteral("color: %1; border: 1px solid %1; border-radius: 999px; padding: 3px 10px; font-weight: 600;")
            .arg(cor.name()));

    const QJsonValue latencia = estado.value(QLatin1String("latencia"));
    const bool temLatencia = presente(latencia);
    // Formatted with the default locale and one decimal, so 12.34 becomes 12.3 or 12,3. With no
    // reading this yields a formatted zero, which is why both uses below check temLatencia first.
    const QString textoLatencia = QLocale().toString(latencia.toDouble(0), 'f', 1);
    m_chip->setText(temLatencia ? tr("Latência %1 ms").arg(textoLatencia) : tr("Latência —"));
    m_chip->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %2; border-radius: 999px; padding: 3px 10px;")
                              .arg(m_tema.texto.name(), m_tema.borda.name()));

    // Kept in a member because aoTiqueIdade recomputes the age from it between replies.
    m_atualizadoEm = textoJson(estado, QStringLiteral("atualizado"));
    m_rotuloIdade->setText(textoIdadeColeta(m_atualizadoEm, QDateTime::fromMSecsSinceEpoch(agora(), Qt::UTC)));

    const QList<std::pair<CartaoMetrica*, QString>> percentuais = {
        {m_cartaoCpu, QStringLiteral("cpu")},
        {m_cartaoMemoria, QStringLiteral("memoria")},
        {m_cartaoArmazenamento, QStringLiteral("armazenamento")}};
    for (const auto& [cartao, chave] : percentuais) {
        const QJsonValue v = estado.value(chave);
        // Presence is passed apart from the number, so that a real reading of 0 can be told from a
        // missing one, which also converts to 0.
        cartao->definirValor(v.toDouble(0), presente(v), lerHistorico(series, chave));
    }
    // Latency has no percentage scale, so this card takes ready-made text and a fixed colour
    // instead of a value.
    m_cartaoLatencia->definirTexto(temLatencia ? tr("%1 ms").arg(textoLatencia) : QStringLiteral("—"),
                                   lerHistorico(series, QStringLiteral("latencia")), QColor(QStringLiteral("#1d4ed8")));

    // Returning before the grid is cleared keeps the previous facts and subtitle visible when a
    // reply brings no registration data.
    if (cadastro.isEmpty())
        return;
    m_rotuloSubtitulo->setText(
        juntarSubtitulo(textoJson(cadastro, QStringLiteral("tipo")), textoJson(cadastro, QStringLiteral("endereco"))));
    // takeAt hands over ownership of each item. Every cell is a nested layout with two labels
    // whose parent is m_conteudoGeral, so deleting the layout alone would leave the old labels on
    // screen under the new ones. The widgets go first, then their items, then the cell itself.
    while (QLayoutItem* item = m_gradeFicha->takeAt(0)) {
        if (QLayout* celula = item->layout()) {
            while (QLayoutItem* dentro = celula->takeAt(0)) {
                delete dentro->widget();
                delete dentro;
            }
        }
        delete item;
    }
    auto texto = [&cadastro](const char* chave) { return textoJson(cadastro, QLatin1String(chave)); };
    auto inteiro = [&cadastro](const char* chave) { return inteiroJson(cadastro.value(QLatin1String(chave))); };
    const QString snmp = texto("snmp_versao");
    // Running cell number, advanced by adicionarItemFicha; the order of the calls below is
    // therefore the order on screen.
    int posicao = 0;
    adicionarItemFicha(posicao, tr("Tipo"), texto("tipo"));
    adicionarItemFicha(posicao, tr("Rede"), texto("rede"));
    adicionarItemFicha(posicao, tr("Sala"), texto("sala"));
    // Only the exact value ROUTEROS selects the API label; everything else, even an absent method,
    // reads as SNMP + SSH.
    adicionarItemFicha(posicao, tr("Método"),
                       texto("metodo") == QLatin1String("ROUTEROS") ? tr("API RouterOS") : tr("SNMP + SSH (auto)"));
    // An empty version is passed on as empty so that the cell shows a dash instead of a lone "v";
    // 2c becomes v2c.
    adicionarItemFicha(posicao, tr("SNMP"), snmp.isEmpty() ? QString() : QStringLiteral("v%1").arg(snmp));
    adicionarItemFicha(posicao, tr("SSH"),
                       cadastro.value(QLatin1String("ssh")).toBool() ? tr("porta %1").arg(inteiro("ssh_porta"))
                                                                     : tr("desativado"));
    adicionarItemFicha(posicao, tr("Tempo Para Gerar Dados"),
                       cadastro.value(QLatin1String("monitorado")).toBool()
                           ? tr("a cada %1 s").arg(inteiro("intervalo_seg"))
                           : tr("desativada"));
    adicionarItemFicha(posicao, tr("Reconhecimento IA"), texto("reconhecimento"));
    adicionarItemFicha(posicao, tr("Interfaces"), QString::number(inteiro("interfaces")));
}

// Adds one caption and value pair to the facts grid, filling three columns row by row. The
// caller's counter is advanced here, so callers must not increment it themselves. An empty value
// is shown as a dash.
void FichaDispositivo::adicionarItemFicha(int& posicao, const QString& rotulo, const QString& valor)
{
    auto* celula = new QVBoxLayout;
    celula->setSpacing(0);
    auto* legenda = new QLabel(rotulo, m_conteudoGeral);
    legenda->setObjectName(QStringLiteral("suave"));
    QFont fonteLegenda = legenda->font();
    fonteLegenda.setPixelSize(10);
    fonteLegenda.setCapitalization(QFont::AllUppercase);
    legenda->setFont(fonteLegenda);
    auto* texto = new QLabel(valor.isEmpty() ? QStringLiteral("—") : valor, m_conteudoGeral);
    texto->setObjectName(QStringLiteral("valorFicha"));
    // The value comes from the server, so it is shown literally instead of being detected as rich
    // text.
    texto->setTextFormat(Qt::PlainText);
    QFont fonteValor = texto->font();
    fonteValor.setWeight(QFont::DemiBold);
    texto->setFont(fonteValor);
    celula->addWidget(legenda);
    celula->addWidget(texto);
    // Position 7, for example, lands in row 2, column 1.
    m_gradeFicha->addLayout(celula, posicao / 3, posicao % 3);
    ++posicao;
}

// Recomputes the age from the stored collection time. Until a reply has brought that time there is
// nothing to count from, and the label stays as it is.
void FichaDispositivo::aoTiqueIdade()
{
    if (!m_atualizadoEm.isEmpty())
        m_rotuloIdade->setText(textoIdadeColeta(m_atualizadoEm, QDateTime::fromMSecsSinceEpoch(agora(), Qt::UTC)));
}

// Reads the stored name and address and decides whether they may be edited.
void FichaDispositivo::carregarIdentificacao()
{
    m_api->consultarApp(
        QStringLiteral("/dispositivo_cadastro.php?codigo=%1").arg(m_codigo),
        [this](const QJsonObject& resposta) {
            const QJsonObject d = resposta.value(QLatin1String("dispositivo")).toObject();
            m_identNome->setText(textoJson(d, QStringLiteral("nome")));
            m_identEndereco->setText(textoJson(d, QStringLiteral("endereco")));
            // Opens the guard in salvarIdentificacao; a failed read does not set it.
            m_cadastroLido = true;
            // Both the local permission and the server must agree, and a reply without pode_editar
            // counts as a refusal.
            const bool pode = m_podeEditar && resposta.value(QLatin1String("pode_editar")).toBool(false);
            m_identNome->setEnabled(pode);
            m_identEndereco->setEnabled(pode);
            m_salvarIdent->setEnabled(pode);
            m_salvarIdent->setVisible(pode);
            m_avisoIdent->clear();
        },
        tr("ler o cadastro do dispositivo"), this,
        [this](const QString& erro) {
            m_avisoIdent->setText(tr("Não consegui ler o cadastro (%1) — a identificação fica travada.").arg(erro));
        });
}

// Sends the name and address, then brings the node, the window title and the header in line with
// the result.
void FichaDispositivo::salvarIdentificacao()
{
    // Without a completed read the fields could still hold the map's values, and saving would
    // write those over the record.
    if (!m_cadastroLido || !m_podeEditar)
        return;
    // Blocks a second submission while this one is pending; both callbacks enable the button
    // again.
    m_salvarIdent->setEnabled(false);
    m_avisoIdent->setText(tr("Salvando…"));
    // The trimmed copies are captured by the success callback, so typing during the request does
    // not change what is taken as saved.
    const QString nome = m_identNome->text().trimmed();
    const QString endereco = m_identEndereco->text().trimmed();
    m_api->enviarApp(
        QStringLiteral("/dispositivo_basico_salvar.php"),
        QJsonObject{{QStringLiteral("codigo"), m_codigo},
                    {QStringLiteral("nome"), nome},
                    {QStringLiteral("endereco"), endereco}},
        [this, nome, endereco](const QJsonObject& resposta) {
            const QJsonValue n = resposta.value(QLatin1String("nome"));
            const QJsonValue e = resposta.value(QLatin1String("endereco"));
            // The server's version wins if it is a string, even an empty one; a missing or null
            // field falls back to what was sent.
            m_no.nome = n.isString() ? n.toString() : nome;
            m_no.endereco = e.isString() ? e.toString() : endereco;
            setWindowTitle(m_no.nome);
            m_rotuloTitulo->setText(m_no.nome);
            m_avisoIdent->setText(tr("Salvo."));
            m_salvarIdent->setEnabled(true);
            // Emitted last, once m_no already holds the new values for whoever reacts to the
            // signal.
            Q_EMIT precisaRecarregarMapa();
        },
        tr("salvar a identificação"), this,
        [this](const QString& erro) {
            // The typed text is left in the fields, so the user can correct it and try again.
            m_avisoIdent->setText(erro);
            m_salvarIdent->setEnabled(true);
        });
}

} // namespace kr
