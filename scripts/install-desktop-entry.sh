#!/usr/bin/env bash
# Puts Quenmoor in the desktop's application menu for this user: a .desktop entry that starts the
# given program and the icon, under $XDG_DATA_HOME (~/.local/share). Files written here carry a
# marker; a file at either place without it is the user's own and is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."

program=$(realpath "$1")
data=${XDG_DATA_HOME:-$HOME/.local/share}
entry="$data/applications/quenmoor.desktop"
icon="$data/icons/hicolor/scalable/apps/quenmoor.svg"
marker="X-Quenmoor-Installed=true"

ours() { [ ! -e "$1" ] || grep -q -- "$2" "$1"; }

mkdir -p "$(dirname "$entry")" "$(dirname "$icon")"
if ours "$icon" "Quenmoor's icon"; then
    cp app/gui/quenmoor.svg "$icon"
fi
if ours "$entry" "$marker"; then
    # The installed package's entry, starting this program instead.
    text=$(cat packaging/quenmoor.desktop.in)
    printf '%s\n%s\n' "${text//@QUENMOOR_EXEC@/\"$program\"}" "$marker" >"$entry"
fi
