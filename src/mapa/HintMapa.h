#pragma once

#include <QList>
#include <QWidget>

#include "LinhaHint.h"
#include "widgets/Tema.h"

namespace kr {

// O cartão que aparece junto ao ponteiro parado sobre algo do mapa: título,
// subtítulo, linhas rótulo–valor e, para enlaces, o minigráfico do consumo.
// Não recebe o mouse; a TelaMapa decide o que mostrar e onde.
class HintMapa : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HintMapa)

public:
    explicit HintMapa(QWidget* parent);

    void aplicarTema(const Tema& tema);
    void definirConteudo(const QString& titulo, const QString& subtitulo, const QList<LinhaHint>& linhas);
    void definirConteudoComGrafico(const QString& titulo, const QString& subtitulo, const QList<LinhaHint>& linhas,
                                   const QString& legenda);
    void definirConsumo(const QList<double>& temposRx, const QList<double>& valoresRx, const QList<double>& temposTx,
                        const QList<double>& valoresTx, const QString& legenda);
    void posicionarPerto(const QPointF& ponto);
    int alturaNecessaria() const;

    QSize sizeHint() const override;

    const QString& legenda() const { return m_legenda; }
    bool comGrafico() const { return m_comGrafico; }
    const QList<double>& valoresRx() const { return m_valoresRx; }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    Tema m_tema;
    QString m_titulo;
    QString m_subtitulo;
    QList<LinhaHint> m_linhas;
    bool m_comGrafico = false;
    QString m_legenda;
    QList<double> m_temposRx, m_valoresRx;
    QList<double> m_temposTx, m_valoresTx;
};

} // namespace kr
