#!/usr/bin/env python3
"""A local collector for the end-to-end runs: it answers the game's analytics batches and
remote-configuration calls the way a self-hosted analytics server does, and the feedback
page's form posts the way a web form service does (any path ending in "/formResponse"), and
checks and records every request. It stands in for the outside world (the studio's server).

  collector.py --port-file FILE --events FILE --key KEY [--payloads JSON]

Writes the port it listens on to --port-file, then one JSON line per event received to
--events (with "received_at"; a form post as {"form": PATH, "fields": {...}}), and serves
until killed. A request with the wrong key, a
malformed body or an unknown path is answered with 400/404 and recorded as a "problem" line.
"""
import argparse
import json
import urllib.parse
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--port-file", required=True)
parser.add_argument("--events", required=True)
parser.add_argument("--key", required=True)
parser.add_argument("--payloads", default="{}")
parser.add_argument("--port", type=int, default=0)
args = parser.parse_args()
payloads = json.loads(args.payloads)
lock = threading.Lock()


def record(line):
    with lock, open(args.events, "a", encoding="utf-8") as out:
        out.write(json.dumps(line) + "\n")


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *_):
        pass

    def reply(self, status, body):
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        raw = self.rfile.read(length)
        if self.path.endswith("/formResponse"):
            return self.form(raw)
        try:
            body = json.loads(raw)
        except ValueError:
            record({"problem": "malformed body", "path": self.path})
            return self.reply(400, {"error": "malformed"})
        if not isinstance(body, dict) or body.get("api_key") != args.key:
            record({"problem": "wrong or missing api_key", "path": self.path})
            return self.reply(401, {"error": "key"})
        if self.headers.get("Content-Type") != "application/json":
            record({"problem": "content type " + str(self.headers.get("Content-Type")), "path": self.path})
        path = self.path.split("?")[0]
        if path == "/batch/":
            batch = body.get("batch")
            if not isinstance(batch, list):
                record({"problem": "batch is not a list"})
                return self.reply(400, {"error": "batch"})
            now = time.time()
            for event in batch:
                event["received_at"] = now
                record(event)
            return self.reply(200, {"status": 1})
        if path == "/decide/":
            record({"decide": True, "distinct_id": body.get("distinct_id"), "received_at": time.time()})
            return self.reply(200, {
                "featureFlags": {name: True for name in payloads},
                "featureFlagPayloads": {name: json.dumps(value) for name, value in payloads.items()},
            })
        record({"problem": "unknown path " + self.path})
        return self.reply(404, {"error": "path"})

    def form(self, raw):
        kind = self.headers.get("Content-Type", "")
        if not kind.startswith("application/x-www-form-urlencoded"):
            record({"problem": "form content type " + kind, "path": self.path})
            return self.reply(400, {"error": "content type"})
        try:
            fields = urllib.parse.parse_qsl(raw.decode("utf-8"), keep_blank_values=True,
                                            strict_parsing=True)
        except (UnicodeDecodeError, ValueError):
            record({"problem": "malformed form", "path": self.path})
            return self.reply(400, {"error": "form"})
        record({"form": self.path, "fields": dict(fields), "order": [k for k, _ in fields],
                "received_at": time.time()})
        return self.reply(200, {"status": "ok"})

    def do_GET(self):
        record({"problem": "GET " + self.path})
        self.reply(404, {"error": "path"})


server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
with open(args.port_file + ".tmp", "w") as out:
    out.write(str(server.server_address[1]))
import os
os.replace(args.port_file + ".tmp", args.port_file)
sys.stdout.flush()
server.serve_forever()
