#!/usr/bin/env bash
# A first start with the mouse, end to end: an empty data folder, the game run headless with
# a recorded script that clicks the privacy policy's accept button and swipes once; the save
# file must count that one flip, and the result label must show that flip's word after it
# (and not before). Nothing is stored by hand: only the click can accept. A new player's
# first result stays up about two seconds before the guide's tap prompt takes its place,
# so the picture after the flip is taken in that time.
#
#   run_first_start.sh TOSSMERE CHECK_RUN SCRIPT OUT_DIR
set -euo pipefail
tossmere=$1 check=$2 script=$3 out=$4
# See run_flip_inspect.sh: Mesa's allocations are freed only after it is unloaded.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0"
data="$out/data"
rm -rf "$data"
mkdir -p "$out"
# The player's desktop speaks English, so the label's word is known.
export LANG=en_US.UTF-8 LANGUAGE= LC_ALL=

if ! "$tossmere" --headless --data-dir "$data" --size 540x960 --seed 7 --quality low \
    --script "$script" --shot-at 0.8 "$out/policy_window.png" \
    --shot-at 5.8 "$out/before_flip.png" --shot-at 8.5 "$out/after_flip.png" >"$out/tossmere.log" 2>&1; then
    echo "tossmere failed; the end of its log:"
    tail -n 40 "$out/tossmere.log"
    exit 1
fi
if ! "$check" --data-dir "$data" --flips 1 \
    --result-label "$out/before_flip.png" "$out/after_flip.png" Heads Tails; then
    grep -E "SwipeManager|Privacy|privacy|held at|FlipResult" "$out/tossmere.log" || true
    exit 1
fi
