# What the menu end-to-end runs share, sourced after they set tossmere, out and data: an
# empty data folder in out, an English desktop, and run LOG ARGS..., which plays the game
# headless on that folder at the phone's half size and ends the test with its log's end
# when the game fails.
# See run_flip_inspect.sh: Mesa's allocations are freed only after it is unloaded.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0"
rm -rf "$data" "$out"/*.png "$out"/*.json
mkdir -p "$out"
# The player's desktop speaks English, so the pages' words are known.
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
