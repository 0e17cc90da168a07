// Contatos do WhatsApp: as linhas da tabela, o formulário e a exclusão.
#include "TelaComunicacao.h"

#include <QTableWidget>

#include "RegrasComunicacao.h"
#include "nucleo/ClienteApi.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/FormularioGenerico.h"
#include "widgets/PreenchimentoEmLote.h"

namespace kr {

// Shows the WhatsApp contacts and handles creating, editing and deleting them. preencherContatos
// draws from m_contatos, which must be loaded beforehand, and puts contact i on row i; the edit
// and delete actions use the selected row as an index into that same array. Creation and editing
// share formularioContato, told apart by the code. After a save or a deletion the reload step is
// carregarWhatsapp, since this part has no load of its own for contacts.
void TelaComunicacao::preencherContatos()
{
    PreenchimentoEmLote lote(m_tabelaContatos);
    lote.definirLinhas(int(m_contatos.size()));
    for (int i = 0; i < m_contatos.size(); ++i) {
        const QJsonObject c = m_contatos.at(i).toObject();
        escreverCelula(m_tabelaContatos, i, 0, textoNumeroContato(c));
        definirCodigoDaLinha(m_tabelaContatos, i, c.value(QLatin1String("codigo")).toInt(0));
        escreverCelula(m_tabelaContatos, i, 1, c.value(QLatin1String("descricao")).toString());
        escreverCelula(m_tabelaContatos, i, 2, textoCapacidades(c));
        const bool ativo = c.value(QLatin1String("ativo")).toBool(false);
        escreverCelula(m_tabelaContatos, i, 3, ativo ? tr("Sim") : tr("Não"), ativo ? m_tema.sucesso : m_tema.neutro);
    }
}

void TelaComunicacao::novoContato()
{
    // Code 0 and an empty object select the creation mode of formularioContato, with its own
    // defaults.
    formularioContato(0, {});
}

void TelaComunicacao::editarContato()
{
    // The right is tested before the selection, so a profile that can only view gets the message
    // about its rights even with no row chosen.
    if (!m_podeEditarWhatsapp) {
        Q_EMIT aviso(tr("Seu perfil só pode ver os contatos do WhatsApp."));
        return;
    }
    const int linha = m_tabelaContatos->currentRow();
    // Covers both no selection (-1) and a row beyond the loaded contacts, before m_contatos is
    // indexed.
    if (linha < 0 || linha >= m_contatos.size()) {
        Q_EMIT aviso(tr("Escolha um contato na lista."));
        return;
    }
    formularioContato(codigoDaLinha(m_tabelaContatos, linha), m_contatos.at(linha).toObject());
}

void TelaComunicacao::excluirContato()
{
    const int linha = m_tabelaContatos->currentRow();
    if (linha < 0 || linha >= m_contatos.size()) {
        Q_EMIT aviso(tr("Escolha um contato na lista."));
        return;
    }
    // The number shown in the question and the code sent to the server come from this one record,
    // so the user confirms the same contact that the request names.
    const QJsonObject contato = m_contatos.at(linha).toObject();
    excluirConfirmado(m_paginaWhatsapp,
                      tr("Excluir o contato “%1”?").arg(contato.value(QLatin1String("numero")).toString()),
                      QStringLiteral("/whatsapp_contato_excluir.php"), contato.value(QLatin1String("codigo")).toInt(0),
                      tr("excluir o contato"), tr("Contato excluído."), &TelaComunicacao::carregarWhatsapp);
}

// A code below 1 opens an empty form for a new contact; otherwise the values come from atual,
// looked up by field key. Those keys must therefore match the names the server uses in the contact
// record.
void TelaComunicacao::formularioContato(int codigo, const QJsonObject& atual)
{
    const bool novo = codigo < 1;
    QList<CampoForm> campos{
        CampoForm::texto(QStringLiteral("numero"), tr("Número (E.164 com DDI, ex.: 5528999999999) ou * para curinga"),
                         true, 20),
        CampoForm::texto(QStringLiteral("descricao"), tr("Descrição"), false, 80),
        CampoForm::textoLongo(QStringLiteral("personalidade"),
                              tr("Personalidade (estilo; sempre subordinada à personalidade mestra)"), 4000),
        CampoForm::marcar(QStringLiteral("cap_conversar"), tr("Conversar / tirar dúvidas")),
        CampoForm::marcar(QStringLiteral("cap_status"), tr("Consultar status de dispositivos")),
        CampoForm::marcar(QStringLiteral("cap_metricas"), tr("Consultar métricas (CPU/RAM/tráfego)")),
        CampoForm::marcar(QStringLiteral("cap_alertas"), tr("Receber alertas proativos")),
        CampoForm::marcar(QStringLiteral("ativo"), tr("Contato ativo")),
    };
    const QString secao = tr("Capacidades (o que este número pode fazer)");
    // Positions 3 to 6 are the four cap_ fields, from cap_conversar to cap_alertas, grouped under
    // one section title. A field inserted before them shifts this range and the indexes used for
    // the defaults below.
    for (int i = 3; i <= 6; ++i)
        campos[i].secao = secao;
    for (CampoForm& campo : campos)
        if (!novo)
            campo.padrao = atual.value(campo.chave);
    // A new contact starts active (7) and able to converse (3); the other three capacities get no
    // default here and have to be ticked on purpose.
    if (novo) {
        campos[3].padrao = true;
        campos[7].padrao = true;
    }

    auto* formulario =
        new FormularioGenerico(novo ? tr("Novo contato") : tr("Editar contato"), campos, m_tema, m_paginaWhatsapp);
    formulario->setObjectName(QStringLiteral("formularioContato"));
    // The handler must be in place before the modal run at the end of the method. It copies the
    // form's values and adds the code when editing, so an absent code marks a new contact.
    connect(formulario, &FormularioGenerico::confirmado, this, [this, formulario, codigo](const QJsonObject& valores) {
        QJsonObject corpo = valores;
        if (codigo > 0)
            corpo.insert(QStringLiteral("codigo"), codigo);
        gravarDoFormulario(formulario, QStringLiteral("/whatsapp_contato_salvar.php"), corpo, tr("gravar o contato"),
                           tr("Contato gravado."), &TelaComunicacao::carregarWhatsapp);
    });
    executarFormulario(formulario);
}

} // namespace kr
