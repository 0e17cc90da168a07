#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>

namespace kr {

// Par de catálogo: o rótulo mostrado e o valor guardado e enviado ao servidor.
struct ParRotuloValor {
    QString rotulo;
    QString valor;
};

// Um nó do mapa: dispositivo monitorado, objeto de mapa ou (na vista de todas
// as redes) uma rede inteira.
struct No {
    QString chave; // nomeia o nó em toda parte: pontas dos enlaces, índice, estado
    int codigo = 0;
    bool objeto = false;
    QString nome;
    QString tipo;
    QString endereco;
    bool monitorado = false;
    bool temPosicao = false;
    double x = 0;
    double y = 0;
    QString forma;
    QColor cor; // inválida: sem cor própria
    int larg = 0; // 0: tamanho padrão do tipo de nó
    int alt = 0;
    QString imagem;
    QString imagem_pos;
    int imagem_escala = 100;
    bool so_imagem = false;
    bool exibir_nome = true;
    int rede = 0;
    int sala = 0;
    bool ehRede = false;
    QString glifo;
};

// Enlace entre dois nós (ou duas redes); o mesmo registro leva o tráfego do
// enlace na tabela de estado.
struct Enlace {
    int codigo = 0;
    QString origem;
    QString destino;
    QString tipo;
    QColor cor;
    bool monitorar = false;
    QString if_nome;
    int if_dispositivo = 0;
    QString if_indice;
    bool entreRedes = false;
    double entrada_bps = -1; // -1: desconhecido
    double saida_bps = -1;
    int idade_seg = -1;
};

struct Rede {
    int codigo = 0;
    QString nome;
    QString cidade;
    bool temPosicao = false;
    double x = 0;
    double y = 0;
    int larg = 0;
    int alt = 0;
    QColor cor;
    QString glifo;
};

struct RedeConexao {
    int codigo = 0;
    int origem = 0; // códigos das redes
    int destino = 0;
    QString tipo;
};

struct Sala {
    int codigo = 0;
    QString nome;
    QString empresa;
    QString cidade;
    int dispositivos = 0;
};

// Vistas do mapa que não são uma rede: a visão geral de todas as redes e os
// dispositivos sem rede.
inline constexpr int codigoTodasAsRedes = -2;
inline constexpr int codigoSemRede = -1;

// O mapa inteiro e os direitos do operador sobre ele.
struct Mapa {
    QList<No> nos; // dispositivos, depois objetos
    QList<Enlace> enlaces;
    QList<Rede> redes;
    QList<RedeConexao> redeConexoes;
    QList<Sala> salas;
    QHash<QString, int> indice; // chave -> posição em nos; refeito por reindexar()
    bool criar = false;
    bool excluir = false;
    QSet<int> protegidos;
    QSet<int> proprios;
    bool criar_objeto = false;
    QSet<int> objetos_proprios;

    void reindexar();
    No* noPorChave(const QString& chave);
    const No* noPorChave(const QString& chave) const;
};

} // namespace kr

Q_DECLARE_METATYPE(kr::No)
Q_DECLARE_METATYPE(kr::Enlace)
Q_DECLARE_METATYPE(kr::Mapa)
