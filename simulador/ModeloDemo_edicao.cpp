// Edições do mapa e séries de histórico do modelo simulado.
#include "ModeloDemo.h"

#include <QtMath>

#include "ContaSimulada.h"

namespace kr {

namespace {

// Os formulários mandam números ora como número, ora como texto.
bool inteiroFlex(const QJsonValue& v, int* saida)
{
    if (v.isDouble()) {
        const double x = v.toDouble();
        // The whole-number and range tests come before the cast because converting an out-of-range
        // double to int is undefined in C++. So 2.5 and 1e10 are refused, and *saida keeps the
        // value the caller gave it.
        if (x != std::trunc(x) || x < -2147483648.0 || x > 2147483647.0)
            return false;
        *saida = static_cast<int>(x);
        return true;
    }
    if (v.isString()) {
        bool ok = false;
        // Text is trimmed first, so " 22 " gives 22. Empty or non-numeric text returns false
        // without touching *saida, and callers rely on that to keep their current value.
        const int n = v.toString().trimmed().toInt(&ok);
        if (ok)
            *saida = n;
        return ok;
    }
    return false;
}

// Turns a JSON value into a flag. A missing key, null, array or object falls through to `atual`,
// so the caller decides the default: salvarEnlace passes false, while marca passes the field's
// present value.
bool marcaFlex(const QJsonValue& v, bool atual)
{
    if (v.isBool())
        return v.toBool();
    // The comparison is exact and case-sensitive, so any other text, including an empty one,
    // counts as false and does not fall back to `atual`.
    if (v.isString())
        // "SIM"/"NAO" é como as preferências do mapa chegam.
        return v.toString() == QLatin1String("1") || v.toString() == QLatin1String("true")
            || v.toString() == QLatin1String("SIM");
    if (v.isDouble())
        return v.toDouble() != 0;
    return atual;
}

// Partial-update helper: a key that is absent or not a string leaves the field alone, while an
// empty string does overwrite it. That difference lets a form clear a colour or an image by
// sending "".
void texto(const QJsonObject& c, const char* chave, QString* campo)
{
    const QJsonValue v = c.value(QLatin1String(chave));
    if (v.isString())
        *campo = v.toString().trimmed();
}

// Like texto, but for numbers. Blank text means "none" and stores 0, as when a device is taken out
// of its network; a missing key or an unreadable number keeps the current value.
void inteiro(const QJsonObject& c, const char* chave, int* campo)
{
    const QJsonValue v = c.value(QLatin1String(chave));
    if (v.isString() && v.toString().trimmed().isEmpty())
        *campo = 0; // "(nenhuma)"
    else
        inteiroFlex(v, campo);
}

void marca(const QJsonObject& c, const char* chave, bool* campo)
{
    if (c.contains(QLatin1String(chave)))
        *campo = marcaFlex(c.value(QLatin1String(chave)), *campo);
}

ModeloDemo::Resultado falha(int status, const QString& erro)
{
    return {status, erro, {}};
}

// Reads the "codigo" of a request body, giving 0 when it is absent or invalid. The save methods
// take any code that is not positive as a request to create, and the others simply look it up.
int codigoDe(const QJsonObject& c)
{
    int codigo = 0;
    inteiroFlex(c.value(QLatin1String("codigo")), &codigo);
    return codigo;
}

// Valor de uma métrica no instante t (s): suave, determinístico por semente.
double onda(qint64 t, int semente, double base, double amplitude)
{
    // The seed only shifts the phase, so curves with neighbouring seeds have the same shape but do
    // not coincide.
    const double fase = semente * 0.7;
    // Sums a slow wave with a period of about 7 hours and a ripple of about 10 minutes at 30% of
    // the amplitude, so the result can stray 1.3 times the amplitude from the base. With base 10
    // and amplitude 15 the low point would be -9.5, which the qMax turns into 0.
    return qMax(0.0,
                base + amplitude * std::sin(t / 3600.0 * 0.9 + fase) + amplitude * 0.3 * std::sin(t / 97.0 + fase));
}

} // namespace

// Moves one node, picking the list from `tipo`. The three kinds are looked up separately because
// `codigo` is a plain number here, without the "o" prefix that link ends use for objects. An
// unknown type gives 400 and an unknown code 404, with nothing changed.
ModeloDemo::Resultado ModeloDemo::salvarPosicao(const QString& tipo, int codigo, int x, int y)
{
    if (tipo == QLatin1String("DISPOSITIVO")) {
        Dispositivo* d = dispositivo(codigo);
        if (!d)
            return falha(404, QStringLiteral("Dispositivo não encontrado."));
        d->x = x;
        d->y = y;
        // A device created without coordinates starts with temPosicao false; the first move is
        // what gives it a place.
        d->temPosicao = true;
    } else if (tipo == QLatin1String("OBJETO")) {
        Objeto* o = objeto(codigo);
        if (!o)
            return falha(404, QStringLiteral("Objeto não encontrado."));
        o->x = x;
        o->y = y;
    } else if (tipo == QLatin1String("REDE")) {
        for (Rede& r : m_redes) {
            if (r.codigo == codigo) {
                r.x = x;
                r.y = y;
                return {};
            }
        }
        return falha(404, QStringLiteral("Rede não encontrada."));
    } else {
        return falha(400, QStringLiteral("Tipo de nó desconhecido."));
    }
    // A default Resultado carries status 200 and an empty error, so an empty return means success
    // throughout these methods.
    return {};
}

// Creates or edits a device, depending on whether the body has a positive code. Both paths fill
// the fields through the same pointer `d`, which points at the stored device when editing and at
// the local `novo` when creating. Keys missing from the body keep the stored value on an edit and
// the struct's default on a creation.
ModeloDemo::Resultado ModeloDemo::salvarDispositivo(const QJsonObject& c, const ContaSimulada& conta)
{
    const int codigo = codigoDe(c);
    Dispositivo novo;
    Dispositivo* d = nullptr;
    if (codigo > 0) {
        // Editing and creating are separate rights. The check comes before the lookup, so an
        // account without the right gets 403 whether or not the code exists.
        if (!conta.pode(QStringLiteral("dispositivos"), QStringLiteral("editar")))
            return falha(403, QStringLiteral("Sem permissão para editar dispositivos."));
        d = dispositivo(codigo);
        if (!d)
            return falha(404, QStringLiteral("Dispositivo não encontrado."));
    } else {
        if (!conta.pode(QStringLiteral("dispositivos"), QStringLiteral("criar")))
            return falha(403, QStringLiteral("Sem permissão para criar dispositivos."));
        d = &novo;
        // The code comes from the sequence shared with objects, links and reservarCodigo, so codes
        // handed out by it do not repeat across those kinds. The creator becomes the owner that
        // ehDonoDoNo later compares.
        d->codigo = m_proximoCodigo++;
        d->dono = conta.codigo;
        d->temPosicao = false;
    }
    texto(c, "nome", &d->nome);
    if (d->nome.isEmpty())
        return falha(400, QStringLiteral("Informe o nome do dispositivo."));
    texto(c, "tipo", &d->tipo);
    texto(c, "endereco", &d->endereco);
    texto(c, "descricao", &d->descricao);
    texto(c, "metodo", &d->metodo);
    texto(c, "snmp_versao", &d->snmp_versao);
    inteiro(c, "rede", &d->rede);
    inteiro(c, "sala", &d->sala);
    inteiro(c, "ssh_porta", &d->ssh_porta);
    inteiro(c, "routeros_porta", &d->routeros_porta);
    inteiro(c, "intervalo_seg", &d->intervalo_seg);
    marca(c, "monitorar", &d->monitorado);
    marca(c, "acesso_ssh", &d->acesso_ssh);
    marca(c, "routeros_ssl", &d->routeros_ssl);
    // Credenciais só quando digitadas, sem aparar.
    if (c.value(QLatin1String("cred_usuario")).isString())
        d->usuario = c.value(QLatin1String("cred_usuario")).toString();
    if (c.value(QLatin1String("cred_senha")).isString())
        d->senha = c.value(QLatin1String("cred_senha")).toString();
    if (c.value(QLatin1String("cred_snmp")).isString())
        d->comunidade = c.value(QLatin1String("cred_snmp")).toString();
    int x = 0, y = 0;
    // Both coordinates must be readable before either is stored, so a body with only "x" does not
    // shift the device halfway. An edit without coordinates leaves the position and temPosicao as
    // they were.
    if (inteiroFlex(c.value(QLatin1String("x")), &x) && inteiroFlex(c.value(QLatin1String("y")), &y)) {
        d->x = x;
        d->y = y;
        d->temPosicao = true;
    }
    // Keeps status in step with monitoring: an unmonitored device has no data, and one that
    // becomes monitored again leaves "sem_dado" for "online". Any other status of a monitored
    // device survives the edit.
    if (!d->monitorado)
        d->status = QStringLiteral("sem_dado");
    else if (d->status == QLatin1String("sem_dado"))
        d->status = QStringLiteral("online");
    // The new device joins the list only here, after the name check, so a refused creation adds
    // nothing. The append stores a copy, and `d` still points at the local variable, not at the
    // list element.
    if (d == &novo)
        m_dispositivos.append(novo);
    return {200,
            {},
            {{QStringLiteral("dispositivo"),
              QJsonObject{{QStringLiteral("codigo"), d == &novo ? m_dispositivos.last().codigo : d->codigo},
                          {QStringLiteral("nome"), d == &novo ? m_dispositivos.last().nome : d->nome}}}}};
}

// Creates or edits an object with the same scheme as salvarDispositivo: a pointer to either the
// stored element or a local one, then field-by-field updates that skip missing keys.
ModeloDemo::Resultado ModeloDemo::salvarObjeto(const QJsonObject& c, const ContaSimulada& conta)
{
    const int codigo = codigoDe(c);
    Objeto novo;
    Objeto* o = nullptr;
    if (codigo > 0) {
        o = objeto(codigo);
        if (!o)
            return falha(404, QStringLiteral("Objeto não encontrado."));
    } else {
        o = &novo;
        o->id = m_proximoCodigo++;
        o->dono = conta.codigo;
        // Set before the fields are read, so "forma" in the body overrides it and a body without
        // that key yields a rectangle.
        o->forma = QStringLiteral("RETANGULO");
    }
    texto(c, "nome", &o->nome);
    texto(c, "forma", &o->forma);
    texto(c, "tipo", &o->tipo);
    texto(c, "cor", &o->cor);
    texto(c, "imagem", &o->imagem);
    texto(c, "imagem_pos", &o->imagem_pos);
    inteiro(c, "larg", &o->larg);
    inteiro(c, "alt", &o->alt);
    inteiro(c, "imagem_escala", &o->imagem_escala);
    inteiro(c, "rede", &o->rede);
    marca(c, "so_imagem", &o->so_imagem);
    marca(c, "exibir_nome", &o->exibir_nome);
    int x = 0, y = 0;
    if (inteiroFlex(c.value(QLatin1String("x")), &x) && inteiroFlex(c.value(QLatin1String("y")), &y)) {
        o->x = x;
        o->y = y;
    }
    // Copied out so that the reply does not depend on which of the two places `o` points to. The
    // reply gives the number and also the prefixed key, for example 7 and "o7", the latter being
    // the form used in link ends.
    const int id = o->id;
    if (o == &novo)
        m_objetos.append(novo);
    return {200,
            {},
            {{QStringLiteral("objeto"),
              QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("codigo"), QStringLiteral("o%1").arg(id)}}}}};
}

// Creates a link between two existing, different nodes. Both ends are checked before the code is
// drawn from the sequence, so a refused link uses up no number.
ModeloDemo::Resultado ModeloDemo::salvarEnlace(const QJsonObject& c)
{
    // Builds the key of one end from its number and type: 7 with "OBJETO" gives "o7", and with any
    // other type, or none, gives "7" for a device. The prefix keeps an object and a device with
    // equal numbers apart.
    auto chave = [&](const char* codigo, const char* tipo) {
        int n = 0;
        inteiroFlex(c.value(QLatin1String(codigo)), &n);
        const bool objeto = c.value(QLatin1String(tipo)).toString() == QLatin1String("OBJETO");
        return objeto ? QStringLiteral("o%1").arg(n) : QString::number(n);
    };
    Enlace e;
    e.origem = chave("origem", "origem_tipo");
    e.destino = chave("destino", "destino_tipo");
    if (!existeNo(e.origem) || !existeNo(e.destino))
        return falha(400, QStringLiteral("Uma das pontas do enlace não existe."));
    if (e.origem == e.destino)
        return falha(400, QStringLiteral("O enlace precisa de duas pontas diferentes."));
    texto(c, "tipo", &e.tipo);
    if (e.tipo.isEmpty())
        e.tipo = QStringLiteral("CABO");
    e.monitorar = marcaFlex(c.value(QLatin1String("monitorar")), false);
    // Interface data is filled in only for a monitored link; otherwise the struct's defaults stay,
    // with zero traffic. The starting rate of 1e6 equals the floor consumoJson applies to its
    // base.
    if (e.monitorar) {
        inteiro(c, "interface_dispositivo", &e.if_dispositivo);
        texto(c, "interface_indice", &e.if_indice);
        e.if_nome = QStringLiteral("ether%1").arg(e.if_indice);
        e.entrada = 1e6;
        e.saida = 1e6;
    }
    e.codigo = m_proximoCodigo++;
    m_enlaces.append(e);
    return {200, {}, {{QStringLiteral("codigo"), e.codigo}}};
}

ModeloDemo::Resultado ModeloDemo::salvarAparenciaDispositivo(const QJsonObject& c)
{
    Dispositivo* d = dispositivo(codigoDe(c));
    if (!d)
        return falha(404, QStringLiteral("Dispositivo não encontrado."));
    texto(c, "cor", &d->cor);
    texto(c, "imagem", &d->imagem);
    texto(c, "imagem_pos", &d->imagem_pos);
    inteiro(c, "larg", &d->larg);
    inteiro(c, "alt", &d->alt);
    inteiro(c, "imagem_escala", &d->imagem_escala);
    marca(c, "so_imagem", &d->so_imagem);
    return {};
}

ModeloDemo::Resultado ModeloDemo::salvarAparenciaEnlace(const QJsonObject& c)
{
    Enlace* e = enlace(codigoDe(c));
    if (!e)
        return falha(404, QStringLiteral("Enlace não encontrado."));
    texto(c, "tipo", &e->tipo);
    texto(c, "cor", &e->cor);
    // The presence of the key decides, not its content: without it, a change of colour or type
    // leaves monitoring untouched. When it is present, an empty index switches monitoring off and
    // clears the interface, while "3" switches it on with the name "ether3".
    if (c.contains(QLatin1String("interface_indice"))) {
        texto(c, "interface_indice", &e->if_indice);
        e->monitorar = !e->if_indice.isEmpty();
        if (e->monitorar) {
            inteiro(c, "interface_dispositivo", &e->if_dispositivo);
            e->if_nome = QStringLiteral("ether%1").arg(e->if_indice);
        } else {
            e->if_dispositivo = 0;
            e->if_nome.clear();
        }
    }
    return {};
}

// Moves one end of a link to another node by changing the key in place. The link keeps its code,
// its other end and its sample count, which is why the reply can report the samples as preserved.
ModeloDemo::Resultado ModeloDemo::religarEnlace(const QJsonObject& c)
{
    Enlace* e = enlace(codigoDe(c));
    if (!e)
        return falha(404, QStringLiteral("Enlace não encontrado."));
    int novo = 0;
    inteiroFlex(c.value(QLatin1String("novo")), &novo);
    const bool objeto = c.value(QLatin1String("novo_tipo")).toString() == QLatin1String("OBJETO");
    const QString chave = objeto ? QStringLiteral("o%1").arg(novo) : QString::number(novo);
    if (!existeNo(chave))
        return falha(400, QStringLiteral("O novo nó não existe."));
    const QString qual = c.value(QLatin1String("qual")).toString();
    if (qual == QLatin1String("origem"))
        e->origem = chave;
    else if (qual == QLatin1String("destino"))
        e->destino = chave;
    else
        return falha(400, QStringLiteral("Informe qual ponta muda (origem ou destino)."));
    return {
        200,
        {},
        {{QStringLiteral("enlace"),
          QJsonObject{{QStringLiteral("codigo"), e->codigo}, {QStringLiteral("amostras_preservadas"), e->amostras}}}}};
}

ModeloDemo::Resultado ModeloDemo::salvarAparenciaRede(const QJsonObject& c)
{
    const int codigo = codigoDe(c);
    Rede* r = nullptr;
    for (Rede& x : m_redes)
        if (x.codigo == codigo)
            r = &x;
    if (!r)
        return falha(404, QStringLiteral("Rede não encontrada."));
    // The name is edited in a copy and checked before anything is written to the network, so an
    // empty name is refused with the stored one intact. Accepted names are cut to 80 characters.
    QString nome = r->nome;
    texto(c, "nome", &nome);
    if (nome.isEmpty())
        return falha(400, QStringLiteral("Informe o nome da rede."));
    r->nome = nome.left(80);
    texto(c, "cor", &r->cor);
    texto(c, "glifo", &r->glifo);
    // Sizes also pass through local copies, so the limits apply to whatever arrives: 5000 is
    // stored as 2000, -10 as 0 and blank text as 0. A missing key starts from the current size.
    int larg = r->larg, alt = r->alt;
    inteiro(c, "larg", &larg);
    inteiro(c, "alt", &alt);
    r->larg = qBound(0, larg, 2000);
    r->alt = qBound(0, alt, 2000);
    return {};
}

bool ModeloDemo::ehDonoDoNo(const QString& chave, const ContaSimulada& conta) const
{
    if (chave.startsWith(QLatin1Char('o'))) {
        // Drops the "o" before converting, so "o7" is looked up as object 7. A key that matches no
        // node gives false, and so no ownership.
        const int id = chave.mid(1).toInt();
        for (const Objeto& o : m_objetos)
            if (o.id == id)
                return o.dono == conta.codigo;
        return false;
    }
    const int codigo = chave.toInt();
    for (const Dispositivo& d : m_dispositivos)
        if (d.codigo == codigo)
            return d.dono == conta.codigo;
    return false;
}

QPair<QString, QString> ModeloDemo::pontasDoEnlace(int codigo) const
{
    for (const Enlace& e : m_enlaces)
        if (e.codigo == codigo)
            return {e.origem, e.destino};
    return {};
}

// Removes one link and reports how many samples went with it.
ModeloDemo::Resultado ModeloDemo::excluirEnlace(const QJsonObject& c)
{
    const int codigo = codigoDe(c);
    for (qsizetype i = 0; i < m_enlaces.size(); ++i) {
        if (m_enlaces.at(i).codigo == codigo) {
            // The count has to be read before removeAt, since afterwards index i refers to the
            // next link or to nothing.
            const int amostras = m_enlaces.at(i).amostras;
            m_enlaces.removeAt(i);
            return {200, {}, {{QStringLiteral("amostras_apagadas"), amostras}}};
        }
    }
    return falha(404, QStringLiteral("Enlace não encontrado."));
}

namespace {

// Amostras de métrica guardadas de um dispositivo: determinístico pelo código.
int amostrasDeMetrica(int codigo)
{
    // The count is computed, not stored, so the same device reports the same loss each time. Code
    // 100 gives 100 % 97 = 3, hence 8640 + 36 = 8676; code 0 would give the minimum, 8640.
    return 8640 + (codigo % 97) * 12;
}

// Compares whole keys, so device "12" does not match object "o12" or device "120".
bool terminaEm(const ModeloDemo::Enlace& e, const QString& chave)
{
    return e.origem == chave || e.destino == chave;
}

} // namespace

// Works out what deleting a device would cost without changing the model. It selects links with
// terminaEm, the same test excluirDispositivo uses to remove them, so the two must stay in
// agreement. With two links of 100 and 50 samples, "enlaces" is 2 and "consumo" is 150.
ModeloDemo::Resultado ModeloDemo::perdaDispositivo(int codigo) const
{
    const auto it = std::find_if(m_dispositivos.cbegin(), m_dispositivos.cend(),
                                 [codigo](const Dispositivo& d) { return d.codigo == codigo; });
    if (it == m_dispositivos.cend())
        return falha(404, QStringLiteral("Dispositivo não encontrado."));
    const QString chave = QString::number(codigo);
    int enlaces = 0;
    int consumo = 0;
    for (const Enlace& e : m_enlaces) {
        if (terminaEm(e, chave)) {
            ++enlaces;
            consumo += e.amostras;
        }
    }
    return {200,
            {},
            {{QStringLiteral("perda"),
              QJsonObject{{QStringLiteral("metricas"), amostrasDeMetrica(codigo)},
                          {QStringLiteral("enlaces"), enlaces},
                          {QStringLiteral("consumo"), consumo}}}}};
}

// Deletes a device together with the links that end at it. The lookup comes before the permission
// check, so an unknown code gives 404 even to an account that may not delete.
ModeloDemo::Resultado ModeloDemo::excluirDispositivo(const QJsonObject& c, const ContaSimulada& conta)
{
    const int codigo = codigoDe(c);
    Dispositivo* d = dispositivo(codigo);
    if (!d)
        return falha(404, QStringLiteral("Dispositivo não encontrado."));
    // O "excluir" do operador no mapa é o mesmo "excluir" dos dispositivos.
    if (!conta.pode(QStringLiteral("dispositivos"), QStringLiteral("excluir")))
        return falha(403, QStringLiteral("Sem permissão para excluir este dispositivo."));
    const QString chave = QString::number(codigo);
    // Links refer to nodes by key, not by pointer, so nothing would remove them by itself; left in
    // the list, they would name a device that no longer exists.
    m_enlaces.removeIf([&chave](const Enlace& e) { return terminaEm(e, chave); });
    m_dispositivos.removeIf([codigo](const Dispositivo& x) { return x.codigo == codigo; });
    return {};
}

ModeloDemo::Resultado ModeloDemo::excluirObjeto(const QJsonObject& c, const ContaSimulada& conta)
{
    const int codigo = codigoDe(c);
    Objeto* o = objeto(codigo);
    if (!o)
        return falha(404, QStringLiteral("Objeto não encontrado."));
    // Either right is enough: editing the map, or having created the object. The owner is read
    // here, before removeIf below, because `o` points into the list and does not survive the
    // removal.
    if (!conta.pode(QStringLiteral("mapa"), QStringLiteral("editar")) && o->dono != conta.codigo)
        return falha(403, QStringLiteral("Sem permissão para excluir este objeto."));
    const QString chave = QStringLiteral("o%1").arg(codigo);
    m_enlaces.removeIf([&chave](const Enlace& e) { return terminaEm(e, chave); });
    m_objetos.removeIf([codigo](const Objeto& x) { return x.id == codigo; });
    return {};
}

ModeloDemo::Resultado ModeloDemo::salvarPrefs(const QJsonObject& c)
{
    // Só as chaves da mudança vêm no corpo; o resto fica como está.
    texto(c, "fundo", &m_prefs.fundo);
    marca(c, "grade", &m_prefs.grade);
    marca(c, "animacao", &m_prefs.animacao);
    marca(c, "por_dados", &m_prefs.por_dados);
    int n = 0;
    // Uses inteiroFlex rather than inteiro, so blank text does not reset the value to 0 but is
    // ignored like a missing key. Readable values are clamped, so 150 is stored as 100.
    if (inteiroFlex(c.value(QLatin1String("intensidade")), &n))
        m_prefs.intensidade = qBound(0, n, 100);
    if (inteiroFlex(c.value(QLatin1String("velocidade")), &n))
        m_prefs.velocidade = qBound(0, n, 100);
    // Pairs each key with a pointer to its field, so both 64-bit settings share one check. Only
    // JSON numbers from 0 up to, but not including, 1e15 are accepted, and any fraction is
    // dropped; anything else leaves the field unchanged.
    for (const auto& [chave, campo] :
         {std::pair{"limiar", &m_prefs.limiar}, std::pair{"banda_cheia", &m_prefs.banda_cheia}}) {
        const QJsonValue v = c.value(QLatin1String(chave));
        if (v.isDouble() && v.toDouble() >= 0 && v.toDouble() < 1e15)
            *campo = static_cast<qint64>(v.toDouble());
    }
    // Returns the complete set of preferences after the change, including those the body did not
    // mention and the clamped values.
    return {200, {}, {{QStringLiteral("prefs"), prefsJson()}}};
}

// Builds the history of a device on demand from onda, with no stored samples. The live CPU and
// memory values serve as the base of their curves, so a change in them shifts the whole past as
// well. For an unknown device it returns false and leaves *saida untouched.
bool ModeloDemo::seriesJson(int codigo, int horas, QJsonObject* saida) const
{
    const Dispositivo* d = nullptr;
    for (const Dispositivo& x : m_dispositivos)
        if (x.codigo == codigo)
            d = &x;
    if (!d)
        return false;
    // Limits the window to between 1 hour and 366 days, which also keeps the int products below
    // well within range.
    horas = qBound(1, horas, 24 * 366);
    // Rounds down to the full minute, so requests made within the same minute use the same
    // instants.
    const qint64 fim = QDateTime::currentSecsSinceEpoch() / 60 * 60;
    const qint64 inicio = fim - horas * 3600LL;
    const int brutos = horas * 60; // uma amostra por minuto
    // From 6 hours on, this works out to 10 seconds per hour requested: 24 hours give a step of
    // 240 s. One hour would give 10 s and is raised to 60 s. Both ends of the window are included,
    // so 24 hours produce 361 points while `brutos` says 1440.
    const int passo = qMax(60, horas * 3600 / 360); // o servidor reduz a no máximo ~360 pontos
    QJsonArray tempos, cpu, mem, entrada, saidaTr;
    for (qint64 t = inicio; t <= fim; t += passo) {
        tempos.append(t);
        // Capped at 100 because these are percentages and the wave can exceed it; the lower limit
        // of 0 comes from onda. Multiplying by 10, rounding and dividing leaves one decimal, so
        // 12.34 becomes 12.3.
        cpu.append(qRound(qMin(100.0, onda(t, codigo, d->cpu, 15)) * 10) / 10.0);
        mem.append(qRound(qMin(100.0, onda(t, codigo + 3, d->memoria, 5)) * 10) / 10.0);
        // The offsets on the code give each metric its own phase, so the four curves do not rise
        // and fall together. These bases are larger than 1.3 times their amplitudes, so the
        // traffic never touches zero.
        entrada.append(qRound64(onda(t, codigo + 5, 4e7, 3e7)));
        saidaTr.append(qRound64(onda(t, codigo + 7, 1.5e7, 1e7)));
    }
    const QString textoInicio = QDateTime::fromSecsSinceEpoch(inicio).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString textoFim = QDateTime::fromSecsSinceEpoch(fim).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    auto serie = [&](const QJsonArray& valores) {
        return QJsonObject{{QStringLiteral("valores"), valores},
                           {QStringLiteral("tempos"), tempos},
                           {QStringLiteral("brutos"), brutos},
                           {QStringLiteral("inicio"), textoInicio},
                           {QStringLiteral("fim"), textoFim}};
    };
    *saida = {
        {QStringLiteral("dispositivo"),
         QJsonObject{{QStringLiteral("codigo"), d->codigo}, {QStringLiteral("nome"), d->nome}}},
        {QStringLiteral("series"),
         QJsonObject{{QStringLiteral("CPU"), serie(cpu)},
                     {QStringLiteral("MEMORIA"), serie(mem)},
                     {QStringLiteral("TRAFEGO_ENTRADA"), serie(entrada)},
                     {QStringLiteral("TRAFEGO_SAIDA"), serie(saidaTr)}}},
    };
    return true;
}

// Generates the traffic of one link between two instants, plus totals, mean and peak. As in
// seriesJson, the values are computed from onda, and false means an unknown link with *saida
// untouched. A window whose end precedes its start gives empty series and zeroed totals.
bool ModeloDemo::consumoJson(int conexao, const QDateTime& de, const QDateTime& ate, QJsonObject* saida) const
{
    const Enlace* e = nullptr;
    for (const Enlace& x : m_enlaces)
        if (x.codigo == conexao)
            e = &x;
    if (!e)
        return false;
    const qint64 inicio = de.toSecsSinceEpoch() / 60 * 60;
    const qint64 fim = ate.toSecsSinceEpoch() / 60 * 60;
    const qint64 duracao = qMax<qint64>(0, fim - inicio);
    // Janelas longas são agregadas: por minuto até 1 dia, por hora até 31 dias, por dia além.
    const qint64 passo = duracao <= 86400 ? 60 : duracao <= 31 * 86400 ? 3600 : 86400;
    const QString bucket = passo == 60 ? QStringLiteral("raw")
        : passo == 3600                ? QStringLiteral("hora")
                                       : QStringLiteral("dia");
    QJsonArray entrada, saidaTr;
    double totalEntrada = 0, totalSaida = 0, maxEntrada = 0, maxSaida = 0;
    int amostras = 0;
    for (qint64 t = inicio; t <= fim; t += passo) {
        const QString texto = QDateTime::fromSecsSinceEpoch(t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The floor of 1e6 keeps an idle link from drawing a flat zero line. With an amplitude of
        // 60% of the base, the wave stays between 0.22 and 1.78 times the base, so at the floor it
        // runs from 220000 to 1780000.
        const double vEntrada = qRound64(onda(t, conexao, qMax(1e6, e->entrada), qMax(1e6, e->entrada) * 0.6));
        const double vSaida = qRound64(onda(t, conexao + 11, qMax(1e6, e->saida), qMax(1e6, e->saida) * 0.6));
        entrada.append(QJsonObject{{QStringLiteral("t"), texto}, {QStringLiteral("v"), vEntrada}});
        saidaTr.append(QJsonObject{{QStringLiteral("t"), texto}, {QStringLiteral("v"), vSaida}});
        // Treats the rate as constant over the step and converts bits to bytes: 8000000 bit/s over
        // 60 s adds 60000000 bytes.
        totalEntrada += vEntrada / 8 * passo;
        totalSaida += vSaida / 8 * passo;
        maxEntrada = qMax(maxEntrada, vEntrada);
        maxSaida = qMax(maxSaida, vSaida);
        ++amostras;
    }
    auto resumo = [&](double total, double maximo) {
        return QJsonObject{{QStringLiteral("total_bytes"), total},
                           {QStringLiteral("media_bps"), duracao > 0 ? total * 8 / (amostras * passo) : 0.0},
                           {QStringLiteral("max_bps"), maximo}};
    };
    *saida = {
        {QStringLiteral("series"),
         QJsonObject{{QStringLiteral("entrada"), entrada}, {QStringLiteral("saida"), saidaTr}}},
        {QStringLiteral("resumo"),
         QJsonObject{{QStringLiteral("amostras"), amostras},
                     {QStringLiteral("entrada"), resumo(totalEntrada, maxEntrada)},
                     {QStringLiteral("saida"), resumo(totalSaida, maxSaida)}}},
        {QStringLiteral("bucket"), bucket},
    };
    return true;
}

} // namespace kr
