#!/usr/bin/env bash
# Runs a command under its own Xvfb server, as the editor tests need a display on any machine.
#
#   run-with-display.sh <command> [arguments] ...
#
# JUCE 7 looks up the window manager's atoms without creating them and Xvfb has no window manager,
# so the atoms are made first (on a server kept from resetting when that client leaves). HOME is a
# fresh folder, so no consent stored by the user or another test changes what the editors show.
set -euo pipefail

if ! command -v xvfb-run >/dev/null || ! command -v xprop >/dev/null; then
    echo "xvfb-run and xprop are needed (scripts/install-deps.sh installs them)" >&2
    exit 1
fi

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

HOME="$home" exec xvfb-run -a -s "-noreset -screen 0 1280x800x24" sh -c '
    xprop -root -f WM_STATE 32c -set WM_STATE 0
    xprop -root -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_HIDDEN
    xprop -root -f WM_PROTOCOLS 32a -set WM_PROTOCOLS WM_DELETE_WINDOW,WM_TAKE_FOCUS,_NET_WM_PING
    xprop -root -f _NET_WM_WINDOW_TYPE 32a -set _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL
    xprop -root -f WM_CHANGE_STATE 32c -set WM_CHANGE_STATE 0
    exec "$@"' run-with-display "$@"
