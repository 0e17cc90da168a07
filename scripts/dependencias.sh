#!/usr/bin/env bash
# Instala os pacotes Debian que faltam para compilar, testar e rodar o Orvel.
set -euo pipefail

pacotes=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-httpserver-dev qt6-websockets-dev
  qt6-translations-l10n qtkeychain-qt6-dev libgl-dev
  dbus dbus-bin gnome-keyring libsecret-1-0
  # Símbolos da interface ("✋", "⚙", "🔄", "⇆", …): o DejaVu não tem todos.
  fonts-dejavu-core fonts-symbola
)

faltando=()
for p in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltando+=("$p")
done
[ ${#faltando[@]} -eq 0 ] && exit 0

sudo_=""
[ "$(id -u)" -ne 0 ] && sudo_="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_ apt-get update -qq
$sudo_ apt-get install -y -qq --no-install-recommends "${faltando[@]}"
