#!/usr/bin/env bash
# Sets up the machine, builds the program and starts it against the local service peer.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_TESTS=OFF
cmake --build build-release --target quorvel quorvel-peer

# The local service peer stands in for the service on loopback; the program's own settings file
# beside it names the peer as its only server.
port="${QUORVEL_PEER_PORT:-18080}"
ini=build-release/app/Quorvel.ini

# Sets key=value in a section of the settings file (CR LF lines), adding what is missing.
set_ini() {
  local section="$1" key="$2" value="$3" tmp
  tmp="$(mktemp)"
  touch "$ini"
  awk -v section="[$section]" -v key="$key" -v value="$value" '
    BEGIN { RS = "\r?\n"; ORS = "\r\n" }
    /^\[/ { if (inside && !done) { print key "=" value; done = 1 } inside = (tolower($0) == tolower(section)) }
    inside && tolower(substr($0, 1, length(key) + 1)) == tolower(key "=") { if (!done) print key "=" value; done = 1; next }
    { print }
    END { if (!done) { if (!inside) print section; print key "=" value } }
  ' "$ini" > "$tmp"
  chmod 600 "$tmp"
  mv "$tmp" "$ini"
}
set_ini servers sServerList "127.0.0.1*;"
set_ini internet iHttpPort "$port"

./build-release/tools/quorvel-peer --port "$port" --address 127.0.0.1 &
peer=$!
trap 'kill "$peer" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done

./build-release/app/quorvel "$@"
