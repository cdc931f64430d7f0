#!/usr/bin/env bash
# Runs the outside check of the local cloud server: installs the published JavaScript client of
# the service (exactly as package-lock.json pins it) into the build folder, starts the server on a
# free loopback port with a test app id and key, and runs the check.
#
#   run-check.sh BUILD_DIR all       every operation through the library
#   run-check.sh BUILD_DIR interop   records written by the library and read by our client, and back
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
mode="${2:-all}"
work="$build/cloud-server-check"
mkdir -p "$work"
cp "$here/package.json" "$here/package-lock.json" "$work/"
if [ ! -d "$work/node_modules/kii-cloud-sdk" ] || ! cmp -s "$here/package-lock.json" "$work/node_modules/.package-lock.json" 2>/dev/null; then
  (cd "$work" && npm ci --no-audit --no-fund --loglevel=error)
fi

data="$(mktemp -d)"
out="$data/server.out"
app_id="sdkcheck"
app_key="sdkcheck-key"
"$build/tools/cloud-server/cloud-server" --port 0 --data "$data/store" --app-id "$app_id" --app-key "$app_key" >"$out" &
server_pid=$!
cleanup() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  [ -n "${KEEP_CHECK_DATA:-}" ] || rm -rf "$data"
}
trap cleanup EXIT
url=""
for _ in $(seq 1 100); do
  url="$(sed -n 's/^cloud-server: listening on //p' "$out" | head -n 1)"
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "the cloud server did not start" >&2; exit 1; }
echo "cloud server on $url"

export NODE_PATH="$work/node_modules"
if [ "$mode" = "all" ]; then
  node "$here/check.js" all "$app_id" "$app_key" "$url"
else
  node "$here/check.js" write "$app_id" "$app_key" "$url"
  # Our own client, in the maker dialect, reads the library's record and writes one back.
  answers="$(printf '%s\n' 'login interop-sdk interop-pass-1234' \
      'query Interop from eq library' \
      'save Interop {"from":"client","n":2}' |
    "$build/tools/cloud-cli/cloud-cli" --server "$url" --app-id "$app_id" 2>/dev/null)"
  echo "$answers"
  echo "$answers" | sed -n 2p | grep -q '"from":"library"' || { echo "FAIL our client did not read the library's record"; exit 1; }
  echo "$answers" | sed -n 3p | grep -q '"result":"Success"' || { echo "FAIL our client did not save"; exit 1; }
  node "$here/check.js" read "$app_id" "$app_key" "$url"
fi
