#!/usr/bin/env bash
# Instala o que falta, compila, sobe o servidor simulado com a rede de
# demonstração em 127.0.0.1:8090 e abre o cliente.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/dependencias.sh
cmake --preset release -DKR_TESTES=OFF
cmake --build --preset release --parallel "$(nproc)"

senha="${ORVEL_SENHA_DEMO:-$(head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 12)}"
ORVEL_SENHA_DEMO="$senha" ./build/release/simulador/servidor-simulado --porta 8090 &
servidor=$!
trap 'kill "$servidor" 2>/dev/null || true' EXIT
sleep 1
echo
echo "Servidor simulado em http://127.0.0.1:8090"
echo "Entre com:  IP 127.0.0.1  porta 8090  usuário admin  senha $senha"
echo
./build/release/src/orvel
