/*
 * Builds the login window and drives the two ways into a session: typed credentials and a
 * remembered token. The constructor fills the fields from the settings and schedules
 * tentarRetomar; it and tentarEntrar set the server on ClienteApi and start a request. The signals
 * entrou and retomou bring the outcome back to aoEntrar and aoRetomar, which accept the dialog or
 * show the error. The address and user name live in QSettings, while the token goes to
 * CofreCredenciais.
 */
#include "DialogoLogin.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "ChavesConfiguracao.h"
#include "ClienteApi.h"
#include "CofreCredenciais.h"
#include "EnderecoServidor.h"

namespace kr {

namespace {

constexpr char estiloErro[] = "color:#dc2626;font-weight:600;";

QLabel* rotuloFixo(const QString& texto, const char* estilo, QWidget* pai)
{
    auto* r = new QLabel(texto, pai);
    r->setTextFormat(Qt::PlainText);
    r->setStyleSheet(QLatin1String(estilo));
    return r;
}

// Faixa animada com o emblema no alto do diálogo.
class PainelMarca final : public QWidget
{
public:
    explicit PainelMarca(QWidget* parent)
        : QWidget(parent)
        , m_animacao(new QTimer(this))
    {
        setObjectName(QStringLiteral("painelMarca"));
        setFixedHeight(150);
        auto* v = new QVBoxLayout(this);
        // The left margin of 112 keeps the text clear of the emblem, which is centred at x = 58
        // and reaches about x = 90.
        v->setContentsMargins(112, 0, 16, 0);
        v->setSpacing(0);
        v->addStretch();
        v->addWidget(rotuloFixo(QStringLiteral("Orvel"),
                                "color:#ffffff;font-size:23px;font-weight:800;background:transparent;", this));
        v->addWidget(rotuloFixo(DialogoLogin::tr("RIRURADOROVIR DE REDE"),
                                "color:#DDB25A;font-size:10px;font-weight:700;letter-spacing:2px;"
                                "background:transparent;",
                                this));
        auto* frase = rotuloFixo(DialogoLogin::tr("Sua rede inteira, viva, num mapa só."),
                                 "color:#cdeef0;font-size:13px;font-weight:600;background:transparent;", this);
        frase->setContentsMargins(0, 6, 0, 0);
        v->addWidget(frase);
        auto* selos = new QHBoxLayout;
        selos->setSpacing(6);
        selos->setContentsMargins(0, 10, 0, 0);
        for (const char* selo : {"SNMP", "SSH", "IA"})
            selos->addWidget(rotuloFixo(QLatin1String(selo),
                                        "color:#dff6f4;font-size:10px;font-weight:600;"
                                        "background:rgba(255,255,255,0.08);border:1px solid rgba(255,255,255,0.16);"
                                        "border-radius:9px;padding:3px 9px;",
                                        this));
        selos->addStretch();
        v->addLayout(selos);
        v->addStretch();

        // A tick every 33 ms adds 0.012 to the phase, so a full cycle takes 84 ticks, about 2.8
        // seconds.
        m_animacao->setInterval(33);
        connect(m_animacao, &QTimer::timeout, this, [this]() {
            m_fase += 0.012;
            // Subtracting 1 instead of resetting to 0 keeps the remainder, so the motion does not
            // jump: 1.008 continues as 0.008.
            if (m_fase > 1.0)
                m_fase -= 1.0;
            update();
        });
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        // The timer runs between show and hide, so a hidden banner costs no repaints.
        m_animacao->start();
    }
    void hideEvent(QHideEvent* e) override
    {
        m_animacao->stop();
        QWidget::hideEvent(e);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width();
        const double h = height();

        // The gradient is centred up and to the left; beyond 72% of its radius the last colour
        // simply continues.
        QRadialGradient fundo(QPointF(0.3 * w, 0.1 * h), 0.95 * w);
        fundo.setColorAt(0, QColor(0x0f, 0x5c, 0x64));
        fundo.setColorAt(0.72, QColor(0x07, 0x1a, 0x20));
        p.fillRect(QRectF(0, 0, w, h), fundo);

        const QPointF c(58, 0.5 * h);
        p.setBrush(Qt::NoBrush);
        for (const AnelMarca& anel : aneisDaMarca(m_fase)) {
            QColor cor(0x38, 0xb9, 0xb3);
            cor.setAlphaF(float(anel.alfa));
            p.setPen(QPen(cor, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            p.drawEllipse(c, anel.raio, anel.raio);
        }

        // Both stops share one colour and differ in opacity, so the glow fades out at radius 64
        // without changing hue.
        QRadialGradient brilho(c, 64);
        QColor b0(0x38, 0xb9, 0xb3);
        b0.setAlphaF(0.22f);
        QColor b1(0x38, 0xb9, 0xb3);
        b1.setAlphaF(0.0f);
        brilho.setColorAt(0, b0);
        brilho.setColorAt(1, b1);
        p.setPen(Qt::NoPen);
        p.setBrush(brilho);
        p.drawEllipse(c, 64.0, 64.0);

        struct Elipse {
            QRgb cor;
            double dx, dy, largura, altura;
        };
        // Painted in array order, from back to front: the large ellipses must come first or they
        // would cover the small ones.
        static constexpr Elipse emblema[] = {
            {0xddb25a, 0, -10, 236, 298}, {0x38b9b3, 0, 1, 175, 224},  {0x4a78e8, 0, 12, 114, 145},
            {0x06141a, 0, 14, 63, 63},    {0xf2fbfa, -14, -3, 20, 20},
        };
        // Scales the emblem's own units to pixels: the tallest ellipse, 298 units, becomes 298 *
        // 40 / 149 = 80 pixels high.
        const double u = 40.0 / 149.0;
        for (const Elipse& e : emblema) {
            p.setBrush(QColor(e.cor));
            p.drawEllipse(QPointF(c.x() + e.dx * u, c.y() + e.dy * u), e.largura * u / 2, e.altura * u / 2);
        }
    }

private:
    QTimer* m_animacao;
    double m_fase = 0.0;
};

// Avisa de Caps Lock pela letra digitada; nunca consome o evento.
class DetectorCaps final : public QObject
{
public:
    DetectorCaps(QLabel* aviso, QObject* parent)
        : QObject(parent)
        , m_aviso(aviso)
    {
    }

protected:
    // Compares the case of the typed letter with the Shift state, since the key event does not
    // carry the Caps Lock state. The base class result is returned, so the password field still
    // receives the key.
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() == QEvent::FocusOut) {
            m_aviso->hide();
        } else if (ev->type() == QEvent::KeyPress) {
            const auto* tecla = static_cast<QKeyEvent*>(ev);
            const QString texto = tecla->text();
            // Keys without text, such as Shift or the arrows, leave the notice as it was, and so
            // do digits and symbols further down.
            if (texto.size() == 1) {
                const QChar c = texto.at(0);
                const ushort u = c.unicode();
                const bool maiusculaAscii = u >= 'A' && u <= 'Z';
                const bool minusculaAscii = u >= 'a' && u <= 'z';
                // Accented letters such as "ç" are accepted here and have their case decided by
                // Unicode category.
                const bool letraOutra = u > 127 && c.isLetter();
                if (maiusculaAscii || minusculaAscii || letraOutra) {
                    const bool shift = tecla->modifiers().testFlag(Qt::ShiftModifier);
                    const bool maiuscula = maiusculaAscii || (letraOutra && c.category() == QChar::Letter_Uppercase);
                    const bool minuscula = minusculaAscii || (letraOutra && c.category() == QChar::Letter_Lowercase);
                    // "A" without Shift or "a" with Shift means Caps Lock is on; "A" with Shift
                    // hides the notice again. A letter that is neither upper nor lower case hides
                    // it too.
                    const bool capsLigado = (maiuscula && !shift) || (minuscula && shift);
                    m_aviso->setVisible(capsLigado);
                }
            }
        }
        return QObject::eventFilter(obj, ev);
    }

private:
    QLabel* m_aviso;
};

// Draws the outline as two curves that meet at x = 2 and x = 18, plus a round pupil; the slash
// marks the state in which the password is visible.
QIcon desenharOlho(bool riscado)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x6b, 0x72, 0x80), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath olho(QPointF(2, 10));
    // The control point at y = 2 pulls the curve only halfway, so the upper lid peaks at y = 6 and
    // the lower one bottoms out at y = 14.
    olho.quadTo(QPointF(10, 2), QPointF(18, 10));
    olho.quadTo(QPointF(10, 18), QPointF(2, 10));
    p.drawPath(olho);
    p.drawEllipse(QRectF(7, 7, 6, 6));
    if (riscado)
        p.drawLine(QPointF(3, 3), QPointF(17, 17));
    return QIcon(pm);
}

} // namespace

// Gives two rings half a cycle apart that grow from radius 48 to 96 while fading from 0.5 to 0.
// Phase 0.25 yields radius 60 with opacity 0.375 and radius 84 with opacity 0.125. Since a ring is
// invisible at the end of its cycle, its return to the small radius is not noticed.
QList<AnelMarca> aneisDaMarca(double fase)
{
    QList<AnelMarca> aneis;
    // Wraps into the 0 to 1 range: phase 0.8 gives 1.3, which becomes 0.3.
    double segunda = fase + 0.5;
    if (segunda > 1.0)
        segunda -= 1.0;
    for (double p : {fase, segunda})
        aneis.append({40.0 * (1.2 + 1.2 * p), (1.0 - p) * 0.5});
    return aneis;
}

QIcon iconeOlho()
{
    return desenharOlho(false);
}

DialogoLogin::DialogoLogin(ClienteApi* api, QWidget* parent)
    : QDialog(parent)
    , m_api(api)
{
    setWindowTitle(tr("Entrar — Orvel"));
    setModal(true);

    QSettings cfg;
    const EnderecoServidor salvo = lerEnderecoServidor(cfg.value(chaves::servidor).toString());
    // The scheme has no field on screen, so it is kept apart for urlServidor to put back in front
    // of the host.
    m_esquema = salvo.esquema;

    m_campoIp = new QLineEdit(salvo.host, this);
    m_campoIp->setObjectName(QStringLiteral("campoIp"));
    m_campoIp->setPlaceholderText(tr("ex.: 192.168.0.10"));
    m_campoPorta = new QSpinBox(this);
    m_campoPorta->setObjectName(QStringLiteral("campoPorta"));
    // The range must be set before the value: a QSpinBox stops at 99 by default and would cut a
    // saved port such as 8080.
    m_campoPorta->setRange(1, 65535);
    m_campoPorta->setValue(salvo.porta);
    m_campoPorta->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_campoPorta->setGroupSeparatorShown(false);
    m_campoPorta->setMaximumWidth(90);
    // A full address typed or pasted here is split into host, port and scheme as soon as editing
    // ends.
    connect(m_campoIp, &QLineEdit::editingFinished, this, &DialogoLogin::desmontarCampoIp);

    m_campoUsuario = new QLineEdit(this);
    m_campoUsuario->setObjectName(QStringLiteral("campoUsuario"));
    m_campoUsuario->setPlaceholderText(tr("seu usuário do sistema"));
    m_campoSenha = new QLineEdit(this);
    m_campoSenha->setObjectName(QStringLiteral("campoSenha"));
    m_campoSenha->setEchoMode(QLineEdit::Password);

    m_caixaLembrar = new QCheckBox(tr("Lembrar de mim neste computador"), this);
    m_caixaLembrar->setObjectName(QStringLiteral("caixaLembrar"));
    m_caixaLembrar->setToolTip(tr("Guarda o usuário e a sessão (nunca a senha) e entra sozinho da próxima vez. "
                                  "Vale por até 30 dias, ou até clicar em Sair."));
    // The saved user name is filled in just when remembering was on at the last successful login.
    m_caixaLembrar->setChecked(cfg.value(chaves::lembrar, false).toBool());
    if (m_caixaLembrar->isChecked())
        m_campoUsuario->setText(cfg.value(chaves::lembrarUsuario).toString());

    m_acaoMostrarSenha = m_campoSenha->addAction(iconeOlho(), QLineEdit::TrailingPosition);
    m_acaoMostrarSenha->setObjectName(QStringLiteral("acaoMostrarSenha"));
    m_acaoMostrarSenha->setCheckable(true);
    m_acaoMostrarSenha->setToolTip(tr("Mostrar a senha"));
    connect(m_acaoMostrarSenha, &QAction::toggled, this, &DialogoLogin::aoAlternarSenha);

    auto* dica = new QLabel(tr("Entre com a mesma conta do site."), this);
    dica->setObjectName(QStringLiteral("suave"));

    m_rotuloErro = new QLabel(this);
    m_rotuloErro->setObjectName(QStringLiteral("rotuloErro"));
    m_rotuloErro->setTextFormat(Qt::PlainText); // texto do servidor nunca vira rich text
    m_rotuloErro->setWordWrap(true);
    m_rotuloErro->setStyleSheet(QLatin1String(estiloErro));
    m_rotuloErro->hide();

    auto* avisoCaps = rotuloFixo(tr("Caps Lock está ativado."), "color:#d97706;font-size:11px;font-weight:600;", this);
    avisoCaps->setObjectName(QStringLiteral("avisoCaps"));
    avisoCaps->hide();
    // installEventFilter takes no ownership, so the detector is made a child of the dialog and
    // goes away with it.
    m_campoSenha->installEventFilter(new DetectorCaps(avisoCaps, this));

    m_botaoEntrar = new QPushButton(tr("Entrar"), this);
    m_botaoEntrar->setObjectName(QStringLiteral("primario"));
    m_botaoEntrar->setDefault(true);
    auto* botaoSair = new QPushButton(tr("Sair"), this);
    botaoSair->setObjectName(QStringLiteral("botaoSair"));

    auto* form = new QFormLayout;
    form->addRow(tr("IP do servidor"), m_campoIp);
    form->addRow(tr("Porta"), m_campoPorta);
    form->addRow(tr("Usuário"), m_campoUsuario);
    form->addRow(tr("Senha"), m_campoSenha);
    form->addRow(QString(), m_caixaLembrar);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(botaoSair);
    botoes->addWidget(m_botaoEntrar);

    auto* credito = new QLabel(QStringLiteral("Desenvolvido por %1").arg(QStringLiteral("quimel")), this);
    credito->setObjectName(QStringLiteral("suave"));
    credito->setAlignment(Qt::AlignCenter);

    auto* marca = new PainelMarca(this);

    auto* corpo = new QWidget(this);
    auto* vCorpo = new QVBoxLayout(corpo);
    vCorpo->setContentsMargins(24, 18, 24, 18);
    vCorpo->addWidget(dica);
    vCorpo->addSpacing(8);
    vCorpo->addLayout(form);
    vCorpo->addWidget(avisoCaps);
    vCorpo->addWidget(m_rotuloErro);
    vCorpo->addLayout(botoes);
    vCorpo->addSpacing(6);
    vCorpo->addWidget(credito);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(marca);
    v->addWidget(corpo);
    setMinimumWidth(440);

    connect(m_botaoEntrar, &QPushButton::clicked, this, &DialogoLogin::tentarEntrar);
    connect(botaoSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_campoSenha, &QLineEdit::returnPressed, this, &DialogoLogin::tentarEntrar);
    connect(m_campoUsuario, &QLineEdit::returnPressed, this, &DialogoLogin::tentarEntrar);
    connect(m_api, &ClienteApi::entrou, this, &DialogoLogin::aoEntrar);
    connect(m_api, &ClienteApi::retomou, this, &DialogoLogin::aoRetomar);

    // Focus goes to the first thing still to be filled in: address, then user, then password.
    if (m_campoIp->text().isEmpty())
        m_campoIp->setFocus(Qt::OtherFocusReason);
    else if (m_campoUsuario->text().isEmpty())
        m_campoUsuario->setFocus(Qt::OtherFocusReason);
    else
        m_campoSenha->setFocus(Qt::OtherFocusReason);

    // Deferred to the event loop so the resume starts after construction; with this as receiver,
    // the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, this, &DialogoLogin::tentarRetomar);
}

QString DialogoLogin::urlServidor() const
{
    return montarUrlServidor({m_esquema, m_campoIp->text().trimmed(), m_campoPorta->value()});
}

// Drops the token without waiting for the vault's answer and leaves the remembered user name and
// the checkbox setting alone.
void DialogoLogin::esquecerSessaoGuardada()
{
    CofreCredenciais::padrao().remover(chaves::lembrarToken);
}

void DialogoLogin::mostrarErro(const QString& texto)
{
    m_rotuloErro->setText(texto);
    m_rotuloErro->show();
}

// Validates the fields, then starts the login; the button stays disabled until aoEntrar is called
// with the outcome.
void DialogoLogin::tentarEntrar()
{
    m_rotuloErro->hide();
    // Repeated here so that an address still unsplit in the field is taken apart before the check
    // and before urlServidor uses it.
    desmontarCampoIp();
    if (m_campoIp->text().trimmed().isEmpty()) {
        mostrarErro(tr("Informe o IP do servidor."));
        m_campoIp->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The user name is trimmed but the password is not, because spaces may be part of it.
    if (m_campoUsuario->text().trimmed().isEmpty() || m_campoSenha->text().isEmpty()) {
        mostrarErro(tr("Informe usuário e senha."));
        return;
    }
    m_botaoEntrar->setEnabled(false);
    m_botaoEntrar->setText(tr("Entrando…"));
    // The server has to be set before entrar, so that the request goes to the address on screen.
    m_api->definirServidor(urlServidor());
    m_api->entrar(m_campoUsuario->text().trimmed(), m_campoSenha->text());
}

void DialogoLogin::aoEntrar(bool ok, const QString& erro)
{
    // Restored before looking at the outcome, so that a failed attempt can be repeated.
    m_botaoEntrar->setEnabled(true);
    m_botaoEntrar->setText(tr("Entrar"));
    if (!ok) {
        mostrarErro(erro);
        // After a failure the password is cleared and focused, while the address and user name
        // stay for the next try.
        m_campoSenha->clear();
        m_campoSenha->setFocus(Qt::OtherFocusReason);
        return;
    }
    QSettings cfg;
    // Settings are written after a successful login, so a failed attempt does not replace the last
    // address that worked.
    cfg.setValue(chaves::servidor, urlServidor());
    cfg.setValue(chaves::lembrar, m_caixaLembrar->isChecked());
    if (m_caixaLembrar->isChecked()) {
        cfg.setValue(chaves::lembrarUsuario, m_campoUsuario->text().trimmed());
        // No callback is passed: if the vault refuses the token, the login still goes through and
        // the next start simply finds none to resume.
        CofreCredenciais::padrao().gravar(chaves::lembrarToken, m_api->sessao().token);
    } else {
        // Logging in with the box unticked also erases what an earlier remembered login had left,
        // both the name and the token.
        cfg.remove(chaves::lembrarUsuario);
        CofreCredenciais::padrao().remover(chaves::lembrarToken);
    }
    // A senha não fica no campo depois do login (setText também apaga o histórico de desfazer).
    m_campoSenha->setText(QString());
    accept();
}

void DialogoLogin::desmontarCampoIp()
{
    const QString t = m_campoIp->text().trimmed();
    // Text with neither ":" nor "/" is taken as a bare host, and the current port and scheme stay
    // as they are.
    if (!t.contains(QLatin1Char(':')) && !t.contains(QLatin1Char('/')))
        return;
    const EnderecoServidor e = lerEnderecoServidor(t);
    m_campoIp->setText(e.host);
    // The port field changes just when the text itself carries a port; otherwise the number
    // already chosen by the user is kept.
    if (portaExplicita(t) > 0)
        m_campoPorta->setValue(e.porta);
    m_esquema = e.esquema;
}

void DialogoLogin::tentarRetomar()
{
    // Passing this as context makes the vault drop the answer if the dialog is gone by the time it
    // arrives.
    CofreCredenciais::padrao().ler(chaves::lembrarToken, this, [this](const QString& token) {
        // Checked when the token arrives, not when it was requested, because the user can untick
        // the box or empty the address in between.
        if (!m_caixaLembrar->isChecked() || token.isEmpty() || m_campoIp->text().trimmed().isEmpty())
            return;
        // Locks the fields so that what is on screen keeps matching the request under way;
        // aoRetomar unlocks them.
        travarCampos(true);
        // The progress message borrows the error label, so the red style is removed here and put
        // back by aoRetomar.
        m_rotuloErro->setStyleSheet(QString());
        mostrarErro(tr("Entrando como %1…").arg(m_campoUsuario->text()));
        m_api->definirServidor(urlServidor());
        m_api->retomar(token);
    });
}

void DialogoLogin::aoRetomar(bool ok, bool tokenRecusado, const QString& erro)
{
    // Unlocking comes first because a disabled field could not take the focus given at the end.
    travarCampos(false);
    m_rotuloErro->setStyleSheet(QLatin1String(estiloErro));
    if (ok) {
        accept();
        return;
    }
    // A refused token is erased so that it is not tried again at the next start; any other failure
    // keeps it for a later attempt.
    if (tokenRecusado)
        CofreCredenciais::padrao().remover(chaves::lembrarToken);
    mostrarErro(erro);
    m_campoSenha->setFocus(Qt::OtherFocusReason);
}

// The exit button is left out of the list, so the user can still give up while a resume is
// pending.
void DialogoLogin::travarCampos(bool travar)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_campoIp, m_campoPorta, m_campoUsuario, m_campoSenha,
                                                      m_caixaLembrar, m_botaoEntrar})
        w->setEnabled(!travar);
}

void DialogoLogin::aoAlternarSenha(bool mostrar)
{
    m_campoSenha->setEchoMode(mostrar ? QLineEdit::Normal : QLineEdit::Password);
    // The icon shows the current state: crossed out while the password is readable, plain while it
    // is masked. The tooltip names what the next click will do.
    m_acaoMostrarSenha->setIcon(mostrar ? desenharOlho(true) : iconeOlho());
    m_acaoMostrarSenha->setToolTip(mostrar ? tr("Ocultar a senha") : tr("Mostrar a senha"));
}

} // namespace kr
