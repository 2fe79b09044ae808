#!/usr/bin/env bash
# The feedback page is reached from the menus, end to end: from an empty data folder a
# first-time player accepts the privacy policy with a click, flips as the guide asks, clicks the coin, the corner
# button and the main menu's feedback button; the page shows its first subject under its
# caption and the back key closes it again. Nothing is stored by hand.
#
#   run_feedback_page.sh TOSSMERE CHECK_RUN SCRIPT OUT_DIR
set -euo pipefail
tossmere=$1 check=$2 script=$3 out=$4
data="$out/data"
# shellcheck source=menu_runs.sh
source "$(dirname "$0")/menu_runs.sh"

run "$out/first.log" --script "$script" --shot-at 20 "$out/feedback.png" \
    --shot-at 24 "$out/back_to_menu.png"
"$check" --data-dir "$data" --flips 1 \
    --label-follows "$out/feedback.png" "Subject" "Coin request" \
    --label-follows "$out/feedback.png" "Request a coin" "Subject"
