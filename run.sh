#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the game with a local cloud server
# beside it. Arguments are passed on to the game (for example --headless --frames 600).
#
# The cloud server listens on a free loopback port with its data in the "cloud-server" folder of
# the game's data folder (the --data-dir given, else the default); the game gets its address with
# --cloud-url, and the server is stopped when the game ends.
set -euo pipefail
cd "$(dirname "$0")"
source cmake/install-deps.sh
hollowtop_install_deps

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOLLOWTOP_TESTS=OFF -DHOLLOWTOP_BENCH=OFF >/dev/null
cmake --build build/release --target hollowtop cloud-server

# The game's data folder, as the game itself chooses it.
data_dir=""
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  if [ "${args[$i]}" = "--data-dir" ] && [ $((i + 1)) -lt ${#args[@]} ]; then
    data_dir="${args[$((i + 1))]}"
  fi
done
if [ -z "$data_dir" ]; then
  if [ -n "${XDG_DATA_HOME:-}" ] && [ "${XDG_DATA_HOME:0:1}" = "/" ]; then
    data_dir="$XDG_DATA_HOME/hollowtop"
  else
    data_dir="${HOME:?HOME is not set; use --data-dir DIR}/.local/share/hollowtop"
  fi
fi
mkdir -p "$data_dir/cloud-server"

server_out="$(mktemp)"
# The platform sign-in's key pair, made once: the sign-in stand-in signs its tokens with the
# private half (in the game's data folder), the server checks them with the public half.
if [ ! -f "$data_dir/platform-key.pem" ]; then
  (umask 077 && openssl genpkey -algorithm ed25519 -out "$data_dir/platform-key.pem")
  openssl pkey -in "$data_dir/platform-key.pem" -pubout -out "$data_dir/platform-key.pub.pem"
fi
build/release/tools/cloud-server/cloud-server --port 0 --data "$data_dir/cloud-server" \
  --platform-key "$data_dir/platform-key.pub.pem" >"$server_out" &
server_pid=$!
stop_server() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  rm -f "$server_out"
}
trap stop_server EXIT

# The server's first line names its address.
cloud_url=""
for _ in $(seq 1 100); do
  cloud_url="$(sed -n 's/^cloud-server: listening on //p' "$server_out" | head -n 1)"
  [ -n "$cloud_url" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "run.sh: the cloud server did not start" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$cloud_url" ]; then
  echo "run.sh: the cloud server did not name its address" >&2
  exit 1
fi

set +e
build/release/app/hollowtop --cloud-url "$cloud_url" "$@"
status=$?
set -e
exit "$status"
