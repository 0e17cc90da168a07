#pragma once

namespace kr {

class ModeloComunicacao;
class ServidorSimulado;

// E-mails recebidos e de saída, contas de e-mail, canais, contatos e
// pareamento do WhatsApp, sobre um modelo próprio (filho do servidor, achado
// pelo nome "modeloComunicacao"). `intervaloMs` é o relógio da demonstração; 0
// deixa os passos só por chamada.
ModeloComunicacao* registrarRotasComunicacao(ServidorSimulado& servidor, int intervaloMs);

} // namespace kr
