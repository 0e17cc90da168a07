// A comunicação com listas grandes: a resposta de "/emails.php" com 10.000
// recebidos e 2.000 saídas até as tabelas cheias, a de "/whatsapp.php" com
// 5.000 contatos, um QR de 300 KB decodificado e escalado, e um "qr" de 20 MB
// recusado. Ao lado, o jeito direto: linha a linha, o cabeçalho se ajustando a
// cada inserção; e a decodificação sem limite.
#include <memory>

#include <QApplication>
#include <QBuffer>
#include <QHeaderView>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTableWidget>

#include "../nucleo/Medida.h"
#include "ModeloComunicacao.h"
#include "comunicacao/RegrasComunicacao.h"
#include "comunicacao/TelaComunicacao.h"
#include "nucleo/ClienteApi.h"

using namespace kr;

namespace {

// Builds an e-mail response that is the same for the same arguments. A variante from 1 to
// recebidos moves that one e-mail to the next status; 0 matches none, since codes start at 1. For
// variante 97, index 97 % 4 = 1 becomes 98 % 4 = 2, so PROCESSANDO turns into PROCESSADO_IA.
QJsonObject respostaEmails(int recebidos, int saidas, int variante)
{
    const char* situacoes[] = {"PENDENTE", "PROCESSANDO", "PROCESSADO_IA", "ERRO", "RESPONDIDO"};
    QJsonArray entrada;
    // Hour and minute come from the code and are padded to two digits: i = 61 gives 61 % 24 = 13
    // and 61 % 60 = 1, hence 13:01.
    for (int i = 1; i <= recebidos; ++i)
        entrada.append(
            QJsonObject{{QStringLiteral("codigo"), i},
                        {QStringLiteral("criado_em"),
                         QStringLiteral("16/12/2026 %1:%2")
                             .arg(i % 24, 2, 10, QLatin1Char('0'))
                             .arg(i % 60, 2, 10, QLatin1Char('0'))},
                        {QStringLiteral("remetente"), QStringLiteral("cliente%1@cliente.example").arg(i)},
                        {QStringLiteral("assunto"), QStringLiteral("Chamado %1 sobre a conexão").arg(i)},
                        // Cada recarga muda a situação de um e-mail, como depois de uma decisão.
                        {QStringLiteral("status"), QLatin1String(situacoes[(i + (i == variante ? 1 : 0)) % 4])},
                        {QStringLiteral("tem_rascunho"), i % 3 != 0}});
    // The sent list ignores variante, so between reloads only the received list differs.
    QJsonArray saida;
    for (int i = 1; i <= saidas; ++i)
        saida.append(QJsonObject{{QStringLiteral("criado_em"), QStringLiteral("16/12/2026 10:00")},
                                 {QStringLiteral("destinatario"), QStringLiteral("cliente%1@cliente.example").arg(i)},
                                 {QStringLiteral("assunto"), QStringLiteral("Re: Chamado %1").arg(i)},
                                 {QStringLiteral("status"), QLatin1String(situacoes[i % 4])}});
    return {
        {QStringLiteral("pode_decidir"), true}, {QStringLiteral("entrada"), entrada}, {QStringLiteral("saida"), saida}};
}

// Builds the contacts response. Contact 1 is the wildcard with number "*"; the others get numbers
// of equal length because 10000000 is added to the code, as in 5527910000002 for i = 2. The
// contact equal to variante is inactive, and 0 leaves all of them active.
QJsonObject respostaWhatsapp(int contatos, int variante)
{
    QJsonArray lista;
    for (int i = 1; i <= contatos; ++i)
        lista.append(QJsonObject{
            {QStringLiteral("codigo"), i},
            {QStringLiteral("numero"), i == 1 ? QStringLiteral("*") : QStringLiteral("55279%1").arg(10000000 + i)},
            {QStringLiteral("curinga"), i == 1},
            {QStringLiteral("descricao"), QStringLiteral("Contato %1").arg(i)},
            {QStringLiteral("cap_conversar"), true},
            {QStringLiteral("cap_status"), i % 2 == 0},
            {QStringLiteral("cap_metricas"), i % 3 == 0},
            {QStringLiteral("cap_alertas"), i % 5 == 0},
            {QStringLiteral("ativo"), i != variante}});
    QJsonArray canais{QJsonObject{{QStringLiteral("codigo"), 1},
                                  {QStringLiteral("descricao"), QStringLiteral("Principal")},
                                  {QStringLiteral("endpoint"), QStringLiteral("http://127.0.0.1:3000")},
                                  {QStringLiteral("estado"), QStringLiteral("CONECTADO")},
                                  {QStringLiteral("ativo"), true}}};
    return {{QStringLiteral("canal"),
             QJsonObject{{QStringLiteral("descricao"), QStringLiteral("Principal")},
                         {QStringLiteral("numero"), QStringLiteral("5528")},
                         {QStringLiteral("estado"), QStringLiteral("CONECTADO")}}},
            {QStringLiteral("canais"), canais},
            {QStringLiteral("contatos"), lista},
            {QStringLiteral("pode"),
             QJsonObject{{QStringLiteral("criar"), true},
                         {QStringLiteral("editar"), true},
                         {QStringLiteral("excluir"), true}}}};
}

// O jeito direto: uma linha por vez, com o cabeçalho ajustando as colunas ao conteúdo a cada inserção.
double linhaALinha(const QJsonArray& linhas, const char* const chaves[4])
{
    QTableWidget tabela(0, 4);
    tabela.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tabela.resize(1000, 600);
    tabela.show();
    // The empty table is shown and settled before timing, so only the insertions are measured.
    QCoreApplication::processEvents();
    return medianaMs(1, [&]() {
        for (int i = 0; i < linhas.size(); ++i) {
            // A value that is missing or is not a string becomes empty text through toString, with
            // no error, so any key may be passed in chaves.
            const QJsonObject o = linhas.at(i).toObject();
            // i always equals the current row count, so each row is appended at the end. The table
            // takes ownership of the items set on it.
            tabela.insertRow(i);
            for (int c = 0; c < 4; ++c)
                tabela.setItem(i, c, new QTableWidgetItem(o.value(QLatin1String(chaves[c])).toString()));
        }
    });
}

// Returns a PNG data URL whose text is about bytesAlvo long. Base64 turns 3 bytes into 4
// characters and each pixel holds 3 colour bytes, so the side is the root of bytesAlvo × 3/4 ÷ 3.
// For 307,200 that is the root of 76,800, cut to 277.
QString qrDeTamanho(int bytesAlvo)
{
    // Ruído colorido não se comprime: o PNG fica do tamanho da imagem.
    const int lado = int(std::sqrt(bytesAlvo * 3.0 / 4.0 / 3.0));
    QImage imagem(lado, lado, QImage::Format_RGB32);
    // The fixed seed gives the same image, and so the same amount of decoding work, in every run.
    QRandomGenerator sorteio(7);
    for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; ++x)
            imagem.setPixel(x, y, sorteio.generate());
    QByteArray png;
    QBuffer b(&png);
    // The buffer has to be open for writing before save; the encoded bytes then land in png.
    b.open(QIODevice::WriteOnly);
    imagem.save(&b, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform when constructed. With offscreen the
    // benchmark needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool curto = passadaCurta(argc, argv);
    const int vezes = curto ? 3 : 15;

    // Declared before the screens that receive its address, so it is destroyed after them.
    ClienteApi api;
    // Uma tela nova, com as duas páginas mostradas como numa janela.
    auto novaTela = [&api]() {
        auto tela = std::make_unique<TelaComunicacao>(&api, nullptr);
        for (QWidget* pagina : {tela->paginaEmails(), tela->paginaWhatsapp()}) {
            // The screen stays the parent and deletes the pages with itself, while Qt::Window
            // makes each page a window of its own.
            pagina->setParent(tela.get(), Qt::Window);
            pagina->resize(1200, 900);
            pagina->show();
        }
        tela->aplicarTema(Tema());
        // Settles the showing and the theme change before the screen is handed to a measurement.
        QCoreApplication::processEvents();
        return tela;
    };
    // A primeira carga de cada tela nova.
    auto primeira = [&](const std::function<void(TelaComunicacao&)>& carga) {
        QList<double> tempos;
        for (int i = 0; i < vezes; ++i) {
            auto t = novaTela();
            // Only the load is timed. The screen is built before the call and destroyed at the end
            // of each turn, so every load meets a screen that has received no data.
            tempos.append(medianaMs(1, [&]() { carga(*t); }));
        }
        std::sort(tempos.begin(), tempos.end());
        // vezes must be at least 1 here. With 3 or 15 sorted times the middle is index 1 or 7.
        return tempos.at(tempos.size() / 2);
    };
    auto telaMedida = novaTela();
    TelaComunicacao& tela = *telaMedida;

    // E-mails: a primeira carga e as recargas em que um e-mail mudou.
    const QJsonObject e0 = respostaEmails(10000, 2000, 0);
    const double msPrimeiraEmails = primeira([&](TelaComunicacao& t) { t.aoReceberEmails(e0); });
    // Loads the kept screen outside the timing, so that the first measured call below is already a
    // reload.
    tela.aoReceberEmails(e0);
    // The responses are built beforehand to keep the JSON construction out of the measured time.
    // The codes changed are 97, 194 and so on, up to 1,455, inside the 10,000. From the second
    // reload on two rows differ from the previous response: the earlier one returns to its base
    // status and the new one advances.
    QList<QJsonObject> recargas;
    for (int i = 1; i <= vezes; ++i)
        recargas.append(respostaEmails(10000, 2000, i * 97));
    int passo = 0;
    // Each run consumes one response, so recargas must hold at least as many entries as there are
    // runs.
    const double msRecargaEmails = medianaMs(vezes, [&]() { tela.aoReceberEmails(recargas.at(passo++)); });
    const char* const chavesEntrada[4] = {"criado_em", "remetente", "assunto", "status"};
    const double msDiretoEmails = linhaALinha(e0.value(QLatin1String("entrada")).toArray(), chavesEntrada);

    // WhatsApp: 5.000 contatos.
    const QJsonObject w0 = respostaWhatsapp(5000, 0);
    const double msPrimeiraWhatsapp = primeira([&](TelaComunicacao& t) { t.aoReceberWhatsapp(w0); });
    tela.aoReceberWhatsapp(w0);
    // Same scheme as for the e-mails, with steps of 31 contacts: the highest, 15 × 31 = 465, is
    // well inside the 5,000.
    QList<QJsonObject> recargasW;
    for (int i = 1; i <= vezes; ++i)
        recargasW.append(respostaWhatsapp(5000, i * 31));
    // The counter is shared with the e-mail reloads and stands at the end of that list, so it must
    // return to 0 before indexing recargasW.
    passo = 0;
    const double msRecargaWhatsapp = medianaMs(vezes, [&]() { tela.aoReceberWhatsapp(recargasW.at(passo++)); });
    const char* const chavesContato[4] = {"numero", "descricao", "personalidade", "codigo"};
    const double msDiretoWhatsapp = linhaALinha(w0.value(QLatin1String("contatos")).toArray(), chavesContato);

    // QR: 300 KB decodificado e escalado; 20 MB recusado.
    const QString qr = qrDeTamanho(300 * 1024);
    // Keeps the result of the last run, whose size is printed at the end.
    QImage final;
    const double msQr = medianaMs(
        vezes, [&]() { final = decodificarQr(qr).scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation); });
    // The 20 MB are counted in Base64 characters, 20,971,520 after the prefix, which stand for
    // 15,728,640 decoded bytes.
    const QString enorme = QStringLiteral("data:image/png;base64,") + QString(20 * 1024 * 1024, QLatin1Char('A'));
    bool recusado = false;
    // A null image is what counts as a refusal here.
    const double msEnorme = medianaMs(vezes, [&]() { recusado = decodificarQr(enorme).isNull(); });
    // Run only once. It copies the text after the comma, decodes all of it and only then tries to
    // read an image, so the whole cost of the size is paid; the result is discarded.
    const double msEnormeDireto = medianaMs(1, [&]() {
        QImage::fromData(QByteArray::fromBase64(enorme.mid(enorme.indexOf(QLatin1Char(',')) + 1).toLatin1()));
    });

    // The cast makes the argument match %lld whatever integer type size() returns.
    std::printf("QR de %lld bytes de texto, imagem final %dx%d; 20 MB recusado: %s\n",
                static_cast<long long>(qr.size()), final.width(), final.height(), recusado ? "sim" : "NÃO");
    std::printf("jeito direto (linha a linha, cabeçalho ajustando a cada inserção): e-mails %.1f ms, contatos %.1f ms;"
                " 20 MB decodificados sem limite: %.1f ms\n",
                msDiretoEmails, msDiretoWhatsapp, msEnormeDireto);
    relatar("/emails.php 10.000+2.000, primeira carga (mediana)", msPrimeiraEmails, 100, "ms");
    relatar("/emails.php 10.000+2.000, recarga (mediana)", msRecargaEmails, 100, "ms");
    relatar("/whatsapp.php 5.000 contatos, 1ª carga (mediana)", msPrimeiraWhatsapp, 60, "ms");
    relatar("/whatsapp.php 5.000 contatos, recarga (mediana)", msRecargaWhatsapp, 60, "ms");
    relatar("QR de 300 KB decodificado e escalado (mediana)", msQr, 30, "ms");
    relatar("qr de 20 MB recusado (mediana)", msEnorme, 5, "ms");
    return 0;
}
