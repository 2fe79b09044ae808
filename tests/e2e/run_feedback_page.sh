#!/usr/bin/env bash
# The feedback page is reached from the menus, end to end: from an empty data folder a
# first-time player accepts the privacy policy with a click, flips as the guide asks, and
# clicks the coin, the corner button and the main menu's feedback button; the page shows its
# first subject under its caption and the back key closes it again. Nothing is stored by hand.
#
# A second new player types a message and sends it to a local form service, which receives
# it as the page's form post; the page then thanks them.
#
#   run_feedback_page.sh TOSSMERE CHECK_RUN SCRIPT SEND_SCRIPT OUT_DIR
set -euo pipefail
tossmere=$1 check=$2 script=$3 send_script=$4 out=$5
data="$out/data"
# shellcheck source=menu_runs.sh
source "$(dirname "$0")/menu_runs.sh"

run "$out/first.log" --script "$script" --shot-at 20 "$out/feedback.png" \
    --shot-at 24 "$out/back_to_menu.png"
"$check" --data-dir "$data" --flips 1 \
    --label-follows "$out/feedback.png" "Subject" "Coin request" \
    --label-follows "$out/feedback.png" "Request a coin" "Subject"

# The message sent: the page's form set up in the data folder's services settings, posted to
# a local form service (collector.py), which must receive the typed message under the coin
# request form's first field id and nothing else (no name or address was given).
here=$(cd "$(dirname "$0")" && pwd)
send="$out/send"
rm -rf "$send"
mkdir -p "$send/data"
collector_pid=""
stop_collector() {
    if [ -n "$collector_pid" ]; then
        kill "$collector_pid" 2>/dev/null || true
        wait "$collector_pid" 2>/dev/null || true
    fi
}
trap stop_collector EXIT
python3 "$here/collector.py" --port-file "$send/port" --events "$send/received.jsonl" \
    --key phc_e2e_feedback &
collector_pid=$!
for _ in $(seq 100); do [ -s "$send/port" ] && break; sleep 0.05; done
port=$(cat "$send/port")
cat >"$send/data/services.json" <<JSON
{"feedback": {"email": "feedback@tossmere.example",
  "forms": {"coin_request": {"url": "http://127.0.0.1:$port/forms/coin", "fields": ["111", "222", "333"]}}}}
JSON
data="$send/data"
run "$send/run.log" --script "$send_script" --shot-at 25 "$send/sent.png"
stop_collector
collector_pid=""
python3 - "$send/received.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8")]
forms = [l for l in lines if "form" in l]
problems = [l for l in lines if "problem" in l]
assert not problems, f"the form service saw problems: {problems}"
assert len(forms) == 1, f"expected one form post, got {len(forms)}: {lines}"
form = forms[0]
assert form["form"] == "/forms/coin/formResponse", form
assert form["order"] == ["entry.111"], form
assert form["fields"]["entry.111"] == "The coin spins too long before it settles.", form
print("ok   the form service received the message:", form["fields"]["entry.111"])
PY
"$check" --data-dir "$data" --flips 1 --shows "$send/sent.png" "Feedback sent"
