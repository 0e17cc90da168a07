#!/usr/bin/env bash
# Instala o que falta, compila com ASan/UBSan e avisos como erros, e roda
# todos os testes e uma passada curta de cada benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/dependencias.sh
cmake --preset asan
cmake --build --preset asan --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --preset asan --parallel "$(nproc)" "$@"
