#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

#include "widgets/Tema.h"

namespace kr {

class TelaMapa;

// A miniatura da vista que flutua sobre o mapa: barra de título para arrastá-la
// (duplo-clique volta ao canto) e, abaixo, a miniatura que a TelaMapa desenha;
// clicar ou arrastar nela leva a vista para lá.
class Minimapa : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Minimapa)

public:
    explicit Minimapa(TelaMapa* mapa);

    void aplicarTema(const Tema& tema);
    void moverPara(const QPoint& pos);
    void voltarAoCanto();
    void reposicionar();
    void atualizarSeMudou();

    bool posicaoDoUsuario() const { return m_posicaoDoUsuario; }

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    QPoint presoAoPai(const QPoint& pos) const;
    void centrarNoPonto(const QPointF& ponto);
    void desenharPainel(QPainter* p);

    TelaMapa* m_mapa;
    Tema m_tema;
    quint64 m_ultimaAssinatura = 0;
    bool m_jaPintado = false;
    // O painel pronto: o Qt repinta os filhos a cada quadro do mapa, e o painel só
    // se redesenha quando a assinatura, a versão do desenho, o tema ou o tamanho mudam.
    QImage m_painel;
    quint64 m_versaoDoPainel = 0;
    bool m_arrastandoTitulo = false;
    QPoint m_pontoDeAgarre;
    bool m_arrastandoConteudo = false;
    bool m_posicaoDoUsuario = false;
};

} // namespace kr
