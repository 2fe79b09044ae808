#!/usr/bin/env bash
# A first-time player from the first launch to a counted flip and through the guide, end to
# end at a phone's 1080 x 1920: an empty data folder, the privacy policy accepted with a
# click, the opening's glide down to the coin, then each prompt of the guide in its turn
# (swipe up, tap the coin, swipe down), each picture checked for the prompt's text; the save
# file counts the flip and the preferences hold the guide's completion. A second start of the
# same folder goes straight to a flippable coin: no policy, no prompt, and a swipe flips.
# Nothing is stored by hand: only the clicks, swipes and keys change it.
#
#   run_guided_first_run.sh TOSSMERE CHECK_RUN FIRST_SCRIPT SECOND_SCRIPT OUT_DIR [SHOTS_DIR]
#
# SHOTS_DIR (optional) receives a copy of the pictures.
set -euo pipefail
tossmere=$1 check=$2 first=$3 second=$4 out=$5 shots=${6:-}
# See run_flip_inspect.sh: Mesa's allocations are freed only after it is unloaded.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0"
data="$out/data"
rm -rf "$data" "$out"/*.png "$out"/*.json
mkdir -p "$out"
# The player's desktop speaks English, so the prompts' words are known.
export LANG=en_US.UTF-8 LANGUAGE= LC_ALL=

run() {
    local log=$1
    shift
    if ! "$tossmere" --headless --data-dir "$data" --size 1080x1920 --seed 7 --quality low \
        "$@" >"$log" 2>&1; then
        echo "tossmere failed; the end of its log:"
        tail -n 40 "$log"
        exit 1
    fi
}

run "$out/first.log" --script "$first" \
    --shot-at 0.8 "$out/1_policy.png" \
    --shot-at 2.0 "$out/2_intro.png" \
    --shot-at 4.6 "$out/3_swipe_up_prompt.png" \
    --shot-at 8.2 "$out/4_first_result.png" \
    --shot-at 12.0 "$out/5_tap_prompt.png" \
    --shot-at 14.5 "$out/6_coin_view.png" \
    --shot-at 18.0 "$out/7_swipe_down_prompt.png" \
    --shot-at 20.5 "$out/8_environments.png" \
    --shot-at 22.6 "$out/9_finished_prompt.png" \
    --shot-at 26.5 "$out/10_guide_gone.png"
if ! "$check" --data-dir "$data" --flips 1 \
    --preference termsAccepted 1 --preference envOnboardNeeded 1 \
    --preference onboardingComplete 1 \
    --shows "$out/1_policy.png" "Accept" \
    --hides "$out/2_intro.png" "Swipe up to flip the coin" \
    --shows "$out/3_swipe_up_prompt.png" "Swipe up to flip the coin" \
    --shot "$out/3_swipe_up_prompt.png" FLIP \
    --result-label "$out/3_swipe_up_prompt.png" "$out/4_first_result.png" Heads Tails \
    --shows "$out/5_tap_prompt.png" "Tap the coin to take a closer look" \
    --shot "$out/6_coin_view.png" COIN \
    --hides "$out/6_coin_view.png" "Tap the coin to take a closer look" \
    --shows "$out/7_swipe_down_prompt.png" "Swipe down to change the scenery" \
    --hides "$out/8_environments.png" "Swipe down to change the scenery" \
    --shows "$out/9_finished_prompt.png" "You're all set. Happy flipping!" \
    --hides "$out/10_guide_gone.png" "You're all set. Happy flipping!"; then
    grep -E "SwipeManager|onboarding|tutorial|privacy|result shown" "$out/first.log" || true
    exit 1
fi

run "$out/second.log" --script "$second" --shot-at 1.5 "$out/11_second_start.png" \
    --shot-at 11 "$out/12_second_flip.png"
if grep -E "privacy policy window opened|onboarding prompt|tutorial:" "$out/second.log"; then
    echo "FAIL the second start asked for the policy or guided again"
    exit 1
fi
"$check" --data-dir "$data" --flips 2 --shot "$out/11_second_start.png" FLIP \
    --hides "$out/11_second_start.png" "Swipe up to flip the coin" \
    --hides "$out/11_second_start.png" "Accept"

if [ -n "$shots" ]; then
    mkdir -p "$shots"
    cp "$out"/*.png "$shots"/
fi
