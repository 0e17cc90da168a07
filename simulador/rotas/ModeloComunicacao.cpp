#include "ModeloComunicacao.h"

#include <QBuffer>
#include <QDateTime>
#include <QRandomGenerator>

#include "ServidorSimulado.h"

namespace kr {

namespace {

QString s(const char* texto)
{
    return QString::fromUtf8(texto);
}

const QString conectado = QStringLiteral("CONECTADO");

// Lado do QR em módulos, a zona quieta em volta e o tamanho de cada módulo em pixels.
constexpr int modulosQr = 25;
constexpr int margemQr = 4;
constexpr int pixelsPorModulo = 8;

bool dentroDoLocalizador(int x, int y, int ox, int oy)
{
    return x >= ox && x < ox + 7 && y >= oy && y < oy + 7;
}

// Os três quadrados de canto de um QR: anel de 7, branco de 5, miolo de 3.
int moduloDoLocalizador(int x, int y, int ox, int oy)
{
    const int dx = x - ox;
    const int dy = y - oy;
    const int anel = qMax(qAbs(dx - 3), qAbs(dy - 3));
    return anel == 3 || anel <= 1 ? 1 : 0;
}

} // namespace

ModeloComunicacao::ModeloComunicacao(ServidorSimulado* servidor, int intervaloMs)
    : QObject(servidor)
    , m_servidor(servidor)
{
    setObjectName(QStringLiteral("modeloComunicacao"));
    encherDemonstracao();
    if (intervaloMs > 0) {
        m_relogio.setInterval(intervaloMs);
        connect(&m_relogio, &QTimer::timeout, this, &ModeloComunicacao::aoTique);
        m_relogio.start();
    }
}

QString ModeloComunicacao::agora()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

void ModeloComunicacao::encherDemonstracao()
{
    m_contas = {
        {1, s("Suporte"), s("smtp.exemplo.net"), s("imap.exemplo.net"), s("suporte@exemplo.net"), 587, 993, true, true},
        {2, s("Comercial"), s("mail.exemplo.net"), s("mail.exemplo.net"), s("comercial@exemplo.net"), 465, 993, true,
         false},
    };
    m_servidor->definirCredencial(s("email.senha"), 1, s("senha-da-demonstracao"));

    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    auto quando = [&hoje](const char* hora) -> QString { return hoje + QLatin1Char(' ') + QLatin1String(hora); };
    const QString rascunho = s("Olá,\n\nObrigado pelo contato. Verificamos o enlace citado e o tráfego já voltou ao "
                               "normal; seguimos acompanhando.\n\nAtenciosamente,\nEquipe de suporte");
    m_recebidos = {
        {1, 1, quando("08:02"), s("ana@cliente.example"), s("suporte@exemplo.net"), s("Lentidão no bairro Centro"),
         s("Bom dia, a internet está lenta desde ontem à noite."), s("PROCESSADO_IA"), rascunho, false},
        {2, 1, quando("08:15"), s("\"Loja & Cia\" <contato@loja.example>"), s("suporte@exemplo.net"),
         s("Orçamento <urgente>"), s("Precisamos de um link dedicado de 200 Mb & IP fixo."), s("PROCESSADO_IA"),
         s("Olá,\n\nEnviaremos o orçamento ainda hoje.\n\nAtenciosamente"), false},
        {3, 1, quando("08:40"), s("joao@cliente.example"), s("suporte@exemplo.net"), QString(),
         s("Segue o comprovante."), s("PROCESSADO_IA"), QString(), false},
        {4, 1, quando("09:05"), s("noc@parceiro.example"), s("suporte@exemplo.net"), s("Manutenção programada"),
         s("Janela de manutenção no sábado, das 2h às 4h."), s("PENDENTE"), QString(), false},
        {5, 1, quando("09:12"), s("carla@cliente.example"), s("suporte@exemplo.net"), s("Sem sinal na fibra"),
         s("Desde as 9h a luz LOS está vermelha."), s("PROCESSANDO"), QString(), false},
        {6, 2, quando("09:30"), s("financeiro@cliente.example"), s("comercial@exemplo.net"), s("Segunda via do boleto"),
         s("Podem mandar a segunda via?"), s("ERRO"), QString(), false},
        {7, 1, quando("07:10"), s("pedro@cliente.example"), s("suporte@exemplo.net"), s("Troca de senha do Wi-Fi"),
         s("Como troco a senha?"), s("RESPONDIDO"), rascunho, true},
        {8, 1, quando("07:20"), s("spam@promo.example"), s("suporte@exemplo.net"), s("Ganhe já!"), s("Clique aqui."),
         s("DESCARTADO"), QString(), true},
        {9, 1, quando("07:30"), s("antigo@cliente.example"), s("suporte@exemplo.net"), s("Mensagem antiga"),
         s("Texto."), s("pendente"), QString(), false},
        {10, 1, quando("09:45"), s("rita@cliente.example"), s("suporte@exemplo.net"), s("Mudança de endereço"),
         s("Vou mudar de casa mês que vem."), s("PENDENTE"), QString(), false},
    };
    m_saidas = {
        {11, 1, quando("07:15"), s("pedro@cliente.example"), s("Re: Troca de senha do Wi-Fi"), rascunho, s("ENVIADO")},
        {12, 1, quando("07:50"), s("marcos@cliente.example"), s("Re: Visita técnica"), s("Confirmado."), s("ERRO")},
        {13, 1, quando("08:00"), s("lia@cliente.example"), QString(), s("Ok."), s("PENDENTE")},
    };

    m_canais = {
        {1, s("Principal"), s("http://127.0.0.1:3000"), s("5528999990000"), conectado, true, 0, 1, false},
        {2, s("Reserva"), s("http://127.0.0.1:3001"), QString(), s("DESCONECTADO"), true, 1, 1, false},
    };
    m_servidor->definirCredencial(s("whatsapp.token"), 1, s("token-da-demonstracao"));
    m_contatos = {
        {1, s("*"), s("Qualquer número"), s("Cordial e breve."), true, false, false, true, true},
        {2, s("5528999991111"), s("Plantão NOC"), s("Técnico, direto ao ponto."), true, true, true, true, true},
        {3, s("5527988887777"), s("Gerente"), QString(), true, false, true, false, true},
        {4, s("5511912345678"), s("Ex-funcionário"), QString(), false, false, false, false, false},
    };
}

void ModeloComunicacao::aoTique()
{
    ++m_tiques;
    if (m_tiques % 3 == 0)
        avancarEmails();
    const int tiquesPorQr = qMax(1, 20000 / qMax(1, m_relogio.interval()));
    if (m_tiques % tiquesPorQr == 0)
        trocarQr();
    // Na demonstração, o "celular" lê o QR alguns tiques depois de ele ser mostrado.
    if (m_tiques % 4 == 0)
        for (const Canal& c : std::as_const(m_canais))
            if (c.qrMostrado && c.estado != conectado)
                lerQr(c.codigo);
    if (m_tiques % 15 == 0 && m_recebidos.size() < 30) {
        const int codigo = proximoCodigo();
        m_recebidos.append({codigo, 1, agora(), s("cliente%1@cliente.example").arg(codigo), s("suporte@exemplo.net"),
                            s("Chamado %1").arg(codigo), s("Olá, preciso de ajuda com a minha conexão."), s("PENDENTE"),
                            QString(), false});
    }
}

void ModeloComunicacao::avancarEmails()
{
    for (Recebido& r : m_recebidos) {
        if (r.status == QLatin1String("PENDENTE")) {
            r.status = s("PROCESSANDO");
        } else if (r.status == QLatin1String("PROCESSANDO")) {
            if (r.codigo % 5 == 0) {
                r.status = s("ERRO");
            } else {
                r.status = s("PROCESSADO_IA");
                if (r.codigo % 3 != 0)
                    r.rascunho = s("Olá,\n\nRecebemos a sua mensagem sobre \"%1\" e já estamos verificando.\n\n"
                                   "Atenciosamente,\nEquipe de suporte")
                                     .arg(r.assunto);
            }
        }
    }
    for (Saida& x : m_saidas) {
        if (x.status == QLatin1String("PENDENTE"))
            x.status = s("PROCESSANDO");
        else if (x.status == QLatin1String("PROCESSANDO"))
            x.status = s("ENVIADO");
    }
}

void ModeloComunicacao::trocarQr()
{
    for (Canal& c : m_canais)
        if (c.estado != conectado)
            ++c.geracaoQr;
}

bool ModeloComunicacao::lerQr(int codigo)
{
    Canal* c = canal(codigo);
    if (!c || c->estado == conectado)
        return false;
    c->estado = conectado;
    c->qrMostrado = false;
    if (c->numero.isEmpty())
        c->numero = s("55279%1").arg(90000000 + codigo, 8, 10, QLatin1Char('0'));
    return true;
}

ModeloComunicacao::Recebido* ModeloComunicacao::recebido(int codigo)
{
    for (Recebido& r : m_recebidos)
        if (r.codigo == codigo)
            return &r;
    return nullptr;
}

ModeloComunicacao::Canal* ModeloComunicacao::canal(int codigo)
{
    for (Canal& c : m_canais)
        if (c.codigo == codigo)
            return &c;
    return nullptr;
}

QJsonObject ModeloComunicacao::json(const Recebido& r)
{
    return {{s("codigo"), r.codigo},
            {s("criado_em"), r.criado_em},
            {s("remetente"), r.remetente},
            {s("destinatario"), r.destinatario},
            {s("assunto"), r.assunto},
            {s("mensagem"), r.mensagem},
            {s("status"), r.status},
            {s("rascunho_ia"), r.rascunho},
            {s("tem_rascunho"), !r.rascunho.isEmpty()},
            {s("tratado"), r.tratado}};
}

QJsonObject ModeloComunicacao::json(const Conta& c)
{
    return {{s("codigo"), c.codigo},
            {s("descricao"), c.descricao},
            {s("smtp_servidor"), c.smtp_servidor},
            {s("smtp_porta"), c.smtp_porta},
            {s("imap_servidor"), c.imap_servidor},
            {s("imap_porta"), c.imap_porta},
            {s("email_usuario"), c.email_usuario},
            {s("ssl_tls"), c.ssl_tls},
            {s("ativo"), c.ativo}};
}

QJsonObject ModeloComunicacao::json(const Canal& c)
{
    return {{s("codigo"), c.codigo}, {s("descricao"), c.descricao}, {s("endpoint"), c.endpoint},
            {s("numero"), c.numero}, {s("estado"), c.estado},       {s("ativo"), c.ativo}};
}

QJsonObject ModeloComunicacao::json(const Contato& c)
{
    return {{s("codigo"), c.codigo},
            {s("numero"), c.numero},
            {s("curinga"), c.numero == QLatin1String("*")},
            {s("descricao"), c.descricao},
            {s("personalidade"), c.personalidade},
            {s("cap_conversar"), c.cap_conversar},
            {s("cap_status"), c.cap_status},
            {s("cap_metricas"), c.cap_metricas},
            {s("cap_alertas"), c.cap_alertas},
            {s("ativo"), c.ativo}};
}

QJsonObject ModeloComunicacao::listaEmails(bool podeDecidir) const
{
    QJsonArray entrada;
    for (const Recebido& r : m_recebidos) {
        QJsonObject o = json(r);
        o.remove(s("mensagem"));
        o.remove(s("rascunho_ia"));
        entrada.append(o);
    }
    QJsonArray saida;
    // As mais novas primeiro.
    for (auto it = m_saidas.crbegin(); it != m_saidas.crend(); ++it)
        saida.append(QJsonObject{{s("codigo"), it->codigo},
                                 {s("criado_em"), it->criado_em},
                                 {s("destinatario"), it->destinatario},
                                 {s("assunto"), it->assunto},
                                 {s("status"), it->status}});
    return {{s("pode_decidir"), podeDecidir}, {s("entrada"), entrada}, {s("saida"), saida}};
}

QJsonObject ModeloComunicacao::listaWhatsapp(const QJsonObject& pode) const
{
    QJsonArray canais;
    const Canal* atual = nullptr;
    for (const Canal& c : m_canais) {
        canais.append(json(c));
        if (c.ativo && (!atual || (atual->estado != conectado && c.estado == conectado)))
            atual = &c;
    }
    QJsonArray contatos;
    for (const Contato& c : m_contatos)
        contatos.append(json(c));
    QJsonObject r{{s("canais"), canais}, {s("contatos"), contatos}};
    QJsonValue canal = atual
        ? QJsonValue(
            QJsonObject{{s("descricao"), atual->descricao}, {s("numero"), atual->numero}, {s("estado"), atual->estado}})
        : QJsonValue(QJsonValue::Null);
    switch (varianteWhatsapp) {
    case VarianteWhatsapp::CanalNaoObjeto:
        canal = s("Principal");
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
    r.insert(s("canal"), canal);
    if (varianteWhatsapp != VarianteWhatsapp::SemPode)
        r.insert(s("pode"), pode);
    return r;
}

QJsonObject ModeloComunicacao::pareamento(int codigo)
{
    Canal* c = canal(codigo);
    if (!c)
        return {{s("canal"), QJsonValue(QJsonValue::Null)}, {s("erro"), s("Canal não encontrado.")}};
    QJsonObject r{{s("canal"), QJsonObject{{s("descricao"), c->descricao}, {s("endpoint"), c->endpoint}}}};
    if (c->estado == conectado) {
        r.insert(s("conectado"), true);
        r.insert(s("numero"), c->numero);
        return r;
    }
    r.insert(s("conectado"), false);
    const QByteArray base64 = pngQr(c->codigo, c->geracaoQr).toBase64();
    switch (variantePareamento) {
    case VariantePareamento::ErroGateway:
        r.insert(s("erro"), s("O gateway não respondeu em %1: conexão recusada.").arg(c->endpoint));
        return r;
    case VariantePareamento::Base64Puro:
        r.insert(s("qr"), QString::fromLatin1(base64));
        break;
    case VariantePareamento::Indecifravel:
        r.insert(s("qr"), s("data:image/png;base64,bm8gZXMgdW1hIGltYWdlbQ=="));
        break;
    case VariantePareamento::Enorme:
        r.insert(s("qr"), QString(s("data:image/png;base64,") + QString(3 * 1024 * 1024, QLatin1Char('A'))));
        break;
    case VariantePareamento::Normal:
        r.insert(s("qr"), QString(s("data:image/png;base64,") + QString::fromLatin1(base64)));
        break;
    }
    c->qrMostrado = true;
    return r;
}

QString ModeloComunicacao::aprovar(int codigo, const QString& corpo, int* status)
{
    Recebido* r = recebido(codigo);
    if (!r) {
        *status = 404;
        return s("E-mail não encontrado.");
    }
    if (r->tratado || r->status == QLatin1String("RESPONDIDO") || r->status == QLatin1String("DESCARTADO")) {
        *status = 409;
        return s("Este e-mail já foi decidido por outra pessoa.");
    }
    if (corpo.trimmed().isEmpty()) {
        *status = 422;
        return s("O corpo da resposta está vazio.");
    }
    r->status = s("RESPONDIDO");
    r->tratado = true;
    const QString assunto = r->assunto.isEmpty() ? QString() : s("Re: ") + r->assunto;
    m_saidas.append({proximoCodigo(), r->conta, agora(), r->remetente, assunto, corpo, s("PENDENTE")});
    return {};
}

QString ModeloComunicacao::descartar(int codigo, int* status)
{
    Recebido* r = recebido(codigo);
    if (!r) {
        *status = 404;
        return s("E-mail não encontrado.");
    }
    if (r->tratado || r->status == QLatin1String("RESPONDIDO") || r->status == QLatin1String("DESCARTADO")) {
        *status = 409;
        return s("Este e-mail já foi decidido por outra pessoa.");
    }
    r->status = s("DESCARTADO");
    r->tratado = true;
    return {};
}

QImage ModeloComunicacao::imagemQr(int canal, int geracao)
{
    const int lado = (modulosQr + 2 * margemQr) * pixelsPorModulo;
    QImage imagem(lado, lado, QImage::Format_Mono);
    imagem.setColor(0, qRgb(255, 255, 255));
    imagem.setColor(1, qRgb(0, 0, 0));
    imagem.fill(0);
    QRandomGenerator sorteio(quint32(canal * 7919 + geracao));
    const int ultimo = modulosQr - 7;
    for (int y = 0; y < modulosQr; ++y) {
        for (int x = 0; x < modulosQr; ++x) {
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
    buffer.open(QIODevice::WriteOnly);
    imagemQr(canal, geracao).save(&buffer, "PNG");
    return png;
}

} // namespace kr
