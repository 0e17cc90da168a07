/*
 * Builds the window that edits how a map node looks and shows the changes on the map before they
 * are saved. The constructor fills the widgets from m_no, a copy that stays as it was received;
 * later changes go through emitirPrevia, which emits the node that comoFicaria assembles from the
 * widgets. confirmar sends the same choices to the server, by one call for objects and another for
 * devices, while reject emits m_no again to undo the preview. comoFicaria reads widgets of both
 * tabs, so no preview may be emitted until both are built. Tile pictures are kept in a cache
 * shared by the dialogs of the process.
 */
#include "DialogoAparenciaNo.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "EstiloDialogo.h"
#include "nucleo/ClienteApi.h"

namespace kr {

namespace {

constexpr int ladoLadrilho = 84;
constexpr int ladoIcone = 40;
// Limit in characters for a caption line, counting the spaces between words.
constexpr int larguraMaximaLinha = 12;

const QString& formaCartao()
{
    static const QString f = QStringLiteral("CARTAO");
    return f;
}

// Figuras dos ladrilhos, desenhadas uma vez por valor e escala da tela.
QHash<QString, QIcon>& figuras()
{
    // A local static is created on first use, so no icon container is built during program
    // start-up, before the application object exists.
    static QHash<QString, QIcon> cache;
    return cache;
}

// Returns the tile picture for a catalogue value, drawing the SVG resource only when the cache has
// no entry for it. A missing or invalid file gives an empty icon, and that result is cached too,
// so the file is not tried again until esquecerFiguras runs.
QIcon figuraDaImagem(const QString& valor)
{
    const qreal escala = qApp ? qApp->devicePixelRatio() : 1.0;
    // The scale is part of the key because a picture drawn for a 1.0 screen would look blurred at
    // 2.0; both versions can be cached side by side.
    const QString chave = valor + QLatin1Char('@') + QString::number(escala);
    auto it = figuras().constFind(chave);
    if (it != figuras().constEnd())
        return *it;
    QIcon icone;
    const QString caminho = QStringLiteral(":/imagens/dispositivos/") + valor;
    if (QFile::exists(caminho)) {
        QSvgRenderer svg(caminho);
        if (svg.isValid()) {
            // The pixmap is measured in physical pixels: at a scale of 1.25 the 40-unit icon needs
            // 50 pixels a side.
            const int lado = qRound(ladoIcone * escala);
            QPixmap px(lado, lado);
            px.fill(Qt::transparent);
            QPainter p(&px);
            p.setRenderHint(QPainter::Antialiasing);
            // An SVG without a usable default size is treated as square, since an empty size could
            // not be scaled in proportion.
            QSizeF s = svg.defaultSize();
            if (s.isEmpty())
                s = QSizeF(lado, lado);
            // Fits the drawing inside the square without distortion, and the render call centres
            // it. With a side of 40, a 100 by 50 drawing becomes 40 by 20 and starts at y = 10.
            s.scale(lado, lado, Qt::KeepAspectRatio);
            svg.render(&p, QRectF((lado - s.width()) / 2, (lado - s.height()) / 2, s.width(), s.height()));
            p.end();
            // Set only after painting: with the ratio already in place the painter would work in
            // logical units, and the physical coordinates used above would overflow the pixmap.
            px.setDevicePixelRatio(escala);
            icone = QIcon(px);
        }
    }
    figuras().insert(chave, icone);
    return icone;
}

} // namespace

DialogoAparenciaNo::DialogoAparenciaNo(ClienteApi* api, const No& no, const Tema& tema, QWidget* parent)
    : DialogoAparencia(api, tema, parent)
    , m_no(no)
{
    montar();
    setStyleSheet(montarEstiloDialogo(m_tema));
}

// Empties the shared cache; tiles already on screen keep the icons they hold, and the next dialog
// draws its pictures again.
void DialogoAparenciaNo::esquecerFiguras()
{
    figuras().clear();
}

// Turns a bar position into map pixels, clamping it to 0–100 first. posicaoDaBarra reverses the
// width formulas, so the constants 110, 320, 24 and 576 must change in both places.
QSize DialogoAparenciaNo::tamanhoPorBarra(const QString& forma, int valor)
{
    const double t = qBound(0, valor, 100) / 100.0;
    if (forma == formaCartao()) {
        // Cards run from 110 to 430 wide. Position 50 gives 270, and the height is 0.36 of that,
        // 97.2 rounded to 97.
        const int larg = int(std::floor(110 + 320 * t + 0.5));
        return {larg, int(std::round(0.36 * larg))};
    }
    // Object shapes run from 24 to 600 wide; position 50 gives 312.
    const int larg = int(std::floor(24 + 576 * t + 0.5));
    if (forma == QLatin1String("QUADRADO") || forma == QLatin1String("CIRCULO"))
        return {larg, larg};
    // Shapes other than the square and the circle, an empty one included, get a height of 0.64 of
    // the width: 312 wide gives 200.
    int alt = int(std::round(0.64 * larg));
    // Keeps the height from going under 24. Position 0 gives a width of 24 and a computed height
    // of 15, which is raised to 24.
    if (alt < 25)
        alt = 24;
    return {larg, alt};
}

// Reads m_no and not the widgets, because it is called while the first tab is still being built.
// One bar step is worth 3.2 pixels on a card and 5.76 on other shapes, so a stored width lands on
// the nearest step.
int DialogoAparenciaNo::posicaoDaBarra() const
{
    QString forma = formaCartao();
    // Only card or not card matters below, as the other shapes share one width formula.
    if (m_no.objeto)
        forma = m_no.forma.isEmpty() ? QStringLiteral("RETANGULO") : m_no.forma;
    // A node without a stored width starts from a default: 130 for an object, which is position
    // 18, and 150 for a device, where 12.5 rounds to 13.
    const double c = m_no.larg > 0 ? m_no.larg : (m_no.objeto ? 130 : 150);
    const double t = forma == formaCartao() ? (c - 110) / 320 : (c - 24) / 576;
    // Widths outside the range of the bar stop at its ends; a 500-pixel card shows as 100.
    return qBound(0, int(std::round(100 * t)), 100);
}

// Fills lines greedily, word by word, and never splits a word, so one longer than the limit takes
// a line by itself. "Roteador sem fio" becomes "Roteador sem" (exactly 12 characters) and then
// "fio".
QString DialogoAparenciaNo::legendaDoLadrilho(const QString& rotulo)
{
    const QStringList palavras = rotulo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList linhas;
    QString atual;
    for (const QString& palavra : palavras) {
        if (atual.isEmpty()) {
            atual = palavra;
        } else if (atual.size() + 1 + palavra.size() > larguraMaximaLinha) {
            linhas.append(atual);
            atual = palavra;
            // With three lines closed, the word that did not fit and the ones after it are left
            // out.
            if (linhas.size() == 3)
                break;
        } else {
            atual += QLatin1Char(' ') + palavra;
        }
    }
    // The loop stores a line only when the next word overflows it, so the last open line is added
    // here.
    if (linhas.size() < 3 && !atual.isEmpty())
        linhas.append(atual);
    // An empty label, or one made only of spaces, has no words and is returned as it came.
    if (linhas.isEmpty())
        return rotulo;
    qsizetype guardados = 0;
    for (const QString& l : std::as_const(linhas))
        guardados += l.size();
    qsizetype todos = 0;
    for (const QString& p : palavras)
        todos += p.size();
    if (guardados < todos)
        linhas.last() += QStringLiteral("…");
    return linhas.join(QLatin1Char('\n'));
}

// Builds both tabs first and connects the widgets last, so that filling them with stored values
// emits no preview.
void DialogoAparenciaNo::montar()
{
    setWindowTitle(tr("Propriedades — %1").arg(m_no.nome));
    setMinimumWidth(520);
    QVBoxLayout* layout = montarLayout(6);
    layout->addWidget(rotuloSimples(m_no.objeto ? tr("Objeto estático") : m_no.tipo, this, QStringLiteral("suave")));

    m_abas = new QTabWidget(this);
    m_abas->addTab(montarAbaAparencia(), tr("Aparência"));
    m_abas->addTab(montarAbaImagens(), tr("Imagens"));
    layout->addWidget(m_abas, 1);
    montarRodape(layout);

    // m_nome, m_exibirNome and m_forma are created together and only for objects, so testing one
    // covers the three; for a device they stay null.
    if (m_nome) {
        connect(m_nome, &QLineEdit::textChanged, this, &DialogoAparenciaNo::emitirPrevia);
        connect(m_exibirNome, &QCheckBox::toggled, this, &DialogoAparenciaNo::emitirPrevia);
        connect(m_forma, &QComboBox::currentIndexChanged, this, &DialogoAparenciaNo::emitirPrevia);
    }
    connect(m_soImagem, &QCheckBox::toggled, this, &DialogoAparenciaNo::emitirPrevia);
    connect(m_posicao, &QComboBox::currentIndexChanged, this, &DialogoAparenciaNo::emitirPrevia);
}

QWidget* DialogoAparenciaNo::montarAbaAparencia()
{
    const Catalogos& cat = m_api->catalogos();
    auto* aba = new QWidget(this);
    auto* v = new QVBoxLayout(aba);
    v->setContentsMargins(4, 10, 4, 4);
    v->setSpacing(8);

    if (m_no.objeto) {
        v->addWidget(rotuloSimples(tr("Nome"), aba));
        m_nome = new QLineEdit(m_no.nome, aba);
        m_nome->setMaxLength(80);
        m_nome->setPlaceholderText(tr("Ex.: Rack 1, Datacenter, Poste 12"));
        v->addWidget(m_nome);
        m_exibirNome = new QCheckBox(tr(" Exibir nome no mapa"), aba);
        m_exibirNome->setChecked(m_no.exibir_nome);
        v->addWidget(m_exibirNome);
        v->addWidget(rotuloSimples(tr("Forma"), aba));
        m_forma = new QComboBox(aba);
        preencherComboCatalogo(m_forma, cat.formas_objeto, tr("(as formas ainda não chegaram)"), m_no.forma);
        v->addWidget(m_forma);
    }

    v->addWidget(rotuloSimples(tr("Tamanho"), aba));
    m_tamanho = new QSlider(Qt::Horizontal);
    m_tamanho->setObjectName(QStringLiteral("barraTamanho"));
    m_tamanho->setRange(0, 100);
    // The value is set before valueChanged is connected: its handler emits a preview, which would
    // read widgets of the images tab that do not exist yet.
    m_tamanho->setValue(posicaoDaBarra());
    m_valorTamanho = rotuloSimples(QString::number(m_tamanho->value()), nullptr, QStringLiteral("valorBarra"));
    m_valorTamanho->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_valorTamanho->setMinimumWidth(34);
    v->addWidget(montarLinhaBarra(m_tamanho, m_valorTamanho, aba));
    connect(m_tamanho, &QSlider::valueChanged, this, [this](int valor) {
        m_valorTamanho->setText(QString::number(valor));
        emitirPrevia();
    });

    v->addWidget(rotuloSimples(m_no.objeto ? tr("Cor") : tr("Cor (Auto = pelo status)"), aba));
    v->addWidget(montarGradeAmostras(aba));
    // The empty colour stands for automatic colouring by status, a choice offered only to devices.
    if (!m_no.objeto)
        adicionarAmostraCor(QString(), tr("Auto"), tr("Cor automática pelo status"));
    for (const QString& cor : cat.cores_mapa)
        adicionarAmostraCor(cor, QString());
    // An object has no automatic choice, so without a valid colour it starts on the first palette
    // entry, or on a fixed blue if the palette is empty.
    if (m_no.cor.isValid())
        m_corAtual = corComoTexto(m_no.cor);
    else if (m_no.objeto)
        m_corAtual = cat.cores_mapa.isEmpty() ? QStringLiteral("#1d4ed8") : cat.cores_mapa.first();
    atualizarAmostras();
    v->addStretch(1);
    return aba;
}

QWidget* DialogoAparenciaNo::montarAbaImagens()
{
    const Catalogos& cat = m_api->catalogos();
    auto* aba = new QWidget(this);
    auto* v = new QVBoxLayout(aba);
    v->setContentsMargins(4, 10, 4, 4);
    v->setSpacing(8);

    QLabel* dica = rotuloSimples(
        tr("Escolha um ícone para %1 (ou Nenhuma).").arg(m_no.objeto ? tr("o objeto") : tr("o dispositivo")), aba,
        QStringLiteral("suave"));
    dica->setWordWrap(true);
    v->addWidget(dica);
    m_imagemAtual = m_no.imagem;

    auto* rolagem = new QScrollArea(aba);
    rolagem->setWidgetResizable(true);
    rolagem->setMinimumHeight(230);
    m_gradeLadrilhos = new QWidget(rolagem);
    auto* grade = new QGridLayout(m_gradeLadrilhos);
    grade->setContentsMargins(2, 2, 2, 2);
    grade->setSpacing(8);
    m_estiloLadrilhos =
        QStringLiteral("QToolButton { background: %1; border: 2px solid %2; border-radius: 8px;  "
                       "color: %3; font-size: 10px; padding: 4px; }"
                       "QToolButton:checked { border-color: %4; }")
            .arg(m_tema.superficie.name(), m_tema.borda.name(), m_tema.textoSuave.name(), m_tema.primaria.name());
    // Uma folha só na grade: os ladrilhos herdam sem cada um analisar a sua.
    m_gradeLadrilhos->setStyleSheet(m_estiloLadrilhos);
    // The empty value means no image. It is added before the catalogue, so it takes the first cell
    // even when no images have been loaded.
    adicionarImagem(QString(), tr("Nenhuma"));
    for (const ParRotuloValor& par : cat.imagens)
        adicionarImagem(par.valor, par.rotulo);
    rolagem->setWidget(m_gradeLadrilhos);
    v->addWidget(rolagem, 1);

    m_soImagem = new QCheckBox(tr(" Mostrar apenas a imagem"), aba);
    m_soImagem->setChecked(m_no.so_imagem);
    v->addWidget(m_soImagem);

    v->addWidget(rotuloSimples(tr("Posição da imagem"), aba));
    m_posicao = new QComboBox(aba);
    preencherComboCatalogo(m_posicao, cat.posicoes_imagem, tr("(as posições ainda não chegaram)"), m_no.imagem_pos);
    v->addWidget(m_posicao);

    v->addWidget(rotuloSimples(tr("Tamanho da imagem"), aba));
    m_escala = new QSlider(Qt::Horizontal);
    m_escala->setObjectName(QStringLiteral("barraEscala"));
    m_escala->setRange(20, 200);
    m_escala->setSingleStep(5);
    m_escala->setPageStep(10);
    // A stored scale outside the bar is shown at the nearest end: 0 opens as 20 and 500 as 200.
    m_escala->setValue(qBound(20, m_no.imagem_escala, 200));
    m_valorEscala = rotuloSimples(tr("%1%").arg(m_escala->value()), nullptr, QStringLiteral("valorBarra"));
    m_valorEscala->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_valorEscala->setMinimumWidth(46);
    v->addWidget(montarLinhaBarra(m_escala, m_valorEscala, aba));
    connect(m_escala, &QSlider::valueChanged, this, [this](int valor) {
        m_valorEscala->setText(tr("%1%").arg(valor));
        emitirPrevia();
    });

    // Called once the tiles and m_soImagem exist, so that the stored image is marked and the
    // checkbox matches it from the start.
    atualizarImagens();
    return aba;
}

// Appends a tile to the grid; m_gradeLadrilhos and its grid layout must already exist.
void DialogoAparenciaNo::adicionarImagem(const QString& valor, const QString& rotulo)
{
    auto* b = new QToolButton(m_gradeLadrilhos);
    b->setCheckable(true);
    // The tiles do not exclude one another by themselves: atualizarImagens sets the checked state
    // of each from m_imagemAtual. That also marks a tile again when a click on the selected one
    // has just unchecked it.
    b->setAutoExclusive(false);
    b->setProperty("img", valor);
    b->setFixedSize(ladoLadrilho, ladoLadrilho);
    b->setToolTip(rotulo);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    if (!valor.isEmpty()) {
        b->setIcon(figuraDaImagem(valor));
        b->setIconSize(QSize(ladoIcone, ladoIcone));
        b->setText(legendaDoLadrilho(rotulo));
    } else {
        b->setText(tr("Nenhuma"));
    }
    // The current count gives the cell, five to a row: the seventh tile has n = 6 and goes to row
    // 1, column 1.
    const int n = int(m_ladrilhos.size());
    static_cast<QGridLayout*>(m_gradeLadrilhos->layout())->addWidget(b, n / 5, n % 5);
    m_ladrilhos.append(b);
    connect(b, &QToolButton::clicked, this, [this, valor]() {
        m_imagemAtual = valor;
        if (valor.isEmpty()) {
            // The checkbox is cleared silently because its toggled signal would emit a second
            // preview for the same click.
            const QSignalBlocker bloqueio(m_soImagem);
            m_soImagem->setChecked(false);
        }
        atualizarImagens();
        emitirPrevia();
    });
}

// Marks the tile equal to m_imagemAtual and ties the image-only checkbox to having an image.
// setChecked does not emit clicked, so the tile handlers do not run again.
void DialogoAparenciaNo::atualizarImagens()
{
    for (QToolButton* b : std::as_const(m_ladrilhos))
        b->setChecked(b->property("img").toString() == m_imagemAtual);
    // Lets the method run on the tiles alone while the checkbox has not been created.
    if (!m_soImagem)
        return;
    const bool habilitar = !m_imagemAtual.isEmpty();
    m_soImagem->setEnabled(habilitar);
    m_soImagem->setText(habilitar ? tr(" Mostrar apenas a imagem")
                                  : tr(" Mostrar apenas a imagem (escolha um ícone acima)"));
    // Without an image, showing only the image would leave nothing to draw, so the mark is
    // removed, again without a preview.
    if (!habilitar) {
        const QSignalBlocker bloqueio(m_soImagem);
        m_soImagem->setChecked(false);
    }
}

QString DialogoAparenciaNo::formaAtual() const
{
    return m_no.objeto ? valorDoCombo(m_forma) : formaCartao();
}

// Starts from a copy of m_no, so fields that this dialog does not edit pass through unchanged.
No DialogoAparenciaNo::comoFicaria() const
{
    No n = m_no;
    if (m_no.objeto) {
        n.nome = m_nome->text();
        n.exibir_nome = m_exibirNome->isChecked();
        const QString forma = valorDoCombo(m_forma);
        // An empty combo value leaves the stored shape in place in the preview.
        if (!forma.isEmpty())
            n.forma = forma;
    }
    // The size is worked out from the shape chosen now, so changing the shape alone can change the
    // height: at position 50 a square is 312 by 312 and a rectangle 312 by 200.
    const QSize tamanho = tamanhoPorBarra(formaAtual(), m_tamanho->value());
    n.larg = tamanho.width();
    n.alt = tamanho.height();
    n.cor = textoComoCor(m_corAtual);
    n.imagem = m_imagemAtual;
    n.so_imagem = !m_imagemAtual.isEmpty() && m_soImagem->isChecked();
    const QString posicao = valorDoCombo(m_posicao);
    if (!posicao.isEmpty())
        n.imagem_pos = posicao;
    n.imagem_escala = m_escala->value();
    return n;
}

void DialogoAparenciaNo::emitirPrevia()
{
    Q_EMIT previa(comoFicaria());
}

// Validates, then sends the current widget values; the outcome reaches the dialog through
// retornoDaGravacao. The name is sent trimmed, while the preview shows it as typed.
void DialogoAparenciaNo::confirmar()
{
    const QString nome = m_no.objeto ? m_nome->text().trimmed() : QString();
    // Only objects have a name field, so this check must not touch m_nome for a device.
    if (m_no.objeto && nome.isEmpty()) {
        mostrarErro(tr("Informe o nome do objeto."));
        botaoSalvar()->setEnabled(true);
        m_nome->setFocus(Qt::OtherFocusReason);
        return;
    }
    prepararGravacao(false);

    const QSize tamanho = tamanhoPorBarra(formaAtual(), m_tamanho->value());
    const QString soImagem =
        !m_imagemAtual.isEmpty() && m_soImagem->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    QJsonObject corpo{
        {QStringLiteral("codigo"), m_no.codigo},
        {QStringLiteral("cor"), m_corAtual},
        {QStringLiteral("imagem"), m_imagemAtual},
        {QStringLiteral("imagem_pos"), valorDoCombo(m_posicao)},
        {QStringLiteral("imagem_escala"), m_escala->value()},
        {QStringLiteral("so_imagem"), soImagem},
    };
    // The fields above are common to both kinds; each branch adds its own and picks the matching
    // server call.
    if (m_no.objeto) {
        // Objeto: números e a marca booleana, como o cadastro de objetos lê.
        corpo.insert(QStringLiteral("nome"), nome);
        corpo.insert(QStringLiteral("forma"), valorDoCombo(m_forma));
        corpo.insert(QStringLiteral("larg"), tamanho.width());
        corpo.insert(QStringLiteral("alt"), tamanho.height());
        corpo.insert(QStringLiteral("exibir_nome"), m_exibirNome->isChecked());
        m_api->salvarObjeto(corpo, retornoDaGravacao());
    } else {
        // Dispositivo: o formulário de aparência lê as medidas como texto.
        corpo.insert(QStringLiteral("larg"), QString::number(tamanho.width()));
        corpo.insert(QStringLiteral("alt"), QString::number(tamanho.height()));
        m_api->salvarAparenciaDispositivo(corpo, retornoDaGravacao());
    }
}

void DialogoAparenciaNo::reject()
{
    // Emits the untouched copy before closing, so whoever draws the previews can put the node back
    // as it was.
    Q_EMIT previa(m_no);
    DialogoAparencia::reject();
}

} // namespace kr
