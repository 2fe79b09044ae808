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
data="$out/data"
# shellcheck source=menu_runs.sh
source "$(dirname "$0")/menu_runs.sh"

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
