#!/usr/bin/env bash
# Installs the Debian packages Quenmoor needs to build, test and run, skipping those already present.
set -euo pipefail

packages=(
    cmake ninja-build g++ make pkg-config clang-format
    qt6-base-dev qt6-multimedia-dev libgl-dev
    libsndfile1-dev libsoxr-dev libdeflate-dev
    libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev
    clang libclang-rt-dev ccache lld
    xvfb openbox libxcb1-dev pulseaudio pulseaudio-utils sox
    fonts-liberation
    help2man cmark-gfm dpkg-dev lintian desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all ${#packages[@]} packages present"
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages (${missing[*]}) and not running as root; install them with apt-get" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q "${missing[@]}"
