#!/usr/bin/env bash
# Whole-process figures of the program, headless and in a window under Xvfb:
# start-up step by step, CPU at rest and out of sight, threads, and peak
# resident memory (VmHWM) over a run through every screen.
#
#   bench/window/measure.sh [PROGRAM] [ASSETS]
#
# PROGRAM defaults to the build's; give an older build's to set figures side by
# side (start-up steps need TAROT_TRACE_STARTUP, which older builds ignore:
# only their first frame and exit are then timed, through the script).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
prog="${1:-$root/build/app/tarot}"
assets="${2:-$root/build/assets}"
runs="${RUNS:-7}"
tour="$here/every_screen.txt"
tmp="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

now_us() { echo $(( $(date +%s%N) / 1000 )); }
median() { sort -n | awk '{a[NR]=$1} END {if (NR) print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
status_field() { awk -v f="$2:" '$1 == f {print $2}' "/proc/$1/status"; }

# Start-up: ms from the launch to each traced step, and to the process's exit
# after one frame.
startup() {
  local mode="$1" extra=()
  [ "$mode" = headless ] && extra=(--headless)
  : > "$tmp/steps"
  for _ in $(seq "$runs"); do
    local start
    start="$(now_us)"
    printf 'frames 1\n' | TAROT_TRACE_STARTUP=1 "$prog" "${extra[@]}" --assets "$assets" --script - \
      2> "$tmp/trace" > /dev/null || true
    local end
    end="$(now_us)"
    awk -v s="$start" '$1 == "startup" {printf "%s %.1f\n", $2, ($3 - s) / 1000}' "$tmp/trace" >> "$tmp/steps"
    echo "exit $(( (end - start) / 1000 ))" >> "$tmp/steps"
  done
  for step in main platform assets app first-frame exit; do
    local m
    m="$(awk -v s="$step" '$1 == s {print $2}' "$tmp/steps" | median 2>/dev/null || true)"
    [ -n "$m" ] && printf '  %-8s %-12s %8s ms (median of %s)\n' "$mode" "$step" "$m" "$runs"
  done
}

# Peak memory over the tour, read from /proc before the program is let go.
peak_over_tour() {
  local mode="$1" extra=()
  [ "$mode" = headless ] && extra=(--headless)
  mkfifo "$tmp/in"
  "$prog" "${extra[@]}" --assets "$assets" --lang en --date 2026-03-05 --seed 11 --script - \
    < "$tmp/in" > "$tmp/out" 2>/dev/null &
  local pid=$!
  pids+=("$pid")
  exec 7> "$tmp/in"
  cat "$tour" >&7
  echo "state -" >&7
  while [ ! -s "$tmp/out" ]; do sleep 0.05; done
  printf '  %-8s VmHWM over every screen %6s kB, threads %s\n' "$mode" "$(status_field "$pid" VmHWM)" \
    "$(status_field "$pid" Threads)"
  exec 7>&-
  wait "$pid" || true
  rm -f "$tmp/in" "$tmp/out"
}

echo "program: $prog"
startup headless
peak_over_tour headless

if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null; then
  echo "  (no Xvfb or xdotool: the window figures are left out)"
  exit 0
fi
exec 8> "$tmp/displayfd"
Xvfb -displayfd 8 -screen 0 1920x1080x24 -nolisten tcp 8> "$tmp/displayfd" 2>/dev/null &
pids+=("$!")
for _ in $(seq 50); do [ -s "$tmp/displayfd" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$tmp/displayfd")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
startup window
peak_over_tour window

# At rest: the main menu (its logo turns, two buttons pulse) at 1024 x 600 and
# over the whole display, a reading (nothing moves), and out of sight.
"$prog" --assets "$assets" --lang en --date 2026-03-05 --seed 11 2>/dev/null &
pid=$!
pids+=("$pid")
window="$(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" | head -1)"
xdotool windowmove --sync "$window" 0 0
sleep 2
cpu() {  # percent of one core over 5 s
  local a b
  a="$(ticks "$pid")"
  sleep 5
  b="$(ticks "$pid")"
  awk -v d=$((b - a)) -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.1f", d * 100 / hz / 5}'
}
printf '  window   main menu, at rest       %5s %% of a core, threads %s\n' "$(cpu)" "$(status_field "$pid" Threads)"
# The whole display, as full screen: drawn at density 2 and scaled into it.
xdotool windowsize --sync "$window" 1920 1080
sleep 2
printf '  window   main menu, at rest, 1920 x 1080 %5s %% of a core\n' "$(cpu)"
xdotool windowsize --sync "$window" 1024 600
sleep 1
xdotool mousemove --window "$window" 716 324 click 1  # "Card of the day": a reading
sleep 3
printf '  window   card of the day, at rest %5s %% of a core\n' "$(cpu)"
xdotool windowunmap --sync "$window"
sleep 1
printf '  window   out of sight             %5s %% of a core\n' "$(cpu)"
printf '  window   VmHWM after these        %6s kB\n' "$(status_field "$pid" VmHWM)"
kill "$pid"
