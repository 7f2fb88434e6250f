#!/usr/bin/env bash
# Builds the optimised preset ("default"), runs every benchmark and prints one Markdown table of
# the figures beside their baselines and targets:
#   - the scene layer's frame against a minimal raw-GL loop (one buffer, one texture, one draw
#     call) at 1k, 5k and 20k sprites of 4 and 28 pixels (render_bench);
#   - start-up to the first complete home frame (a first launch, and a second one that finds the
#     first one's rasterised pictures in the cache) and peak memory of the real executable as a
#     whole process, against the bare SDL2 + GL program (bare_gl), run the same way
#     (startup_bench);
#   - frame p50 / p99, draw calls and allocations per frame of every screen, and the longest
#     main-thread stalls, over a scripted session with a minute of play in every mode
#     (session_bench).
# Usage: tools/bench.sh [--quick]   (--quick: each benchmark once, briefly: that they still run)
# QV_BENCH_BUILD names another build folder (default build/default).
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
[ "${1:-}" = "--quick" ] && quick=1
build=${QV_BENCH_BUILD:-build/default}
if [ "$quick" = 0 ]; then
  # The build's own lines go to stderr: stdout is the table.
  tools/install-deps.sh >&2
  cmake --preset default -B "$build" >&2
  cmake --build "$build" -j "$(nproc)" --target render_bench startup_bench session_bench bare_gl quorvel >&2
fi
bench="$build/bench"
if [ "$quick" = 1 ]; then
  min_time=0.01 runs=1 startup_extra=--no-session play=2
else
  min_time=1 runs=9 startup_extra= play=60
fi

render=$("$bench/render_bench" --benchmark_min_time="$min_time" --benchmark_format=csv 2>/dev/null)
startup=$("$bench/startup_bench" --runs "$runs" $startup_extra)
session=$("$bench/session_bench" --play-seconds "$play")

echo "| figure | ours | baseline | ratio | target | met |"
echo "|---|---:|---:|---:|---|---|"
# CSV: name,iterations,real_time,cpu_time,time_unit,...,"draw_calls","ratio","raw_ms","scene_ms"
echo "$render" | awk -F, 'NR > 1 && $1 ~ /BM_SceneVsMinimalGl/ {
  split($1, p, "/"); sub("sprites:", "", p[2]); sub("px:", "", p[3]); sub("\"", "", p[3])
  met = ($12 <= 1.3) ? "yes" : "NO"
  printf "| scene frame, %s sprites of %s px (%d draw call) | %.2f ms | raw GL %.2f ms | %.2f | <= 1.3 x raw GL | %s |\n",
    p[2], p[3], $11, $14, $13, $12, met
}'
echo "$startup"
echo "$session" | grep '^|'
echo
echo "$session" | grep -v '^|' | sed '/^$/d'
