// Copiar e colar nós do mapa (o clone nasce no servidor) e os itens novos num
// ponto do mapa, que seguem para os formulários rápidos dos cadastros.
#include "JanelaPrincipal.h"

#include <algorithm>

#include <QComboBox>
#include <QJsonObject>

#include "cadastros/TelaCadastros.h"
#include "mapa/GeometriaMapa.h"
#include "mapa/TransformacaoMapa.h"
#include "nucleo/ClienteApi.h"

namespace kr {

// Places copied or new items at a point of the map, after turning that point into whole
// coordinates between 0 and kMundoMaximo. Copying only stores the node in m_copia; pasting sends a
// request and reloads the map once the server has answered with success. An object is sent again
// field by field to be saved as a new one, while a device is sent only as a code to be duplicated.
// New items send no request from here: their point and network go to the registration screen.
int JanelaPrincipal::coordenadaNoMapa(double v)
{
    // Limitar antes de arredondar dá o mesmo resultado (os limites são inteiros)
    // e não estoura com valores enormes.
    return arredondar(std::clamp(v, 0.0, kMundoMaximo));
}

void JanelaPrincipal::copiarNo(const No& no)
{
    // A full copy is kept, so an object is pasted as it looked when copied, even if the map has
    // been reloaded since. Pasting does not clear it, so the same node can be pasted several
    // times.
    m_copia = no;
    m_temCopia = true;
    mostrarStatus(tr("“%1” copiado. Botão direito no fundo do mapa → Colar.").arg(no.nome), 10000);
}

void JanelaPrincipal::colarNo(const QPointF& mundo)
{
    if (!m_temCopia) {
        mostrarStatus(tr("Nada copiado ainda."), 5000);
        return;
    }
    // Half the node's size is subtracted so that the node ends up centred on the point. With a
    // width of 120, x = 500 gives 440, while x = 30 gives -30, which is clamped to 0.
    const int x = coordenadaNoMapa(mundo.x() - larguraDoNo(m_copia) / 2);
    const int y = coordenadaNoMapa(mundo.y() - alturaDoNo(m_copia) / 2);
    // A missing selector, an entry without a number and a negative code all end up as 0, meaning
    // no network is chosen.
    const int rede = m_seletorRede ? std::max(0, m_seletorRede->currentData(Qt::UserRole).toInt()) : 0;

    // A janela é o contexto: uma resposta que chega depois dela não toca nada.
    if (m_copia.objeto) {
        QJsonObject corpo{
            {QStringLiteral("nome"), m_copia.nome},
            {QStringLiteral("forma"), m_copia.forma},
            {QStringLiteral("exibir_nome"), m_copia.exibir_nome},
            {QStringLiteral("larg"), m_copia.larg},
            {QStringLiteral("alt"), m_copia.alt},
            {QStringLiteral("imagem"), m_copia.imagem},
            {QStringLiteral("imagem_pos"), m_copia.imagem_pos},
            {QStringLiteral("imagem_escala"), m_copia.imagem_escala},
            {QStringLiteral("so_imagem"), m_copia.so_imagem},
            {QStringLiteral("x"), x},
            {QStringLiteral("y"), y},
        };
        // An invalid colour falls back to the first one of the catalogue; if that list is empty
        // too, the body goes without "cor".
        const QStringList& cores = m_api->catalogos().cores_mapa;
        if (m_copia.cor.isValid())
            corpo.insert(QStringLiteral("cor"), m_copia.cor.name(QColor::HexRgb));
        else if (!cores.isEmpty())
            corpo.insert(QStringLiteral("cor"), cores.first());
        // For objects the network is left out when it is 0, whereas the device body below always
        // carries it.
        if (rede != 0)
            corpo.insert(QStringLiteral("rede"), rede);
        m_api->enviarApp(
            QStringLiteral("/objeto_salvar.php"), corpo,
            [this](const QJsonObject&) {
                mostrarStatus(tr("Objeto colado."), 6000);
                m_api->buscarMapa();
            },
            tr("colar o objeto"), this);
        return;
    }
    const QJsonObject corpo{
        {QStringLiteral("codigo"), m_copia.codigo},
        {QStringLiteral("x"), x},
        {QStringLiteral("y"), y},
        {QStringLiteral("rede"), rede},
    };
    m_api->enviarApp(
        QStringLiteral("/dispositivo_duplicar.php"), corpo,
        [this](const QJsonObject& resposta) {
            const QString nome =
                resposta.value(QLatin1String("dispositivo")).toObject().value(QLatin1String("nome")).toString();
            mostrarStatus(
                tr("Colado: “%1”. O clone é idêntico — confira o IP antes de ligar o monitoramento.").arg(nome), 12000);
            m_api->buscarMapa();
        },
        tr("colar o dispositivo"), this);
}

void JanelaPrincipal::novoNoEm(bool objeto, const QPointF& mundo)
{
    if (!m_telaCadastros) {
        mostrarStatus(tr("Cadastro indisponível para o seu perfil."), 8000);
        return;
    }
    // Without a map screen the case is treated like the view of all networks, so no form is
    // opened.
    const int mostrada = m_telaMapa ? m_telaMapa->redeAtual() : codigoTodasAsRedes;
    if (mostrada == codigoTodasAsRedes) {
        mostrarStatus(tr("Na vista “Todas as redes” os itens são redes: entre numa rede (ou no grupo “Sem rede”) para "
                         "cadastrar ali."),
                      10000);
        return;
    }
    // The point is passed on without the half-size shift used in colarNo.
    const int x = coordenadaNoMapa(mundo.x());
    const int y = coordenadaNoMapa(mundo.y());
    const int rede = std::max(0, mostrada);
    if (objeto)
        m_telaCadastros->novoObjetoEm(x, y, rede);
    else
        m_telaCadastros->novoDispositivoEm(x, y, rede);
}

} // namespace kr
