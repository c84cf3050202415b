#!/usr/bin/env bash
# Sets up the machine, builds the program and starts it against the local service peer.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_TESTS=OFF
cmake --build build-release --target quorvel quorvel-peer quorvel-branding

# The local service peer stands in for the service on loopback; the program's own settings file
# beside it names the peer as its only server. Without QUORVEL_PEER_PORT it takes the first free
# of the ports the program's settings dialog and connection detection know (8000, 8080, 1080).
port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port="${QUORVEL_PEER_PORT:-}"
if [ -z "$port" ]; then
  for candidate in 8000 8080 1080; do
    if ! port_in_use "$candidate"; then
      port="$candidate"
      break
    fi
  done
  if [ -z "$port" ]; then
    echo "run.sh: 8000, 8080 and 1080 are all in use; set QUORVEL_PEER_PORT" >&2
    exit 1
  fi
fi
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

# The branding table a reseller would ship, naming the peer as the web host of the start page, the
# help page and the news-ticker script (the built-in look otherwise).
mkdir -p build-release/app/db
./build-release/tools/quorvel-branding build-release/app/db/reseller_ci_1.07.cds "http://127.0.0.1:$port" \
  "http://127.0.0.1:$port/newsticker/newsticker.js"

./build-release/tools/quorvel-peer --port "$port" --address 127.0.0.1 &
peer=$!
trap 'kill "$peer" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  port_in_use "$port" && break
  sleep 0.1
done

./build-release/app/quorvel "$@"
