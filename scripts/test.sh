#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests, the plug-ins loaded in the headless host,
# and the threaded framework tests again under ThreadSanitizer.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$repo/scripts/install-deps.sh"

cmake -S "$repo" -B "$repo/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$repo/build"
ctest --test-dir "$repo/build" --output-on-failure --timeout 600 -j "$(nproc)"

# The threaded tests of the framework, its editor, LICE, the compressor engine, the AAX wrapper and the
# AAX modules once more under ThreadSanitizer (no JUCE needed there).
cmake -S "$repo" -B "$repo/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DARDIX_WITH_JUCE=OFF -DARDIX_SANITIZE=thread
cmake --build "$repo/build-tsan" --target iplug_tests compressor_engine_tests iplug_graphics_tests lice_tests \
    aaxwrapper_tests aax_host_tests aax_module_tests
ctest --test-dir "$repo/build-tsan" --output-on-failure --timeout 600 -j "$(nproc)" -R Thread
