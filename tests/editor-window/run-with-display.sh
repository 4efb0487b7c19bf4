#!/usr/bin/env bash
# Runs a command under its own Xvfb server, as the editor tests need a display on any machine.
#
#   run-with-display.sh <command> [arguments] ...
#
# Each run takes a free display of its own, so tests can run in parallel. JUCE 7 looks up
# the window manager's atoms without creating them and Xvfb has no window manager, so the atoms are
# made first, on a server kept from resetting when that client leaves. HOME is a fresh folder, so no
# consent stored by the user or by another test changes what the editors show.
set -euo pipefail

for tool in Xvfb xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is needed (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done

work="$(mktemp -d)"
server=""
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Displays from :90 up: JUCE falls back to :0 when DISPLAY is unset, so a server there would be found
# by tests that run at the same time and expect no display. Xvfb refuses a display that is taken.
number=""
for candidate in $(seq 90 189); do
    [ -e "/tmp/.X${candidate}-lock" ] && continue
    Xvfb ":$candidate" -noreset -nolisten tcp -screen 0 1280x800x24 2>"$work/xvfb.log" &
    server=$!
    for _ in $(seq 100); do
        kill -0 "$server" 2>/dev/null || break
        # Another run may be starting a server on the same display: the lock file names the one that won
        # it, and a loser only ends once it finds that out.
        owner="$(tr -d ' \n' 2>/dev/null <"/tmp/.X${candidate}-lock" || true)"
        if [ "$owner" = "$server" ] && [ -S "/tmp/.X11-unix/X$candidate" ]; then
            number=$candidate
            break
        fi
        sleep 0.05
    done
    [ -n "$number" ] && break
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    server=""
done
if [ -z "$number" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$number"

xprop -root -f WM_STATE 32c -set WM_STATE 0
xprop -root -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_HIDDEN
xprop -root -f WM_PROTOCOLS 32a -set WM_PROTOCOLS WM_DELETE_WINDOW,WM_TAKE_FOCUS,_NET_WM_PING
xprop -root -f _NET_WM_WINDOW_TYPE 32a -set _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL
xprop -root -f WM_CHANGE_STATE 32c -set WM_CHANGE_STATE 0

mkdir "$work/home"
HOME="$work/home" "$@"
