#!/usr/bin/env bash
# Instala o que falta, compila, sobe o servidor simulado com a rede de
# demonstração em 127.0.0.1:8090 e abre o cliente.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "Preparando a demonstração: instala o que faltar e compila o Orvel e o servidor simulado"
echo "(a primeira vez leva alguns minutos)…"
bash scripts/dependencias.sh
cmake --preset release -DKR_TESTES=OFF -DKR_SIMULADOR=ON
cmake --build --preset release --parallel "$(nproc)"

senha="${ORVEL_SENHA_DEMO:-$(head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 12)}"
saida=$(mktemp)
ORVEL_SENHA_DEMO="$senha" ./build/release/simulador/servidor-simulado --porta 8090 >"$saida" 2>&1 &
servidor=$!
trap 'kill "$servidor" 2>/dev/null || true; rm -f "$saida"' EXIT
# Espera o servidor anunciar que está escutando (ou morrer: porta ocupada, por exemplo).
for _ in $(seq 1 100); do
  grep -q 'servidor simulado em' "$saida" && break
  if ! kill -0 "$servidor" 2>/dev/null; then
    cat "$saida" >&2
    echo "O servidor simulado não subiu (a porta 8090 está livre?)." >&2
    exit 1
  fi
  sleep 0.1
done
echo
echo "Servidor simulado em http://127.0.0.1:8090 (rede de demonstração)"
echo "Entre com:  IP 127.0.0.1  porta 8090  usuário admin  senha $senha"
echo "(também há os usuários operador e visitante, com a mesma senha)"
echo
# Endereço, porta e usuário já no diálogo de login; só falta digitar a senha.
./build/release/ferramentas/kr_preparar_login http://127.0.0.1:8090 admin
./build/release/src/orvel
