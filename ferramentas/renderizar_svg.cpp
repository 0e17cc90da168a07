// Uso: kr_renderizar_svg ENTRADA.svg SAIDA.png TAMANHO
#include <cstdio>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "uso: %s ENTRADA.svg SAIDA.png TAMANHO\n", argv[0]);
        return 2;
    }
    // Must be set before QGuiApplication is built, because the platform plugin is chosen there;
    // "offscreen" needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // toInt gives 0 for text that is not a number, so the size test below rejects that too.
    const int lado = QByteArray(argv[3]).toInt();
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid() || lado <= 0) {
        std::fprintf(stderr, "svg inválido ou tamanho inválido: %s\n", argv[1]);
        return 1;
    }
    QImage imagem(lado, lado, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&imagem);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(0, 0, lado, lado));
    }
    return imagem.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
