/*
 * Opens a separate window for one room, requests its data and passes the devices to a PlantaSala
 * that draws them. The reply decides the title, whether boxes can be dragged and which hint
 * appears below. A finished drag comes back through noMovido and is sent to the server, while a
 * double click is forwarded as dispositivoAberto for the owner to handle.
 */
#include "JanelaSala.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "GeometriaPlanta.h"
#include "PlantaSala.h"
#include "nucleo/ClienteApi.h"

namespace kr {

JanelaSala::JanelaSala(ClienteApi* api, int salaCodigo, const QString& nome, const Tema& tema, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_api(api)
    , m_salaCodigo(salaCodigo)
    , m_nome(nome)
    , m_tema(tema)
{
    setObjectName(QStringLiteral("janelaSala"));
    // The order is required: aplicarTema uses the plan created by montar, and the reply to
    // carregar writes into its labels.
    montar();
    aplicarTema(tema);
    carregar();
}

void JanelaSala::montar()
{
    setWindowTitle(tr("Sala: %1").arg(m_nome));
    resize(880, 560);
    // Closing destroys the window, possibly with requests still pending; the reply callbacks
    // therefore hold a QPointer instead of a plain this.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* coluna = new QVBoxLayout(this);
    m_titulo = new QLabel(tr("Sala: %1").arg(m_nome), this);
    m_titulo->setObjectName(QStringLiteral("tituloSala"));
    m_titulo->setTextFormat(Qt::PlainText);
    // Starts from the label's current font, so the title stays three points larger than whatever
    // size is in use.
    QFont fonte = m_titulo->font();
    fonte.setPointSizeF(fonte.pointSizeF() + 3);
    fonte.setWeight(QFont::Bold);
    m_titulo->setFont(fonte);
    coluna->addWidget(m_titulo);
    m_planta = new PlantaSala(this);
    coluna->addWidget(m_planta, 1);
    m_dica = new QLabel(this);
    m_dica->setObjectName(QStringLiteral("suave"));
    m_dica->setWordWrap(true);
    m_dica->setTextFormat(Qt::PlainText);
    coluna->addWidget(m_dica);

    connect(m_planta, &PlantaSala::noMovido, this, &JanelaSala::aoMoverNo);
    connect(m_planta, &PlantaSala::noAberto, this, &JanelaSala::dispositivoAberto);
}

void JanelaSala::aplicarTema(const Tema& tema)
{
    m_tema = tema;
    setStyleSheet(QStringLiteral("QWidget { background: %1; color: %2; }").arg(tema.fundo.name(), tema.texto.name()));
    // The plan paints itself with theme colours, so the style sheet alone would not reach its
    // drawing.
    m_planta->aplicarTema(tema);
}

void JanelaSala::carregar()
{
    QPointer<JanelaSala> vivo(this);
    m_api->consultarApp(
        QStringLiteral("/sala.php?sala=%1").arg(m_salaCodigo),
        [vivo](const QJsonObject& j) {
            // The window may have been closed before the reply arrived; the result is then
            // dropped.
            if (!vivo)
                return;
            JanelaSala* janela = vivo.data();
            const QJsonObject sala = j.value(QLatin1String("sala")).toObject();
            // The server's name replaces the one given to the constructor, which served as the
            // title while loading.
            janela->m_nome = sala.value(QLatin1String("nome")).toString();
            janela->setWindowTitle(tr("Sala: %1").arg(janela->m_nome));
            janela->m_titulo->setText(tr("Sala: %1 — %2 / %3")
                                          .arg(janela->m_nome, sala.value(QLatin1String("empresa")).toString(),
                                               sala.value(QLatin1String("cidade")).toString()));
            const QList<DispositivoSala> dispositivos =
                planta::lerDispositivos(j.value(QLatin1String("dispositivos")).toArray());
            // A missing flag reads as false, so an incomplete reply leaves the plan immovable.
            const bool podeMover = j.value(QLatin1String("pode_mover")).toBool(false);
            janela->m_planta->definirDispositivos(dispositivos, podeMover);
            const bool podeVer = j.value(QLatin1String("pode_ver")).toBool(false);
            const int n = int(dispositivos.size());
            // Being able to move matters to the hint only when the profile can also see the
            // devices; without pode_ver the last text is used whatever pode_mover says.
            if (podeVer && podeMover)
                janela->m_dica->setText(tr("%1 dispositivo(s). Arraste para reposicionar (a posição é salva ao "
                                           "soltar) — esta posição é da PLANTA, não do mapa. Duplo clique abre a "
                                           "ficha.")
                                            .arg(n));
            else if (podeVer)
                janela->m_dica->setText(
                    tr("%1 dispositivo(s). Seu perfil não move a planta; duplo clique abre a ficha.").arg(n));
            else
                janela->m_dica->setText(tr("Seu perfil não vê os dispositivos desta sala."));
        },
        tr("carregar a planta da sala"), nullptr);
}

// The plan has already moved the box when this runs, so success needs no redraw, just the notice.
// The coordinates are whole plan units, independent of the window's size.
void JanelaSala::aoMoverNo(int codigo, int x, int y)
{
    QPointer<JanelaSala> vivo(this);
    m_api->enviarApp(
        QStringLiteral("/sala_posicao_salvar.php"),
        QJsonObject{{QStringLiteral("codigo"), codigo},
                    {QStringLiteral("sala"), m_salaCodigo},
                    {QStringLiteral("x"), x},
                    {QStringLiteral("y"), y}},
        [vivo](const QJsonObject&) {
            if (vivo)
                Q_EMIT vivo->aviso(tr("Posição salva na planta da sala."));
        },
        tr("salvar a posição na planta"), nullptr);
}

} // namespace kr
