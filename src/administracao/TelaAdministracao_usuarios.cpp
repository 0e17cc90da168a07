// Abas "Usuários" (lista, formulário da conta, desativação) e "Matriz de
// permissões" (o que cada perfil pode em cada recurso, só para ler).
#include "TelaAdministracao.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "nucleo/ClienteApi.h"
#include "nucleo/RegrasAdministracao.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/CaixaMensagem.h"
#include "widgets/CampoForm.h"
#include "widgets/FormularioGenerico.h"
#include "widgets/PreenchimentoEmLote.h"

namespace kr {

// Builds and runs two tabs of the administration screen: user accounts, which can be created,
// edited and deactivated, and a read-only matrix of what each profile may do. The build methods
// create the widgets first, because the load methods write straight into them when the server
// answers. Loading the users also fills the shared lists of profiles, AI access options and
// profiles without AI, and the account form reads its choices from those lists. After a successful
// save or deactivation the user list is loaded again, so the table shows what the server holds.
// The matrix keeps its label and table blocks between loads and touches only what differs.
QWidget* TelaAdministracao::montarAbaUsuarios()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("abaUsuarios"));
    auto* layout = new QVBoxLayout(pagina);
    // The six columns here must keep the order of the column numbers 0 to 5 written in
    // carregarUsuarios.
    m_tabelaUsuarios = new QTableWidget(0, 6, pagina);
    m_tabelaUsuarios->setObjectName(QStringLiteral("tabelaUsuarios"));
    m_tabelaUsuarios->setHorizontalHeaderLabels(
        {tr("Nome"), tr("Usuário"), tr("Perfil"), tr("Telefone"), tr("Acesso à IA"), tr("Ativo")});
    prepararTabelaPadrao(m_tabelaUsuarios, -1);
    layout->addWidget(m_tabelaUsuarios, 1);
    // The cell coordinates are dropped because a double click also makes that row current, and
    // editarUsuario reads the current row.
    connect(m_tabelaUsuarios, &QTableWidget::cellDoubleClicked, this, [this](int, int) { editarUsuario(); });
    connect(m_tabelaUsuarios, &QTableWidget::itemSelectionChanged, this, &TelaAdministracao::atualizarBotaoDesativar);

    auto* linha = new QHBoxLayout();
    m_botaoNovoUsuario = new QPushButton(tr("Novo usuário…"), pagina);
    m_botaoNovoUsuario->setObjectName(QStringLiteral("botaoNovoUsuario"));
    m_botaoEditarUsuario = new QPushButton(tr("Editar…"), pagina);
    m_botaoEditarUsuario->setObjectName(QStringLiteral("botaoEditarUsuario"));
    m_botaoDesativar = new QPushButton(tr("Desativar"), pagina);
    m_botaoDesativar->setObjectName(QStringLiteral("perigo"));
    linha->addWidget(m_botaoNovoUsuario);
    linha->addWidget(m_botaoEditarUsuario);
    linha->addWidget(m_botaoDesativar);
    linha->addStretch(1);
    layout->addLayout(linha);
    connect(m_botaoNovoUsuario, &QPushButton::clicked, this, &TelaAdministracao::novoUsuario);
    connect(m_botaoEditarUsuario, &QPushButton::clicked, this, &TelaAdministracao::editarUsuario);
    connect(m_botaoDesativar, &QPushButton::clicked, this, &TelaAdministracao::desativarUsuario);
    return pagina;
}

// Replaces the account list and everything the form depends on with one server reply. The callback
// rebuilds m_usuarios and the table together, in the same order, so row i of the table is element
// i of the array; the other methods rely on that when they index m_usuarios by the current row.
void TelaAdministracao::carregarUsuarios()
{
    m_api->consultarApp(
        QStringLiteral("/usuarios.php"),
        [this](const QJsonObject& r) {
            m_usuarios = r.value(QLatin1String("usuarios")).toArray();
            // The lists are emptied before being refilled because this runs again after each save
            // or deactivation, and appending alone would repeat the entries. A profile has no
            // separate label, so the same text serves as both label and value.
            m_perfis.clear();
            for (const QJsonValue& v : r.value(QLatin1String("perfis")).toArray())
                m_perfis.append({v.toString(), v.toString()});
            m_acessosIa.clear();
            for (const QJsonValue& v : r.value(QLatin1String("acessos_ia")).toArray()) {
                const QJsonObject o = v.toObject();
                // Unlike the profiles, an access option has a label to show and a separate value,
                // and it is the value that ligarAcessoIa compares.
                m_acessosIa.append(
                    {o.value(QLatin1String("rotulo")).toString(), o.value(QLatin1String("valor")).toString()});
            }
            m_perfisSemIa.clear();
            for (const QJsonValue& v : r.value(QLatin1String("perfis_sem_ia")).toArray())
                m_perfisSemIa.append(v.toString());

            QTableWidget* t = m_tabelaUsuarios;
            {
                // The inner braces end the life of this object as soon as the rows are written,
                // before the buttons are updated.
                const PreenchimentoEmLote lote(t);
                // Going through zero rows discards the old items and the current row, so after a
                // reload no account is chosen until the user picks one.
                t->setRowCount(0);
                t->setRowCount(int(m_usuarios.size()));
                for (int i = 0; i < m_usuarios.size(); ++i) {
                    const QJsonObject a = m_usuarios.at(i).toObject();
                    QString nome = a.value(QLatin1String("nome")).toString();
                    if (a.value(QLatin1String("eu")).toBool())
                        nome += tr("  (você)");
                    escreverCelula(t, i, 0, nome);
                    // The account code is stored with the row so that editarUsuario can get it
                    // back through codigoDaLinha without it being shown in a column.
                    definirCodigoDaLinha(t, i, a.value(QLatin1String("codigo")).toInt());
                    escreverCelula(t, i, 1, a.value(QLatin1String("usuario")).toString());
                    escreverCelula(t, i, 2, a.value(QLatin1String("permissao")).toString());
                    escreverCelula(t, i, 3, a.value(QLatin1String("telefone")).toString());
                    escreverCelula(t, i, 4, a.value(QLatin1String("acesso_ia_rotulo")).toString());
                    const bool ativo = a.value(QLatin1String("ativo")).toBool();
                    escreverCelula(t, i, 5, ativo ? tr("Sim") : tr("Não"), ativo ? m_tema.sucesso : m_tema.neutro);
                }
            }
            const QJsonObject pode = r.value(QLatin1String("pode")).toObject();
            m_botaoNovoUsuario->setEnabled(pode.value(QLatin1String("criar")).toBool());
            m_botaoEditarUsuario->setEnabled(pode.value(QLatin1String("editar")).toBool());
            // This permission is kept in a member, unlike the other two, because the deactivate
            // button also depends on the chosen row and is worked out again at each selection
            // change.
            m_podeDesativar = pode.value(QLatin1String("excluir")).toBool();
            // Called directly because the permission has just changed, which no selection signal
            // would report.
            atualizarBotaoDesativar();
        },
        tr("carregar os usuários"), this);
}

// Decides the button state and a tooltip giving the reason. The tests run from general to
// specific: permission first, then a valid row, then the account itself. The row test has to come
// before m_usuarios is indexed, since currentRow is -1 when nothing is chosen. A button stays
// disabled unless the last branch is reached.
void TelaAdministracao::atualizarBotaoDesativar()
{
    const int r = m_tabelaUsuarios->currentRow();
    bool habilitar = false;
    QString dica;
    if (!m_podeDesativar) {
        dica = tr("Seu perfil não pode desativar contas.");
    } else if (r < 0 || r >= m_usuarios.size()) {
        dica = tr("Escolha um usuário na lista.");
    } else {
        const QJsonObject a = m_usuarios.at(r).toObject();
        if (a.value(QLatin1String("eu")).toBool()) {
            dica = tr("A própria conta não se desativa por aqui.");
        } else if (!a.value(QLatin1String("ativo")).toBool()) {
            dica = tr("Esta conta já está desativada.");
        } else {
            habilitar = true;
            dica = tr("A conta não é apagada: ela deixa de poder entrar.");
        }
    }
    m_botaoDesativar->setEnabled(habilitar);
    m_botaoDesativar->setToolTip(dica);
}

// Code 0 with an empty object is how formularioUsuario recognises a new account; it treats codes
// above 0 as an edit.
void TelaAdministracao::novoUsuario()
{
    formularioUsuario(0, QJsonObject());
}

// Asks the server for the account and opens the form only when the reply arrives, so the form
// starts from that reply and not from the row in the table. The code is copied into the callback,
// so a change of selection in the meantime does not alter which account is edited.
void TelaAdministracao::editarUsuario()
{
    const int r = m_tabelaUsuarios->currentRow();
    if (r < 0 || r >= m_usuarios.size()) {
        Q_EMIT aviso(tr("Escolha um usuário na lista."));
        return;
    }
    const int codigo = codigoDaLinha(m_tabelaUsuarios, r);
    m_api->consultarApp(
        QStringLiteral("/usuario.php?codigo=%1").arg(codigo),
        [this, codigo](const QJsonObject& resposta) {
            formularioUsuario(codigo, resposta.value(QLatin1String("usuario")).toObject());
        },
        tr("carregar o usuário"), this);
}

// Repeats the row, own-account and already-inactive tests of atualizarBotaoDesativar, this time
// answering with a notice, and then asks for confirmation. The account is copied out of the list
// before the question, so name and code come from the same record.
void TelaAdministracao::desativarUsuario()
{
    const int r = m_tabelaUsuarios->currentRow();
    if (r < 0 || r >= m_usuarios.size()) {
        Q_EMIT aviso(tr("Escolha um usuário na lista."));
        return;
    }
    const QJsonObject a = m_usuarios.at(r).toObject();
    if (a.value(QLatin1String("eu")).toBool()) {
        Q_EMIT aviso(tr("A própria conta não se desativa por aqui."));
        return;
    }
    if (!a.value(QLatin1String("ativo")).toBool()) {
        Q_EMIT aviso(tr("Esta conta já está desativada."));
        return;
    }
    CaixaMensagem::Pedido pedido;
    pedido.icone = QMessageBox::Question;
    pedido.titulo = tr("Confirmar");
    pedido.texto = tr("Desativar o usuário “%1”?\n\nA conta não é apagada: ela deixa de poder entrar.")
                       .arg(a.value(QLatin1String("nome")).toString());
    pedido.botoes = QMessageBox::Yes | QMessageBox::No;
    pedido.nomeObjeto = QStringLiteral("confirmacaoDesativarUsuario");
    // No is the default button, and any answer other than Yes ends the method before anything is
    // sent.
    if (CaixaMensagem::perguntar(this, pedido, QMessageBox::No) != QMessageBox::Yes)
        return;
    m_api->enviarApp(
        QStringLiteral("/usuario_excluir.php"),
        QJsonObject{{QStringLiteral("codigo"), a.value(QLatin1String("codigo")).toInt()}},
        [this](const QJsonObject&) {
            Q_EMIT aviso(tr("Usuário desativado."));
            // Reloading after the server confirms updates the Ativo column and, by clearing the
            // current row, disables the button again.
            carregarUsuarios();
        },
        tr("desativar o usuário"), this);
}

// Builds the field list, fills in the starting values, connects the form to the server and shows
// it. It needs carregarUsuarios to have run before, because the profile and access choices come
// from the lists filled there. An empty valores is valid: each lookup then gives an empty or false
// value.
void TelaAdministracao::formularioUsuario(int codigo, const QJsonObject& valores)
{
    const bool senhaConfigurada = valores.value(QLatin1String("quimel_senha_configurada")).toBool(false);
    const QString modeloAtual = valores.value(QLatin1String("quimel_modelo")).toString();
    CampoForm::Opcoes opcoesModelo;
    for (const QJsonValue& v : valores.value(QLatin1String("quimel_modelos")).toArray())
        opcoesModelo.append({v.toString(), v.toString()});
    const bool modeloListado = std::any_of(opcoesModelo.cbegin(), opcoesModelo.cend(),
                                           [&](const auto& par) { return par.valor == modeloAtual; });
    // A saved model that the server no longer lists is put first, so that the form can still show
    // and keep it. With "c" saved and "a", "b" listed, the choices become "c", "a", "b"; with
    // nothing saved the list stays as it came.
    if (!modeloAtual.isEmpty() && !modeloListado)
        opcoesModelo.prepend({modeloAtual, modeloAtual});

    const bool editando = codigo > 0;
    // If the server sent no access options, the access, user, password and model fields are left
    // out altogether, and the same flag goes to corpoDoUsuario when saving.
    const bool comCamposIa = !m_acessosIa.isEmpty();
    QList<CampoForm> campos;
    campos << CampoForm::texto(QStringLiteral("nome"), tr("Nome"), true, 80)
           << CampoForm::texto(QStringLiteral("usuario"), tr("Usuário (login)"), true, 80);
    // When editing, a blank password means keeping the current one, so the label and hint say so;
    // for a new account they give the minimum length instead.
    CampoForm senha = CampoForm::senha(
        QStringLiteral("senha"), editando ? tr("Senha (deixe em branco para manter)") : tr("Senha (mín. 8 caracteres)"),
        editando ? tr("deixe em branco para manter a atual") : tr("mínimo de 8 caracteres"));
    // A space can be a real character of a password, so both password fields carry this flag.
    senha.manterEspacos = true;
    campos << senha << CampoForm::texto(QStringLiteral("email"), tr("E-mail (opcional)"), false, 100)
           << CampoForm::texto(QStringLiteral("telefone"), tr("Telefone / WhatsApp (E.164, ex.: 5528999999999)"), false,
                               20)
           << CampoForm::escolha(QStringLiteral("permissao"), tr("Perfil"), m_perfis, true);
    if (comCamposIa) {
        campos << CampoForm::escolha(QStringLiteral("acesso_ia"), tr("Acesso à IA"), m_acessosIa, true)
               << CampoForm::texto(QStringLiteral("quimel_usuario"), tr("Usuário da quimel"), false, 120);
        CampoForm senhaIa = CampoForm::senha(QStringLiteral("quimel_senha"), tr("Senha da quimel"),
                                             senhaConfigurada ? tr("configurada — deixe em branco para manter")
                                                              : tr("não configurada"));
        senhaIa.maxComprimento = 200;
        senhaIa.manterEspacos = true;
        campos << senhaIa;
        // The model is mandatory only when there is something to choose. With an empty list,
        // requiring it would leave the user with no way to satisfy the field, so it becomes
        // optional and shows the server's notice as its hint.
        CampoForm modelo =
            CampoForm::escolha(QStringLiteral("quimel_modelo"), tr("Modelo"), opcoesModelo, !opcoesModelo.isEmpty());
        if (!opcoesModelo.isEmpty())
            modelo.semMarcador = true;
        else
            modelo.dica = valores.value(QLatin1String("quimel_aviso")).toString();
        campos << modelo;
    }
    campos << CampoForm::textoLongo(QStringLiteral("personalidade"),
                                    tr("Personalidade (estilo de interação — subordinado à regra mestra)"), 500)
           << CampoForm::marcar(QStringLiteral("ativo"), tr("Ativo"));

    // Gives each field its starting value. When editing, fields take the value stored under their
    // own key, so a new plain field needs no extra branch as long as its key matches the one in
    // the reply. The two passwords are deliberately skipped and start blank, which is what the
    // form treats as no change.
    for (CampoForm& c : campos) {
        if (editando) {
            if (c.chave == QLatin1String("acesso_ia")) {
                const QString acesso = valores.value(QLatin1String("acesso_ia")).toString();
                // An account with no access recorded is shown as using the system account, the
                // same choice a new account starts with.
                c.padrao = acesso.isEmpty() ? QStringLiteral("CONTA_SISTEMA") : acesso;
            } else if (c.chave == QLatin1String("quimel_modelo")) {
                c.padrao = modeloAtual;
            } else if (c.chave != QLatin1String("senha") && c.chave != QLatin1String("quimel_senha")) {
                c.padrao = valores.value(c.chave);
            }
        } else if (c.chave == QLatin1String("ativo")) {
            c.padrao = true;
        } else if (c.chave == QLatin1String("permissao")) {
            c.padrao = QStringLiteral("VISITANTE");
        } else if (c.chave == QLatin1String("acesso_ia")) {
            c.padrao = QStringLiteral("CONTA_SISTEMA");
        }
    }

    auto* formulario =
        new FormularioGenerico(editando ? tr("Editar usuário") : tr("Novo usuário"), campos, m_tema, this);
    formulario->setObjectName(QStringLiteral("formularioUsuario"));
    if (comCamposIa) {
        // Must come after the form is built, because it looks up the form's editors, and before it
        // is shown, so that the first display already has the right fields visible.
        ligarAcessoIa(formulario);
        // Revealing the stored password needs an existing account code and a password already
        // saved, so the action is not offered otherwise.
        if (editando && senhaConfigurada) {
            // The credential arrives later, when the form may already have been closed and
            // destroyed. QPointer turns null in that case and the callback returns without
            // touching it.
            QPointer<FormularioGenerico> guarda(formulario);
            formulario->adicionarRevelar(QStringLiteral("quimel_senha"), [this, guarda, codigo] {
                m_api->buscarCredencial(
                    QStringLiteral("usuario.quimel_senha"), codigo,
                    [guarda](bool configurado, const QString& valor, const QString& erro) {
                        if (!guarda)
                            return;
                        // An error takes priority over the other two results; without one, the
                        // configured flag separates a stored value from nothing stored.
                        if (!erro.isEmpty())
                            guarda->mostrarErro(erro);
                        else if (configurado)
                            guarda->revelarValor(QStringLiteral("quimel_senha"), valor);
                        else
                            guarda->mostrarErro(tr("Nada gravado para este campo."));
                    },
                    guarda);
            });
        }
    }
    // The form is accepted only in the success callback. If the server refuses the data, the error
    // appears inside the form and what was typed is still there to correct.
    connect(formulario, &FormularioGenerico::confirmado, this,
            [this, formulario, codigo, comCamposIa](const QJsonObject& v) {
                m_api->enviarApp(
                    QStringLiteral("/usuario_salvar.php"), corpoDoUsuario(v, codigo, comCamposIa, m_perfisSemIa),
                    [this, formulario](const QJsonObject&) {
                        formulario->accept();
                        Q_EMIT aviso(tr("Usuário gravado."));
                        carregarUsuarios();
                    },
                    tr("gravar o usuário"), formulario,
                    [formulario](const QString& erro) { formulario->mostrarErro(erro); });
            });
    CaixaMensagem::executar(formulario);
    // Deletion is left to the event loop, so handlers of the form that are still running can
    // finish first.
    formulario->deleteLater();
}

// Keeps the visible AI fields in step with the chosen profile and access type, both when the form
// opens and after each change to either one.
void TelaAdministracao::ligarAcessoIa(FormularioGenerico* formulario)
{
    // The list is copied so that the rule stays the same for this form even if the screen reloads
    // its own list.
    const QStringList semIa = m_perfisSemIa;
    const QString ajuda = tr("Somente leitura e visitante não usam a IA.");
    const auto atualizar = [formulario, semIa, ajuda] {
        // Reads the value stored in the combo and not the visible label, since the two differ for
        // access options. A missing editor, or one that is not a combo, gives an empty string.
        const auto valorDe = [formulario](const char* chave) {
            auto* combo = qobject_cast<QComboBox*>(formulario->editorDoCampo(QLatin1String(chave)));
            return combo ? combo->currentData(Qt::UserRole).toString() : QString();
        };
        const bool semAcesso = semIa.contains(valorDe("permissao"));
        formulario->mostrarCampo(QStringLiteral("acesso_ia"), !semAcesso);
        formulario->definirAjuda(QStringLiteral("permissao"), semAcesso ? ajuda : QString());
        // The profile wins over the access type. If the access combo still holds CONTA_PROPRIA and
        // the profile changes to one without AI, semAcesso is true, so contaPropria is false and
        // all four AI fields are hidden. Changing back to a profile with AI shows them again with
        // the earlier choice.
        const bool contaPropria = !semAcesso && valorDe("acesso_ia") == QLatin1String("CONTA_PROPRIA");
        for (const char* chave : {"quimel_usuario", "quimel_senha", "quimel_modelo"})
            formulario->mostrarCampo(QLatin1String(chave), contaPropria);
    };
    // The form is the context object, so the connection ends with it and the captured pointer is
    // not used afterwards. Changes to other fields are ignored because they do not affect what is
    // visible.
    connect(formulario, &FormularioGenerico::campoMudou, formulario, [atualizar](const QString& chave) {
        if (chave == QLatin1String("permissao") || chave == QLatin1String("acesso_ia"))
            atualizar();
    });
    // The first call applies the rule to the starting values, which may not trigger a change
    // signal.
    atualizar();
}

QWidget* TelaAdministracao::montarAbaMatriz()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("abaMatriz"));
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(14, 14, 14, 14);
    m_rotuloOrigemMatriz = new QLabel(pagina);
    m_rotuloOrigemMatriz->setObjectName(QStringLiteral("rotuloOrigemMatriz"));
    m_rotuloOrigemMatriz->setWordWrap(true);
    layout->addWidget(m_rotuloOrigemMatriz);
    auto* explica = rotuloDica(
        tr("O recurso <b>mapa</b> é o <i>desenho</i> (posição dos nós, objetos, enlaces e aparência); "
           "<b>dispositivos</b> é o cadastro e a operação do ativo. Por isso o operador enxerga o mapa sem poder "
           "alterá-lo. Trocar a própria senha e o tema não passam por esta matriz: exigem apenas estar logado."),
        pagina);
    // The text above contains b and i tags, so the format is set explicitly.
    explica->setTextFormat(Qt::RichText);
    layout->addWidget(explica);
    auto* rolagem = new QScrollArea(pagina);
    rolagem->setWidgetResizable(true);
    // The content widget gets a vertical layout that holds just a stretch at first. mostrarMatriz
    // and criarBlocoMatriz cast this layout back to QVBoxLayout and count on the stretch being its
    // last item, so both facts must be kept.
    m_conteudoMatriz = new QWidget(rolagem);
    m_conteudoMatriz->setObjectName(QStringLiteral("conteudoMatriz"));
    (new QVBoxLayout(m_conteudoMatriz))->addStretch(1);
    rolagem->setWidget(m_conteudoMatriz);
    layout->addWidget(rolagem, 1);
    return pagina;
}

void TelaAdministracao::carregarMatriz()
{
    m_api->consultarApp(
        QStringLiteral("/permissoes.php"), [this](const QJsonObject& r) { mostrarMatriz(r); },
        tr("carregar a matriz de permissões"), this);
}

// Updates the existing widgets to match the reply instead of rebuilding them. Blocks are matched
// to profiles by position: surplus ones are deleted, missing ones are created, and the rest are
// compared text by text, so that a reload with no changes skips the costly measuring.
void TelaAdministracao::mostrarMatriz(const QJsonObject& r)
{
    // Any value other than "tabela", including a missing one, is reported as coming from the
    // server code.
    const QString origem = r.value(QLatin1String("origem")).toString() == QLatin1String("tabela")
        ? tr("Vindo da tabela PERMISSAO_PERFIL no banco — é ela que manda, e é a que este programa lê. O código "
             "do servidor guarda o padrão de fábrica, usado só se a tabela ficar vazia.")
        : tr("Vindo do CÓDIGO do servidor: a tabela PERMISSAO_PERFIL não existe ou está vazia (aplique a "
             "migração 21).");
    if (m_rotuloOrigemMatriz->text() != origem)
        m_rotuloOrigemMatriz->setText(origem);
    auto* layout = static_cast<QVBoxLayout*>(m_conteudoMatriz->layout());

    QStringList semLinha;
    for (const QJsonValue& v : r.value(QLatin1String("sem_linha")).toArray())
        semLinha << v.toString();
    if (semLinha.isEmpty()) {
        delete m_avisoSemLinhaMatriz;
        // The pointer must be cleared after the delete, because the other branch uses it to decide
        // whether to create the label.
        m_avisoSemLinhaMatriz = nullptr;
    } else {
        if (!m_avisoSemLinhaMatriz) {
            m_avisoSemLinhaMatriz = new QLabel(m_conteudoMatriz);
            m_avisoSemLinhaMatriz->setObjectName(QStringLiteral("avisoSemLinha"));
            // Resource names come from the server, so plain text keeps them from being read as
            // markup.
            m_avisoSemLinhaMatriz->setTextFormat(Qt::PlainText);
            m_avisoSemLinhaMatriz->setWordWrap(true);
            // Position 0 keeps the warning above the blocks. This does not disturb
            // criarBlocoMatriz, which counts its positions from the end.
            layout->insertWidget(0, m_avisoSemLinhaMatriz);
        }
        m_avisoSemLinhaMatriz->setText(
            tr("ATENÇÃO: %1 — este(s) recurso(s) existe(m) no sistema mas não têm nenhuma linha em PERMISSAO_PERFIL. "
               "Como a tabela é a fonte da verdade, NINGUÉM tem acesso a eles (nem o administrador). Insira as linhas "
               "na tabela ou rode de novo a migração 21, que repõe o padrão de fábrica.")
                .arg(semLinha.join(QStringLiteral(", "))));
        // The colour is applied on each update so that an existing label also follows the current
        // theme.
        m_avisoSemLinhaMatriz->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(m_tema.erro.name()));
    }

    const QJsonArray acoes = r.value(QLatin1String("acoes")).toArray();
    const QJsonArray recursos = r.value(QLatin1String("recursos")).toArray();
    QStringList cabecalho{tr("Recurso")};
    for (const QJsonValue& a : acoes)
        cabecalho << a.toString();
    const QString marca(QChar(0x2713));
    const QString traco(QChar(0x2014));
    const QJsonArray perfis = r.value(QLatin1String("perfis")).toArray();
    // Removes blocks from the end, so the remaining ones keep their positions: with five blocks
    // and three profiles, the last two go. Deleting a widget also takes it out of the layout.
    while (m_blocosMatriz.size() > perfis.size()) {
        const BlocoMatriz sobra = m_blocosMatriz.takeLast();
        delete sobra.nome;
        delete sobra.resumo;
        delete sobra.tabela;
    }
    // Largura que o ajuste ao conteúdo daria a cada texto: todas as tabelas têm a
    // mesma fonte e o mesmo estilo, então cada texto é medido uma vez só (medir
    // célula por célula pelo estilo da tela era quase todo o custo da matriz).
    QHash<QString, int> larguras;
    for (int p = 0; p < perfis.size(); ++p) {
        if (p == m_blocosMatriz.size())
            m_blocosMatriz.append(criarBlocoMatriz());
        // The reference is taken after the possible append, which could move the elements and
        // leave an earlier reference invalid.
        const BlocoMatriz& bloco = m_blocosMatriz.at(p);
        const QJsonObject perfil = perfis.at(p).toObject();
        const QString nome = perfil.value(QLatin1String("perfil")).toString();
        if (bloco.nome->text() != nome)
            bloco.nome->setText(nome);
        const QString resumo = perfil.value(QLatin1String("resumo")).toString();
        if (bloco.resumo->text() != resumo)
            bloco.resumo->setText(resumo);

        QTableWidget* t = bloco.tabela;
        bool mudou = false;
        const QJsonObject permissoes = perfil.value(QLatin1String("permissoes")).toObject();
        {
            PreenchimentoEmLote lote(t);
            // A new block starts with no rows or columns, so it enters here on its first fill.
            // Later this runs only if the number of actions or resources changes.
            if (t->columnCount() != cabecalho.size() || t->rowCount() != recursos.size()) {
                lote.suspender();
                t->setColumnCount(int(cabecalho.size()));
                t->setRowCount(int(recursos.size()));
                mudou = true;
            }
            for (int c = 0; c < cabecalho.size(); ++c) {
                // A column just created has no header item, hence the null test before reading its
                // text. One difference is enough to rewrite all the labels, so the loop stops
                // there.
                if (!t->horizontalHeaderItem(c) || t->horizontalHeaderItem(c)->text() != cabecalho.at(c)) {
                    lote.suspender();
                    t->setHorizontalHeaderLabels(cabecalho);
                    mudou = true;
                    break;
                }
            }
            for (int i = 0; i < recursos.size(); ++i) {
                const QString recurso = recursos.at(i).toString();
                mudou |= escreverCelula(t, i, 0, recurso);
                const QJsonObject porAcao = permissoes.value(recurso).toObject();
                for (int j = 0; j < acoes.size(); ++j) {
                    // A resource or action absent from the reply reads as false and is shown with
                    // a dash, as a denied one is.
                    const bool pode = porAcao.value(acoes.at(j).toString()).toBool();
                    // Column 0 holds the resource name, so action j goes in column j + 1.
                    // Alignment is checked only when the cell was written, which covers items just
                    // created.
                    if (escreverCelula(t, i, j + 1, pode ? marca : traco, pode ? m_tema.sucesso : m_tema.neutro)) {
                        mudou = true;
                        QTableWidgetItem* item = t->item(i, j + 1);
                        if (item->textAlignment() != Qt::AlignCenter)
                            item->setTextAlignment(Qt::AlignCenter);
                    }
                }
            }
        }
        // With no change the widths and height computed on an earlier load still fit, so the
        // measuring below is skipped.
        if (!mudou)
            continue;
        t->ensurePolished(); // a medida vale pelo estilo e pela fonte de quando a tabela aparecer
        QHeaderView* colunas = t->horizontalHeader();
        for (int c = 0; c < t->columnCount(); ++c) {
            int conteudo = 0;
            for (int i = 0; i < t->rowCount(); ++i) {
                const QTableWidgetItem* item = t->item(i, c);
                // The key separates the first column from the action columns, which share their
                // measurements. Three profiles with ten resources and four actions have 120 action
                // cells, but only the check mark and the dash need measuring, once each. A missing
                // item counts as empty text.
                const QString chave =
                    QString::number(c == 0 ? 0 : 1) + QLatin1Char('|') + (item ? item->text() : QString());
                auto it = larguras.find(chave);
                if (it == larguras.end())
                    it = larguras.insert(chave, t->sizeHintForIndex(t->model()->index(i, c)).width());
                conteudo = qMax(conteudo, *it);
            }
            // The grid line takes one pixel of the section, so it is added to the width of the
            // text.
            if (t->showGrid())
                conteudo += 1;
            // The header can be wider than its cells: with 30 pixels of content and a header that
            // asks for 70, the column gets 70.
            colunas->resizeSection(c, qMax(conteudo, colunas->sectionSizeHint(c)));
        }
        // Toda célula é uma linha de texto curto: a altura da primeira vale para todas.
        if (t->rowCount() > 0) {
            t->resizeRowToContents(0);
            t->verticalHeader()->setDefaultSectionSize(t->rowHeight(0));
        }
        // The table has no scroll bars, so its height must hold all of it; rolling is left to the
        // outer scroll area. For a 25 pixel header, ten rows of 30 and a 1 pixel frame, the result
        // is 25 + 300 + 2 = 327.
        t->setFixedHeight(colunas->sizeHint().height() + t->verticalHeader()->length() + 2 * t->frameWidth());
    }
}

// Creates the name, summary and empty table for one profile and places them at the end of the
// content, before the stretch. The widgets belong to m_conteudoMatriz; the returned struct just
// points to them, and mostrarMatriz fills them in.
TelaAdministracao::BlocoMatriz TelaAdministracao::criarBlocoMatriz()
{
    auto* layout = static_cast<QVBoxLayout*>(m_conteudoMatriz->layout());
    // With a warning, one block and the stretch, the layout has five items, so this is 4. The
    // three new widgets go to positions 4, 5 and 6, and the stretch moves to 7.
    const int antesDoFim = layout->count() - 1; // o espaço elástico fica por último
    BlocoMatriz bloco;
    bloco.nome = new QLabel(m_conteudoMatriz);
    bloco.nome->setTextFormat(Qt::PlainText);
    QFont fonte = bloco.nome->font();
    fonte.setWeight(QFont::Bold);
    bloco.nome->setFont(fonte);
    bloco.resumo = rotuloDica(QString(), m_conteudoMatriz);
    bloco.resumo->setTextFormat(Qt::PlainText);
    auto* t = new QTableWidget(m_conteudoMatriz);
    t->setObjectName(QStringLiteral("tabelaMatriz"));
    t->verticalHeader()->setVisible(false);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    // As colunas tomam a largura do conteúdo, medida por `mostrarMatriz` quando ele muda.
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bloco.tabela = t;
    layout->insertWidget(antesDoFim, bloco.nome);
    layout->insertWidget(antesDoFim + 1, bloco.resumo);
    layout->insertWidget(antesDoFim + 2, t);
    return bloco;
}

} // namespace kr
