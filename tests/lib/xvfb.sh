# Sourced by test scripts: an X server of the script's own on a display that Xvfb picks itself,
# so that tests run beside any other X servers. Needs $work, a scratch directory.

xvfb_pid=

# Starts Xvfb and exports DISPLAY; fails the script when no display is reported in 30 s.
start_xvfb() {
  local fifo=$work/displayfd
  rm -f "$fifo"
  mkfifo "$fifo"
  timeout 600 Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
  xvfb_pid=$!
  local display
  if ! read -r -t 30 display <"$fifo"; then
    echo "FAIL: Xvfb did not report a display" >&2
    exit 1
  fi
  export DISPLAY=:$display
}

stop_xvfb() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}
