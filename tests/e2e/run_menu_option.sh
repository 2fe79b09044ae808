#!/usr/bin/env bash
# An option changed in the menus outlives the game, end to end: from an empty data folder a
# first-time player accepts the privacy policy with a click, flips once, opens the main menu
# and the options page and turns fast forward on with a click; the store must hold it. Then
# the game is started again on the same folder, and its options page must show fast forward
# on, with the one flip still counted, and counted for the coin it was flipped with (the
# starting coin of an English desktop, which the catalogue must keep). Nothing is stored by hand: only the clicks change it.
#
#   run_menu_option.sh TOSSMERE CHECK_RUN FIRST_SCRIPT SECOND_SCRIPT OUT_DIR
set -euo pipefail
tossmere=$1 check=$2 first=$3 second=$4 out=$5
# See run_flip_inspect.sh: Mesa's allocations are freed only after it is unloaded.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0"
data="$out/data"
rm -rf "$data" "$out"/*.png "$out"/*.json
mkdir -p "$out"
# The player's desktop speaks English, so the switch's words are known.
export LANG=en_US.UTF-8 LANGUAGE= LC_ALL=
start_coin=usa_washington_quarter

run() {
    local log=$1
    shift
    if ! "$tossmere" --headless --data-dir "$data" --size 540x960 --seed 7 --quality low \
        "$@" >"$log" 2>&1; then
        echo "tossmere failed; the end of its log:"
        tail -n 40 "$log"
        exit 1
    fi
}

run "$out/first.log" --script "$first" --shot-at 31 "$out/main_menu.png" \
    --shot-at 34 "$out/options_before.png" --shot-at 37 "$out/options_after.png"
"$check" --data-dir "$data" --flips 1 --coin-flips "$start_coin" 1 \
    --preference fastForwardEnabled 1 \
    --label-follows "$out/options_before.png" "Fast forward" Off \
    --label-follows "$out/options_after.png" "Fast forward" On

run "$out/second.log" --script "$second" --shot-at 15 "$out/options_restarted.png"
"$check" --data-dir "$data" --flips 1 --coin-flips "$start_coin" 1 \
    --preference fastForwardEnabled 1 \
    --label-follows "$out/options_restarted.png" "Fast forward" On
