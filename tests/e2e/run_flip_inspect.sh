#!/usr/bin/env bash
# A returning player's session, end to end: prepare the data folder, run the game headless
# with the recorded script (a swipe up, the reveal, a tap to inspect, back), then check the
# save file and the pictures taken before the flip, after it, in the coin view and at the
# script's end.
#
#   run_flip_inspect.sh TOSSMERE PREPARE_PLAYER CHECK_RUN SCRIPT OUT_DIR
set -euo pipefail
tossmere=$1 prepare=$2 check=$3 script=$4 out=$5
# Under the sanitizers, Mesa's GL driver leaves allocations that it frees only after it has
# been unloaded; the game's own leaks are checked by the tests that load no driver.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0"
data="$out/data"
shots="$out/shots"
rm -rf "$data" "$shots"
mkdir -p "$shots"

"$prepare" "$data"
if ! "$tossmere" --headless --data-dir "$data" --size 540x960 --seed 11 --script "$script" \
    --shot-at 1.8 "$shots/before_flip.png" \
    --shot-at 19.5 "$shots/after_flip.png" \
    --shot-at 23 "$shots/inspection.png" \
    --screenshot "$shots/script_end.png" >"$out/tossmere.log" 2>&1; then
    echo "tossmere failed; the end of its log:"
    tail -n 40 "$out/tossmere.log"
    exit 1
fi
"$check" --data-dir "$data" --flips 1 \
    --shot "$shots/before_flip.png" FLIP \
    --shot "$shots/after_flip.png" FLIP \
    --shot "$shots/inspection.png" COIN \
    --shot "$shots/script_end.png" FLIP
