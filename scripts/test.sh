#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests, the plug-ins loaded in the headless host,
# the threaded framework tests and the analytics again under ThreadSanitizer, and the AAX editors under
# AddressSanitizer.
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

# The analytics once more under ThreadSanitizer, with JUCE built for it: their worker threads, the
# stand-in server's, and instances made and destroyed on a host's thread while the timers run on the
# message thread, in the unit tests and through the loopback builds of both plug-ins.
cmake -S "$repo" -B "$repo/build-tsan-juce" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DARDIX_SANITIZE=thread
cmake --build "$repo/build-tsan-juce" --target analytics_tests analytics_vst3_host_thread_tests
ctest --test-dir "$repo/build-tsan-juce" --output-on-failure --timeout 600 -j "$(nproc)" -L analytics

# The AAX editors of both products once more under AddressSanitizer (no JUCE needed: without it the
# tests draw stand-in pictures), where controls are deleted and made again while values and meter
# readings keep arriving.
cmake -S "$repo" -B "$repo/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DARDIX_WITH_JUCE=OFF -DARDIX_SANITIZE=address
cmake --build "$repo/build-asan" --target eq_aax_editor_tests compressor_aax_editor_tests
ctest --test-dir "$repo/build-asan" --output-on-failure --timeout 600 -j "$(nproc)" -L aax-editor
