#!/bin/sh
# Plays the player demo's whole queue, silently, against a demo test server
# on a free port: the one headless run of the whole playback engine.
# Usage: player_demo_test.sh TEST_SERVER PLAYER_DEMO
server_bin=$1
demo_bin=$2
dir=$(mktemp -d)
trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; rm -rf "$dir"' EXIT

"$server_bin" --port 0 --demo >"$dir/server.out" 2>"$dir/server.err" &
server_pid=$!
url=""
while kill -0 "$server_pid" 2>/dev/null; do
    url=$(sed -n 's/^\[test-server\] listening on \(ws:[^ ]*\).*/\1/p' "$dir/server.out")
    [ -n "$url" ] && break
    sleep 0.1
done
if [ -z "$url" ]; then
    echo "the test server did not start" >&2
    cat "$dir/server.err" >&2
    exit 1
fi

KORVANTA_SERVER_URL=$url "$demo_bin" --silent >"$dir/demo.out" 2>"$dir/demo.err"
status=$?
cat "$dir/demo.out"
cat "$dir/demo.err" >&2
if [ "$status" -ne 0 ]; then
    echo "the player demo ended with $status" >&2
    exit 1
fi
for line in "playing 4 items" "end of the queue"; do
    if ! grep -q "\[player-demo\] $line" "$dir/demo.out"; then
        echo "the player demo never said \"$line\"" >&2
        exit 1
    fi
done
# Every item of the queue was played: the three tones and the break.
for item in "Tone A" "break" "Tone C" "Tone E"; do
    if ! grep -q "^$item" "$dir/demo.out"; then
        echo "the player demo never reported \"$item\"" >&2
        exit 1
    fi
done
