#!/usr/bin/env bash
# Installs the Debian 12 (bookworm) packages the project needs, only those that are missing, with
# apt-get: as root, or through sudo for another user.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-format
    xvfb xauth xdotool openbox x11-utils
    libzip-dev zlib1g-dev zip unzip python3
    arj
    liblhasa-dev lhasa jlha-utils
    libarchive-dev libarchive-tools
    dosbox nasm
    clang libclang-rt-14-dev
    desktop-file-utils appstream
    file                     # the Debian package step (cpack)
    hyperfine bsdextrautils time  # the benchmark scripts (hyperfine, column, /usr/bin/time)
    7zip xz-utils zstd golang-1.19-src libpython3.11-testsuite  # zip methods and zips made by other programs
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "scripts/setup.sh must run as root or with sudo installed, to install: ${missing[*]}" >&2
        exit 1
    fi
    sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
