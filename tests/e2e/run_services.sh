#!/usr/bin/env bash
# The online services end to end, against a local collector (collector.py) that checks
# every request:
#  1. Online, from an empty data folder: a first-time player accepts the privacy policy,
#     flips and visits the menus; the events of the first start, the flip and the menu
#     visit arrive with their parameters, each once.
#  2. The remote configuration: a new player only accepts the policy (the configuration is
#     fetched then); at the next start the starting coin published on the server is the
#     coin flipped, and the published number format is stored.
#  3. Offline: the same first run with the collector down keeps every event in the outbox;
#     when the collector is back, the next start delivers all of them, none twice.
#
#   run_services.sh TOSSMERE CHECK_RUN OUT_DIR
set -euo pipefail
tossmere=$1 check=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
data="$out/data"
# shellcheck source=menu_runs.sh
source "$here/menu_runs.sh"
rm -rf "$out"/online "$out"/config "$out"/offline
key=phc_e2e_project_key
remote_coin=jpn_5_yen
payloads='{"StartingCoin":"'$remote_coin'","decimal_override":"TRUE","use_comma":"true","current_version_android":"0.0.1","notify_update_android":false}'
collector_pid=""
stop_collector() {
    if [ -n "$collector_pid" ]; then
        kill "$collector_pid" 2>/dev/null || true
        wait "$collector_pid" 2>/dev/null || true
        collector_pid=""
    fi
}
trap stop_collector EXIT
# start_collector DIR [PORT]: serves in the background; sets port.
start_collector() {
    local dir=$1
    mkdir -p "$dir"
    rm -f "$dir/port"
    python3 "$here/collector.py" --port-file "$dir/port" --events "$dir/events.jsonl" --key "$key" \
        --payloads "$payloads" --port "${2:-0}" &
    collector_pid=$!
    for _ in $(seq 100); do [ -s "$dir/port" ] && break; sleep 0.05; done
    port=$(cat "$dir/port")
}
outbox_count() {
    python3 -c "import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute('select count(*) from outbox').fetchone()[0])" "$1/analytics_outbox.db"
}
export TOSSMERE_ANALYTICS_KEY=$key

echo "== 1. online first start"
start_collector "$out/online"
data="$out/online/data"
TOSSMERE_ANALYTICS_HOST="http://127.0.0.1:$port" run "$out/online/run.log" --script "$here/menu_option_first_run.txt"
stop_collector
if grep -q "$key" "$out/online/run.log"; then echo "the key was written to the log"; exit 1; fi
python3 "$here/check_collected.py" "$out/online/events.jsonl" --decide --expect PrivacyPolicyAccepted \
    --expect GraphicsDetectComplete --expect FlipEnded --expect '$screen' --expect ScreenExited
[ "$(outbox_count "$data")" = 0 ] || { echo "events were left in the outbox"; exit 1; }

echo "== 2. remote configuration"
start_collector "$out/config"
data="$out/config/data"
TOSSMERE_ANALYTICS_HOST="http://127.0.0.1:$port" run "$out/config/accept.log" --script "$here/services_accept_only.txt"
grep -q "Remote configuration: fetch completed" "$out/config/accept.log" || { echo "no fetch"; exit 1; }
TOSSMERE_ANALYTICS_HOST="http://127.0.0.1:$port" run "$out/config/flip.log" --script "$here/services_returning_flip.txt"
stop_collector
"$check" --data-dir "$data" --flips 1 --coin-flips "$remote_coin" 1 --preference decimalOverride 1 --preference useComma 1

echo "== 3. offline, then back"
start_collector "$out/offline"
offline_port=$port
stop_collector  # the port now refuses connections
data="$out/offline/data"
TOSSMERE_ANALYTICS_HOST="http://127.0.0.1:$offline_port" run "$out/offline/first.log" --script "$here/menu_option_first_run.txt"
grep -q "Analytics: sending .* failed" "$out/offline/first.log" || { echo "no failed send was logged"; exit 1; }
kept=$(outbox_count "$data")
[ "$kept" -ge 8 ] || { echo "only $kept events kept offline"; exit 1; }
start_collector "$out/offline" "$offline_port"
TOSSMERE_ANALYTICS_HOST="http://127.0.0.1:$offline_port" run "$out/offline/second.log" --script "$here/menu_option_second_run.txt"
stop_collector
left=$(outbox_count "$data")
delivered=$(grep -c '"event"' "$out/offline/events.jsonl")
python3 "$here/check_collected.py" "$out/offline/events.jsonl" --expect PrivacyPolicyAccepted --expect FlipEnded \
    --expect '$screen' --expect ScreenExited
# Everything kept offline arrived, plus the second run's own events, minus what still waits.
[ "$delivered" -ge "$kept" ] && [ "$left" = 0 ] || { echo "kept $kept offline, delivered $delivered, left $left"; exit 1; }
echo "kept offline: $kept events; delivered after: $delivered; left: $left"
