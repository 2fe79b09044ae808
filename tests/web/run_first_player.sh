#!/usr/bin/env bash
# Runs first_player.mjs against the web build. Without the web build (or its browser and
# node modules) there is nothing to test: the test is skipped (exit 77) with the reason,
# unless TOSSMERE_WEB_REQUIRED=1 says the web build must be there (CI, after building it).
#
#   run_first_player.sh SITE_DIR OUT_DIR [SCRIPT]
#
# SCRIPT is the test to run (default first_player.mjs).
set -euo pipefail
site=$1 out=$2 script=${3:-first_player.mjs}
here=$(cd "$(dirname "$0")" && pwd)
missing=""
[ -f "$site/index.html" ] || missing="no web build at $site (./scripts/build-web.sh makes it)"
[ -n "$missing" ] || [ -d "$here/node_modules/puppeteer-core" ] ||
  missing="no puppeteer-core in tests/web/node_modules (./scripts/install-deps.sh web installs it)"
[ -n "$missing" ] || [ -x "${CHROMIUM:-/usr/bin/chromium}" ] ||
  missing="no Chromium (./scripts/install-deps.sh web installs it)"
if [ -n "$missing" ]; then
  if [ "${TOSSMERE_WEB_REQUIRED:-0}" = 1 ]; then echo "FAILED: $missing"; exit 1; fi
  echo "skipped: $missing"
  exit 77
fi
exec node "$here/$script" "$site" "$out"
