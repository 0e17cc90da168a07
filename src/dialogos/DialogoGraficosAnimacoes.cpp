/*
 * Edits the map's appearance and animation preferences, with a preview at once and a save to the
 * server in the background. The controls change m_prefs, emit previaPrefs() and send just the
 * affected keys through gravar(). Slider changes are marked as pending and sent together after a
 * short wait, on release or on closing. When a save fails, the dialog goes back to the earlier
 * background or to the preferences held by the client, and shows the error. m_gravacoes counts
 * saves still without an answer: gravar() raises it, and both the client's success signal and the
 * failure callback lower it.
 */
#include "DialogoGraficosAnimacoes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "nucleo/ClienteApi.h"

namespace kr {

// Número com as casas que importam: 1.500 aparece 1.5 e 2.000 aparece 2, com o
// separador decimal da localidade do campo.
class CampoNumero : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QString textFromValue(double valor) const override
    {
        QString texto = QDoubleSpinBox::textFromValue(valor);
        const QString separador = locale().decimalPoint();
        // Without a separator the zeros belong to the number itself: trimming 100 would leave 1.
        if (!texto.contains(separador))
            return texto;
        // The separator stops this loop at the latest: 1.500 becomes 1.5, while 2.000 becomes "2."
        // and loses the separator in the next step.
        while (texto.endsWith(QLatin1Char('0')))
            texto.chop(1);
        if (texto.endsWith(separador))
            texto.chop(separador.size());
        return texto;
    }
};

namespace {

constexpr qint64 kbps = 1000;
constexpr qint64 mbps = 1000000;
constexpr qint64 gbps = 1000000000;

// Switches travel to the server as these words, not as JSON booleans.
QString simNao(bool ligado)
{
    return ligado ? QStringLiteral("SIM") : QStringLiteral("NAO");
}

// Picks the unit in which a value reads best. Gbps is used just for whole multiples: 2000000000
// shows as 2 Gbps, but 1500000000 shows as 1500 Mbps. Values under 1000000, zero included, use
// Kbps.
qint64 unidadeDe(qint64 v)
{
    if (v >= gbps && v % gbps == 0)
        return gbps;
    return v < mbps ? kbps : mbps;
}

// unidadeDe() returns one of the three values stored in the combo, so findData() finds its row.
// Both setters emit change signals, so callers run this before the signals are connected or with
// them blocked; otherwise filling the controls would start a save.
void mostrarBanda(qint64 v, QDoubleSpinBox* campo, QComboBox* unidade)
{
    const qint64 u = unidadeDe(v);
    unidade->setCurrentIndex(unidade->findData(u));
    campo->setValue(double(v) / double(u));
}

// O valor do campo na unidade escolhida, em bits por segundo, arredondado ao
// inteiro mais próximo: 1.001 Mbps é 1001000, não 1000999.
qint64 bandaDe(const QDoubleSpinBox* campo, const QComboBox* unidade)
{
    return std::llround(campo->value() * double(unidade->currentData().toLongLong()));
}

QLabel* rotuloSuave(const QString& texto, QWidget* pai)
{
    auto* r = new QLabel(texto, pai);
    r->setObjectName(QStringLiteral("suave"));
    return r;
}

} // namespace

DialogoGraficosAnimacoes::DialogoGraficosAnimacoes(ClienteApi* api, const Tema& tema, QWidget* parent)
    : QDialog(parent)
    , m_api(api)
    , m_tema(tema)
    , m_prefs(api->prefsMapa())
{
    setObjectName(QStringLiteral("dialogoGraficosAnimacoes"));
    // Single shot and restarted at each slider step, so a series of quick steps ends in one save.
    m_temporizador.setSingleShot(true);
    m_temporizador.setInterval(esperaBarrasMs);
    connect(&m_temporizador, &QTimer::timeout, this, &DialogoGraficosAnimacoes::gravarBarrasPendentes);
    connect(m_api, &ClienteApi::prefsMapaSalvas, this, [this]() {
        // The signal belongs to the client and not to this dialog, so the floor at zero keeps the
        // count from going negative if a save started elsewhere.
        m_gravacoes = std::max(0, m_gravacoes - 1);
        Q_EMIT prefsMudaram();
    });
    montar();
    setStyleSheet(montarEstiloAplicacao(m_tema));
}

DialogoGraficosAnimacoes::~DialogoGraficosAnimacoes() = default;

// Makes one background swatch and adds it to m_amostras. The colour is stored in the "cor"
// property, which the click handler and atualizarAmostras() read back; an empty colour is the
// standard background, drawn as a text button instead of a small coloured square.
QPushButton* DialogoGraficosAnimacoes::criarAmostra(const QString& cor, const QString& dica, const QString& texto)
{
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QStringLiteral("amostraFundo"));
    b->setCheckable(true);
    // atualizarAmostras() keeps the checked state in step with m_prefs. Clicking the swatch
    // already chosen would uncheck it, and that same method checks it again.
    b->setAutoExclusive(false);
    // Push buttons in a dialog are auto-default, so Enter on a focused swatch would choose it;
    // here Enter stays with the close button.
    b->setAutoDefault(false);
    b->setFixedHeight(30);
    b->setToolTip(dica);
    b->setProperty("cor", cor);
    const QString marcada = QStringLiteral("QPushButton:checked { border: 2px solid %1; }").arg(m_tema.texto.name());
    if (cor.isEmpty()) {
        const QColor fundoMarcado = m_tema.botao.isValid() ? m_tema.botao : m_tema.superficie;
        b->setStyleSheet(marcada
                         + QStringLiteral("QPushButton:checked { background: %1; color: %2; }")
                               .arg(fundoMarcado.name(), m_tema.texto.name()));
    } else {
        b->setFixedWidth(30);
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: 8px; border: 2px solid %2; } ")
                             .arg(cor, m_tema.borda.name())
                         + marcada);
    }
    m_amostras.append(b);
    return b;
}

namespace {

// Um título em cima e, embaixo, a fila que quem chama enche.
QWidget* linhaComTitulo(const QString& titulo, QWidget* pai, QHBoxLayout** fila)
{
    auto* linha = new QWidget(pai);
    auto* coluna = new QVBoxLayout(linha);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(2);
    coluna->addWidget(new QLabel(titulo, linha));
    *fila = new QHBoxLayout;
    (*fila)->setContentsMargins(0, 0, 0, 0);
    (*fila)->setSpacing(8);
    coluna->addLayout(*fila);
    return linha;
}

} // namespace

// The range is set before the value because a new QSlider goes from 0 to 99 and would cut 100 down
// to 99. The slider and its value label go back to the caller through the pointers, and the caller
// connects the signals later, so setting the value here saves nothing.
QWidget* DialogoGraficosAnimacoes::montarBarraPercentual(const QString& titulo, const QString& marcaEsquerda,
                                                         const QString& marcaDireita, int valor, QSlider** barra,
                                                         QLabel** rotulo)
{
    QHBoxLayout* fila = nullptr;
    QWidget* linha = linhaComTitulo(titulo, this, &fila);
    fila->addWidget(rotuloSuave(marcaEsquerda, linha));
    *barra = new QSlider(Qt::Horizontal, linha);
    (*barra)->setRange(0, 100);
    (*barra)->setSingleStep(5);
    (*barra)->setPageStep(5);
    (*barra)->setValue(valor);
    fila->addWidget(*barra, 1);
    QLabel* direita = rotuloSuave(marcaDireita, linha);
    QFont fonte = direita->font();
    fonte.setPixelSize(17);
    direita->setFont(fonte);
    fila->addWidget(direita);
    *rotulo = new QLabel(QStringLiteral("%1%").arg(valor), linha);
    (*rotulo)->setObjectName(QStringLiteral("valorBarra"));
    (*rotulo)->setMinimumWidth(42);
    (*rotulo)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The minimum width and right alignment help the slider keep its size as the text goes from 5%
    // to 100%.
    fila->addWidget(*rotulo);
    return linha;
}

QWidget* DialogoGraficosAnimacoes::montarCampoBanda(const QString& titulo, qint64 valor, CampoNumero** campo,
                                                    QComboBox** unidade)
{
    QHBoxLayout* fila = nullptr;
    QWidget* linha = linhaComTitulo(titulo, this, &fila);
    *campo = new CampoNumero(linha);
    (*campo)->setRange(0, 1000000);
    (*campo)->setDecimals(3);
    fila->addWidget(*campo, 1);
    *unidade = new QComboBox(linha);
    (*unidade)->addItem(QStringLiteral("Kbps"), kbps);
    (*unidade)->addItem(QStringLiteral("Mbps"), mbps);
    (*unidade)->addItem(QStringLiteral("Gbps"), gbps);
    fila->addWidget(*unidade);
    // Comes last because it needs the unit items for its search and the final range and decimals
    // for the value. With the spin box defaults, 500 would be cut to 99.99 and 1.001 rounded to 1.
    mostrarBanda(valor, *campo, *unidade);
    return linha;
}

void DialogoGraficosAnimacoes::montar()
{
    setWindowTitle(tr("Gráficos e animações"));
    setModal(true);
    setMinimumWidth(480);
    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(16, 14, 16, 14);
    coluna->setSpacing(8);

    auto* cabecalho =
        rotuloSuave(tr("Aparência e animações do mapa — salvas no sistema (valem para todos os usuários)."), this);
    cabecalho->setWordWrap(true);
    // 448 is the minimum width of 480 less the two side margins of 16, so the wrapped text has
    // room at the narrowest size.
    cabecalho->setMinimumHeight(cabecalho->heightForWidth(448));
    coluna->addWidget(cabecalho);

    coluna->addWidget(new QLabel(tr("Fundo"), this));
    auto* filaAmostras = new QHBoxLayout;
    filaAmostras->setContentsMargins(0, 0, 0, 0);
    filaAmostras->setSpacing(6);
    // Each entry is colour, tooltip and button text. The empty colour stands for the standard
    // background and is the one entry with text.
    const QList<std::array<QString, 3>> fundos{
        {QString(), tr("Padrão"), tr("Padrão")},
        {QStringLiteral("#ffffff"), tr("Branco"), QString()},
        {QStringLiteral("#f1f5f9"), tr("Cinza claro"), QString()},
        {QStringLiteral("#e2e8f0"), tr("Cinza"), QString()},
        {QStringLiteral("#eef2ff"), tr("Azulado"), QString()},
        {QStringLiteral("#0b1220"), tr("Escuro"), QString()},
    };
    for (const auto& [cor, dica, texto] : fundos)
        filaAmostras->addWidget(criarAmostra(cor, dica, texto));
    filaAmostras->addStretch(1);
    coluna->addLayout(filaAmostras);

    m_caixaGrade = new QCheckBox(tr(" Mostrar grade"), this);
    m_caixaGrade->setObjectName(QStringLiteral("caixaGrade"));
    m_caixaGrade->setChecked(m_prefs.grade);
    coluna->addWidget(m_caixaGrade);
    m_caixaAnimacao = new QCheckBox(tr(" Ativar animações (luz na fibra, corrente no cabo)"), this);
    m_caixaAnimacao->setObjectName(QStringLiteral("caixaAnimacao"));
    m_caixaAnimacao->setChecked(m_prefs.animacao);
    coluna->addWidget(m_caixaAnimacao);

    m_linhaIntensidade = montarBarraPercentual(tr("Intensidade da animação"), QStringLiteral("·"), QStringLiteral("≡"),
                                               m_prefs.intensidade, &m_barraIntensidade, &m_valorIntensidade);
    m_linhaIntensidade->setObjectName(QStringLiteral("linhaIntensidade"));
    m_barraIntensidade->setObjectName(QStringLiteral("barraIntensidade"));
    coluna->addWidget(m_linhaIntensidade);
    m_linhaVelocidade = montarBarraPercentual(tr("Velocidade da animação"), QStringLiteral("🐢"), QStringLiteral("🐇"),
                                              m_prefs.velocidade, &m_barraVelocidade, &m_valorVelocidade);
    m_linhaVelocidade->setObjectName(QStringLiteral("linhaVelocidade"));
    m_barraVelocidade->setObjectName(QStringLiteral("barraVelocidade"));
    coluna->addWidget(m_linhaVelocidade);

    m_caixaPorDados = new QCheckBox(tr(" Animação de acordo com dados (pelo tráfego do enlace)"), this);
    m_caixaPorDados->setObjectName(QStringLiteral("caixaPorDados"));
    m_caixaPorDados->setChecked(m_prefs.por_dados);
    coluna->addWidget(m_caixaPorDados);
    auto* explicacao = rotuloSuave(
        tr("Com esta opção, cada enlace anima conforme o que passa nele: mais banda = mais animação e mais "
           "velocidade. Abaixo do valor mínimo (ou sem dado coletado) o enlace não anima. As barras de intensidade e "
           "velocidade passam a ser controladas pelo tráfego."),
        this);
    explicacao->setWordWrap(true);
    explicacao->setMinimumHeight(explicacao->heightForWidth(448));
    coluna->addWidget(explicacao);

    m_linhaLimiar = montarCampoBanda(tr("Só animar acima de"), m_prefs.limiar, &m_campoLimiar, &m_unidadeLimiar);
    m_linhaLimiar->setObjectName(QStringLiteral("linhaLimiar"));
    m_campoLimiar->setObjectName(QStringLiteral("campoLimiar"));
    m_unidadeLimiar->setObjectName(QStringLiteral("unidadeLimiar"));
    coluna->addWidget(m_linhaLimiar);
    m_linhaBanda = montarCampoBanda(tr("Animação no máximo em"), m_prefs.banda_cheia, &m_campoBanda, &m_unidadeBanda);
    m_linhaBanda->setObjectName(QStringLiteral("linhaBanda"));
    m_campoBanda->setObjectName(QStringLiteral("campoBanda"));
    m_unidadeBanda->setObjectName(QStringLiteral("unidadeBanda"));
    coluna->addWidget(m_linhaBanda);

    // Erros do servidor: texto simples.
    m_rotuloAviso = new QLabel(this);
    m_rotuloAviso->setObjectName(QStringLiteral("rotuloAviso"));
    m_rotuloAviso->setTextFormat(Qt::PlainText);
    m_rotuloAviso->setWordWrap(true);
    m_rotuloAviso->hide();
    coluna->addWidget(m_rotuloAviso);

    auto* filaBotoes = new QHBoxLayout;
    filaBotoes->addStretch(1);
    auto* botaoFechar = new QPushButton(tr("Fechar"), this);
    botaoFechar->setObjectName(QStringLiteral("botaoFechar"));
    botaoFechar->setDefault(true);
    // accept() passes through done(), which sends slider changes still waiting.
    connect(botaoFechar, &QPushButton::clicked, this, &QDialog::accept);
    filaBotoes->addWidget(botaoFechar);
    coluna->addLayout(filaBotoes);

    atualizarAmostras();
    // Touches both slider rows, both bandwidth rows and the data checkbox, so it can run just
    // after they have been created.
    aplicarRegraDeHabilitacao();

    // Os valores já estão nos controles: montar não grava nada.
    for (QPushButton* amostra : std::as_const(m_amostras)) {
        // clicked, unlike toggled, is not emitted by setChecked(), so atualizarAmostras() can
        // change the swatches without starting a save.
        connect(amostra, &QPushButton::clicked, this, [this, amostra]() {
            // Taken before the change so that a refusal restores just the background: from white
            // to dark and refused, it returns to white.
            const QString anterior = m_prefs.fundo;
            m_prefs.fundo = amostra->property("cor").toString();
            atualizarAmostras();
            Q_EMIT previaPrefs(m_prefs);
            gravar({{QStringLiteral("fundo"), m_prefs.fundo}}, [this, anterior]() {
                m_prefs.fundo = anterior;
                atualizarAmostras();
                Q_EMIT previaPrefs(m_prefs);
            });
        });
    }
    connect(m_caixaGrade, &QCheckBox::toggled, this, [this](bool ligado) {
        m_prefs.grade = ligado;
        Q_EMIT previaPrefs(m_prefs);
        gravar({{QStringLiteral("grade"), simNao(ligado)}}, [this]() { carregarPrefs(); });
    });
    connect(m_caixaAnimacao, &QCheckBox::toggled, this, [this](bool ligado) {
        // m_prefs changes first because aplicarRegraDeHabilitacao() reads it and not the checkbox.
        m_prefs.animacao = ligado;
        aplicarRegraDeHabilitacao();
        Q_EMIT previaPrefs(m_prefs);
        Q_EMIT prefsMudaram();
        Q_EMIT animacaoMudou(ligado);
        gravar({{QStringLiteral("animacao"), simNao(ligado)}}, [this]() { carregarPrefs(); });
    });
    connect(m_caixaPorDados, &QCheckBox::toggled, this, [this](bool ligado) {
        m_prefs.por_dados = ligado;
        aplicarRegraDeHabilitacao();
        Q_EMIT previaPrefs(m_prefs);
        Q_EMIT modoPorDadosMudou(ligado);
        gravar({{QStringLiteral("por_dados"), simNao(ligado)}}, [this]() { carregarPrefs(); });
    });
    for (QSlider* barra : {m_barraIntensidade, m_barraVelocidade}) {
        connect(barra, &QSlider::valueChanged, this, [this, barra](int valor) { aoMudarBarra(barra, valor); });
        connect(barra, &QSlider::sliderReleased, this, &DialogoGraficosAnimacoes::gravarBarrasPendentes);
    }
    // editingFinished comes with Enter or loss of focus, so typing 1500 does not save 1, 15 and
    // 150 on the way.
    for (CampoNumero* campo : {m_campoLimiar, m_campoBanda})
        connect(campo, &QDoubleSpinBox::editingFinished, this, &DialogoGraficosAnimacoes::gravarBanda);
    // Changing the unit keeps the number and changes the value: 5 from Mbps to Gbps goes from
    // 5000000 to 5000000000, and is saved at once.
    for (QComboBox* unidade : {m_unidadeLimiar, m_unidadeBanda})
        connect(unidade, &QComboBox::currentIndexChanged, this, &DialogoGraficosAnimacoes::gravarBanda);
}

void DialogoGraficosAnimacoes::atualizarAmostras()
{
    // The match is by exact text. A stored background that is not among the swatches leaves them
    // all unchecked.
    for (QPushButton* amostra : std::as_const(m_amostras))
        amostra->setChecked(amostra->property("cor").toString() == m_prefs.fundo);
}

// With animation off, the four rows and the data checkbox are disabled but keep their values. With
// it on, por_dados chooses between the slider rows and the bandwidth rows, so the two pairs are
// never enabled together.
void DialogoGraficosAnimacoes::aplicarRegraDeHabilitacao()
{
    const bool animacao = m_prefs.animacao;
    const bool porDados = m_prefs.por_dados;
    m_linhaIntensidade->setEnabled(animacao && !porDados);
    m_linhaVelocidade->setEnabled(animacao && !porDados);
    m_caixaPorDados->setEnabled(animacao);
    m_linhaLimiar->setEnabled(animacao && porDados);
    m_linhaBanda->setEnabled(animacao && porDados);
}

// Updates the label, m_prefs and the preview at each step, but leaves the save to
// gravarBarrasPendentes(). The pending marks remember which slider moved, so the request carries
// just that key.
void DialogoGraficosAnimacoes::aoMudarBarra(QSlider* barra, int valor)
{
    const bool intensidade = barra == m_barraIntensidade;
    (intensidade ? m_valorIntensidade : m_valorVelocidade)->setText(QStringLiteral("%1%").arg(valor));
    (intensidade ? m_prefs.intensidade : m_prefs.velocidade) = valor;
    Q_EMIT previaPrefs(m_prefs);
    (intensidade ? m_intensidadePendente : m_velocidadePendente) = true;
    // During a drag the timer is not started, since sliderReleased does the saving. Keyboard and
    // wheel steps have no release, so each one restarts the wait: from 50 to 55 and 60 in quick
    // steps, just 60 is sent.
    if (!barra->isSliderDown())
        m_temporizador.start();
}

void DialogoGraficosAnimacoes::gravarBarrasPendentes()
{
    // The release and done() also lead here, so a wait still running is cancelled to avoid a
    // second call for the same change.
    m_temporizador.stop();
    QJsonObject corpo;
    if (m_intensidadePendente)
        corpo.insert(QStringLiteral("intensidade"), m_prefs.intensidade);
    if (m_velocidadePendente)
        corpo.insert(QStringLiteral("velocidade"), m_prefs.velocidade);
    // Cleared before sending, so a step made while the request is on its way marks its slider
    // again and gets its own save.
    m_intensidadePendente = false;
    m_velocidadePendente = false;
    // Nothing pending, as when the dialog closes without slider changes, means no request and no
    // signal.
    if (corpo.isEmpty())
        return;
    gravar(corpo, [this]() { carregarPrefs(); });
    // Emitted after gravar(), so listeners already find this save in m_gravacoes.
    Q_EMIT prefsMudaram();
}

void DialogoGraficosAnimacoes::gravarBanda()
{
    const qint64 minimo = bandaDe(m_campoLimiar, m_unidadeLimiar);
    const qint64 maximo = bandaDe(m_campoBanda, m_unidadeBanda);
    // Both sides are compared in bits per second: 900 Kbps with 1 Mbps passes, as 900000 is below
    // 1000000. Equal values are refused too. On refusal m_prefs stays as it was, nothing is sent
    // and the typed numbers remain for correction.
    if (minimo >= maximo) {
        mostrarErro(tr("O valor máximo precisa ser maior que o mínimo para animar."));
        return;
    }
    m_prefs.limiar = minimo;
    m_prefs.banda_cheia = maximo;
    Q_EMIT previaPrefs(m_prefs);
    // The two limits go together because the rule binds one to the other.
    gravar({{QStringLiteral("limiar"), minimo}, {QStringLiteral("banda_cheia"), maximo}},
           [this]() { carregarPrefs(); });
}

void DialogoGraficosAnimacoes::gravar(const QJsonObject& corpo, std::function<void()> aoFalhar)
{
    limparErro();
    ++m_gravacoes;
    // Copied to a local because the callback may run after the dialog is gone, when m_api can no
    // longer be read. QPointer turns null at that moment and tells the two cases apart.
    ClienteApi* api = m_api;
    QPointer<DialogoGraficosAnimacoes> vivo(this);
    // O próprio cliente é o contexto: a resposta é tratada mesmo depois de o diálogo fechar.
    m_api->salvarPrefsMapa(corpo, m_api, [vivo, api, aoFalhar = std::move(aoFalhar)](const QString& erro) {
        // aoFalhar is not called here: the callbacks passed to gravar() capture the dialog, which
        // no longer exists.
        if (!vivo) {
            api->buscarMapa(); // o mapa volta às preferências do servidor
            return;
        }
        vivo->m_gravacoes = std::max(0, vivo->m_gravacoes - 1);
        if (aoFalhar)
            aoFalhar();
        vivo->mostrarErro(tr("Não foi possível salvar: %1").arg(erro));
        Q_EMIT vivo->prefsMudaram();
    });
}

// Throws away local changes and fills the controls again from the preferences held by the client.
// It is the way back after most failed saves; the background has its own.
void DialogoGraficosAnimacoes::carregarPrefs()
{
    // As barras voltam também: o que ainda não tinha sido enviado não sai mais.
    m_temporizador.stop();
    m_intensidadePendente = false;
    m_velocidadePendente = false;
    m_prefs = m_api->prefsMapa();
    {
        // Without these blockers, setting the controls would run their handlers and send the
        // restored values as new saves. The swatches need none, because their handler listens to
        // clicked.
        const QSignalBlocker b1(m_caixaGrade), b2(m_caixaAnimacao), b3(m_caixaPorDados), b4(m_barraIntensidade),
            b5(m_barraVelocidade), b6(m_campoLimiar), b7(m_campoBanda), b8(m_unidadeLimiar), b9(m_unidadeBanda);
        atualizarAmostras();
        m_caixaGrade->setChecked(m_prefs.grade);
        m_caixaAnimacao->setChecked(m_prefs.animacao);
        m_caixaPorDados->setChecked(m_prefs.por_dados);
        m_barraIntensidade->setValue(m_prefs.intensidade);
        // Set by hand, since the blocked valueChanged does not reach aoMudarBarra(), which
        // normally writes this label.
        m_valorIntensidade->setText(QStringLiteral("%1%").arg(m_prefs.intensidade));
        m_barraVelocidade->setValue(m_prefs.velocidade);
        m_valorVelocidade->setText(QStringLiteral("%1%").arg(m_prefs.velocidade));
        mostrarBanda(m_prefs.limiar, m_campoLimiar, m_unidadeLimiar);
        mostrarBanda(m_prefs.banda_cheia, m_campoBanda, m_unidadeBanda);
        aplicarRegraDeHabilitacao();
        // The blockers act on the controls and not on the dialog, so this signal still goes out
        // and the preview returns to the restored values.
        Q_EMIT previaPrefs(m_prefs);
    }
}

void DialogoGraficosAnimacoes::mostrarErro(const QString& texto)
{
    m_rotuloAviso->setText(texto);
    m_rotuloAviso->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(m_tema.erro.name()));
    m_rotuloAviso->show();
}

void DialogoGraficosAnimacoes::limparErro()
{
    m_rotuloAviso->clear();
    m_rotuloAviso->setStyleSheet(QString());
    m_rotuloAviso->hide();
}

// accept() and reject() both end here. A slider moved by keyboard just before Escape is sent now
// instead of being lost with the timer; gravar() can handle an answer that arrives after the
// dialog is destroyed.
void DialogoGraficosAnimacoes::done(int r)
{
    gravarBarrasPendentes();
    QDialog::done(r);
}

} // namespace kr
