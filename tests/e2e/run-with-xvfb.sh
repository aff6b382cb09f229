#!/usr/bin/env bash
# Runs a command against an Xvfb server of its own, which ends with it.
#   - The server picks a free display number itself (-displayfd) and reports it once
#     it accepts connections, so that neither tests running side by side nor anybody
#     else's servers on the machine can race us for a number, and nothing waits by
#     guessing.
#   - -noreset: by default the server resets when its last client goes. A test that
#     kills the program, then the only client, would connect next into that reset
#     and fail with "could not connect to display".
#   - Only local connections carrying a fresh cookie are let in.
#
# Usage: run-with-xvfb.sh [SERVER ARGS...] -- COMMAND [ARGS...]
set -euo pipefail

server_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    server_args+=("$1")
    shift
done
if [ $# -lt 2 ]; then
    echo "usage: $0 [SERVER ARGS...] -- COMMAND [ARGS...]" >&2
    exit 2
fi
shift

dir=$(mktemp -d "${TMPDIR:-/tmp}/xvfb-XXXXXX")
server=
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap cleanup EXIT

# The server takes every cookie in its file whatever display the entry names; the
# clients look for one under the display, added once the number is known.
auth="$dir/Xauthority"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
touch "$auth"
xauth -q -f "$auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie"

exec {report}< <(exec Xvfb -displayfd 1 -nolisten tcp -noreset -auth "$auth" "${server_args[@]}" \
                 2>"$dir/server.log")
server=$!
display=
if ! read -r -t 60 -u "$report" display || [ -z "$display" ]; then
    echo "run-with-xvfb.sh: Xvfb did not start:" >&2
    cat "$dir/server.log" >&2
    exit 1
fi
xauth -q -f "$auth" add ":$display" MIT-MAGIC-COOKIE-1 "$cookie"

status=0
DISPLAY=":$display" XAUTHORITY="$auth" "$@" || status=$?
exit "$status"
