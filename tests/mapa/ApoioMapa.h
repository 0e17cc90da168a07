#pragma once

#include <QApplication>
#include <QTest>

#include "mapa/TelaMapa.h"

// Montagem comum dos testes da tela do mapa.
namespace apoio {

inline kr::No dispositivo(const QString& chave, int rede, double x, double y, bool objeto = false)
{
    kr::No n;
    n.chave = chave;
    n.codigo = chave.mid(chave.lastIndexOf(QLatin1Char(':')) + 1).toInt();
    n.nome = QStringLiteral("d") + chave;
    n.tipo = QStringLiteral("ROTEADOR");
    n.objeto = objeto;
    n.rede = rede;
    n.x = x;
    n.y = y;
    n.temPosicao = true;
    return n;
}

inline kr::Enlace enlace(int codigo, const QString& a, const QString& b, bool monitorar = false)
{
    kr::Enlace e;
    e.codigo = codigo;
    e.origem = a;
    e.destino = b;
    e.tipo = QStringLiteral("WIFI");
    e.monitorar = monitorar;
    return e;
}

inline kr::Rede rede(int codigo, const QString& cidade = QString())
{
    kr::Rede r;
    r.codigo = codigo;
    r.nome = QStringLiteral("rede %1").arg(codigo);
    r.cidade = cidade;
    return r;
}

// Ponto de tela de um ponto do mundo.
inline QPoint tela(const kr::TelaMapa& t, const QPointF& mundo)
{
    return t.paraTela(mundo).toPoint();
}

// Centro do nó na tela.
inline QPoint centro(const kr::TelaMapa& t, const QString& chave)
{
    const kr::No* no = t.mapaMostrado().noPorChave(chave);
    return tela(t, kr::centroDoNo(*no));
}

// Mostra a tela em 800 × 600 com o mapa e a rede dados, zoom 1 e deslocamento zero.
inline void preparar(kr::TelaMapa& t, const kr::Mapa& m, int rede)
{
    t.resize(800, 600);
    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    t.definirMapa(m);
    t.mostrarRede(rede);
    t.centrarEm(QPointF(400, 300), 1.0);
}

} // namespace apoio
