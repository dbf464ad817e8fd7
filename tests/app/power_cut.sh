#!/usr/bin/env bash
# A power cut after a run that replaced a voicing, emulated: the root folder lies on ext4 on a loop
# device, and 6 s after the run printed "ok" the disk image is copied, which is what the disk holds
# if the power goes then (the file system's own unwritten pages are lost). Mounted again, the copy
# must hold the old voicing or the new one, byte for byte, and the recording whole in Waves or in
# Completed. Needs root and loop devices; exits 77 (skipped) without them.
# Usage: power_cut.sh QUENMOOR_CLI
set -euo pipefail
cli=$1
[ "$(id -u)" -eq 0 ] || { echo "skipped: not root"; exit 77; }
command -v mkfs.ext4 >/dev/null && command -v losetup >/dev/null || { echo "skipped: no mkfs.ext4"; exit 77; }

work=$(mktemp -d /tmp/quenmoor-power-cut.XXXXXX)
live=$work/live
after=$work/after
mkdir -p "$live" "$after"
cleanup() {
    umount "$live" 2>/dev/null || true
    umount "$after" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

truncate -s 96M "$work/disk.img"
mkfs.ext4 -q -F "$work/disk.img"
mount -o loop "$work/disk.img" "$live" 2>/dev/null || { echo "skipped: cannot mount a loop device"; exit 77; }
root=$live/root

# A voice recording of 1.25 s of a tone, written with the shell alone.
recording() {
    local hz=$1 out=$2
    awk -v hz="$hz" 'BEGIN {
        n = 40000; printf "RIFF"; le32(36 + 2 * n); printf "WAVEfmt "; le32(16); le16(1); le16(1);
        le32(32000); le32(64000); le16(2); le16(16); printf "data"; le32(2 * n);
        for (i = 0; i < n; i++) { v = int(12000 * sin(2 * 3.14159265 * hz * i / 32000)); if (v < 0) v += 65536; le16(v) }
    }
    function le16(v) { printf "%c%c", v % 256, int(v / 256) % 256 }
    function le32(v) { le16(v % 65536); le16(int(v / 65536)) }' | LC_ALL=C cat >"$out"
}

mkdir -p "$root/Waves"
LC_ALL=C recording 220 "$root/Waves/Take.wav"
"$cli" process --root "$root" >/dev/null
sha() { (cd "$1" && find . -type f | LC_ALL=C sort | xargs -d '\n' sha256sum); }
old=$(sha "$root/Matrices/Take")
LC_ALL=C recording 330 "$work/new.wav"
cp "$work/new.wav" "$root/Waves/Take.wav"
# Everything so far is on the disk, as it would be long after the user saved the recording.
sync

line=$("$cli" process --root "$root")
case $line in *$'\tok\t'* | *$'\tok · '*) ;; *) echo "the run failed: $line"; exit 1 ;; esac
new=$(sha "$root/Matrices/Take")
sleep 6
cp --sparse=always "$work/disk.img" "$work/cut.img"

mount -o loop "$work/cut.img" "$after"
cut=$after/root
found=$(sha "$cut/Matrices/Take" 2>/dev/null || true)
status=0
if [ "$found" != "$old" ] && [ "$found" != "$new" ]; then
    echo "the voicing after the power cut is neither the old one nor the new one:"
    echo "$found"
    status=1
fi
whole=0
for f in "$cut/Waves/Take.wav" "$cut/Waves/Completed/"*.wav; do
    [ -f "$f" ] && cmp -s "$f" "$work/new.wav" && whole=1
done
if [ "$whole" -ne 1 ]; then
    echo "the recording is whole neither in Waves nor in Completed:"
    ls -la "$cut/Waves" "$cut/Waves/Completed" 2>&1 || true
    status=1
fi
[ "$status" -eq 0 ] && echo "after the power cut: the $([ "$found" = "$new" ] && echo new || echo old) voicing, the recording whole"
exit "$status"
