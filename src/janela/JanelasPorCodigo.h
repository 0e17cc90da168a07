#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kr {

// As janelas abertas de um tipo (fichas, consumo, salas), uma por código. A
// janela principal é a dona (pai Qt) de cada uma; a tabela só as procura. A
// entrada sai quando a janela é destruída. A ligação com `destroyed` tem como
// contexto um objeto da própria tabela: quando a janela principal morre, a
// tabela morre antes das janelas filhas, e os avisos de destruição delas não
// tocam mais a tabela.
template <class T>
class JanelasPorCodigo
{
public:
    JanelasPorCodigo() = default;
    Q_DISABLE_COPY_MOVE(JanelasPorCodigo)

    T* aberta(int codigo) const { return static_cast<T*>(m_janelas.value(codigo).data()); }

    // Traz à frente (e ativa) a janela aberta do código; falso quando não há.
    bool trazerAFrente(int codigo) const
    {
        T* janela = aberta(codigo);
        if (!janela)
            return false;
        janela->show();
        janela->raise();
        janela->activateWindow();
        return true;
    }

    void guardar(int codigo, T* janela)
    {
        m_janelas.insert(codigo, janela);
        // No aviso de destruição a parte T da janela já morreu: compara-se só o QObject.
        QObject::connect(janela, &QObject::destroyed, &m_contexto, [this, codigo](QObject* objeto) {
            const auto it = m_janelas.constFind(codigo);
            if (it != m_janelas.constEnd() && (it->isNull() || it->data() == objeto))
                m_janelas.remove(codigo);
        });
    }

    QList<T*> todas() const
    {
        QList<T*> lista;
        for (const QPointer<QObject>& j : m_janelas)
            if (j)
                lista.append(static_cast<T*>(j.data()));
        return lista;
    }

    QList<int> codigos() const { return m_janelas.keys(); }

private:
    QObject m_contexto;
    QHash<int, QPointer<QObject>> m_janelas;
};

} // namespace kr
