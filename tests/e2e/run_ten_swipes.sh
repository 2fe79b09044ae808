#!/usr/bin/env bash
# Ten swipes on a slow machine, end to end: a new player's empty data folder, the game run
# headless and held at 5 frames per second with a recorded script (Enter on the privacy
# policy's window, as a desktop player accepts it, then ten ordinary swipes), then the save
# file must count ten flips.
#
#   run_ten_swipes.sh TOSSMERE CHECK_RUN SCRIPT OUT_DIR
set -euo pipefail
tossmere=$1 check=$2 script=$3 out=$4
# See run_flip_inspect.sh: Mesa's allocations are freed only after it is unloaded.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0"
data="$out/data"
rm -rf "$data"
mkdir -p "$out"

if ! "$tossmere" --headless --data-dir "$data" --size 540x960 --seed 7 --fps 5 \
    --quality low --script "$script" >"$out/tossmere.log" 2>&1; then
    echo "tossmere failed; the end of its log:"
    tail -n 40 "$out/tossmere.log"
    exit 1
fi
# A swipe the game read and did not take says why; show it when the count is short.
if ! "$check" --data-dir "$data" --flips 10; then
    grep -E "SwipeManager|held at" "$out/tossmere.log" || true
    exit 1
fi
