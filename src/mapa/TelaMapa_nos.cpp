#include "TelaMapa.h"

#include <QDir>
#include <QPainter>
#include <QSvgRenderer>

#include "DesenhoNo.h"

namespace kr {

bool ehFiguraDeDispositivo(const QString& nome)
{
    // O conjunto é o que está embutido: a lista das figuras fica só em resources/CMakeLists.txt.
    static const QSet<QString> nomes = [] {
        const QStringList lista = QDir(QStringLiteral(":/imagens/dispositivos")).entryList(QDir::Files);
        return QSet<QString>(lista.cbegin(), lista.cend());
    }();
    return nomes.contains(nome);
}

QSvgRenderer* TelaMapa::iconeDoDispositivo(const QString& imagem)
{
    // Só na linha da GUI: a cena leva à pintura as figuras já carregadas.
    if (imagem.isEmpty())
        return nullptr;
    const auto it = m_cacheIcones.constFind(imagem);
    if (it != m_cacheIcones.constEnd())
        return it->data();
    // Só nomes do conjunto embutido viram caminho de recurso; o resto cai como figura ausente.
    QSharedPointer<QSvgRenderer> r;
    if (ehFiguraDeDispositivo(imagem)) {
        r.reset(new QSvgRenderer(QStringLiteral(":/imagens/dispositivos/") + imagem));
        if (!r->isValid())
            r.reset();
    }
    m_cacheIcones.insert(imagem, r);
    return r.data();
}

NoDaCena TelaMapa::noDaCena(const No& no, int indice)
{
    NoDaCena n;
    n.no = no;
    n.indice = indice;
    n.retangulo = retanguloDoNo(no);
    if (iconeDoDispositivo(no.imagem))
        n.icone = m_cacheIcones.value(no.imagem);
    estadoDoNo(n, no);
    return n;
}

void TelaMapa::estadoDoNo(NoDaCena& n, const No& no) const
{
    // A cor própria muda com o estado nas redes da visão geral.
    n.no.cor = no.cor;
    n.cor = corDoNo(no);
    if (no.ehRede || no.objeto) {
        n.resumo.clear();
        return;
    }
    const auto estado = m_estados.constFind(no.chave);
    n.resumo = resumoDoEstado(estado != m_estados.constEnd() ? &*estado : nullptr);
}

void TelaMapa::desenharNo(QPainter* p, const No& no)
{
    m_pintor.desenharNo(p, instantaneo(), noDaCena(no, -1));
}

void TelaMapa::desenharSoImagem(QPainter* p, const No& no, QSvgRenderer* icone)
{
    NoDaCena n = noDaCena(no, -1);
    if (icone != n.icone.data())
        for (auto it = m_cacheIcones.cbegin(); it != m_cacheIcones.cend(); ++it)
            if (it->data() == icone)
                n.icone = *it;
    m_pintor.desenharSoImagem(p, instantaneo(), n);
}

void TelaMapa::desenharTextoDoCartao(QPainter* p, const No& no, double k, double esquerda, double direita)
{
    m_pintor.desenharTextoDoCartao(p, instantaneo(), noDaCena(no, -1), k, esquerda, direita);
}

void TelaMapa::desenharTextoEmBloco(QPainter* p, const No& no, double k, double x, double largura, double topo,
                                    double altura)
{
    m_pintor.desenharTextoEmBloco(p, instantaneo(), noDaCena(no, -1), k, x, largura, topo, altura);
}

} // namespace kr
