#!/usr/bin/env bash
# Instala o que falta, compila com ASan/UBSan e avisos como erros, e roda
# todos os testes e uma passada curta de cada benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/dependencias.sh
# ccache com caminhos relativos à raiz do projeto: um clone novo em outra pasta
# aproveita o mesmo cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
inicio=$(date +%s)
cmake --preset asan
cmake --build --preset asan --parallel "$(nproc)"
fim=$(date +%s)
echo "Tempo de compilação: $((fim - inicio)) s em $(nproc) núcleo(s)"
if command -v ccache >/dev/null; then
  ccache --show-stats 2>/dev/null | grep -E '^\s*(Hits|Misses):' || true
fi
export QT_QPA_PLATFORM=offscreen
ctest --preset asan --parallel "$(nproc)" "$@"
