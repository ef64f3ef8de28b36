#!/usr/bin/env bash
# Screenshots of the real game on a desktop: for each screen size, an X server of its own with
# the openbox window manager, the whole screen with the start screen in the window as it opens,
# and a game paused by another program's window taking the focus.
#   tools/desktop-screenshots.sh build docs 1366x768 1920x1080
# writes docs/desktop-1366x768.png, docs/paused-1366x768.png, and the same for 1920x1080.
set -euo pipefail

build=$(realpath "${1:?build directory}")
out=$(realpath "${2:?output directory}")
shift 2
sizes=("${@:-1366x768}")
for tool in Xvfb openbox xdotool xmessage import; do
  command -v "$tool" >/dev/null || { echo "desktop-screenshots: $tool is missing (scripts/setup)" >&2; exit 1; }
done
mkdir -p "$out"
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

shoot() {
  local size=$1 work
  work=$(mktemp -d /tmp/thrimble-desktop-XXXXXX)
  local xvfb= wm= game= other=
  # shellcheck disable=SC2317
  cleanup() {
    for pid in $other $game $wm $xvfb; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
  }
  trap cleanup RETURN
  exec 3>"$work/display"
  # -noreset: a client connecting as the last one leaves is not refused.
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${size}x24" >/dev/null 2>&1 &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$work/display")"
  timeout 300 openbox >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 100); do xprop -root _NET_WORKAREA 2>/dev/null | grep -q = && break; sleep 0.1; done
  cp -r "$build/run/." "$work/game/" 2>/dev/null || { mkdir -p "$work/game"; cp -r "$build/run/." "$work/game/"; }
  (cd "$work/game" && exec timeout 300 ./thrimble >/dev/null 2>&1) &
  game=$!
  local window
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Thrimble$' | head -1)
  sleep 1.5
  import -window root -depth 8 "$out/desktop-$size.png"
  xdotool windowactivate --sync "$window"
  xdotool key space
  # Four seconds in, the letters are in flight and none has reached the player yet.
  sleep 4
  xmessage -title "Another program" -geometry 160x60-0-0 "another program" >/dev/null 2>&1 &
  other=$!
  local id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name '^Another program$' | head -1)
  xdotool windowactivate --sync "$id"
  sleep 1
  import -window root -depth 8 "$out/paused-$size.png"
  echo "saved $out/desktop-$size.png and $out/paused-$size.png"
}

for size in "${sizes[@]}"; do
  shoot "$size"
done
