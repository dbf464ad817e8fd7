#!/usr/bin/env bash
# Checks Quenmoor as it is installed, from an existing build (test.sh's): installs it into a DESTDIR
# and runs the installed quenmoor-cli there, --version and a "process" of a recording into a scratch
# root; then builds the .deb, lists it, and checks the installed menu entry, metainfo and manual
# pages with their validators and the package with lintian.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "${1:-build/test}")
work="$build/package-check"
dest="$work/dest"
rm -rf "$work"
mkdir -p "$work"

echo "check-package: installing into $dest"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$work/install.log"

cli="$dest/usr/bin/quenmoor-cli"
version=$("$cli" --version)
echo "check-package: $version"
[[ $version =~ ^quenmoor-cli\ [0-9]+\.[0-9]+ ]] || { echo "check-package: unexpected --version" >&2; exit 1; }
[ "$("$dest/usr/bin/quenmoor-batch" --version)" = "${version/quenmoor-cli/quenmoor-batch}" ]

# A recording processed by the installed tool, in a root of its own.
root="$work/root"
mkdir -p "$root/Waves"
cp fuzz/corpus/recording_intake/voice.wav "$root/Waves/Take.wav"
"$cli" process --root "$root" --jobs 1
for picture in a b c d e f g p q; do
    ls "$root/Matrices/Take/"*"($picture).png" >/dev/null
done
"$cli" report Take --root "$root" | grep -q '"quenmoor_version":'

echo "check-package: validating the menu entry, the metainfo and the manual pages"
desktop-file-validate "$dest"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$dest"/usr/share/metainfo/*.metainfo.xml
for page in "$dest"/usr/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "check-package: $page: $warnings" >&2; exit 1; }
done
# Every command quenmoor-cli lists has its part in the page.
for command in $("$cli" --help | sed -n '/^Commands:$/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p'); do
    zcat "$dest/usr/share/man/man1/quenmoor-cli.1.gz" | grep -qx ".SS $command" ||
        { echo "check-package: quenmoor-cli(1) lacks the command $command" >&2; exit 1; }
done

echo "check-package: building the package"
rm -f "$build"/quenmoor_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log")
deb=$(ls "$build"/quenmoor_*.deb)
dpkg-deb -c "$deb" >"$work/contents.txt"
for file in usr/bin/quenmoor usr/bin/quenmoor-cli usr/bin/quenmoor-recorder usr/bin/quenmoor-batch \
    usr/share/applications/quenmoor.desktop usr/share/icons/hicolor/scalable/apps/quenmoor.svg \
    usr/share/man/man1/quenmoor-cli.1.gz usr/share/quenmoor/user-guide/user-guide.md; do
    grep -q " \./$file\( \|$\)" "$work/contents.txt" || { echo "check-package: $deb lacks $file" >&2; exit 1; }
done
echo "check-package: $(basename "$deb"), $(grep -c . "$work/contents.txt") entries; lintian:"
lintian --fail-on error "$deb"
echo "check-package: passed"
