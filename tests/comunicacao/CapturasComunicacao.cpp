// Programa (fora do CTest) que salva as páginas da comunicação, os
// formulários e o diálogo de pareamento nos quatro temas, para serem olhados:
//   capturas_comunicacao [pasta]   (padrão: ./capturas-comunicacao)
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QLabel>

#include "ApoioComunicacao.h"
#include "ConfiguracoesTemporarias.h"
#include "widgets/Tema.h"

using namespace kr;

namespace {

// Builds a fresh scene on the simulated server for each theme, loads it and grabs its windows as
// PNG files named after theme and page, such as claro-emails.png. A modal dialog holds control
// until it closes, so its picture is taken by a handler queued before the call that opens it. That
// handler also closes the dialog, letting the run go on.
void salvar(QWidget* w, const QString& pasta, const QString& tema, const QString& nome)
{
    // Lets pending layout and style events run, so the grab shows the settled window.
    QCoreApplication::processEvents();
    w->grab().save(QStringLiteral("%1/%2-%3.png").arg(pasta, tema, nome));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    usarConfiguracoesTemporarias(QStringLiteral("capturas-comunicacao"));
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("capturas-comunicacao");
    QDir().mkpath(pasta);
    for (const QString& nome : {QStringLiteral("claro"), QStringLiteral("escuro"), QStringLiteral("escuro-oled"),
                                QStringLiteral("noturno-azul")}) {
        const Tema tema = Tema::porNome(nome);
        tema.aplicarEsquemaDeCores();
        app.setStyleSheet(montarEstiloAplicacao(tema));
        CenaComunicacao c;
        if (!c.iniciar())
            return 1;
        c.tela->aplicarTema(tema);
        for (QWidget* pagina : {c.tela->paginaEmails(), c.tela->paginaWhatsapp()}) {
            // Qt::Window makes the page a window of its own, while keeping the screen as parent
            // means lookups by name through the screen still find its tables.
            pagina->setParent(c.tela.get(), Qt::Window);
            pagina->resize(1100, 860);
            pagina->show();
        }
        c.atualizar();
        QTableWidget* entrada = c.tabela(QStringLiteral("tabelaEntrada"));
        entrada->setCurrentCell(1, 0);
        c.tela->abrirEmail();
        c.esperarOcioso();
        salvar(c.tela->paginaEmails(), pasta, nome, QStringLiteral("emails"));
        salvar(c.tela->paginaWhatsapp(), pasta, nome, QStringLiteral("whatsapp"));

        auto capturar = [&](const QString& arquivo) {
            // The file name is captured by value because the handler runs after capturar() has
            // returned.
            c.modais.responderDialogo([&, arquivo](QDialog* d) {
                salvar(d, pasta, nome, arquivo);
                d->reject();
            });
        };
        capturar(QStringLiteral("formulario-conta"));
        c.tabela(QStringLiteral("tabelaContas"))->setCurrentCell(0, 0);
        c.tela->editarConta();
        capturar(QStringLiteral("formulario-canal"));
        c.tela->novoCanal();
        capturar(QStringLiteral("formulario-contato"));
        c.tabela(QStringLiteral("tabelaContatos"))->setCurrentCell(1, 0);
        c.tela->editarContato();

        c.modais.responderDialogo([&](QDialog* d) {
            auto* figura = d->findChild<QLabel*>(QStringLiteral("imagemPareamento"));
            // The picture arrives by a later reply. On timeout the program just reports it and
            // still saves the dialog as it stands.
            if (!QTest::qWaitFor([&] { return !figura->pixmap().isNull(); }, 20000))
                std::fprintf(stderr, "o QR não chegou\n");
            salvar(d, pasta, nome, QStringLiteral("pareamento"));
            d->accept();
        });
        c.tabela(QStringLiteral("tabelaCanais"))->setCurrentCell(1, 0);
        c.tela->parearWhatsapp();
    }
    return 0;
}
