#!/usr/bin/env bash
# The developer tools end to end, from an empty data folder: a first-time player enters the
# hidden code on the coin list, opens the tweaker from the developer page and narrows the
# launch strength's range with its buttons; the same swipe then launches the coin with the
# strength the narrowed range gives, against a run of the same road that changes nothing.
# A value past its range is refused in the tweaker and changes nothing.
#
#   run_dev_tools.sh TOSSMERE TWEAKED_SCRIPT CONTROL_SCRIPT OUT_DIR
set -euo pipefail
tossmere=$1 tweaked=$2 control=$3 out=$4
data="$out/data"
# shellcheck source=menu_runs.sh
source "$(dirname "$0")/menu_runs.sh"

fail() {
    echo "FAILED: $*"
    exit 1
}
# The launch strength and maxStrength of the one flip a log holds.
strength_of() {
    sed -n 's/.*debug: launch strength \([0-9.]*\) (minStrength [0-9.]*, maxStrength \([0-9.]*\)).*/\1 \2/p' "$1"
}

run "$out/control.log" --script "$control"
rm -rf "$data"
run "$out/tweaked.log" --script "$tweaked" --shot-at 42.8 "$out/tweaker_refused.png" \
    --shot-at 47.5 "$out/physics_overlay.png"

for log in "$out/control.log" "$out/tweaked.log"; do
    grep -q "Set Debug Mode: True" "$log" || fail "the code did not switch the developer mode on ($log)"
    grep -q "tossmere: result shown" "$log" || fail "the flip never ended ($log)"
done
grep -q "ParamTweaker: maxStrength (swipe_manager.txt maxStrength) = 1.1, was 1.2" "$out/tweaked.log" ||
    fail "the tweaker's buttons did not bring maxStrength down to 1.1"
grep -q "ParamTweaker: accelIdleTime: -0.01 is outside 0 to 1; it stays 0" "$out/tweaked.log" ||
    fail "a value past its range was not refused"
grep -q "ParamTweaker: accelIdleTime (accelerometer_manager.txt accelStopThreshold) = -" \
    "$out/tweaked.log" && fail "the refused value was set"

read -r control_strength control_max < <(strength_of "$out/control.log")
read -r tweaked_strength tweaked_max < <(strength_of "$out/tweaked.log")
echo "launch strength: $control_strength of 0.3-$control_max untouched," \
    "$tweaked_strength of 0.3-$tweaked_max tweaked"
# The swipe's share of the range is the same in both runs, so the narrowed range scales the
# strength above the minimum by 0.8 / 2.8.
awk -v c="$control_strength" -v cm="$control_max" -v t="$tweaked_strength" -v tm="$tweaked_max" '
    BEGIN {
        if (cm < 3.09 || cm > 3.11 || tm < 1.09 || tm > 1.11) exit 1
        expected = 0.3 + (c - 0.3) * (tm - 0.3) / (cm - 0.3)
        if (c <= 1.1 || t < expected - 0.01 || t > expected + 0.01) exit 1
    }' || fail "the tweaked launch strength $tweaked_strength is not the narrowed range's"
echo "developer tools: passed"
