#!/usr/bin/env bash
# A coin chosen in the coin list, its flip in the statistics and an option changed there all
# outlive the game, end to end: from an empty data folder a first-time player accepts the
# privacy policy with a click, makes the guided first flip with the coin it was given, picks
# a coin of another country in the coin list, flips it, reads one flip for that coin on the
# statistics page and turns "Show recent flips" on there.
# A second start of the same folder shows the flip and the switch kept. Nothing is stored by
# hand: only the clicks change it.
#
#   run_whole_menus.sh TOSSMERE CHECK_RUN FIRST_SCRIPT SECOND_SCRIPT OUT_DIR
set -euo pipefail
tossmere=$1 check=$2 first=$3 second=$4 out=$5
data="$out/data"
# shellcheck source=menu_runs.sh
source "$(dirname "$0")/menu_runs.sh"
chosen_coin=gbr_2_pound

run "$out/first.log" --script "$first" --shot-at 20 "$out/chosen.png" \
    --shot-at 52 "$out/stats.png" --shot-at 56 "$out/stats_switched.png"
# The flip counted for the chosen coin shows the choice took (the first flip stays with the
# coin the game started with); the page's own row says so too.
"$check" --data-dir "$data" --flips 2 --coin-flips "$chosen_coin" 1 \
    --coin-flips "$start_coin" 1 --preference showRecentFlipHistory 1 \
    --label-follows "$out/stats.png" "Total flips" 2 \
    --label-follows "$out/stats.png" "2 Pounds" 0

run "$out/second.log" --script "$second" --shot-at 13 "$out/stats_restarted.png"
"$check" --data-dir "$data" --flips 2 --coin-flips "$chosen_coin" 1 \
    --preference showRecentFlipHistory 1 \
    --label-follows "$out/stats_restarted.png" "Total flips" 2 \
    --label-follows "$out/stats_restarted.png" "2 Pounds" 0
