#!/bin/sh
# Roda um teste dentro de uma sessão D-Bus própria com um Secret Service de
# verdade (gnome-keyring), num chaveiro novo numa pasta temporária.
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/dados" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export KR_EXIGIR_COFRE=1
exec dbus-run-session -- sh -c '
    printf "%s" "senha-do-chaveiro-de-teste" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    exec "$@"' sh "$@"
