#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset) and runs each for a bounded time over its
# checked-in corpus. Usage: tools/fuzz.sh [seconds per target, default 30] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-30}
shift || true
tools/install-deps.sh
targets=("$@")
if ((${#targets[@]} == 0)); then
  mapfile -t targets < <(sed -n 's/^qv_fuzz_target(\([a-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt)
fi
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]}"
for t in "${targets[@]}"; do
  name=${t%_fuzz}
  found=build/fuzz/found/$name
  mkdir -p "$found"
  args=(-max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
  [[ -f fuzz/$name.dict ]] && args+=(-dict="fuzz/$name.dict")
  # A target's own libFuzzer flags, one per line (fuzz/<name>.flags).
  if [[ -f fuzz/$name.flags ]]; then mapfile -t extra < <(grep -v '^#' "fuzz/$name.flags"); args+=("${extra[@]}"); fi
  leaks=1
  [[ " ${args[*]} " == *" -detect_leaks=0 "* ]] && leaks=0
  corpus=()
  [[ -d fuzz/corpus/$name ]] && corpus+=("fuzz/corpus/$name")
  echo "fuzz: $t for $secs s"
  ASAN_OPTIONS=detect_leaks=$leaks "build/fuzz/fuzz/$t" "${args[@]}" -artifact_prefix="$found/" "$found" "${corpus[@]}" 2>&1 | tail -n 12
  test "${PIPESTATUS[0]}" -eq 0
done
