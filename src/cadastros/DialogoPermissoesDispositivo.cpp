/*
 * Shows and edits what one user, or the whole group, may do on a device. The constructor builds
 * the widgets and then loads four lists from the server: offered permissions, defaults, users and
 * saved sets. These stay in members, so choosing another target redraws the boxes without a new
 * request; saving sends the ticked keys and takes the new saved sets from the reply. A target is
 * identified by the same text in the combo data, the saved sets and the request: the decimal user
 * code, or empty for the group. Boxes and offered permissions are matched by index.
 */
#include "DialogoPermissoesDispositivo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "nucleo/ClienteApi.h"
#include "nucleo/LeituraJson.h"

namespace kr {

namespace {

// A value that is not an object, a missing key and a value that is not a string all give an empty
// text.
QString texto(const QJsonValue& v, const char* chave)
{
    return v.toObject().value(QLatin1String(chave)).toString();
}

// O alvo de um conjunto salvo: vazio para o grupo (usuario nulo), senão o código em decimal.
QString alvoDoConjunto(const QJsonValue& conjunto)
{
    // isNull() is true for a JSON null only. An absent field is undefined, not null, and goes
    // through lerInteiro like a code.
    const QJsonValue usuario = conjunto.toObject().value(QLatin1String("usuario"));
    return usuario.isNull() ? QString() : QString::number(lerInteiro(usuario));
}

} // namespace

bool contemChave(const QJsonArray& lista, const QString& chave)
{
    for (const QJsonValue& v : lista)
        if (v.toString() == chave)
            return true;
    return false;
}

DialogoPermissoesDispositivo::DialogoPermissoesDispositivo(ClienteApi* api, int dispositivo, const QString& nome,
                                                           const Tema& tema, QWidget* parent)
    : QDialog(parent)
    , m_api(api)
    , m_dispositivo(dispositivo)
    , m_nome(nome)
    , m_tema(tema)
{
    // The widgets must exist first: carregar writes to the status label and disables the save
    // button at once, and both pointers are null until montar has run.
    montar();
    carregar();
}

void DialogoPermissoesDispositivo::montar()
{
    setObjectName(QStringLiteral("dialogoPermissoesDispositivo"));
    setWindowTitle(tr("Permissões do dispositivo"));
    setMinimumWidth(480);
    setStyleSheet(
        QStringLiteral("QWidget { background: %1; color: %2; }QCheckBox { color: %2; spacing: 6px; }QComboBox "
                       "{ background: %3; color: %2; border: 1px solid %4; border-radius: 6px;  padding: 6px "
                       "8px; }QPushButton { background: %3; color: %2; border: 1px solid %4; border-radius: "
                       "6px;  padding: 8px 14px; }QPushButton:hover { border-color: %5; }QPushButton:disabled "
                       "{ color: %6; }")
            .arg(m_tema.fundo.name(), m_tema.texto.name(), m_tema.superficie.name(), m_tema.borda.name(),
                 m_tema.primaria.name(), m_tema.textoSuave.name()));

    auto* coluna = new QVBoxLayout(this);
    auto* introducao = new QLabel(this);
    introducao->setObjectName(QStringLiteral("introducaoPermissoes"));
    introducao->setWordWrap(true);
    introducao->setTextFormat(Qt::RichText); // o negrito é de propósito; o nome vai escapado
    introducao->setText(tr("Escolha um usuário — ou o grupo USUARIOS — e marque o que ele pode fazer em <b>%1</b>.")
                            .arg(m_nome.toHtmlEscaped()));
    coluna->addWidget(introducao);

    m_comboAlvo = new QComboBox(this);
    m_comboAlvo->setObjectName(QStringLiteral("comboAlvo"));
    coluna->addWidget(m_comboAlvo);

    // Reserves the place of the boxes between the combo and the notes; montarCaixas fills it once
    // the offered permissions are known.
    m_layoutCaixas = new QVBoxLayout;
    coluna->addLayout(m_layoutCaixas);

    const QString suave = QStringLiteral("color: %1; font-size: 11pt;").arg(m_tema.textoSuave.name());
    m_rotuloAlvo = new QLabel(this);
    m_rotuloAlvo->setObjectName(QStringLiteral("rotuloAlvo"));
    m_rotuloConjuntos = new QLabel(this);
    m_rotuloConjuntos->setObjectName(QStringLiteral("rotuloConjuntos"));
    for (QLabel* r : {m_rotuloAlvo, m_rotuloConjuntos}) {
        r->setWordWrap(true);
        r->setTextFormat(Qt::PlainText);
        r->setStyleSheet(suave);
        coluna->addWidget(r);
    }

    auto* botoes = new QHBoxLayout;
    m_botaoSalvar = new QPushButton(tr("Salvar permissões"), this);
    m_botaoSalvar->setObjectName(QStringLiteral("botaoSalvarPermissoes"));
    auto* fechar = new QPushButton(tr("Fechar"), this);
    fechar->setObjectName(QStringLiteral("botaoFecharPermissoes"));
    botoes->addWidget(m_botaoSalvar);
    botoes->addWidget(fechar);
    botoes->addStretch();
    coluna->addLayout(botoes);

    m_rotuloStatus = new QLabel(this);
    m_rotuloStatus->setObjectName(QStringLiteral("rotuloStatus"));
    m_rotuloStatus->setWordWrap(true);
    m_rotuloStatus->setTextFormat(Qt::PlainText); // leva o texto de erro do servidor
    coluna->addWidget(m_rotuloStatus);

    connect(m_botaoSalvar, &QPushButton::clicked, this, &DialogoPermissoesDispositivo::salvar);
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);
    // Also fires when items are cleared or added by code, which is why carregar blocks the combo's
    // signals while refilling it.
    connect(m_comboAlvo, &QComboBox::currentIndexChanged, this, [this](int) { mostrarAlvo(); });
}

void DialogoPermissoesDispositivo::carregar()
{
    m_rotuloStatus->setText(tr("Lendo as permissões do dispositivo…"));
    // Until the reply arrives there may be no boxes and no target, and saving would then send an
    // empty list under the empty text that means the group.
    m_botaoSalvar->setEnabled(false);
    m_api->consultarApp(
        QStringLiteral("/dispositivo_permissoes.php?dispositivo=%1").arg(m_dispositivo),
        [this](const QJsonObject& j) {
            m_permissoes = j.value(QLatin1String("permissoes")).toArray();
            m_padrao = j.value(QLatin1String("padrao")).toArray();
            m_usuarios = j.value(QLatin1String("usuarios")).toArray();
            m_conjuntos = j.value(QLatin1String("conjuntos")).toArray();
            {
                // Clearing and refilling changes the current index, which would run mostrarAlvo
                // with the old boxes against the new permissions. The inner braces release the
                // block as soon as the combo is complete.
                const QSignalBlocker semTroca(m_comboAlvo);
                m_comboAlvo->clear();
                // The empty item data marks the group. Being the first item added, it becomes the
                // current one, so a reload goes back to the group.
                m_comboAlvo->addItem(tr("Todos os usuários (grupo USUARIOS)"), QString());
                for (const QJsonValue& u : std::as_const(m_usuarios)) {
                    const QString login = texto(u, "usuario");
                    const QString nome = texto(u, "nome");
                    // The code is stored as text so that it can be compared directly with
                    // alvoDoConjunto: code 12 becomes "12" on both sides.
                    m_comboAlvo->addItem(nome.isEmpty() ? login : QStringLiteral("%1 — %2").arg(login, nome),
                                         QString::number(lerInteiro(u.toObject().value(QLatin1String("codigo")))));
                }
            }
            // The boxes must be rebuilt before mostrarAlvo ticks them. That call is made by hand
            // below because the combo's signals were blocked during the refill.
            montarCaixas();
            m_botaoSalvar->setEnabled(true);
            m_rotuloStatus->clear();
            mostrarConjuntosSalvos();
            mostrarAlvo();
        },
        tr("lendo as permissões do dispositivo"), this,
        [this](const QString& erro) {
            // Unlike mostrarErro, this path leaves the save button disabled, since the lists were
            // not read and there is nothing valid to send.
            m_rotuloStatus->setStyleSheet(QStringLiteral("color: %1;").arg(m_tema.erro.name()));
            m_rotuloStatus->setText(erro);
        });
}

void DialogoPermissoesDispositivo::montarCaixas()
{
    // Uma caixa por permissão oferecida: salvar nunca deixa de fora as que passam de seis.
    qDeleteAll(m_caixas);
    // qDeleteAll destroys the boxes but leaves their pointers in the list, so it must be emptied
    // before new ones are added. Deleted widgets leave the layout by themselves.
    m_caixas.clear();
    // No entry is skipped, even one without a label, so that m_caixas[i] stays the box of
    // m_permissoes[i]. mostrarAlvo and salvar depend on this pairing.
    for (const QJsonValue& p : std::as_const(m_permissoes)) {
        auto* caixa = new QCheckBox(texto(p, "rotulo"), this);
        caixa->setObjectName(QStringLiteral("caixaPermissao"));
        caixa->setToolTip(texto(p, "descricao"));
        m_layoutCaixas->addWidget(caixa);
        m_caixas.append(caixa);
    }
}

QString DialogoPermissoesDispositivo::alvoAtual() const
{
    return m_comboAlvo->currentData().toString();
}

void DialogoPermissoesDispositivo::mostrarConjuntosSalvos()
{
    QStringList nomes;
    for (const QJsonValue& c : std::as_const(m_conjuntos)) {
        const QString alvo = alvoDoConjunto(c);
        if (alvo.isEmpty()) {
            nomes << tr("grupo USUARIOS");
            continue;
        }
        // Starting value for a code that is not in the user list: it shows as "usuário 12". A
        // match below replaces it with the login.
        QString nome = tr("usuário %1").arg(alvo);
        for (const QJsonValue& u : std::as_const(m_usuarios)) {
            if (QString::number(lerInteiro(u.toObject().value(QLatin1String("codigo")))) == alvo) {
                nome = texto(u, "usuario");
                break;
            }
        }
        nomes << nome;
    }
    m_rotuloConjuntos->setText(nomes.isEmpty()
                                   ? tr("Nenhum conjunto salvo ainda: todos seguem o padrão do perfil (sem reiniciar).")
                                   : tr("Conjuntos já salvos: %1.").arg(nomes.join(QStringLiteral(", "))));
}

void DialogoPermissoesDispositivo::mostrarAlvo()
{
    // Removes messages about the previous target. Code that calls this method and wants to show a
    // status has to write it afterwards.
    m_rotuloStatus->clear();
    const QString alvo = alvoAtual();
    QJsonArray conjunto;
    for (const QJsonValue& c : std::as_const(m_conjuntos)) {
        // The first set saved for the target wins. With no match, conjunto stays empty.
        if (alvoDoConjunto(c) == alvo) {
            conjunto = c.toObject().value(QLatin1String("permissoes")).toArray();
            break;
        }
    }
    // A set saved with no permissions is treated like no set at all, so the defaults are ticked;
    // this matches the rule that saving with nothing ticked returns the target to the default.
    const QJsonArray& valendo = conjunto.isEmpty() ? m_padrao : conjunto;
    for (int i = 0; i < m_caixas.size() && i < m_permissoes.size(); ++i)
        m_caixas.at(i)->setChecked(contemChave(valendo, texto(m_permissoes.at(i), "chave")));
    m_rotuloAlvo->setText(
        conjunto.isEmpty() ? tr("Sem conjunto salvo: valendo o padrão do perfil (ver, alterar, pingar e IA — sem "
                                "reiniciar). Salvar grava exatamente o que estiver marcado; com nada marcado, o alvo "
                                "volta ao padrão.")
                           : tr("Conjunto salvo para este alvo. Salvar SUBSTITUI o conjunto inteiro."));
}

void DialogoPermissoesDispositivo::salvar()
{
    // Built from the boxes alone: a key in the saved set that the server no longer offers has no
    // box, so it is not sent back.
    QJsonArray lista;
    for (int i = 0; i < m_caixas.size() && i < m_permissoes.size(); ++i)
        if (m_caixas.at(i)->isChecked())
            lista.append(texto(m_permissoes.at(i), "chave"));
    // Prevents a second click while the request is pending; both callbacks turn the button on
    // again.
    m_botaoSalvar->setEnabled(false);
    m_rotuloStatus->setText(tr("Salvando…"));
    m_api->enviarApp(
        QStringLiteral("/dispositivo_permissoes.php"),
        QJsonObject{{QStringLiteral("dispositivo"), m_dispositivo},
                    {QStringLiteral("usuario"), alvoAtual()},
                    {QStringLiteral("permissoes"), lista}},
        [this](const QJsonObject& j) {
            m_botaoSalvar->setEnabled(true);
            // The reply replaces the whole list of saved sets, not just this target's. The labels
            // and boxes are then redrawn from it, so they show what the server returned and not
            // what was ticked. A reply without "conjuntos" leaves the list empty and brings back
            // the defaults.
            m_conjuntos = j.value(QLatin1String("conjuntos")).toArray();
            mostrarConjuntosSalvos();
            mostrarAlvo();
            // Has to come after mostrarAlvo, which clears the status label and would erase
            // "Salvo.".
            m_rotuloStatus->setStyleSheet(QStringLiteral("color: %1;").arg(m_tema.sucesso.name()));
            m_rotuloStatus->setText(tr("Salvo."));
        },
        tr("gravando as permissões do dispositivo"), this, [this](const QString& erro) { mostrarErro(erro); });
}

void DialogoPermissoesDispositivo::mostrarErro(const QString& erro)
{
    // Lets the user try again after a failed save. The boxes are not redrawn, so the marks just
    // made are still there.
    m_botaoSalvar->setEnabled(true);
    m_rotuloStatus->setStyleSheet(QStringLiteral("color: %1;").arg(m_tema.erro.name()));
    m_rotuloStatus->setText(erro);
}

} // namespace kr
