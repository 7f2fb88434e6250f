#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset) and runs each for a bounded time over its
# checked-in corpus, the targets side by side (each target's output: <build>/found/<name>.log).
# Usage: tools/fuzz.sh [seconds per target, default 30] [target ...]
# QV_FUZZ_BUILD names another build folder (default build/fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-30}
shift || true
tools/install-deps.sh
targets=("$@")
if ((${#targets[@]} == 0)); then
  mapfile -t targets < <(sed -n 's/^qv_fuzz_target(\([a-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt)
fi
build=${QV_FUZZ_BUILD:-build/fuzz}
cmake --preset fuzz -B "$build"
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
# One run of a target, its output to a log beside its findings.
run() {
  local t=$1 name=${1%_fuzz}
  local found=$build/found/$name
  mkdir -p "$found"
  # Inputs up to a few MB: the size limits of the readers and the deep-nesting seeds lie there. An
  # input that runs for a minute is hung: far above what any input takes on a loaded machine.
  local args=(-max_total_time="$secs" -timeout=60 -rss_limit_mb=2048 -max_len=4194304 -print_final_stats=1)
  [[ -f fuzz/$name.dict ]] && args+=(-dict="fuzz/$name.dict")
  # A target's own libFuzzer flags, one per line (fuzz/<name>.flags).
  local extra=()
  if [[ -f fuzz/$name.flags ]]; then mapfile -t extra < <(grep -v '^#' "fuzz/$name.flags"); args+=("${extra[@]}"); fi
  local leaks=1
  [[ " ${args[*]} " == *" -detect_leaks=0 "* ]] && leaks=0
  local corpus=()
  [[ -d fuzz/corpus/$name ]] && corpus+=("fuzz/corpus/$name")
  local rc=0
  ASAN_OPTIONS=detect_leaks=$leaks "$build/fuzz/$t" "${args[@]}" -artifact_prefix="$found/" "$found" "${corpus[@]}" \
    >"$build/found/$name.log" 2>&1 || rc=$?
  echo "$rc" >"$build/found/$name.rc"
}
# The targets run side by side, as many at once as there are processors (each is one process).
mkdir -p "$build/found"
echo "fuzz: ${targets[*]} for $secs s each"
for t in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= $(nproc))); do wait -n || true; done
  run "$t" &
done
wait
failed=0
for t in "${targets[@]}"; do
  name=${t%_fuzz}
  rc=$(cat "$build/found/$name.rc" 2>/dev/null || echo 1)
  echo "fuzz: $t for $secs s: exit $rc"
  tail -n 12 "$build/found/$name.log"
  ((rc == 0)) || failed=1
done
exit "$failed"
