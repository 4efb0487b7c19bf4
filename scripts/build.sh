#!/usr/bin/env bash
# Installs the dependencies and builds the plug-ins (Release) into build/.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$repo/scripts/install-deps.sh"

cmake -S "$repo" -B "$repo/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$repo/build" --target plugins

echo
echo "Plug-ins:"
find "$repo/build" -name "*.vst3" -maxdepth 6 -type d | sed "s|$repo/||"
