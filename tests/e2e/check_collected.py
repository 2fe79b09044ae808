#!/usr/bin/env python3
"""Checks what collector.py received.

  check_collected.py EVENTS [--expect NAME]... [--count N] [--decide]

Always: no problem lines (wrong key, malformed body, unknown path), every event with a
uuid, a distinct_id, a timestamp and properties, no uuid twice, one distinct_id for all.
--expect NAME: at least one event with that name (a FlipEnded is also checked for its
parameters and their types, a "$screen" for MAIN and a ScreenExited for FLIP).
--count N: exactly N events. --decide: the remote configuration was asked for.
"""
import argparse
import json
import sys

parser = argparse.ArgumentParser()
parser.add_argument("events")
parser.add_argument("--expect", action="append", default=[])
parser.add_argument("--count", type=int)
parser.add_argument("--decide", action="store_true")
args = parser.parse_args()

lines = [json.loads(line) for line in open(args.events, encoding="utf-8")]
events = [line for line in lines if "event" in line]
failures = []


def fail(text):
    failures.append(text)


for line in lines:
    if "problem" in line:
        fail("the collector saw a bad request: " + line["problem"])
uuids = [e.get("uuid") for e in events]
if len(set(uuids)) != len(uuids):
    fail("an event arrived twice (same uuid)")
if len({e.get("distinct_id") for e in events}) > 1:
    fail("events of one player came with different distinct_ids")
for e in events:
    for field in ("uuid", "distinct_id", "timestamp", "properties"):
        if not e.get(field):
            fail(f"{e.get('event')} has no {field}")
names = [e["event"] for e in events]
for name in args.expect:
    if name not in names:
        fail(f"no {name} event arrived (got {sorted(set(names))})")
if "FlipEnded" in args.expect and "FlipEnded" in names:
    p = next(e for e in events if e["event"] == "FlipEnded")["properties"]
    types = {"result": str, "coinID": str, "envName": str, "floorName": str, "flipType": str,
             "strength": (int, float), "angle": (int, float), "windBlew": str, "FrameRate": (int, float),
             "GraphicsLevel": int, "DeviceModel": str}
    for key, kind in types.items():
        if not isinstance(p.get(key), kind):
            fail(f"FlipEnded's {key} is {p.get(key)!r}")
    if p.get("result") not in ("HEADS", "TAILS") or p.get("windBlew") not in ("True", "False"):
        fail(f"FlipEnded's result/windBlew are {p.get('result')!r}/{p.get('windBlew')!r}")
    if not isinstance(p.get("$set", {}).get("totalFlips"), int):
        fail("FlipEnded does not set the totalFlips user property")
if "$screen" in args.expect:
    menus = [e["properties"] for e in events if e["event"] == "$screen"
             and e["properties"].get("screen_name") == "MAIN"]
    if not menus or menus[0].get("screen_class") != "Menu" or menus[0].get("$screen_name") != "MAIN":
        fail("no screen view of the main menu with class Menu")
if "ScreenExited" in args.expect:
    exits = [e["properties"] for e in events if e["event"] == "ScreenExited"
             and e["properties"].get("screenName") == "FLIP"]
    if not exits or not isinstance(exits[0].get("screenTime"), (int, float)) or exits[0]["screenTime"] <= 0:
        fail("no ScreenExited of the flip view with its time")
if args.count is not None and len(events) != args.count:
    fail(f"{len(events)} events arrived, not {args.count}")
if args.decide and not any(line.get("decide") for line in lines):
    fail("the remote configuration was never asked for")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"{len(events)} events checked: {sorted(set(names))}")
