#!/usr/bin/env bash
# Bad command lines end with a message naming the problem and exit code 2, never a crash;
# --help exits with 0.
#
#   run_bad_options.sh TOSSMERE SCRATCH_DIR
set -uo pipefail
tossmere=$1 scratch=$2
mkdir -p "$scratch"
failed=0

expect() {
    local want_code=$1 want_text=$2
    shift 2
    local output code
    output=$("$tossmere" "$@" 2>&1)
    code=$?
    if [ "$code" -ne "$want_code" ] || ! grep -qF -- "$want_text" <<<"$output"; then
        echo "FAIL tossmere $*: exit $code (wanted $want_code), output:"
        echo "$output"
        failed=1
    else
        echo "ok   tossmere $*: exit $code"
    fi
}

expect 0 "usage: tossmere" --help
expect 2 "unknown option '--fullscreen'" --fullscreen
expect 2 "unknown option 'extra'" --headless extra
expect 2 "--size needs WIDTHxHEIGHT" --size 100
expect 2 "--size needs WIDTHxHEIGHT" --size 0x0
expect 2 "--size needs WIDTHxHEIGHT" --size 99999x100
expect 2 "--seed needs a whole number" --seed -4
expect 2 "--seed needs a whole number" --seed 12abc
expect 2 "--script needs a value" --script
expect 2 "--shot-at needs SECONDS and FILE" --shot-at 3
expect 2 "--shot-at needs a number of seconds" --shot-at soon "$scratch/x.png"
expect 2 "--quality needs high or low" --quality ultra
expect 2 "--pose needs heads, tails or edge" --pose sideways
expect 2 "--coin needs a value" --coin
expect 2 "--pose-at needs X,Z" --pose-at 1000
expect 2 "--safe-area needs LEFT,TOP,RIGHT,BOTTOM" --safe-area 0,141,0
expect 2 "--safe-area needs LEFT,TOP,RIGHT,BOTTOM" --safe-area 0,-5,0,0
expect 2 "--safe-area needs LEFT,TOP,RIGHT,BOTTOM" --safe-area 0,1,2,3,4
expect 2 "--safe-area needs a value" --safe-area
expect 2 "--clock-rate needs a share of real time" --clock-rate 0
expect 2 "--clock-rate needs a share of real time" --clock-rate 2
expect 2 "--clock-rate needs a share of real time" --clock-rate nan
# A script that cannot be read is not a crash either: a log line and exit code 1.
expect 1 "cannot read the script" --headless --data-dir "$scratch/data" --size 64x64 \
    --script "$scratch/no-such-script.txt"
exit $failed
