// Abas "Memória IA" (o resumo do reconhecimento e o pedido de um novo) e
// "Consumo" (os enlaces do dispositivo, cada um abre a sua janela de consumo).
#include "FichaDispositivo.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dispositivo/JanelaConsumo.h"
#include "dispositivo/LeiturasFicha.h"
#include "nucleo/ClienteApi.h"

namespace kr {

// Creates the widgets that mostrarMemoria and pedirReconhecimento write to, so it must run before
// either. Until the first answer arrives the label just says that loading is under way.
QWidget* FichaDispositivo::montarAbaMemoria()
{
    auto* pagina = new QWidget(m_abas);
    pagina->setObjectName(QStringLiteral("paginaMemoria"));
    auto* coluna = new QVBoxLayout(pagina);
    m_rotuloMemoria = new QLabel(tr("carregando…"), pagina);
    m_rotuloMemoria->setObjectName(QStringLiteral("rotuloMemoria"));
    // Error text from the server can end up in this label, so QLabel's automatic detection of rich
    // text is turned off and tags would show as plain characters.
    m_rotuloMemoria->setTextFormat(Qt::PlainText);
    m_rotuloMemoria->setWordWrap(true);
    m_textoMemoria = new QPlainTextEdit(pagina);
    m_textoMemoria->setObjectName(QStringLiteral("textoMemoria"));
    m_textoMemoria->setReadOnly(true);
    m_textoMemoria->setPlaceholderText(
        tr("Nenhum reconhecimento ainda. “Reconhecer com IA” conecta no equipamento por SSH (no servidor), lê a "
           "configuração e escreve um resumo aqui."));
    auto* linha = new QHBoxLayout;
    m_botaoReconhecer = new QPushButton(tr("Reconhecer com IA"), pagina);
    m_botaoReconhecer->setObjectName(QStringLiteral("botaoReconhecer"));
    connect(m_botaoReconhecer, &QPushButton::clicked, this, &FichaDispositivo::pedirReconhecimento);
    // Stays hidden unless the server gives a reason for refusing; mostrarMemoria shows and clears
    // it.
    m_rotuloMotivo = new QLabel(pagina);
    m_rotuloMotivo->setObjectName(QStringLiteral("suave"));
    m_rotuloMotivo->setTextFormat(Qt::PlainText);
    m_rotuloMotivo->setWordWrap(true);
    m_rotuloMotivo->hide();
    linha->addWidget(m_botaoReconhecer);
    linha->addWidget(m_rotuloMotivo, 1);
    linha->addStretch();
    coluna->addWidget(m_rotuloMemoria);
    coluna->addWidget(m_textoMemoria, 1);
    coluna->addLayout(linha);
    return pagina;
}

void FichaDispositivo::carregarMemoriaIa()
{
    consultarUmaVez(QStringLiteral("memoria"), QStringLiteral("/dispositivo.php?codigo=%1").arg(m_codigo),
                    tr("carregar a memória IA"), [this](const QJsonObject& resposta) { mostrarMemoria(resposta); });
}

// Derives everything on the tab from one answer: the polling timer, the status sentence, the
// summary and the state of the button. It keeps no state of its own, so it can be run again on
// each reading. An answer without "dispositivo" yields empty fields, which leads to the sentence
// about missing SSH and a disabled button.
void FichaDispositivo::mostrarMemoria(const QJsonObject& resposta)
{
    const QJsonObject d = resposta.value(QLatin1String("dispositivo")).toObject();
    const QString reconhecimento = textoJson(d, QStringLiteral("reconhecimento"));
    const QString memoria = textoJson(d, QStringLiteral("memoria_ia"));
    const QString erroRec = textoJson(d, QStringLiteral("reconhecimento_erro")).trimmed();
    const bool temSsh = d.value(QLatin1String("tem_ssh")).toBool(false);
    const bool temEndereco = !textoJson(d, QStringLiteral("endereco")).trimmed().isEmpty();

    const bool emAndamento = reconhecimento == QLatin1String("EM_ANDAMENTO");
    // The timer runs only while the server reports EM_ANDAMENTO; any other state stops it,
    // including when pedirReconhecimento started it. Testing isActive first matters because start
    // on a running QTimer would restart its interval.
    if (emAndamento && !m_timerMemoria.isActive())
        m_timerMemoria.start();
    else if (!emAndamento && m_timerMemoria.isActive())
        m_timerMemoria.stop();

    // The order of these cases sets their priority. Progress and error come before the
    // registration data, so the error of a past attempt is still shown when the device has since
    // lost its SSH access or address. The missing address is reported only when SSH is on; without
    // SSH, that is the sentence shown, whatever the address.
    if (emAndamento)
        m_rotuloMemoria->setText(tr("Reconhecimento EM ANDAMENTO no servidor… (atualiza a cada 5 s)"));
    else if (reconhecimento == QLatin1String("ERRO"))
        m_rotuloMemoria->setText(
            erroRec.isEmpty()
                ? tr("O último reconhecimento terminou em ERRO — confira SSH e credenciais do equipamento.")
                : tr("O último reconhecimento terminou em erro: %1").arg(erroRec));
    else if (temEndereco && temSsh)
        m_rotuloMemoria->setText(memoria.isEmpty()
                                     ? tr("Nenhum reconhecimento feito ainda.")
                                     : tr("Memória cognitiva (IA) — resumo escrito pela IA sobre este equipamento:"));
    else if (temSsh)
        m_rotuloMemoria->setText(
            tr("Sem endereço cadastrado: o reconhecimento precisa de um IP ou host para conectar."));
    else
        m_rotuloMemoria->setText(tr("Este dispositivo está sem “Acesso por SSH”: o reconhecimento lê a configuração "
                                    "por SSH, no servidor."));
    // setPlainText would throw the cursor, selection and scroll position back to the start, so an
    // unchanged summary is left alone while the tab is re-read.
    if (m_textoMemoria->toPlainText() != memoria)
        m_textoMemoria->setPlainText(memoria);

    const QJsonObject acoes = resposta.value(QLatin1String("acoes")).toObject();
    const QString motivo = textoJson(acoes, QStringLiteral("motivo_reconhecer")).trimmed();
    // Three things must hold to count as blocked: the server sent the field, its value is not
    // exactly true, and there is a reason to show. A false without a reason doesn't block here,
    // and neither does an answer without the field.
    const bool bloqueado = acoes.contains(QLatin1String("reconhecer"))
        && acoes.value(QLatin1String("reconhecer")) != QJsonValue(true) && !motivo.isEmpty();
    m_botaoReconhecer->setEnabled(!emAndamento && temEndereco && temSsh && !bloqueado && m_podeEditar);
    // Permission is explained first, then the server's reason, then what is missing in the
    // registration. While a run is in progress the button is disabled too, but the tooltip still
    // describes the action.
    if (!m_podeEditar)
        m_botaoReconhecer->setToolTip(tr("Seu perfil não pede reconhecimento: é preciso poder editar dispositivos."));
    else if (bloqueado)
        m_botaoReconhecer->setToolTip(motivo);
    else if (temEndereco && temSsh)
        m_botaoReconhecer->setToolTip(tr("Conecta por SSH (no servidor), lê a configuração e reescreve o resumo."));
    else
        m_botaoReconhecer->setToolTip(tr("Requer “Acesso por SSH” ativo e endereço definido no cadastro."));
    // The reason is shown beside the button even when the tooltip is taken by the message about
    // permission. Clearing the label in the other case keeps an old reason from staying behind.
    if (bloqueado) {
        m_rotuloMotivo->setText(motivo);
        m_rotuloMotivo->show();
    } else {
        m_rotuloMotivo->clear();
        m_rotuloMotivo->hide();
    }
}

// The button is disabled before the request leaves, so a second click can't queue the same work
// twice. After success it stays disabled until mostrarMemoria decides from the server's state;
// after a failure it is released here, since no further reading is started.
void FichaDispositivo::pedirReconhecimento()
{
    m_botaoReconhecer->setEnabled(false);
    m_api->enviarApp(
        QStringLiteral("/reconhecer.php"), QJsonObject{{QStringLiteral("codigo"), m_codigo}},
        [this](const QJsonObject&) {
            // Acceptance only means that the work is queued. The summary on screen stays as it
            // was, and the timer started here takes care of watching for the result.
            m_rotuloMemoria->setText(tr("Na fila. O daemon vai conectar no equipamento e escrever o resumo — esta aba "
                                        "atualiza sozinha."));
            m_timerMemoria.start();
        },
        tr("enfileirar o reconhecimento"), this,
        [this](const QString& erro) {
            m_botaoReconhecer->setEnabled(true);
            m_rotuloMemoria->setText(tr("Não consegui enfileirar: %1").arg(erro));
        });
}

// Column positions matter beyond display: abrirConsumoDoEnlace reads the link from column 0 and
// the interface from column 2. A new or moved column has to be reflected there and in
// carregarEnlacesConsumo.
QWidget* FichaDispositivo::montarAbaConsumo()
{
    auto* pagina = new QWidget(m_abas);
    pagina->setObjectName(QStringLiteral("paginaConsumo"));
    auto* coluna = new QVBoxLayout(pagina);
    coluna->addWidget(new QLabel(tr("O histórico de consumo é por ENLACE. Duplo clique abre o gráfico."), pagina));
    m_tabelaConsumo = new QTableWidget(0, 4, pagina);
    m_tabelaConsumo->setObjectName(QStringLiteral("tabelaConsumo"));
    m_tabelaConsumo->setHorizontalHeaderLabels({tr("Enlace"), tr("Tipo"), tr("Interface"), tr("Descrição")});
    m_tabelaConsumo->verticalHeader()->setVisible(false);
    m_tabelaConsumo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabelaConsumo->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabelaConsumo->setAlternatingRowColors(true);
    m_tabelaConsumo->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(m_tabelaConsumo, &QTableWidget::cellDoubleClicked, this, &FichaDispositivo::abrirConsumoDoEnlace);
    coluna->addWidget(m_tabelaConsumo, 1);
    return pagina;
}

// The table is emptied only once an answer has arrived, so a failed request leaves the previous
// rows in view.
void FichaDispositivo::carregarEnlacesConsumo()
{
    m_api->consultarApp(
        QStringLiteral("/enlaces_dispositivo.php?dispositivo=%1").arg(m_codigo),
        [this](const QJsonObject& resposta) {
            const QJsonArray enlaces = resposta.value(QLatin1String("enlaces")).toArray();
            // Dropping the old rows first, with their items, keeps a second load from appending
            // the same links again.
            m_tabelaConsumo->setRowCount(0);
            for (const QJsonValue& v : enlaces) {
                const QJsonObject o = v.toObject();
                const int linha = m_tabelaConsumo->rowCount();
                m_tabelaConsumo->insertRow(linha);
                // Passing both names in a single arg call replaces them in one pass, so a name
                // that happens to contain "%2" is not taken for a placeholder.
                auto* enlace = new QTableWidgetItem(QStringLiteral("%1 ⇆ %2").arg(
                    textoJson(o, QStringLiteral("origem")), textoJson(o, QStringLiteral("destino"))));
                // The code travels hidden in the first cell and is what identifies the link when
                // the row is opened. It becomes 0 if the field is missing or not a whole number.
                enlace->setData(Qt::UserRole, o.value(QLatin1String("codigo")).toInt(0));
                m_tabelaConsumo->setItem(linha, 0, enlace);
                m_tabelaConsumo->setItem(linha, 1, new QTableWidgetItem(textoJson(o, QStringLiteral("tipo_rotulo"))));
                m_tabelaConsumo->setItem(linha, 2, new QTableWidgetItem(textoJson(o, QStringLiteral("interface"))));
                m_tabelaConsumo->setItem(linha, 3, new QTableWidgetItem(textoJson(o, QStringLiteral("descricao"))));
            }
        },
        tr("carregar os enlaces do dispositivo"), this);
}

// The second parameter, the clicked column, is ignored: a double click anywhere in the row opens
// the same link.
void FichaDispositivo::abrirConsumoDoEnlace(int linha, int)
{
    const QTableWidgetItem* celulaEnlace = m_tabelaConsumo->item(linha, 0);
    const QTableWidgetItem* celulaInterface = m_tabelaConsumo->item(linha, 2);
    if (!celulaEnlace)
        return;
    // An interface made only of spaces counts as none. In that case no window opens and the
    // explanation goes to the status label. Trimming serves this test alone; the name is passed on
    // exactly as it is in the cell.
    if (!celulaInterface || celulaInterface->text().trimmed().isEmpty()) {
        m_rotuloEstado->setText(tr("Este enlace não tem interface monitorada — não há consumo para mostrar. Escolha a "
                                   "interface em Propriedades do enlace, no mapa."));
        return;
    }
    // Rebuilds a link from what the row holds. The table has no rates or age, so those three get
    // -1, a value that no real measurement could have and that can't be mistaken for an idle link.
    Enlace enlace;
    enlace.codigo = celulaEnlace->data(Qt::UserRole).toInt();
    enlace.monitorar = true;
    enlace.if_nome = celulaInterface->text();
    enlace.entrada_bps = -1;
    enlace.saida_bps = -1;
    enlace.idade_seg = -1;
    // Each double click creates another window; one already open for the same link is not looked
    // for.
    auto* janela = new JanelaConsumo(m_api, enlace, celulaEnlace->text(), m_tema, this);
    janela->show();
}

} // namespace kr
