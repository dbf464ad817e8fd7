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
    cat > "$entry" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Quenmoor
GenericName=Harmonic analysis of a voice
Comment=Record a voice and explore its harmonics
Exec="$program"
Icon=quenmoor
Terminal=false
Categories=AudioVideo;Audio;Education;
$marker
DESKTOP
fi
