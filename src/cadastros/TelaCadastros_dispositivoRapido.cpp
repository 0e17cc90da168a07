// O dispositivo criado num ponto do mapa (o formulário curto e a passagem para
// o completo com o que já foi digitado) e a exclusão depois da prévia do que
// ela apaga junto.
#include "TelaCadastros.h"

#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include "nucleo/ClienteApi.h"
#include "nucleo/PerdaDispositivo.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/FormularioGenerico.h"

namespace kr {

namespace {

// The method value that makes the SNMP community irrelevant. The label, the values sent and the
// passage to the complete form all compare against it.
const QString routerOs = QStringLiteral("ROUTEROS");

// O rótulo de uma rede nas escolhas (a última que bate), vazio sem nenhuma.
QString rotuloDaRede(const QList<ParRotuloValor>& redes, int rede)
{
    const QString valor = QString::number(rede);
    QString rotulo;
    for (const ParRotuloValor& o : redes)
        if (o.valor == valor)
            rotulo = o.rotulo;
    return rotulo;
}

// Hides the community and renames the user field when the method is RouterOS. It runs once when
// the form is prepared and again when the method changes. If the editor is not a combo box, the
// cast gives null and the form is treated as not RouterOS.
void seguirMetodo(FormularioGenerico* f)
{
    auto* metodo = qobject_cast<QComboBox*>(f->editorDoCampo(QStringLiteral("metodo")));
    const bool api = metodo && metodo->currentData().toString() == routerOs;
    f->mostrarCampo(QStringLiteral("cred_snmp"), !api);
    f->definirRotulo(QStringLiteral("cred_usuario"),
                     api ? TelaCadastros::tr("Usuário da API RouterOS") : TelaCadastros::tr("Usuário (SSH/SNMP)"));
}

} // namespace

// Opens the short form for a point on the map. The form either saves the device or, through its
// link, closes and passes what was typed to abrirCadastroCompleto. A network of zero or less means
// a device without network.
void TelaCadastros::novoDispositivoEm(int x, int y, int rede)
{
    if (m_api->catalogos().tipos_dispositivo.isEmpty()) {
        Q_EMIT aviso(tr("Os tipos de dispositivo ainda não chegaram (abra o Mapa uma vez)."));
        return;
    }
    // The network label and the complete form both need these lists, so the whole body waits for
    // them.
    comListasDeCadastro([this, x, y, rede]() {
        const Catalogos& catalogos = m_api->catalogos();
        // The name is not marked as required here; the validator below refuses a blank one with
        // its own message.
        CampoForm nome = CampoForm::texto(QStringLiteral("nome"), tr("Nome"), false, 80);
        nome.dica = tr("Ex.: Router_Torre_Sul");
        CampoForm tipo = CampoForm::escolha(QStringLiteral("tipo"), tr("Tipo"), catalogos.tipos_dispositivo, true);
        tipo.semMarcador = true;
        tipo.padrao = QStringLiteral("ROTEADOR_MIKROTIK");
        CampoForm endereco =
            CampoForm::texto(QStringLiteral("endereco"), tr("Endereço (IP ou hostname para coleta)"), false, 255);
        endereco.dica = tr("Ex.: 10.0.0.1");
        CampoForm monitorar =
            CampoForm::marcar(QStringLiteral("monitorar"), tr("Monitorar (coletar status e métricas)"));
        monitorar.padrao = true;
        QList<ParRotuloValor> metodos = catalogos.metodos_riruradorovir;
        // A required choice needs values even without a catalogue, so two are supplied. Each pair
        // is label first, value second, and "AUTO" must remain among them because it is the
        // default.
        if (metodos.isEmpty())
            metodos = {{tr("Automático (SNMP com fallback SSH)"), QStringLiteral("AUTO")},
                       {tr("RouterOS API (MikroTik) — não usa SNMP/SSH"), routerOs}};
        CampoForm metodo = CampoForm::escolha(QStringLiteral("metodo"), tr("Método de coleta"), metodos, true);
        metodo.semMarcador = true;
        metodo.padrao = QStringLiteral("AUTO");
        CampoForm snmp = CampoForm::senha(QStringLiteral("cred_snmp"), tr("Comunidade SNMP"), QString());
        CampoForm usuario = CampoForm::texto(QStringLiteral("cred_usuario"), tr("Usuário (SSH/SNMP)"), false, 255);
        CampoForm senha = CampoForm::senha(QStringLiteral("cred_senha"), tr("Senha"), QString());
        // Same treatment as in camposDispositivo, so a credential typed here obeys the same length
        // and spacing rules when carried to the complete form.
        for (CampoForm* c : {&snmp, &usuario, &senha}) {
            c->maxComprimento = 255;
            c->manterEspacos = true;
        }
        const QList<CampoForm> campos{nome,
                                      tipo,
                                      endereco,
                                      monitorar,
                                      metodo,
                                      snmp,
                                      usuario,
                                      senha,
                                      CampoForm::marcar(QStringLiteral("acesso_ssh"),
                                                        tr("Permite acesso SSH (habilita comandos e a IA por SSH)"))};

        const QString nomeRede = rotuloDaRede(m_opcoesRedes, rede);
        const QPoint posicao = posicaoDoDispositivoRapido(x, y);
        // Position and network have no field in this form, so they go as fixed values. The network
        // is included only when above zero, as text, like the value of a choice.
        QJsonObject fixos{{QStringLiteral("x"), posicao.x()}, {QStringLiteral("y"), posicao.y()}};
        if (rede > 0)
            fixos.insert(QStringLiteral("rede"), QString::number(rede));

        // Shared state between the link's action and the code after abrirFormulario. The objects
        // are shared because the closures stored in the options hold them as well.
        auto valoresRapidos = std::make_shared<QJsonObject>();
        auto pedirCompleto = std::make_shared<bool>(false);
        OpcoesFormulario opcoes;
        // Runs when the form already exists, which is why editors, links and connections are set
        // up here. The network's label falls back to its number: with no match for network 12, the
        // subtitle shows "#12".
        opcoes.preparar = [rede, nomeRede, valoresRapidos, pedirCompleto](FormularioGenerico* f) {
            if (rede <= 0)
                f->definirSubtitulo(tr("Sem rede (grupo “Sem rede” do mapa)."));
            else
                f->definirSubtitulo(tr("Entra na rede “%1” e já começa a ser coletado.")
                                        .arg(nomeRede.isEmpty() ? QStringLiteral("#%1").arg(rede) : nomeRede));
            f->definirTextosConfirmar(tr("Cadastrar"), tr("Cadastrando…"));
            f->ajustarAltura();
            // These two password fields would otherwise keep the form's own placeholder text; a
            // device that does not exist yet has no stored value to speak of.
            for (const char* chave : {"cred_snmp", "cred_senha"})
                if (auto* linha = qobject_cast<QLineEdit*>(f->editorDoCampo(QLatin1String(chave))))
                    linha->setPlaceholderText(QString());
            // The first call sets the initial state; later ones come from the signal below,
            // filtered by the key "metodo".
            seguirMetodo(f);
            connect(f, &FormularioGenerico::campoMudou, f, [f](const QString& chave) {
                if (chave == QLatin1String("metodo"))
                    seguirMetodo(f);
            });
            // An empty string means the values are valid. The address is demanded only for a
            // monitored device: a name with monitoring off and no address passes, while the same
            // with monitoring on is refused. Text made only of spaces counts as empty.
            f->definirValidador([](const QJsonObject& v) {
                if (v.value(QLatin1String("nome")).toString().trimmed().isEmpty())
                    return tr("Informe o nome.");
                if (v.value(QLatin1String("monitorar")).toBool()
                    && v.value(QLatin1String("endereco")).toString().trimmed().isEmpty())
                    return tr("Informe o endereço (IP/hostname) para monitorar o dispositivo.");
                return QString();
            });
            // The values must be copied before the form closes, and the flag is what tells the
            // code below that this was not an ordinary cancel.
            f->adicionarLink(tr("Precisa de sala, portas, Tempo Para Gerar Dados ou descrição?"),
                             tr("Cadastro completo…"),
                             tr("Sala, portas, Tempo Para Gerar Dados, versão de SNMP e descrição"),
                             [f, valoresRapidos, pedirCompleto]() {
                                 *valoresRapidos = f->valores();
                                 *pedirCompleto = true;
                                 // Closes the short form without saving, so the device isn't
                                 // created twice, once here and again by the complete form.
                                 f->reject();
                             });
        };
        // Hiding the community field does not erase what was typed before switching to RouterOS,
        // so the value is removed here before it is sent.
        opcoes.ajustarValores = [](QJsonObject& v) {
            if (v.value(QLatin1String("metodo")).toString() == routerOs)
                v.remove(QStringLiteral("cred_snmp"));
        };
        // The message follows the submitted values: the promise of a first collection appears only
        // if monitoring was ticked.
        opcoes.mensagemDeSucesso = [](const QJsonObject& v) -> QString {
            const QString texto =
                tr("“%1” cadastrado no mapa.").arg(v.value(QLatin1String("nome")).toString().trimmed());
            return texto
                + (v.value(QLatin1String("monitorar")).toBool()
                       ? tr(" A coleta começa no próximo ciclo (até 15s para o status aparecer).")
                       : tr(" Riruradorovir desligado — só o desenho."));
        };
        abrirFormulario(tr("Novo dispositivo"), campos, QStringLiteral("dispositivo"), fixos, opcoes);
        // Relies on abrirFormulario returning after the form has closed, since the flag is set by
        // the link inside it. The complete form opens only then, and receives the position already
        // adjusted by posicaoDoDispositivoRapido, not the raw click.
        if (*pedirCompleto)
            abrirCadastroCompleto(posicao.x(), posicao.y(), rede, *valoresRapidos);
    });
}

// Opens the complete form with three layers of values: the ones built into the fields, the usual
// defaults for a new device, and on top what came from the short form.
void TelaCadastros::abrirCadastroCompleto(int x, int y, int rede, const QJsonObject& valores)
{
    QList<CampoForm> campos = camposDispositivo(m_api->catalogos(), m_opcoesRedes, m_opcoesSalas, false);
    // A working copy, since the community may have to be dropped from it.
    QJsonObject trazidos = valores;
    // Com a API RouterOS a comunidade não vale: o formulário curto nem a mostrava.
    if (trazidos.value(QLatin1String("metodo")).toString() == routerOs)
        trazidos.remove(QStringLiteral("cred_snmp"));
    for (CampoForm& c : campos) {
        if (c.chave == QLatin1String("ssh_porta"))
            c.padrao = 22;
        else if (c.chave == QLatin1String("snmp_versao"))
            c.padrao = QStringLiteral("2c");
        else if (c.chave == QLatin1String("routeros_porta"))
            c.padrao = 8728;
        else if (c.chave == QLatin1String("intervalo_seg"))
            c.padrao = 60;
        else if (c.chave == QLatin1String("rede") && rede > 0) {
            // A rede clicada fica, mesmo fora das escolhas desta conta.
            QString rotulo;
            // Looks up the name in the map's networks, which may include one absent from the
            // form's choices. as_const keeps the loop from detaching the shared Qt list.
            for (const Rede& r : std::as_const(m_mapa.redes))
                if (r.codigo == rede)
                    rotulo = r.nome;
            garantirOpcao(c, QString::number(rede), rotulo.isEmpty() ? tr("Rede #%1 (atual)").arg(rede) : rotulo);
            c.padrao = QString::number(rede);
        }
        // Comes last on purpose: a value typed in the short form wins over the default set just
        // above. Keys the short form did not have keep their defaults.
        if (trazidos.contains(c.chave))
            c.padrao = trazidos.value(c.chave);
    }
    // Only the position is fixed here. The network is now an ordinary field, so the user can still
    // change it, unlike in the short form.
    abrirFormulario(tr("Novo dispositivo (na posição clicada)"), campos, QStringLiteral("dispositivo"),
                    {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}}, {});
}

// Deletes in two requests: the first asks what would be lost, and the second is sent only after
// the user has seen those numbers and confirmed.
void TelaCadastros::excluirDispositivo()
{
    const int linha = m_tabelaDispositivos->currentRow();
    if (linha < 0 || linha >= m_dispositivos.size()) {
        Q_EMIT aviso(tr("Escolha um dispositivo na lista."));
        return;
    }
    const DispositivoCadastro d = m_dispositivos.at(linha);
    const QTableWidgetItem* primeira = m_tabelaDispositivos->item(linha, 0);
    // The row's stored code must equal the code of the list item at the same index. If they
    // differ, the row on screen is not the device about to be deleted, so it stops before asking
    // the server.
    if (!primeira || primeira->data(papelCodigoDaLinha).toInt() != d.codigo) {
        Q_EMIT aviso(tr("A lista mudou de lugar. Recarregue a aba antes de excluir."));
        return;
    }
    // Code and name are carried by value through both replies, because the selection and the list
    // can change while the requests are under way.
    const int codigo = d.codigo;
    const QString nome = d.nome;
    m_api->consultarApp(
        QStringLiteral("/dispositivo_perda.php?codigo=%1").arg(codigo),
        [this, codigo, nome](const QJsonObject& resposta) {
            const PerdaDispositivo p = lerPerdaDispositivo(resposta);
            // Each arg call fills the lowest marker left, so the calls must stay in this order:
            // metrics, links, then link consumption.
            const QString detalhe = tr("Isto apaga, sem volta:\n• %1 amostra(s) de métrica (CPU, memória, latência)\n"
                                       "• %2 enlace(s) do mapa\n• %3 amostra(s) de consumo dos enlaces")
                                        .arg(p.metricas)
                                        .arg(p.enlaces)
                                        .arg(p.consumo);
            // Declining returns before the second request, so the preview alone deletes nothing.
            if (!confirmarExclusao(m_paginaDispositivos,
                                   tr("Excluir este dispositivo? As métricas coletadas também serão removidas."), nome,
                                   detalhe))
                return;
            m_api->enviarApp(
                QStringLiteral("/dispositivo_excluir.php"), QJsonObject{{QStringLiteral("codigo"), codigo}},
                [this, nome](const QJsonObject&) {
                    Q_EMIT aviso(tr("“%1” excluído.").arg(nome));
                    // Announces the change first and then asks for the inventory again, with the
                    // credentials checkbox deciding what is requested. The empty callback means
                    // that nothing here waits for that answer.
                    Q_EMIT cadastroMudou();
                    m_api->buscarInventario(m_caixaCredenciais->isChecked(), RetornoApi());
                },
                tr("excluir o dispositivo"), this);
        },
        tr("conferir o que a exclusão apaga"), this);
}

} // namespace kr
