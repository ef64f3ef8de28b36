#!/usr/bin/env bash
# Takes two screenshots of the real game under an X server: the start screen and a game in
# progress. Run it inside Xvfb, e.g.
#   scripts/with-xvfb tools/game-screenshots.sh build docs [seconds in the game]
set -euo pipefail

build=$(realpath "${1:?build directory}")
out=$(realpath "${2:?output directory}")
# Six seconds in, the letters are in flight and none has reached the player yet.
seconds_in_game=${3:-6}
mkdir -p "$out"
cd "$build/run"

# No sound card here: OpenAL plays into its null device.
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
errors=$(mktemp)
./thrimble > /dev/null 2> "$errors" &
game=$!
trap 'kill "$game" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Thrimble$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no Thrimble window" >&2; exit 1; }
xdotool windowmove "$window" 0 0
xdotool windowfocus --sync "$window"
sleep 1
timeout 20 import -window "$window" -depth 8 "$out/start-screen.png"

# Real key events to the focused window; SFML ignores synthetic ones sent to a window id.
xdotool key space
sleep "$seconds_in_game"
timeout 20 import -window "$window" -depth 8 "$out/game.png"

# Escape released returns to the start screen; Escape pressed there ends the program.
xdotool key Escape
sleep 0.3
xdotool key Escape
for _ in $(seq 50); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
wait "$game"
trap - EXIT
echo "game errors, if any: $errors"
echo "saved $out/start-screen.png and $out/game.png"
