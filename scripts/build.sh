#!/usr/bin/env bash
# Installs the dependencies and builds the plug-ins (Release) into build/.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$repo/scripts/install-deps.sh"

cmake -S "$repo" -B "$repo/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$repo/build" --target plugins

echo
echo "Plug-ins (VST3 and AAX bundles; the tests' fixtures left out):"
find "$repo/build" -maxdepth 6 -type d \( -name "*.vst3" -o -name "*.aaxplugin" \) -not -path "$repo/build/tests/*" |
    sort | sed "s|$repo/||"
