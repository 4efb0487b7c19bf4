#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine: Debian's packages
# (JUCE 7 with its -dev dependencies, the test libraries, Xvfb) and the Plus Jakarta Sans fonts from
# the npm registry. Does nothing that is already done, so it is cheap to run again.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

packages=(
    build-essential cmake ninja-build pkg-config
    juce-modules-source juce-tools
    libcurl4-gnutls-dev libpng-dev zlib1g-dev libfreetype-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    nlohmann-json3-dev
    xvfb x11-utils x11-apps netpbm xauth
    ca-certificates locales
)
# The machine may bring its own Node.js; Debian's is needed only where there is no npm at all.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_if_needed apt-get update
    sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, so the tests can show that texts do not depend on the host's locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
    sudo_if_needed localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

# Plus Jakarta Sans, Regular and SemiBold (OFL 1.1), pinned and checked.
fonts="$repo/.deps/fonts"
font_package="@expo-google-fonts/plus-jakarta-sans@0.4.2"
declare -A font_sums=(
    [PlusJakartaSans_400Regular.ttf]=ca6ef907028d1d1808870967d7b7ddcf68c0f33552d15d7f0c6c7d6ae97e7571
    [PlusJakartaSans_600SemiBold.ttf]=bbaa1d21ce4839070547b1cc06d5db2a56f520abe90278d971665b3f6dca6851
)
fonts_ok=1
for font in "${!font_sums[@]}"; do
    echo "${font_sums[$font]}  $fonts/$font" | sha256sum --check --status 2>/dev/null || fonts_ok=0
done
if [ "$fonts_ok" -eq 0 ]; then
    echo "Fetching $font_package"
    work="$(mktemp -d)"
    (cd "$work" && npm pack --silent "$font_package" >/dev/null && tar xzf ./*.tgz)
    mkdir -p "$fonts"
    cp "$work/package/400Regular/PlusJakartaSans_400Regular.ttf" \
       "$work/package/600SemiBold/PlusJakartaSans_600SemiBold.ttf" \
       "$work/package/LICENSE_FONT" "$fonts/"
    rm -rf "$work"
    for font in "${!font_sums[@]}"; do
        echo "${font_sums[$font]}  $fonts/$font" | sha256sum --check --quiet
    done
fi
