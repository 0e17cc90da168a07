// Cadastro completo do dispositivo: a leitura do cadastro (uma de cada vez, com
// limite de tempo), as listas de rede e sala antes do formulário, os campos,
// o formulário só de leitura ou editável e, para a administração, as
// credenciais a pedido e as permissões do dispositivo.
#include "TelaCadastros.h"

#include <memory>

#include <QTableWidget>
#include <QTimer>

#include "DialogoPermissoesDispositivo.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/LeituraCadastroDispositivo.h"
#include "widgets/CaixaMensagem.h"
#include "widgets/FormularioGenerico.h"

namespace kr {

namespace {

// Compared as exact text with the session's permissao in montarFormularioDispositivo. A match is
// what adds the reveal buttons and the permissions link to an editable form.
const QString perfilAdministrador = QStringLiteral("ADMINISTRADOR");

// Linear search by key that returns a pointer into the caller's list, so a change through it
// alters the form about to be opened. The pointer lasts only while the list is neither resized nor
// destroyed. An unknown key gives nullptr, and the callers here dereference without testing, so
// the keys they pass must match those built in camposDispositivo.
CampoForm* campo(QList<CampoForm>& campos, const char* chave)
{
    for (CampoForm& c : campos)
        if (c.chave == QLatin1String(chave))
            return &c;
    return nullptr;
}

} // namespace

// Builds the field list shared by the new, edit, read-only and "clicked position" forms. It sets
// few defaults itself: callers fill the rest by key afterwards, so renaming a key here means
// changing montarFormularioDispositivo, novoDispositivo and abrirCadastroCompleto too. The edicao
// flag changes just the heading of the credentials section.
QList<CampoForm> camposDispositivo(const Catalogos& catalogos, const QList<ParRotuloValor>& redes,
                                   const QList<ParRotuloValor>& salas, bool edicao)
{
    // This is a free function, so it borrows the static tr of TelaCadastros to keep its texts in
    // that class's translation context.
    auto tr = [](const char* t) { return TelaCadastros::tr(t); };
    QList<ParRotuloValor> versoes = catalogos.snmp_versoes;
    // The SNMP version is a required choice, so an empty catalogue still has to offer one value.
    // It is the same "2c" that the new-device forms set as default.
    if (versoes.isEmpty())
        versoes.append({QStringLiteral("2c"), QStringLiteral("2c")});

    CampoForm tipo = CampoForm::escolha(QStringLiteral("tipo"), tr("Tipo"), catalogos.tipos_dispositivo, true);
    // The default type is set only when the catalogue really offers it. Without ROTEADOR_MIKROTIK
    // in the list, tipo.padrao stays untouched and no value outside the choices is preselected.
    for (const ParRotuloValor& o : catalogos.tipos_dispositivo) {
        if (o.valor == QLatin1String("ROTEADOR_MIKROTIK")) {
            tipo.padrao = o.valor;
            break;
        }
    }
    CampoForm metodo = CampoForm::escolha(QStringLiteral("metodo"), tr("Método de monitoramento"),
                                          catalogos.metodos_riruradorovir, true);
    metodo.dica = tr("Com RouterOS API, a coleta usa a API do MikroTik (porta abaixo) com o Usuário/Senha preenchidos "
                     "mais abaixo — SNMP e SSH são ignorados.");
    // Starting value for a new device; when editing, montarFormularioDispositivo overwrites it
    // with the method on record.
    metodo.padrao = QStringLiteral("AUTO");
    CampoForm rede = CampoForm::escolha(QStringLiteral("rede"), tr("Rede"), redes, false);
    rede.textoVazio = tr("(nenhuma)");
    CampoForm sala = CampoForm::escolha(QStringLiteral("sala"), tr("Sala (localização física)"), salas, false);
    sala.textoVazio = tr("(nenhuma)");
    // The limits are in seconds, from 5 up to 86400, which is 24 hours. The lower limit is
    // repeated in the hint text below, so the two must change together.
    CampoForm intervalo =
        CampoForm::numero(QStringLiteral("intervalo_seg"), tr("Tempo Para Gerar Dados (segundos)"), false, 5, 86400);
    intervalo.dica = tr("De quanto em quanto tempo o sistema visita o ativo e gera uma amostra (mínimo 5 s, padrão 60 "
                        "s). Não altera o consumo medido do enlace — muda só o detalhe do gráfico e o volume gravado.");

    CampoForm usuario = CampoForm::texto(QStringLiteral("cred_usuario"), tr("Usuário (SSH/SNMP)"), false, 255);
    // When editing, the user is told that a blank credential keeps the stored one and "-" erases
    // it. The edit form must therefore open with these three fields blank, and
    // montarFormularioDispositivo indeed sets no default for them.
    usuario.secao = edicao ? tr("Credenciais do ativo (armazenadas cifradas) — em branco mantém; \"-\" apaga")
                           : tr("Credenciais do ativo (armazenadas cifradas)");
    CampoForm senha = CampoForm::senha(QStringLiteral("cred_senha"), tr("Senha"), QString());
    CampoForm snmp = CampoForm::senha(QStringLiteral("cred_snmp"), tr("Comunidade SNMP"), QString());
    // The loop goes through pointers so that it changes the three local fields themselves. It has
    // to run before the return below, which copies them into the list.
    for (CampoForm* c : {&usuario, &senha, &snmp}) {
        c->maxComprimento = 255;
        // Spaces can be a real part of a password or community, so they are kept as typed.
        c->manterEspacos = true;
    }

    return {CampoForm::texto(QStringLiteral("nome"), tr("Nome do dispositivo"), true, 80),
            tipo,
            CampoForm::texto(QStringLiteral("endereco"), tr("Endereço (IP ou hostname para coleta)"), false, 255),
            metodo,
            CampoForm::numero(QStringLiteral("routeros_porta"), tr("Porta da API RouterOS"), false, 1, 65535),
            CampoForm::marcar(QStringLiteral("routeros_ssl"), tr("API RouterOS com SSL/TLS (porta padrão 8729)")),
            rede,
            sala,
            CampoForm::numero(QStringLiteral("ssh_porta"), tr("Porta SSH"), false, 1, 65535),
            CampoForm::escolha(QStringLiteral("snmp_versao"), tr("Versão SNMP"), versoes, true),
            intervalo,
            CampoForm::marcar(QStringLiteral("monitorar"), tr("Riruradorovir ativo")),
            CampoForm::marcar(QStringLiteral("acesso_ssh"), tr("Permite acesso SSH")),
            usuario,
            senha,
            snmp,
            CampoForm::textoLongo(QStringLiteral("descricao"), tr("Descrição"), 0)};
}

// Opens the selected device, choosing between editing and viewing by the local permission. The row
// number doubles as the index into m_dispositivos, so table and list must have the same order.
void TelaCadastros::editarDispositivo()
{
    const int linha = m_tabelaDispositivos->currentRow();
    // currentRow is -1 when nothing is selected. The upper bound covers a list shorter than the
    // table.
    if (linha < 0 || linha >= m_dispositivos.size()) {
        Q_EMIT aviso(tr("Escolha um dispositivo na lista."));
        return;
    }
    const int codigo = m_dispositivos.at(linha).codigo;
    // This local permission only picks the path. Even on the editing path, the form opens
    // read-only if the server's reply denies editing.
    if (m_api->sessao().pode(QStringLiteral("dispositivos"), QStringLiteral("editar")))
        editarDispositivoPorCodigo(codigo);
    else
        verCadastroDispositivo(codigo);
}

void TelaCadastros::editarDispositivoPorCodigo(int codigo)
{
    // Sem direito local conferido: o "pode_editar" do servidor decide.
    lerCadastroDispositivo(codigo, [this](const DispositivoCadastro& cadastro, bool podeEditar) {
        abrirFormularioDispositivo(cadastro, !podeEditar);
    });
}

// Ignores the edit flag in the reply and asks for a read-only form even when the server would
// allow changes.
void TelaCadastros::verCadastroDispositivo(int codigo)
{
    lerCadastroDispositivo(
        codigo, [this](const DispositivoCadastro& cadastro, bool) { abrirFormularioDispositivo(cadastro, true); });
}

// Reads one device record at a time and hands it to aoLer together with the server's edit
// permission. m_codigoEmLeitura marks a read in progress, and m_geracaoLeitura tells which read a
// timer or reply belongs to. On failure aoLer is not called; the user gets a notice instead.
void TelaCadastros::lerCadastroDispositivo(int codigo,
                                           const std::function<void(const DispositivoCadastro&, bool)>& aoLer)
{
    // Zero means that no read is running, so codigo must be non-zero for this lock to work. A
    // second request is refused, not queued.
    if (m_codigoEmLeitura != 0) {
        Q_EMIT aviso(tr("Já estou lendo um cadastro — um instante."));
        return;
    }
    m_codigoEmLeitura = codigo;
    // Each read gets its own number, captured by the callbacks below. If read 1 times out and read
    // 2 starts, a late reply to read 1 carries 1 while the member holds 2, so it is dropped and
    // cannot open the wrong device.
    const int geracao = ++m_geracaoLeitura;
    // The timer is not cancelled when the reply comes, so it has to check for itself that its own
    // read is still pending. Otherwise it would report a timeout for a finished read or release
    // the lock of a newer one.
    QTimer::singleShot(m_limiteLeituraMs, this, [this, geracao]() {
        if (m_codigoEmLeitura == 0 || m_geracaoLeitura != geracao)
            return;
        // Releases the lock so the user can try again. The generation stays the same, so a reply
        // arriving later is still accepted as long as no other read has started.
        m_codigoEmLeitura = 0;
        Q_EMIT aviso(tr("Não consegui ler o cadastro (o servidor não respondeu). Tente de novo."));
    });
    Q_EMIT aviso(tr("Lendo o cadastro do dispositivo…"));
    m_api->consultarApp(
        QStringLiteral("/dispositivo_cadastro.php?codigo=%1").arg(codigo),
        [this, geracao, aoLer](const QJsonObject& resposta) {
            if (m_geracaoLeitura != geracao)
                return;
            // The lock is released before aoLer runs, because aoLer goes on to open a form and the
            // read itself is already over.
            m_codigoEmLeitura = 0;
            const CadastroDeDispositivo lido = lerRespostaCadastroDispositivo(resposta);
            aoLer(lido.dispositivo, lido.podeEditar);
        },
        tr("ler o cadastro do dispositivo"), this,
        [this, geracao](const QString& erro) {
            if (m_geracaoLeitura != geracao)
                return;
            // Failure must release the lock too, or further reads would be refused until the time
            // limit passed.
            m_codigoEmLeitura = 0;
            Q_EMIT aviso(tr("Não consegui ler o cadastro: %1").arg(erro));
        });
}

// Second stage after the read: checks the catalogue, reloads networks and rooms, and then builds
// the form. The type is a required choice, so without the catalogue of types the form is not
// opened.
void TelaCadastros::abrirFormularioDispositivo(const DispositivoCadastro& cadastro, bool somenteLeitura)
{
    if (m_api->catalogos().tipos_dispositivo.isEmpty()) {
        Q_EMIT aviso(tr("Os tipos de dispositivo ainda não chegaram (abra o Mapa uma vez)."));
        return;
    }
    // The form is built after the lists arrive, when the caller's reference may no longer be
    // valid, so the closure carries its own copy.
    const DispositivoCadastro copia = cadastro;
    // somenteLeitura is also passed as continuarNaFalha: viewing may go on with a list that failed
    // to load, while editing asks not to. The current network and room are added as options later
    // anyway.
    recarregarListasDeCadastro([this, copia, somenteLeitura]() { montarFormularioDispositivo(copia, somenteLeitura); },
                               somenteLeitura);
}

// Starts both list loads and runs the continuation once, when the second one reports. An empty
// continuation is accepted and simply not called.
void TelaCadastros::recarregarListasDeCadastro(const std::function<void()>& continuacao, bool continuarNaFalha)
{
    // The counter is shared because both callbacks outlive this function. It goes from 2 to 1 on
    // the first report and to 0 on the second, whichever list arrives first. If one load does not
    // report, the continuation does not run.
    auto faltam = std::make_shared<int>(2);
    auto seguir = [faltam, continuacao]() {
        if (--*faltam == 0 && continuacao)
            continuacao();
    };
    carregarRedes(seguir, continuarNaFalha);
    carregarHierarquia(seguir, continuarNaFalha);
}

// Runs the continuation at once if networks and rooms are already in memory; otherwise it loads
// just what is missing. Unlike recarregarListasDeCadastro, it calls the continuation without
// testing it, so it must not be empty.
void TelaCadastros::comListasDeCadastro(const std::function<void()>& continuacao)
{
    // Both answers are taken before any load starts, so the counter and the loads below agree even
    // if a load changes the lists meanwhile.
    const bool semRedes = m_opcoesRedes.isEmpty();
    const bool semSalas = m_opcoesSalas.isEmpty();
    if (!semRedes && !semSalas) {
        continuacao();
        return;
    }
    // Counts one for each missing list: with networks loaded and rooms empty it is 0 + 1 = 1, and
    // the single report runs the continuation.
    auto faltam = std::make_shared<int>(int(semRedes) + int(semSalas));
    auto seguir = [faltam, continuacao]() {
        if (--*faltam == 0)
            continuacao();
    };
    if (semRedes)
        carregarRedes(seguir, false);
    if (semSalas)
        carregarHierarquia(seguir, false);
}

// Turns a record into the filled form. Current values are first guaranteed as options, then set as
// defaults, and last the title and extras are chosen by mode.
void TelaCadastros::montarFormularioDispositivo(const DispositivoCadastro& cadastro, bool somenteLeitura)
{
    QList<CampoForm> campos = camposDispositivo(m_api->catalogos(), m_opcoesRedes, m_opcoesSalas, true);
    // The type on record may be missing from the catalogue; its code serves as label when the
    // record brings no label.
    garantirOpcao(*campo(campos, "tipo"), cadastro.tipo,
                  cadastro.tipo_rotulo.isEmpty() ? cadastro.tipo : cadastro.tipo_rotulo);
    // The device may belong to a network that is not in the loaded choices. It is offered under a
    // label with its number, so that saving other fields does not lose the link. Zero or less
    // means no network, and the room below follows the same rule.
    if (cadastro.rede > 0)
        garantirOpcao(*campo(campos, "rede"), QString::number(cadastro.rede),
                      tr("Rede #%1 (atual)").arg(cadastro.rede));
    if (cadastro.sala > 0)
        garantirOpcao(*campo(campos, "sala"), QString::number(cadastro.sala),
                      tr("Sala #%1 (atual)").arg(cadastro.sala));

    // Choice values are text, so code 7 becomes "7". Zero becomes an empty string, which stands
    // for "(nenhuma)".
    auto codigoOuVazio = [](int codigo) { return codigo > 0 ? QString::number(codigo) : QString(); };
    campo(campos, "nome")->padrao = cadastro.nome;
    campo(campos, "tipo")->padrao = cadastro.tipo;
    campo(campos, "endereco")->padrao = cadastro.endereco;
    campo(campos, "metodo")->padrao = cadastro.metodo;
    campo(campos, "snmp_versao")->padrao = cadastro.snmp_versao;
    campo(campos, "descricao")->padrao = cadastro.descricao;
    campo(campos, "rede")->padrao = codigoOuVazio(cadastro.rede);
    campo(campos, "sala")->padrao = codigoOuVazio(cadastro.sala);
    campo(campos, "monitorar")->padrao = cadastro.monitorado;
    campo(campos, "acesso_ssh")->padrao = cadastro.acesso_ssh;
    campo(campos, "routeros_ssl")->padrao = cadastro.routeros_ssl;
    campo(campos, "ssh_porta")->padrao = cadastro.ssh_porta;
    campo(campos, "routeros_porta")->padrao = cadastro.routeros_porta;
    campo(campos, "intervalo_seg")->padrao = cadastro.intervalo_seg;

    OpcoesFormulario opcoes;
    QString titulo;
    if (somenteLeitura) {
        titulo = tr("Cadastro do dispositivo: %1").arg(cadastro.nome);
        // The same fields serve for viewing; the form is locked as a whole once it exists, instead
        // of field by field.
        opcoes.preparar = [](FormularioGenerico* f) { f->definirSomenteLeitura(true); };
    } else {
        titulo = tr("Editar dispositivo: %1").arg(cadastro.nome);
        // The extras are added only to an editable form, and only for the administrator profile. A
        // read-only form gets none, even for an administrator.
        if (m_api->sessao().permissao == perfilAdministrador) {
            const int codigo = cadastro.codigo;
            const QString nome = cadastro.nome;
            opcoes.preparar = [this, codigo, nome](FormularioGenerico* f) {
                prepararFormularioDoAdministrador(f, codigo, nome);
            };
        }
    }
    // The code travels as a fixed value beside the fields, so the save refers to this record. The
    // new-device forms send no code.
    abrirFormulario(titulo, campos, QStringLiteral("dispositivo"), {{QStringLiteral("codigo"), cadastro.codigo}},
                    opcoes);
}

// Adds to the edit form a reveal action for each of the three credentials and a link to the
// permissions dialog. A credential is requested when its action is used, not when the form opens.
void TelaCadastros::prepararFormularioDoAdministrador(FormularioGenerico* f, int codigo, const QString& nome)
{
    // Each pair links a form field to the name under which the credential is requested. The first
    // half must match a key from camposDispositivo.
    const std::pair<const char*, const char*> segredos[] = {{"cred_usuario", "dispositivo.usuario"},
                                                            {"cred_senha", "dispositivo.senha"},
                                                            {"cred_snmp", "dispositivo.snmp"}};
    for (const auto& [chave, contexto] : segredos) {
        // Named copies are needed because C++17 lambdas cannot capture structured bindings, and
        // because the action runs long after this loop has ended.
        const QString campoDoSegredo = QLatin1String(chave);
        const QString contextoDoSegredo = QLatin1String(contexto);
        f->adicionarRevelar(campoDoSegredo, [this, f, campoDoSegredo, contextoDoSegredo, codigo]() {
            // O valor vai só para a caixa do formulário: nunca para aviso, registro ou dica.
            m_api->buscarCredencial(
                contextoDoSegredo, codigo,
                [f, campoDoSegredo](bool configurado, const QString& valor, const QString& erro) {
                    // There are three outcomes: an error is shown as it came, a stored value fills
                    // the field, and no error with nothing configured becomes a message. An empty
                    // field therefore isn't mistaken for a stored value.
                    if (!erro.isEmpty())
                        f->mostrarErro(erro);
                    else if (configurado)
                        f->revelarValor(campoDoSegredo, valor);
                    else
                        f->mostrarErro(tr("Nada gravado para este campo."));
                },
                f);
        });
    }
    f->adicionarLink(QString(), tr("Permissões do dispositivo"),
                     tr("Quem pode ver, alterar, pingar, reiniciar ou usar a IA neste ativo."), [this, codigo, nome]() {
                         auto* dialogo = new DialogoPermissoesDispositivo(m_api, codigo, nome, m_tema, this);
                         // Qt deletes the dialog when it closes, so the pointer must not be kept
                         // or used after that.
                         dialogo->setAttribute(Qt::WA_DeleteOnClose);
                         CaixaMensagem::executar(dialogo);
                     });
}

// Opens the complete form for a device with no map position. It uses the network and room choices
// already in memory, without loading them.
void TelaCadastros::novoDispositivo()
{
    if (m_api->catalogos().tipos_dispositivo.isEmpty()) {
        Q_EMIT aviso(tr("Os tipos de dispositivo ainda não chegaram (abra o Mapa uma vez)."));
        return;
    }
    QList<CampoForm> campos = camposDispositivo(m_api->catalogos(), m_opcoesRedes, m_opcoesSalas, false);
    // Starting values for a blank record. abrirCadastroCompleto repeats these four defaults, so a
    // change here belongs there as well.
    campo(campos, "ssh_porta")->padrao = 22;
    campo(campos, "snmp_versao")->padrao = QStringLiteral("2c");
    campo(campos, "routeros_porta")->padrao = 8728;
    campo(campos, "intervalo_seg")->padrao = 60;
    abrirFormulario(tr("Novo dispositivo"), campos, QStringLiteral("dispositivo"), {}, {});
}

} // namespace kr
