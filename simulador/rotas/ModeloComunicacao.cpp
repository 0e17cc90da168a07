/*
 * Keeps the simulated e-mail and WhatsApp data in memory and moves it forward as if real services
 * were working behind it. Received messages go from PENDENTE through PROCESSANDO to a drafted or
 * failed state, and `aprovar` turns one into an outgoing message that `avancarEmails` then
 * delivers in two steps. A disconnected channel gets a drawn QR from `pareamento`, which marks it
 * as shown; `lerQr` then connects it. With a positive interval, `aoTique` drives all of this from
 * one tick counter; otherwise the state changes only through direct calls. The `json` and `lista`
 * methods build the replies from the same lists.
 */
#include "ModeloComunicacao.h"

#include <QBuffer>
#include <QDateTime>
#include <QRandomGenerator>

#include "ServidorSimulado.h"

namespace kr {

namespace {

const QString conectado = QStringLiteral("CONECTADO");

// Lado do QR em módulos, a zona quieta em volta e o tamanho de cada módulo em pixels.
constexpr int modulosQr = 25;
constexpr int margemQr = 4;
constexpr int pixelsPorModulo = 8;

// Half-open bounds over a 7 by 7 square: with `ox` at 18, columns 18 to 24 are inside and 25 is
// outside.
bool dentroDoLocalizador(int x, int y, int ox, int oy)
{
    return x >= ox && x < ox + 7 && y >= oy && y < oy + 7;
}

// Os três quadrados de canto de um QR: anel de 7, branco de 5, miolo de 3.
int moduloDoLocalizador(int x, int y, int ox, int oy)
{
    const int dx = x - ox;
    const int dy = y - oy;
    // Distance in rings from the centre module (3,3): 3 is the black outer ring, 2 the white gap,
    // and 1 or 0 the black core. Module (1,3) gives 2 and stays white. Only meaningful for points
    // that `dentroDoLocalizador` accepted.
    const int anel = qMax(qAbs(dx - 3), qAbs(dy - 3));
    return anel == 3 || anel <= 1 ? 1 : 0;
}

} // namespace

// The server becomes the QObject parent and so owns this model. `m_servidor` has to be set before
// the demo data is filled in, because that step stores credentials in it.
ModeloComunicacao::ModeloComunicacao(ServidorSimulado* servidor, int intervaloMs)
    : QObject(servidor)
    , m_servidor(servidor)
{
    setObjectName(QStringLiteral("modeloComunicacao"));
    encherDemonstracao();
    // With zero or a negative interval the timer is neither connected nor started, which leaves
    // the pace to the caller.
    if (intervaloMs > 0) {
        m_relogio.setInterval(intervaloMs);
        connect(&m_relogio, &QTimer::timeout, this, &ModeloComunicacao::aoTique);
        m_relogio.start();
    }
}

// Local time to the minute, in the same format as the demo data. Day comes first, so sorting these
// texts does not sort by date.
QString ModeloComunicacao::agora()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

void ModeloComunicacao::encherDemonstracao()
{
    m_contas = {
        {1, QStringLiteral("Suporte"), QStringLiteral("smtp.exemplo.net"), QStringLiteral("imap.exemplo.net"),
         QStringLiteral("suporte@exemplo.net"), 587, 993, true, true},
        {2, QStringLiteral("Comercial"), QStringLiteral("mail.exemplo.net"), QStringLiteral("mail.exemplo.net"),
         QStringLiteral("comercial@exemplo.net"), 465, 993, true, false},
    };
    // The password is kept in the server's credentials, under a key and the account code, and not
    // in the account record. Account 2 is given none here.
    m_servidor->definirCredencial(QStringLiteral("email.senha"), 1, QStringLiteral("senha-da-demonstracao"));

    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Puts a fixed hour on today's date, so the samples look recent on whatever day the simulator
    // runs, though some hours may still lie ahead.
    auto quando = [&hoje](const char* hora) -> QString { return hoje + QLatin1Char(' ') + QLatin1String(hora); };
    const QString rascunho =
        QStringLiteral("Olá,\n\nObrigado pelo contato. Verificamos o enlace citado e o tráfego já voltou ao "
                       "normal; seguimos acompanhando.\n\nAtenciosamente,\nEquipe de suporte");
    // The samples cover the cases a screen has to handle: quotes, "&" and "<" in texts, an empty
    // subject, a processed message without a draft (3) and messages already handled (7 and 8).
    // Message 9 has its status in lower case, which the case-sensitive tests in `avancarEmails` do
    // not match, so it stays put until someone decides it.
    m_recebidos = {
        {1, 1, quando("08:02"), QStringLiteral("ana@cliente.example"), QStringLiteral("suporte@exemplo.net"),
         QStringLiteral("Lentidão no bairro Centro"),
         QStringLiteral("Bom dia, a internet está lenta desde ontem à noite."), QStringLiteral("PROCESSADO_IA"),
         rascunho, false},
        {2, 1, quando("08:15"), QStringLiteral("\"Loja & Cia\" <contato@loja.example>"),
         QStringLiteral("suporte@exemplo.net"), QStringLiteral("Orçamento <urgente>"),
         QStringLiteral("Precisamos de um link dedicado de 200 Mb & IP fixo."), QStringLiteral("PROCESSADO_IA"),
         QStringLiteral("Olá,\n\nEnviaremos o orçamento ainda hoje.\n\nAtenciosamente"), false},
        {3, 1, quando("08:40"), QStringLiteral("joao@cliente.example"), QStringLiteral("suporte@exemplo.net"),
         QString(), QStringLiteral("Segue o comprovante."), QStringLiteral("PROCESSADO_IA"), QString(), false},
        {4, 1, quando("09:05"), QStringLiteral("noc@parceiro.example"), QStringLiteral("suporte@exemplo.net"),
         QStringLiteral("Manutenção programada"), QStringLiteral("Janela de manutenção no sábado, das 2h às 4h."),
         QStringLiteral("PENDENTE"), QString(), false},
        {5, 1, quando("09:12"), QStringLiteral("carla@cliente.example"), QStringLiteral("suporte@exemplo.net"),
         QStringLiteral("Sem sinal na fibra"), QStringLiteral("Desde as 9h a luz LOS está vermelha."),
         QStringLiteral("PROCESSANDO"), QString(), false},
        {6, 2, quando("09:30"), QStringLiteral("financeiro@cliente.example"), QStringLiteral("comercial@exemplo.net"),
         QStringLiteral("Segunda via do boleto"), QStringLiteral("Podem mandar a segunda via?"), QStringLiteral("ERRO"),
         QString(), false},
        {7, 1, quando("07:10"), QStringLiteral("pedro@cliente.example"), QStringLiteral("suporte@exemplo.net"),
         QStringLiteral("Troca de senha do Wi-Fi"), QStringLiteral("Como troco a senha?"), QStringLiteral("RESPONDIDO"),
         rascunho, true},
        {8, 1, quando("07:20"), QStringLiteral("spam@promo.example"), QStringLiteral("suporte@exemplo.net"),
         QStringLiteral("Ganhe já!"), QStringLiteral("Clique aqui."), QStringLiteral("DESCARTADO"), QString(), true},
        {9, 1, quando("07:30"), QStringLiteral("antigo@cliente.example"), QStringLiteral("suporte@exemplo.net"),
         QStringLiteral("Mensagem antiga"), QStringLiteral("Texto."), QStringLiteral("pendente"), QString(), false},
        {10, 1, quando("09:45"), QStringLiteral("rita@cliente.example"), QStringLiteral("suporte@exemplo.net"),
         QStringLiteral("Mudança de endereço"), QStringLiteral("Vou mudar de casa mês que vem."),
         QStringLiteral("PENDENTE"), QString(), false},
    };
    // Codes continue from the received list, so no sample code appears in both. Message 13 has no
    // subject and is the one that `avancarEmails` will move.
    m_saidas = {
        {11, 1, quando("07:15"), QStringLiteral("pedro@cliente.example"), QStringLiteral("Re: Troca de senha do Wi-Fi"),
         rascunho, QStringLiteral("ENVIADO")},
        {12, 1, quando("07:50"), QStringLiteral("marcos@cliente.example"), QStringLiteral("Re: Visita técnica"),
         QStringLiteral("Confirmado."), QStringLiteral("ERRO")},
        {13, 1, quando("08:00"), QStringLiteral("lia@cliente.example"), QString(), QStringLiteral("Ok."),
         QStringLiteral("PENDENTE")},
    };

    // Channel 1 starts connected with a number. Channel 2 starts disconnected without one, so it
    // is the one that can be paired and receive a number from `lerQr`.
    m_canais = {
        {1, QStringLiteral("Principal"), QStringLiteral("http://127.0.0.1:3000"), QStringLiteral("5528999990000"),
         conectado, true, 0, 1, false},
        {2, QStringLiteral("Reserva"), QStringLiteral("http://127.0.0.1:3001"), QString(),
         QStringLiteral("DESCONECTADO"), true, 1, 1, false},
    };
    m_servidor->definirCredencial(QStringLiteral("whatsapp.token"), 1, QStringLiteral("token-da-demonstracao"));
    // The "*" contact is the one `json` flags as `curinga`. The others vary in abilities, and the
    // last is inactive with every ability off.
    m_contatos = {
        {1, QStringLiteral("*"), QStringLiteral("Qualquer número"), QStringLiteral("Cordial e breve."), true, false,
         false, true, true},
        {2, QStringLiteral("5528999991111"), QStringLiteral("Plantão NOC"), QStringLiteral("Técnico, direto ao ponto."),
         true, true, true, true, true},
        {3, QStringLiteral("5527988887777"), QStringLiteral("Gerente"), QString(), true, false, true, false, true},
        {4, QStringLiteral("5511912345678"), QStringLiteral("Ex-funcionário"), QString(), false, false, false, false,
         false},
    };
}

// The counter is raised before the tests, so nothing fires on a zero count: the first e-mail step
// comes on tick 3, and the first pairing check on tick 4.
void ModeloComunicacao::aoTique()
{
    ++m_tiques;
    if (m_tiques % 3 == 0)
        avancarEmails();
    // About 20 seconds expressed in ticks: an interval of 1500 ms gives 13 ticks, or 19.5 s. The
    // inner `qMax` prevents division by zero when no interval is set; the outer one keeps the
    // divisor of the next test at 1 or more for intervals above 20 s.
    const int tiquesPorQr = qMax(1, 20000 / qMax(1, m_relogio.interval()));
    if (m_tiques % tiquesPorQr == 0)
        trocarQr();
    // Na demonstração, o "celular" lê o QR alguns tiques depois de ele ser mostrado.
    if (m_tiques % 4 == 0)
        for (const Canal& c : std::as_const(m_canais))
            if (c.qrMostrado && c.estado != conectado)
                lerQr(c.codigo);
    // A new message arrives every 15 ticks until the list holds 30. Nothing here removes messages,
    // so handled ones count towards the limit too.
    if (m_tiques % 15 == 0 && m_recebidos.size() < 30) {
        // Taken once and reused, so that sender and subject carry the same number as the message.
        const int codigo = proximoCodigo();
        m_recebidos.append({codigo, 1, agora(), QStringLiteral("cliente%1@cliente.example").arg(codigo),
                            QStringLiteral("suporte@exemplo.net"), QStringLiteral("Chamado %1").arg(codigo),
                            QStringLiteral("Olá, preciso de ajuda com a minha conexão."), QStringLiteral("PENDENTE"),
                            QString(), false});
    }
}

// One state per call for each message, thanks to the else-if chains; a PENDENTE message needs two
// calls to leave PROCESSANDO.
void ModeloComunicacao::avancarEmails()
{
    for (Recebido& r : m_recebidos) {
        if (r.status == QLatin1String("PENDENTE")) {
            r.status = QStringLiteral("PROCESSANDO");
        } else if (r.status == QLatin1String("PROCESSANDO")) {
            // The code fixes the outcome, so runs are repeatable. Multiples of 5 fail, and of the
            // rest multiples of 3 are processed without a draft: 10 ends in ERRO, 12 has no new
            // draft, 14 gets one.
            if (r.codigo % 5 == 0) {
                r.status = QStringLiteral("ERRO");
            } else {
                r.status = QStringLiteral("PROCESSADO_IA");
                if (r.codigo % 3 != 0)
                    r.rascunho =
                        QStringLiteral("Olá,\n\nRecebemos a sua mensagem sobre \"%1\" e já estamos verificando.\n\n"
                                       "Atenciosamente,\nEquipe de suporte")
                            .arg(r.assunto);
            }
        }
    }
    // Outgoing messages do not fail here. A reply created by `aprovar` is sent on the second call,
    // and existing ERRO entries stay as they are.
    for (Saida& x : m_saidas) {
        if (x.status == QLatin1String("PENDENTE"))
            x.status = QStringLiteral("PROCESSANDO");
        else if (x.status == QLatin1String("PROCESSANDO"))
            x.status = QStringLiteral("ENVIADO");
    }
}

// The generation is part of the drawing's seed, so the next `pareamento` call returns a different
// image. Connected channels have no QR to renew.
void ModeloComunicacao::trocarQr()
{
    for (Canal& c : m_canais)
        if (c.estado != conectado)
            ++c.geracaoQr;
}

// Returns false for an unknown or already connected channel and changes nothing in either case.
bool ModeloComunicacao::lerQr(int codigo)
{
    Canal* c = canal(codigo);
    if (!c || c->estado == conectado)
        return false;
    c->estado = conectado;
    // Cleared so that the channel does not count as displaying a QR once it is paired.
    c->qrMostrado = false;
    // An existing number is kept. Otherwise one is derived from the code: channel 2 gives
    // 90000002, and with the prefix 5527990000002.
    if (c->numero.isEmpty())
        c->numero = QStringLiteral("55279%1").arg(90000000 + codigo, 8, 10, QLatin1Char('0'));
    return true;
}

// The pointer refers to the element inside the list, so edits through it persist. Do not hold it
// across an append to `m_recebidos`, which may move the elements.
ModeloComunicacao::Recebido* ModeloComunicacao::recebido(int codigo)
{
    for (Recebido& r : m_recebidos)
        if (r.codigo == codigo)
            return &r;
    return nullptr;
}

// Same rule as `recebido`: null for an unknown code, and valid only while `m_canais` is not
// restructured.
ModeloComunicacao::Canal* ModeloComunicacao::canal(int codigo)
{
    for (Canal& c : m_canais)
        if (c.codigo == codigo)
            return &c;
    return nullptr;
}

// The full record, with body and draft. `tem_rascunho` is derived from the draft text, so the two
// cannot disagree.
QJsonObject ModeloComunicacao::json(const Recebido& r)
{
    return {{QStringLiteral("codigo"), r.codigo},
            {QStringLiteral("criado_em"), r.criado_em},
            {QStringLiteral("remetente"), r.remetente},
            {QStringLiteral("destinatario"), r.destinatario},
            {QStringLiteral("assunto"), r.assunto},
            {QStringLiteral("mensagem"), r.mensagem},
            {QStringLiteral("status"), r.status},
            {QStringLiteral("rascunho_ia"), r.rascunho},
            {QStringLiteral("tem_rascunho"), !r.rascunho.isEmpty()},
            {QStringLiteral("tratado"), r.tratado}};
}

// Carries no password field; the record itself holds none.
QJsonObject ModeloComunicacao::json(const Conta& c)
{
    return {{QStringLiteral("codigo"), c.codigo},
            {QStringLiteral("descricao"), c.descricao},
            {QStringLiteral("smtp_servidor"), c.smtp_servidor},
            {QStringLiteral("smtp_porta"), c.smtp_porta},
            {QStringLiteral("imap_servidor"), c.imap_servidor},
            {QStringLiteral("imap_porta"), c.imap_porta},
            {QStringLiteral("email_usuario"), c.email_usuario},
            {QStringLiteral("ssl_tls"), c.ssl_tls},
            {QStringLiteral("ativo"), c.ativo}};
}

// Leaves out the QR generation and the shown mark, which serve only the simulation.
QJsonObject ModeloComunicacao::json(const Canal& c)
{
    return {{QStringLiteral("codigo"), c.codigo},     {QStringLiteral("descricao"), c.descricao},
            {QStringLiteral("endpoint"), c.endpoint}, {QStringLiteral("numero"), c.numero},
            {QStringLiteral("estado"), c.estado},     {QStringLiteral("ativo"), c.ativo}};
}

QJsonObject ModeloComunicacao::json(const Contato& c)
{
    return {{QStringLiteral("codigo"), c.codigo},
            {QStringLiteral("numero"), c.numero},
            {QStringLiteral("curinga"), c.numero == QLatin1String("*")},
            {QStringLiteral("descricao"), c.descricao},
            {QStringLiteral("personalidade"), c.personalidade},
            {QStringLiteral("cap_conversar"), c.cap_conversar},
            {QStringLiteral("cap_status"), c.cap_status},
            {QStringLiteral("cap_metricas"), c.cap_metricas},
            {QStringLiteral("cap_alertas"), c.cap_alertas},
            {QStringLiteral("ativo"), c.ativo}};
}

QJsonObject ModeloComunicacao::listaEmails(bool podeDecidir) const
{
    QJsonArray entrada;
    for (const Recebido& r : m_recebidos) {
        // Starts from the full record and drops the two long texts. `tem_rascunho` remains, so a
        // list can still tell which messages have a draft.
        QJsonObject o = json(r);
        o.remove(QStringLiteral("mensagem"));
        o.remove(QStringLiteral("rascunho_ia"));
        entrada.append(o);
    }
    QJsonArray saida;
    // As mais novas primeiro.
    for (auto it = m_saidas.crbegin(); it != m_saidas.crend(); ++it)
        saida.append(QJsonObject{{QStringLiteral("codigo"), it->codigo},
                                 {QStringLiteral("criado_em"), it->criado_em},
                                 {QStringLiteral("destinatario"), it->destinatario},
                                 {QStringLiteral("assunto"), it->assunto},
                                 {QStringLiteral("status"), it->status}});
    return {{QStringLiteral("pode_decidir"), podeDecidir},
            {QStringLiteral("entrada"), entrada},
            {QStringLiteral("saida"), saida}};
}

QJsonObject ModeloComunicacao::listaWhatsapp(const QJsonObject& pode) const
{
    QJsonArray canais;
    // Points into `m_canais`, which this const method leaves untouched, so it stays valid until
    // the reply is built.
    const Canal* atual = nullptr;
    for (const Canal& c : m_canais) {
        canais.append(json(c));
        // Takes the first active channel, then lets the first active connected one replace it.
        // With A disconnected and B connected, both active, B wins; a connected choice is not
        // replaced again. If none is active, `canal` is null.
        if (c.ativo && (!atual || (atual->estado != conectado && c.estado == conectado)))
            atual = &c;
    }
    QJsonArray contatos;
    for (const Contato& c : m_contatos)
        contatos.append(json(c));
    QJsonObject r{{QStringLiteral("canais"), canais}, {QStringLiteral("contatos"), contatos}};
    QJsonValue canal = atual ? QJsonValue(QJsonObject{{QStringLiteral("descricao"), atual->descricao},
                                                      {QStringLiteral("numero"), atual->numero},
                                                      {QStringLiteral("estado"), atual->estado}})
                             : QJsonValue(QJsonValue::Null);
    // Variants distort only the `canal` value, after the normal one has been computed, so the
    // lists stay as they would be. SemPode takes the default branch and acts further down, by
    // omitting the key.
    switch (varianteWhatsapp) {
    case VarianteWhatsapp::CanalNaoObjeto:
        canal = QStringLiteral("Principal");
        break;
    case VarianteWhatsapp::CanalVazio:
        canal = QJsonObject();
        break;
    case VarianteWhatsapp::CanalNulo:
        canal = QJsonValue(QJsonValue::Null);
        break;
    default:
        break;
    }
    r.insert(QStringLiteral("canal"), canal);
    if (varianteWhatsapp != VarianteWhatsapp::SemPode)
        r.insert(QStringLiteral("pode"), pode);
    return r;
}

// The reply takes one of three forms: null channel plus error for an unknown code, `conectado`
// true with the number, or `conectado` false with a QR or a gateway error. It is not const because
// showing a QR is recorded in the channel.
QJsonObject ModeloComunicacao::pareamento(int codigo)
{
    Canal* c = canal(codigo);
    if (!c)
        return {{QStringLiteral("canal"), QJsonValue(QJsonValue::Null)},
                {QStringLiteral("erro"), QStringLiteral("Canal não encontrado.")}};
    QJsonObject r{
        {QStringLiteral("canal"),
         QJsonObject{{QStringLiteral("descricao"), c->descricao}, {QStringLiteral("endpoint"), c->endpoint}}}};
    if (c->estado == conectado) {
        r.insert(QStringLiteral("conectado"), true);
        r.insert(QStringLiteral("numero"), c->numero);
        return r;
    }
    r.insert(QStringLiteral("conectado"), false);
    const QByteArray base64 = pngQr(c->codigo, c->geracaoQr).toBase64();
    switch (variantePareamento) {
    // Returns before the QR is marked as shown, so `aoTique` will not pair a channel whose gateway
    // has just failed.
    case VariantePareamento::ErroGateway:
        r.insert(QStringLiteral("erro"),
                 QStringLiteral("O gateway não respondeu em %1: conexão recusada.").arg(c->endpoint));
        return r;
    case VariantePareamento::Base64Puro:
        r.insert(QStringLiteral("qr"), QString::fromLatin1(base64));
        break;
    case VariantePareamento::Indecifravel:
        r.insert(QStringLiteral("qr"), QStringLiteral("data:image/png;base64,bm8gZXMgdW1hIGltYWdlbQ=="));
        break;
    // The prefix is followed by 3,145,728 characters, which would decode to 2,359,296 bytes; this
    // exercises a reader's size limit.
    case VariantePareamento::Enorme:
        r.insert(QStringLiteral("qr"),
                 QString(QStringLiteral("data:image/png;base64,") + QString(3 * 1024 * 1024, QLatin1Char('A'))));
        break;
    case VariantePareamento::Normal:
        r.insert(QStringLiteral("qr"), QString(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(base64)));
        break;
    }
    // Reached only when a `qr` was put in the reply, including the odd variants. From here
    // `aoTique` may connect the channel on its next multiple of 4.
    c->qrMostrado = true;
    return r;
}

// Success is an empty return value, with `*status` left untouched; on failure the text explains
// and `*status` gets 404, 409 or 422. The caller must pass a valid pointer and initialise it for
// the success case.
QString ModeloComunicacao::aprovar(int codigo, const QString& corpo, int* status)
{
    Recebido* r = recebido(codigo);
    if (!r) {
        *status = 404;
        return QStringLiteral("E-mail não encontrado.");
    }
    // Any state other than the two final ones is accepted, so a message still being processed or
    // in ERRO can be answered. Checking this before the body means a late decision gets 409 even
    // with empty text.
    if (r->tratado || r->status == QLatin1String("RESPONDIDO") || r->status == QLatin1String("DESCARTADO")) {
        *status = 409;
        return QStringLiteral("Este e-mail já foi decidido por outra pessoa.");
    }
    if (corpo.trimmed().isEmpty()) {
        *status = 422;
        return QStringLiteral("O corpo da resposta está vazio.");
    }
    r->status = QStringLiteral("RESPONDIDO");
    r->tratado = true;
    // An empty subject stays empty instead of turning into a bare "Re: ".
    const QString assunto = r->assunto.isEmpty() ? QString() : QStringLiteral("Re: ") + r->assunto;
    // The reply leaves from the account that received the message and goes to its sender, with the
    // body untrimmed. It starts as PENDENTE, so `avancarEmails` picks it up.
    m_saidas.append({proximoCodigo(), r->conta, agora(), r->remetente, assunto, corpo, QStringLiteral("PENDENTE")});
    return {};
}

// Follows the same return convention as `aprovar`, but needs no body and creates no outgoing
// message.
QString ModeloComunicacao::descartar(int codigo, int* status)
{
    Recebido* r = recebido(codigo);
    if (!r) {
        *status = 404;
        return QStringLiteral("E-mail não encontrado.");
    }
    if (r->tratado || r->status == QLatin1String("RESPONDIDO") || r->status == QLatin1String("DESCARTADO")) {
        *status = 409;
        return QStringLiteral("Este e-mail já foi decidido por outra pessoa.");
    }
    r->status = QStringLiteral("DESCARTADO");
    r->tratado = true;
    return {};
}

// Draws something that looks like a QR but encodes no data: outside the corner squares and
// separators, the modules are random.
QImage ModeloComunicacao::imagemQr(int canal, int geracao)
{
    // (25 + 2 * 4) * 8 gives 264 pixels per side.
    const int lado = (modulosQr + 2 * margemQr) * pixelsPorModulo;
    QImage imagem(lado, lado, QImage::Format_Mono);
    // In this one-bit format pixels are palette indexes, so 0 is white and 1 black. Filling with 0
    // paints the quiet zone as well, and the loop only has to set black modules.
    imagem.setColor(0, qRgb(255, 255, 255));
    imagem.setColor(1, qRgb(0, 0, 0));
    imagem.fill(0);
    // A seed from channel and generation makes the image repeatable until `trocarQr` runs. Channel
    // 2 at generation 1 uses 15839; the factor keeps channels apart while their generations stay
    // small.
    QRandomGenerator sorteio(quint32(canal * 7919 + geracao));
    const int ultimo = modulosQr - 7;
    for (int y = 0; y < modulosQr; ++y) {
        for (int x = 0; x < modulosQr; ++x) {
            // The fixed parts are tested first, so random values are drawn only for the remaining
            // modules. `ultimo` is 18, which puts the inner separators of the other two squares at
            // 17; row 7 and column 7 stay white along their whole length.
            int preto;
            if (dentroDoLocalizador(x, y, 0, 0))
                preto = moduloDoLocalizador(x, y, 0, 0);
            else if (dentroDoLocalizador(x, y, ultimo, 0))
                preto = moduloDoLocalizador(x, y, ultimo, 0);
            else if (dentroDoLocalizador(x, y, 0, ultimo))
                preto = moduloDoLocalizador(x, y, 0, ultimo);
            else if (x == 7 || y == 7 || (x == ultimo - 1 && y < 8) || (y == ultimo - 1 && x < 8))
                preto = 0; // separadores dos localizadores
            else
                preto = int(sorteio.bounded(2));
            if (!preto)
                continue;
            // Shifts by the quiet zone and scales: module 0 starts at pixel 32 and module 24 ends
            // at 231, leaving 32 white pixels on the far side.
            const int px = (x + margemQr) * pixelsPorModulo;
            const int py = (y + margemQr) * pixelsPorModulo;
            for (int j = 0; j < pixelsPorModulo; ++j)
                for (int i = 0; i < pixelsPorModulo; ++i)
                    imagem.setPixel(px + i, py + j, 1);
        }
    }
    return imagem;
}

QByteArray ModeloComunicacao::pngQr(int canal, int geracao)
{
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer must be open for writing before `save`, and the format is named because a buffer
    // has no file extension to infer it from.
    buffer.open(QIODevice::WriteOnly);
    imagemQr(canal, geracao).save(&buffer, "PNG");
    return png;
}

} // namespace kr
