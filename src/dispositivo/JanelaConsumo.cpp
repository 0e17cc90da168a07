/*
 * Shows one link's traffic over a period that the user picks, either a preset number of hours or a
 * pair of dates. The constructor builds the widgets, styles them and sends the first request at
 * once. Every later request goes through recarregar, which picks the query from m_usarDatas: true
 * means the two date fields, false the preset combo. Each request takes a new number from
 * m_geracao, and an answer that carries an older number changes neither the chart nor the text. A
 * current answer goes to mostrarConsumo, which fills the chart first and then the rich-text
 * summary.
 */
#include "JanelaConsumo.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dispositivo/LeiturasFicha.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/Serie.h"
#include "widgets/GraficoSerie.h"

namespace kr {

JanelaConsumo::JanelaConsumo(ClienteApi* api, const Enlace& enlace, const QString& titulo, const Tema& tema,
                             QWidget* parent)
    : QDialog(parent)
    , m_api(api)
    , m_codigo(enlace.codigo)
    , m_tema(tema)
{
    setObjectName(QStringLiteral("janelaConsumo"));
    // montar has to come first: aplicarTema uses m_grafico, and recarregar uses the button, the
    // combo and the state label, which are all null until then.
    montar(titulo);
    aplicarTema(tema);
    recarregar();
}

void JanelaConsumo::montar(const QString& titulo)
{
    setWindowTitle(tr("Consumo — %1").arg(titulo));
    resize(860, 560);
    setModal(false);
    // Closing destroys the window, so it must be created with new, and a pointer kept elsewhere is
    // no longer valid after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(14, 12, 14, 12);
    coluna->setSpacing(10);

    auto* rotuloTitulo = new QLabel(titulo, this);
    rotuloTitulo->setObjectName(QStringLiteral("tituloConsumo"));
    // The title comes from the caller; as plain text, a character such as < in it is shown and not
    // read as markup.
    rotuloTitulo->setTextFormat(Qt::PlainText);
    QFont fonte = rotuloTitulo->font();
    fonte.setPixelSize(16);
    fonte.setWeight(QFont::DemiBold);
    rotuloTitulo->setFont(fonte);
    coluna->addWidget(rotuloTitulo);

    auto* linha = new QHBoxLayout;
    linha->setSpacing(8);
    m_comboPeriodo = new QComboBox(this);
    m_comboPeriodo->setObjectName(QStringLiteral("comboPeriodo"));
    // The item data is the number of hours that recarregar puts in the request: 7 days are 7 × 24
    // = 168 and 30 days are 720.
    m_comboPeriodo->addItem(tr("Últimas 8h"), 8);
    m_comboPeriodo->addItem(tr("24h"), 24);
    m_comboPeriodo->addItem(tr("7 dias"), 168);
    m_comboPeriodo->addItem(tr("30 dias"), 720);
    m_comboPeriodo->setCurrentIndex(0);
    linha->addWidget(m_comboPeriodo);
    linha->addSpacing(10);
    linha->addWidget(new QLabel(tr("De"), this));
    // These dates are only a starting suggestion. They are not sent until aplicarPeriodo sets
    // m_usarDatas.
    const QDate hoje = QDate::currentDate();
    m_dataDe = new QDateEdit(hoje.addDays(-7), this);
    m_dataDe->setObjectName(QStringLiteral("dataDe"));
    linha->addWidget(m_dataDe);
    linha->addWidget(new QLabel(tr("até"), this));
    m_dataAte = new QDateEdit(hoje, this);
    m_dataAte->setObjectName(QStringLiteral("dataAte"));
    linha->addWidget(m_dataAte);
    for (QDateEdit* data : {m_dataDe, m_dataAte}) {
        data->setCalendarPopup(true);
        data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    m_botaoAplicar = new QPushButton(tr("Aplicar"), this);
    m_botaoAplicar->setObjectName(QStringLiteral("primario"));
    linha->addWidget(m_botaoAplicar);
    linha->addStretch();
    m_botaoAtualizar = new QPushButton(tr("Atualizar"), this);
    m_botaoAtualizar->setObjectName(QStringLiteral("botaoAtualizarConsumo"));
    linha->addWidget(m_botaoAtualizar);
    coluna->addLayout(linha);

    m_rotuloEstado = new QLabel(tr("Carregando…"), this);
    m_rotuloEstado->setObjectName(QStringLiteral("estadoConsumo"));
    m_rotuloEstado->setWordWrap(true);
    m_rotuloEstado->setTextFormat(Qt::RichText);
    coluna->addWidget(m_rotuloEstado);
    m_grafico = new GraficoSerie(this);
    m_grafico->setObjectName(QStringLiteral("graficoConsumo"));
    coluna->addWidget(m_grafico, 1);
    m_rotuloDica =
        new QLabel(tr("Verde = entrada, vermelho = saída. Janelas longas são agregadas por hora/dia."), this);
    m_rotuloDica->setObjectName(QStringLiteral("suave"));
    m_rotuloDica->setTextFormat(Qt::PlainText);
    m_rotuloDica->setWordWrap(true);
    coluna->addWidget(m_rotuloDica);

    // Connected after the combo is filled, so filling it sends no request. Picking a preset leaves
    // date mode; index -1 means that no preset is selected and asks for nothing.
    connect(m_comboPeriodo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int indice) {
        if (indice < 0)
            return;
        m_usarDatas = false;
        recarregar();
    });
    connect(m_botaoAplicar, &QPushButton::clicked, this, &JanelaConsumo::aplicarPeriodo);
    connect(m_botaoAtualizar, &QPushButton::clicked, this, &JanelaConsumo::recarregar);
}

void JanelaConsumo::aplicarTema(const Tema& tema)
{
    m_tema = tema;
    setStyleSheet(QStringLiteral("QDialog { background: %1; } QLabel { color: %2; }QLabel#suave { color: %5; "
                                 "}QComboBox, QPushButton, QDateEdit { background: %3; color: %2; border: 1px solid "
                                 "%4;  border-radius: 6px; padding: 4px 10px; }QPushButton#primario { background: %6; "
                                 "color: %7; border-color: %6; }QPushButton:disabled { color: %5; }")
                      .arg(tema.fundo.name(), tema.texto.name(), tema.superficie.name(), tema.borda.name(),
                           tema.textoSuave.name(), tema.primaria.name(), tema.textoPrimaria.name()));
    m_grafico->aplicarTema(tema);
}

// Turns the two date fields into the active period. A refused period returns before m_usarDatas
// and the combo change, so the previous mode stays in force.
void JanelaConsumo::aplicarPeriodo()
{
    QDate de = m_dataDe->date();
    QDate ate = m_dataAte->date();
    if (!de.isValid() || !ate.isValid()) {
        m_rotuloDica->setText(tr("Escolha as duas datas (De e até) para o período."));
        return;
    }
    if (ate < de) {
        // The ordered dates are written back to the fields because recarregar reads the widgets,
        // not these local variables.
        std::swap(de, ate);
        const QSignalBlocker b1(m_dataDe);
        const QSignalBlocker b2(m_dataAte);
        m_dataDe->setDate(de);
        m_dataAte->setDate(ate);
    }
    // daysTo leaves out the first day, so a difference of 365 is 366 days counting both ends. From
    // 2024-01-01, 2024-12-31 (365) passes and 2025-01-01 (366) is refused.
    if (de.daysTo(ate) >= 366) {
        m_rotuloEstado->setText(tr("O período pode ter no máximo 366 dias."));
        return;
    }
    m_usarDatas = true;
    {
        // With no preset selected, choosing any of them later counts as a change, even the one
        // used before. The signal is blocked so that only the call below sends a request.
        const QSignalBlocker bloqueio(m_comboPeriodo);
        m_comboPeriodo->setCurrentIndex(-1);
    }
    recarregar();
}

void JanelaConsumo::recarregar()
{
    m_botaoAtualizar->setEnabled(false);
    QString caminho;
    if (m_usarDatas) {
        // The fields display dd/MM/yyyy, but the query carries yyyy-MM-dd.
        caminho = QStringLiteral("/consumo_dados.php?conexao=%1&de=%2&ate=%3")
                      .arg(m_codigo)
                      .arg(m_dataDe->date().toString(QStringLiteral("yyyy-MM-dd")),
                           m_dataAte->date().toString(QStringLiteral("yyyy-MM-dd")));
    } else {
        // Without a current item the data is an invalid variant, which toInt turns into 0; the
        // fallback is then the 8 hours of the first preset.
        int horas = m_comboPeriodo->currentData().toInt();
        if (horas < 1)
            horas = 8;
        caminho = QStringLiteral("/consumo_dados.php?conexao=%1&horas=%2").arg(m_codigo).arg(horas);
    }
    // Both callbacks keep this copy and compare it with the member. If 24h and then 7 days are
    // picked quickly as requests 2 and 3, answer 2 finds m_geracao at 3 and is dropped.
    const int geracao = ++m_geracao;
    m_rotuloEstado->setText(tr("Carregando…"));
    m_api->consultarApp(
        caminho,
        [this, geracao](const QJsonObject& resposta) {
            if (geracao != m_geracao) {
                m_botaoAtualizar->setEnabled(true);
                return;
            }
            mostrarConsumo(resposta);
        },
        tr("carregar o consumo"), this,
        [this, geracao](const QString& erro) {
            m_botaoAtualizar->setEnabled(true);
            if (geracao != m_geracao)
                return;
            // O texto do servidor vai num rótulo de rich text: escapado.
            m_rotuloEstado->setText(tr("Não foi possível carregar o consumo: %1").arg(erro.toHtmlEscaped()));
        });
}

// Missing or wrongly typed keys do no harm here: toObject and toArray give empty values, and a
// missing amostras counts as 0, which leads to the no-data text.
void JanelaConsumo::mostrarConsumo(const QJsonObject& resposta)
{
    m_botaoAtualizar->setEnabled(true);
    const QJsonObject series = resposta.value(QLatin1String("series")).toObject();
    const Serie entrada = lerSerieDePontos(series.value(QLatin1String("entrada")).toArray(), QStringLiteral("ENTRADA"));
    const Serie saida = lerSerieDePontos(series.value(QLatin1String("saida")).toArray(), QStringLiteral("SAIDA"));
    // The chart gets its series before the sample count is checked, so an answer without samples
    // reaches it too. The two colours are repeated in the summary below and must stay equal for
    // the bullets to match the curves.
    m_grafico->definirSeries(entrada, tr("Entrada"), QColor(QStringLiteral("#16a34a")), saida, tr("Saída"),
                             QColor(QStringLiteral("#dc2626")), tr("Consumo (bps) — entrada e saída"), 1);
    const QJsonObject resumo = resposta.value(QLatin1String("resumo")).toObject();
    const int amostras = inteiroJson(resumo.value(QLatin1String("amostras")));
    if (amostras < 1) {
        m_rotuloEstado->setText(tr("Sem dados nesse período. Assim que o Coletor registrar tráfego dessa interface, "
                                   "aparece aqui."));
        return;
    }
    const QJsonValue bucket = resposta.value(QLatin1String("bucket"));
    const QString agregacao = bucket.isString() ? bucket.toString() : QStringLiteral("raw");
    // linhaResumo returns finished markup with its outside text already escaped, so only the third
    // line, which holds the server's bucket, is escaped here. Escaping after the join would show
    // the tags as text.
    const QStringList linhas = {linhaResumo(tr("Entrada (total)"), QColor(QStringLiteral("#16a34a")),
                                            resumo.value(QLatin1String("entrada")).toObject()),
                                linhaResumo(tr("Saída (total)"), QColor(QStringLiteral("#dc2626")),
                                            resumo.value(QLatin1String("saida")).toObject()),
                                tr("%1 amostras · agregação: %2").arg(amostras).arg(agregacao).toHtmlEscaped()};
    m_rotuloEstado->setText(linhas.join(QStringLiteral("<br>")));
}

} // namespace kr
