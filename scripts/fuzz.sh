#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given seconds
# (default 60) from its seed corpus. A crash fails the run. The fuzzer's own seed is
# fixed (FUZZ_SEED, default 1) so a CI run can be repeated exactly.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
./scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
# Each fuzzer sits in its own subfolder of build/fuzz/fuzz.
mapfile -t targets < <(find build/fuzz/fuzz -type f -name 'fuzz_*' -perm -u+x | sort)
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="fuzz/corpus/$name"
  args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  echo "fuzzing $name for ${seconds}s"
  "$target" -seed="${FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 "${args[@]}"
done
