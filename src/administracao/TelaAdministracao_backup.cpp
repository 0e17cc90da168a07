// Aba "Backup": gerar no servidor, acompanhar a geração, listar, baixar,
// apagar e enviar um arquivo .KRM. A restauração nunca roda daqui.
#include "TelaAdministracao.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "nucleo/ClienteApi.h"
#include "nucleo/RegrasAdministracao.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/BotaoOcupado.h"
#include "widgets/CaixaMensagem.h"
#include "widgets/PreenchimentoEmLote.h"

namespace kr {

namespace {

// Shared by both directions of transfer: baixarBackup hands it to the client as the prefix a
// download must have, and enviarBackup compares it with the first six bytes of the chosen file.
// Changing it affects both.
const QByteArray assinaturaBackup = QByteArrayLiteral("KRMBKP");

// Word wrap keeps the long explanatory paragraphs from forcing the page to the width of one line.
// The text format stays at Qt's automatic detection, so a label that shows server text or a
// literal command must be switched to plain text by the caller.
QLabel* rotuloQuebrado(const QString& texto, QWidget* pai)
{
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setWordWrap(true);
    return rotulo;
}

} // namespace

// Builds the page and wires it, but requests nothing and leaves the timer stopped; the first
// carregarBackups has to come from elsewhere. It must run before the other methods here, because
// they use the member pointers set in it without checking them. Each call creates new widgets and
// a new timer and overwrites those pointers.
QWidget* TelaAdministracao::montarAbaBackup()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("abaBackup"));
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(14, 14, 14, 14);
    const QString estiloSecundario = QStringLiteral("color: %1;").arg(m_tema.neutro.name());
    // Captures locals by reference, so it is valid only while this method runs; do not store it or
    // connect it to a signal.
    const auto secundario = [&](const QString& texto) {
        QLabel* rotulo = rotuloQuebrado(texto, pagina);
        rotulo->setStyleSheet(estiloSecundario);
        return rotulo;
    };

    layout->addWidget(rotuloQuebrado(
        tr("O backup gera um arquivo .KRM — formato próprio, cifrado, que só este sistema abre. Ele leva tudo o que é "
           "preciso para subir a instalação em OUTRO servidor: o banco inteiro, a chave que decifra as senhas dos "
           "equipamentos, o histórico de reconhecimentos da IA e as chaves SSH conhecidas."),
        pagina));
    layout->addWidget(secundario(
        tr("Por que o banco sozinho não basta: as senhas dos equipamentos, das contas de e-mail e o token do WhatsApp "
           "ficam CIFRADOS dentro do banco, e a chave que os abre mora fora dele. Restaurar só o banco num servidor "
           "novo não dá erro nenhum — os campos aparecem vazios e a coleta para.")));
    m_rotuloEstadoBackup = rotuloQuebrado(QString(), pagina);
    m_rotuloEstadoBackup->setObjectName(QStringLiteral("rotuloEstadoBackup"));
    // mostrarBackups puts the server's error message in this label. Plain text makes any tags in
    // that message appear as characters instead of being rendered.
    m_rotuloEstadoBackup->setTextFormat(Qt::PlainText);
    m_rotuloEstadoBackup->hide();
    layout->addWidget(m_rotuloEstadoBackup);
    layout->addWidget(new QLabel(tr("<b>Gerar um backup</b>"), pagina));
    m_caixaComHistorico = new QCheckBox(tr("Incluir todo o histórico de métricas"), pagina);
    m_caixaComHistorico->setObjectName(QStringLiteral("caixaComHistorico"));
    m_caixaComHistorico->setChecked(true);
    layout->addWidget(m_caixaComHistorico);
    layout->addWidget(
        secundario(tr("Sem o histórico o arquivo sai em segundos e fica pequeno — serve para levar a "
                      "configuração. Com o histórico, leva também os gráficos e demora alguns minutos.")));
    auto* form = new QFormLayout();
    m_campoSenhaBackup = new QLineEdit(pagina);
    m_campoSenhaBackup->setObjectName(QStringLiteral("campoSenhaBackup"));
    m_campoSenhaBackup->setEchoMode(QLineEdit::Password);
    // Typed or pasted text beyond 200 characters is cut by the field, so the password sent is
    // never longer than that.
    m_campoSenhaBackup->setMaxLength(200);
    m_campoSenhaBackup->setPlaceholderText(tr("em branco = sem senha"));
    form->addRow(tr("Senha do arquivo (opcional)"), m_campoSenhaBackup);
    layout->addLayout(form);
    layout->addWidget(secundario(tr("Com senha: ninguém abre o arquivo sem ela, nem este sistema — e esquecer a senha "
                                    "torna o backup irrecuperável, que é o que faz a proteção valer. Sem senha: "
                                    "qualquer instalação do Orvel abre.")));
    m_botaoGerarBackup = new QPushButton(tr("Gerar backup"), pagina);
    m_botaoGerarBackup->setObjectName(QStringLiteral("botaoGerarBackup"));
    auto* linhaGerar = new QHBoxLayout();
    linhaGerar->addWidget(m_botaoGerarBackup);
    linhaGerar->addStretch(1);
    layout->addLayout(linhaGerar);

    layout->addWidget(new QLabel(tr("<b>Backups no servidor</b>"), pagina));
    m_rotuloSemBackups = new QLabel(tr("Nenhum backup gerado ainda."), pagina);
    m_rotuloSemBackups->setObjectName(QStringLiteral("rotuloSemBackups"));
    m_rotuloSemBackups->setStyleSheet(estiloSecundario);
    // Hidden until mostrarBackups has a reply to go by, so the page does not claim the list is
    // empty before the server has answered.
    m_rotuloSemBackups->hide();
    layout->addWidget(m_rotuloSemBackups);
    // The column order is relied on elsewhere: baixarBackup and apagarBackup read the file name
    // from column 0, and apagarBackup reads the size from column 5. Moving a column means changing
    // the header, the filling loop and those reads together.
    m_tabelaBackups = new QTableWidget(0, 6, pagina);
    m_tabelaBackups->setObjectName(QStringLiteral("tabelaBackups"));
    m_tabelaBackups->setHorizontalHeaderLabels(
        {tr("Arquivo"), tr("Gerado em"), tr("Origem"), tr("Conteúdo"), tr("Proteção"), tr("Tamanho")});
    prepararTabelaPadrao(m_tabelaBackups, 0);
    // Download and delete act on the table's current row, one file at a time, so selecting several
    // rows would have no meaning.
    m_tabelaBackups->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_tabelaBackups, 1);
    auto* linhaLista = new QHBoxLayout();
    m_botaoBaixarBackup = new QPushButton(tr("Baixar o selecionado…"), pagina);
    m_botaoBaixarBackup->setObjectName(QStringLiteral("botaoBaixarBackup"));
    m_botaoApagarBackup = new QPushButton(tr("Apagar o selecionado…"), pagina);
    // This object name does not follow the member name as the other buttons' do; a lookup or style
    // selector by name has to use this one.
    m_botaoApagarBackup->setObjectName(QStringLiteral("perigo"));
    m_botaoApagarBackup->setToolTip(tr("Apaga o arquivo .KRM do servidor. Não há como desfazer."));
    linhaLista->addWidget(m_botaoBaixarBackup);
    linhaLista->addWidget(m_botaoApagarBackup);
    linhaLista->addStretch(1);
    layout->addLayout(linhaLista);

    layout->addWidget(new QLabel(tr("<b>Restaurar em outro servidor</b>"), pagina));
    auto* comoRestaurar = rotuloQuebrado(
        tr("Leve o arquivo .KRM para a máquina nova (pendrive, cópia pela rede) e rode lá:\n    kr_daemons restaurar "
           "/caminho/do/arquivo.KRM\nÉ por linha de comando de propósito: num servidor novo o sistema ainda não está "
           "de pé — não há login nem banco — então a restauração precisa funcionar antes de tudo. Ela recria o banco, "
           "devolve a chave das credenciais e confere, ao final, se as senhas dos equipamentos voltaram a ser "
           "legíveis."),
        pagina);
    // Plain text preserves the line breaks and the indent before the command, which rich text
    // would collapse. Together with mouse selection it lets the user copy the command.
    comoRestaurar->setTextFormat(Qt::PlainText);
    comoRestaurar->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(comoRestaurar);
    layout->addWidget(new QLabel(tr("<b>Ou envie um arquivo para este servidor</b>"), pagina));
    layout->addWidget(secundario(tr("O arquivo é guardado no servidor e o comando de restauração é mostrado em "
                                    "seguida. A restauração substitui o banco atual, então ela não é disparada pela "
                                    "tela: quem decide o momento é quem está no servidor.")));
    m_botaoEnviarBackup = new QPushButton(tr("Enviar arquivo"), pagina);
    m_botaoEnviarBackup->setObjectName(QStringLiteral("botaoEnviarBackup"));
    m_botaoEnviarBackup->setToolTip(tr("Manda um arquivo .KRM do seu computador para o servidor. Não restaura nada: "
                                       "depois de enviado, a restauração é feita no servidor com “kr_daemons "
                                       "restaurar”."));
    auto* linhaEnviar = new QHBoxLayout();
    linhaEnviar->addWidget(m_botaoEnviarBackup);
    linhaEnviar->addStretch(1);
    layout->addLayout(linhaEnviar);

    connect(m_botaoGerarBackup, &QPushButton::clicked, this, &TelaAdministracao::gerarBackup);
    connect(m_botaoBaixarBackup, &QPushButton::clicked, this, &TelaAdministracao::baixarBackup);
    connect(m_botaoApagarBackup, &QPushButton::clicked, this, &TelaAdministracao::apagarBackup);
    connect(m_botaoEnviarBackup, &QPushButton::clicked, this, &TelaAdministracao::enviarBackup);
    // Repeating timer that polls while a backup is being generated. gerarBackup and mostrarBackups
    // start it, and only mostrarBackups stops it, once the reported status is no longer a running
    // one.
    m_timerBackup = new QTimer(this);
    m_timerBackup->setObjectName(QStringLiteral("temporizadorBackup"));
    m_timerBackup->setInterval(m_intervalos.backupMs);
    connect(m_timerBackup, &QTimer::timeout, this, &TelaAdministracao::carregarBackups);
    return pagina;
}

// Single entry point for refreshing the tab: the timer uses it, and so do deletion and upload when
// they finish. It passes no error handler, so nothing here stops the polling when a query fails.
void TelaAdministracao::carregarBackups()
{
    m_api->consultarApp(
        QStringLiteral("/backup.php"), [this](const QJsonObject& j) { mostrarBackups(j); }, tr("listar os backups"),
        this);
}

// Redraws the tab from one reply: write permission first, then generation state, then the list. It
// may run many times in a row, so each branch sets again what the opposite branch changed, instead
// of assuming the widgets are in their initial state.
void TelaAdministracao::mostrarBackups(const QJsonObject& j)
{
    const QJsonValue gravavel = j.value(QLatin1String("pasta_gravavel"));
    // Only an explicit boolean false blocks writing. A missing field, or a non-boolean such as the
    // string "false", counts as writable.
    const bool podeEscrever = gravavel.isBool() ? gravavel.toBool() : true;
    // A dica leva a pasta que o servidor mandou: rich text declarado e escapado, nunca HTML do servidor.
    const QString dicaPasta = podeEscrever
        ? QString()
        : QStringLiteral("<qt>%1</qt>")
              .arg(tr("A pasta de backups do servidor (%1) não aceita escrita de quem serve o site — é "
                      "configuração do servidor, não deste programa. Gerar e baixar continuam "
                      "funcionando.")
                       .arg(j.value(QLatin1String("pasta")).toString())
                       .toHtmlEscaped());
    m_botaoEnviarBackup->setEnabled(podeEscrever);
    m_botaoApagarBackup->setEnabled(podeEscrever);
    // The writable texts repeat the ones set in montarAbaBackup, because a tooltip replaced by the
    // folder warning must come back when the folder accepts writes again. Edit both places
    // together.
    m_botaoEnviarBackup->setToolTip(podeEscrever ? tr("Manda um arquivo .KRM do seu computador para o servidor. Não "
                                                      "restaura nada: depois de enviado, a restauração é feita no "
                                                      "servidor com “kr_daemons restaurar”.")
                                                 : dicaPasta);
    m_botaoApagarBackup->setToolTip(podeEscrever ? tr("Apaga o arquivo .KRM do servidor. Não há como desfazer.")
                                                 : dicaPasta);

    // A missing state becomes an empty object with an empty status, which falls into the idle
    // branch below, as does any status not named here.
    const QJsonObject estado = j.value(QLatin1String("estado")).toObject();
    const QString status = estado.value(QLatin1String("status")).toString();
    // Also covers a generation that was already under way when the tab was loaded: the reply alone
    // is enough to lock the button and begin polling, with no click on this screen.
    if (status == QLatin1String("PENDENTE") || status == QLatin1String("PROCESSANDO")) {
        m_rotuloEstadoBackup->setText(tr("Gerando o backup… com todo o histórico isso leva alguns minutos."));
        m_rotuloEstadoBackup->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(m_tema.neutro.name()));
        m_rotuloEstadoBackup->show();
        m_botaoGerarBackup->setEnabled(false);
        m_botaoGerarBackup->setText(tr("Gerando…"));
        // Calling start on a running timer would restart its interval. The check keeps the polling
        // rhythm, since this code usually runs in response to one of its own ticks.
        if (!m_timerBackup->isActive())
            m_timerBackup->start();
    } else {
        // End of the polling cycle. This is also where the button that gerarBackup left disabled
        // becomes usable again, and the table below is filled from the same reply without another
        // request.
        m_timerBackup->stop();
        m_botaoGerarBackup->setEnabled(true);
        m_botaoGerarBackup->setText(tr("Gerar backup"));
        if (status == QLatin1String("ERRO")) {
            m_rotuloEstadoBackup->setText(
                tr("O último backup falhou: %1").arg(estado.value(QLatin1String("erro")).toString()));
            m_rotuloEstadoBackup->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(m_tema.erro.name()));
            m_rotuloEstadoBackup->show();
        } else {
            m_rotuloEstadoBackup->hide();
        }
    }

    const QJsonArray backups = j.value(QLatin1String("backups")).toArray();
    m_rotuloSemBackups->setVisible(backups.isEmpty());
    m_tabelaBackups->setVisible(!backups.isEmpty());
    // Amber flags two separate conditions: an unreadable file in the content column and a file
    // without a password in the protection column.
    const QColor ambar = m_tema.escuro ? QColor(234, 179, 8) : QColor(202, 138, 4);
    const QLocale local;
    QTableWidget* t = m_tabelaBackups;
    // Has to remain a named local: it then lives until the method returns and spans all the row
    // writes, while an unnamed temporary would be destroyed at the end of this statement.
    const PreenchimentoEmLote lote(t);
    // Going through zero discards the old cells, so nothing from the previous reply survives in a
    // reused row. The row the user had chosen is forgotten with them.
    t->setRowCount(0);
    t->setRowCount(int(backups.size()));
    for (int r = 0; r < backups.size(); ++r) {
        const QJsonObject b = backups.at(r).toObject();
        // The presence of the key decides, not its value: an entry carrying invalido set to false
        // would still be shown as unreadable.
        const bool invalido = b.contains(QLatin1String("invalido"));
        const bool comSenha = b.value(QLatin1String("com_senha")).toBool();
        const QString origem = b.value(QLatin1String("servidor")).toString();
        // Keep the name exactly as the server sent it. This cell is read back as the identifier in
        // the download and delete requests, so shortening or decorating it would make them ask for
        // a different file.
        escreverCelula(t, r, 0, b.value(QLatin1String("arquivo")).toString());
        escreverCelula(t, r, 1, textoDataBackup(b));
        escreverCelula(t, r, 2, origem.isEmpty() ? QStringLiteral("—") : origem);
        // Unreadable takes precedence over com_historico, so such a file is not described as
        // having either kind of content.
        escreverCelula(t, r, 3,
                       invalido ? tr("ilegível")
                                : (b.value(QLatin1String("com_historico")).toBool() ? tr("banco + histórico")
                                                                                    : tr("só a configuração")),
                       invalido ? ambar : QColor());
        escreverCelula(t, r, 4, comSenha ? tr("com senha") : tr("sem senha"), comSenha ? QColor() : ambar);
        escreverCelula(t, r, 5, textoTamanhoBackup(b.value(QLatin1String("bytes")).toDouble(), local));
    }
}

// Only places the order; the reply does not carry the finished file. On success the button stays
// disabled and control passes to the timer, whose queries lead to mostrarBackups, which releases
// the button. On failure the button is released here.
void TelaAdministracao::gerarBackup()
{
    const QJsonObject corpo{{QStringLiteral("com_historico"), m_caixaComHistorico->isChecked()},
                            {QStringLiteral("senha"), m_campoSenhaBackup->text()}};
    // Disabled before the request leaves, so a second click cannot order another backup while the
    // first is unanswered.
    m_botaoGerarBackup->setEnabled(false);
    m_botaoGerarBackup->setText(tr("Enviando pedido…"));
    m_api->enviarApp(
        QStringLiteral("/backup_gerar.php"), corpo,
        [this](const QJsonObject&) {
            // The password is wiped only once the order is accepted; after a failure it remains in
            // the field, so the user can try again without retyping it.
            m_campoSenhaBackup->clear();
            m_botaoGerarBackup->setText(tr("Gerando…"));
            // The first status query comes one full interval later; until then the button text is
            // the only sign of progress.
            if (!m_timerBackup->isActive())
                m_timerBackup->start();
        },
        tr("pedir o backup"), this,
        [this](const QString& erro) {
            m_botaoGerarBackup->setEnabled(true);
            m_botaoGerarBackup->setText(tr("Gerar backup"));
            Q_EMIT aviso(tr("Não foi possível pedir o backup: %1").arg(erro));
        });
}

void TelaAdministracao::baixarBackup()
{
    const int r = m_tabelaBackups->currentRow();
    // currentRow is -1 when there is no current row, and item returns null for a cell never
    // filled; both cases end in the same request to choose a file.
    if (r < 0 || !m_tabelaBackups->item(r, 0)) {
        Q_EMIT aviso(tr("Escolha um backup na lista."));
        return;
    }
    // Copies the text instead of keeping the item, because a refresh may rebuild the table and
    // delete its items before the download is over.
    const QString nome = m_tabelaBackups->item(r, 0)->text();
    const QString caminho = CaixaMensagem::arquivoParaSalvar(
        this, tr("Salvar o backup"), QDir::homePath() + QLatin1Char('/') + nomeArquivoProposto(nome),
        tr("Backup do Orvel (*.KRM)"));
    // An empty path means the user cancelled. The button is marked busy only after this point, so
    // cancelling leaves nothing to undo.
    if (caminho.isEmpty())
        return;
    const RestaurarBotao restaurar = ocuparBotao(m_botaoBaixarBackup, tr("Baixando…"));
    // The name is percent-encoded because it travels in the query string: "a b&c.KRM" becomes
    // "a%20b%26c.KRM". Unencoded, the ampersand would end the parameter and the server would
    // receive a truncated name.
    m_api->baixarParaArquivo(
        QStringLiteral("/backup_baixar.php?arquivo=") + QString::fromLatin1(QUrl::toPercentEncoding(nome)), caminho,
        assinaturaBackup,
        [this, restaurar, caminho](ClienteApi::FalhaArquivo falha, qint64 bytes) {
            // Runs before the outcome is examined, so the button is released in all four cases,
            // including the one that shows no message.
            restaurar();
            switch (falha) {
            case ClienteApi::FalhaArquivo::Nenhuma:
                Q_EMIT aviso(tr("Backup salvo em %1 (%2 MB).").arg(caminho, megabytesComPonto(double(bytes))));
                break;
            case ClienteApi::FalhaArquivo::Prefixo:
                Q_EMIT aviso(tr("O servidor não devolveu um arquivo de backup válido."));
                break;
            case ClienteApi::FalhaArquivo::Gravacao:
                Q_EMIT aviso(tr("Não foi possível gravar em %1.").arg(caminho));
                break;
            case ClienteApi::FalhaArquivo::Transferencia:
                break; // já contado pelo cliente na barra de estado
            }
        },
        tr("baixar o backup"), this);
}

// Asks for confirmation, sends the name and reloads the list whatever the outcome. The name is
// captured by value, so the final message does not depend on the table still holding that row.
void TelaAdministracao::apagarBackup()
{
    const int r = m_tabelaBackups->currentRow();
    if (r < 0 || !m_tabelaBackups->item(r, 0)) {
        Q_EMIT aviso(tr("Escolha um backup na lista."));
        return;
    }
    const QString nome = m_tabelaBackups->item(r, 0)->text();
    // The size only enriches the question. If the cell is missing or empty, the parentheses are
    // dropped too: with "12 MB" the text reads "x.KRM (12 MB)", without it just "x.KRM".
    const QString tamanho = m_tabelaBackups->item(r, 5) ? m_tabelaBackups->item(r, 5)->text() : QString();
    CaixaMensagem::Pedido pedido;
    pedido.icone = QMessageBox::Question;
    pedido.titulo = tr("Apagar backup");
    // Passing both values in one arg call substitutes them in a single pass, so a file name
    // containing "%2" stays literal. Chained calls would replace it inside the name.
    pedido.texto = tr("Apagar o backup %1%2 do servidor?\n\nEsta ação não pode ser desfeita — e este arquivo pode ser "
                      "a única cópia da instalação.")
                       .arg(nome, tamanho.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(tamanho));
    pedido.botoes = QMessageBox::Yes | QMessageBox::No;
    pedido.nomeObjeto = QStringLiteral("confirmacaoApagarBackup");
    // Anything other than an explicit Yes abandons the deletion before any request is made.
    if (CaixaMensagem::perguntar(this, pedido, QMessageBox::No) != QMessageBox::Yes)
        return;
    const RestaurarBotao restaurar = ocuparBotao(m_botaoApagarBackup, tr("Apagando…"));
    m_api->enviarApp(
        QStringLiteral("/backup_excluir.php"), QJsonObject{{QStringLiteral("arquivo"), nome}},
        [this, restaurar, nome](const QJsonObject& resposta) {
            // Released before the reload so that mostrarBackups, working from the fresh reply, has
            // the last word on whether deletion is enabled.
            restaurar();
            Q_EMIT aviso(tr("Backup %1 apagado do servidor (%2 MB liberados).")
                             .arg(nome, megabytesComPonto(resposta.value(QLatin1String("bytes")).toDouble())));
            carregarBackups();
        },
        tr("apagar o backup"), this,
        [this, restaurar](const QString& erro) {
            restaurar();
            Q_EMIT aviso(tr("Não foi possível apagar: %1").arg(erro));
            // Reloads after a failure as well, since the list on screen may be what is out of
            // date, for example when the file is already gone from the server.
            carregarBackups();
        });
}

// Checks the file locally before spending time on the transfer, then sends it by path. The only
// effect requested is storage; the reply supplies the command to be run on the server.
void TelaAdministracao::enviarBackup()
{
    const QString caminho = CaixaMensagem::arquivoParaAbrir(this, tr("Escolha o backup a enviar"), QDir::homePath(),
                                                            tr("Backup do Orvel (*.KRM);;Todos os arquivos (*)"));
    if (caminho.isEmpty())
        return;
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        Q_EMIT aviso(tr("Não foi possível ler %1.").arg(caminho));
        return;
    }
    // A file shorter than the signature yields fewer bytes and so fails the comparison: one
    // holding just "KRM" is refused, as is an empty one. The dialog also offers all files, so this
    // check, not the extension, decides. It covers the beginning only, not the rest of the
    // content.
    const QByteArray inicio = arquivo.read(assinaturaBackup.size());
    const qint64 tamanho = arquivo.size();
    arquivo.close();
    if (inicio != assinaturaBackup) {
        Q_EMIT aviso(tr("“%1” não é um backup do Orvel (.KRM).").arg(QFileInfo(caminho).fileName()));
        return;
    }
    // Comes after the last local check, so the early returns above never leave the button busy.
    // The size appears only in this text.
    const RestaurarBotao restaurar =
        ocuparBotao(m_botaoEnviarBackup, tr("Enviando %1 MB…").arg(megabytesComPonto(double(tamanho))));
    m_api->enviarArquivo(
        QStringLiteral("/backup_enviar.php"), QStringLiteral("arquivo"), caminho,
        [this, restaurar](const QJsonObject& resposta) {
            restaurar();
            if (resposta.isEmpty())
                return; // falha de transporte ou status de erro: o cliente já avisou
            // Requires the boolean true. A missing ok, the number 1 or the string "true" are all
            // treated as a refusal, and the reason is taken from the reply.
            if (resposta.value(QLatin1String("ok")) != QJsonValue(true)) {
                Q_EMIT aviso(tr("Não foi possível enviar o backup: %1").arg(motivoSemOk(resposta)));
                return;
            }
            // The name displayed is the one in the reply, not the local file's name, so the
            // message matches what the server says it stored.
            Q_EMIT aviso(tr("Arquivo guardado no servidor como %1. Para restaurar, rode lá: %2")
                             .arg(resposta.value(QLatin1String("arquivo")).toString(),
                                  resposta.value(QLatin1String("comando")).toString()));
            carregarBackups();
        },
        tr("enviar o backup"), this);
}

} // namespace kr
