#!/usr/bin/env bash
# Installs the program into a temporary prefix as "cmake --install" does, checks the menu entry and
# the AppStream description with Debian's validators, and starts the installed program headless
# for two users against the local service peer: each user's files go to that user's home, and
# nothing is written inside the prefix (it is checked as root too, who could write there).
#   install_test.sh BUILD_DIR PEER_PROGRAM
set -euo pipefail
build="$1"
peer_program="$2"

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-install.XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "install_test: $*" >&2
  exit 1
}
# Waits (up to two minutes: the machine may be busy) until the command succeeds.
wait_for() {
  local what="$1"
  shift
  for _ in $(seq 1200); do
    "$@" && return 0
    sleep 0.1
  done
  fail "gave up waiting for $what"
}

# ---- install ----
prefix="$work/usr"
cmake --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log"; fail "install failed"; }
expected=(
  bin/quorvel
  lib/quorvel/quorvel-webengine.so
  share/applications/quorvel.desktop
  share/metainfo/de.quorvel.Quorvel.metainfo.xml
  share/icons/hicolor/scalable/apps/quorvel.svg
  share/icons/hicolor/48x48/apps/quorvel.png
  share/icons/hicolor/256x256/apps/quorvel.png
  share/doc/quorvel/copyright
  share/doc/quorvel/changelog.gz
)
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
[ -x "$prefix/bin/quorvel" ] || fail "the program is not executable"
installed="$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)"
wanted="$(printf '%s\n' "${expected[@]}" | sort)"
[ "$installed" = "$wanted" ] || fail "the prefix holds other files than expected:
$installed"
# A PNG file's width and height, from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}
for size in 48 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/quorvel.png"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the $size px icon is $(png_size "$icon")"
done

# ---- validators ----
command -v desktop-file-validate > /dev/null || fail "desktop-file-validate missing (Debian: desktop-file-utils)"
command -v appstreamcli > /dev/null || fail "appstreamcli missing (Debian: appstream)"
desktop-file-validate "$prefix/share/applications/quorvel.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/de.quorvel.Quorvel.metainfo.xml"
grep -qx 'Exec=quorvel' "$prefix/share/applications/quorvel.desktop" || fail "the menu entry starts another program"
grep -qx 'Icon=quorvel' "$prefix/share/applications/quorvel.desktop" || fail "the menu entry names another icon"

# ---- the peer ----
"$peer_program" --port 0 --address 127.0.0.1 > "$work/peer.out" 2>&1 &
pids+=($!)
wait_for "the peer" grep -q 'listening on port' "$work/peer.out"
port="$(sed -n 's/.*listening on port \([0-9]*\).*/\1/p' "$work/peer.out")"

snapshot() { (cd "$prefix" && find . -printf '%p %y %s %m %T@\n' | sort); }
snapshot > "$work/prefix.before"

# Starts the installed program as a user with only the given environment, in an empty working
# folder of its own.
programs=()
start_program() {
  local name="$1"
  shift
  mkdir -p "$work/$name/cwd"
  mkdir -m 0700 "$work/$name/run"
  (cd "$work/$name/cwd" &&
     exec env -i PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen QUORVEL_DEBUG=1 XDG_RUNTIME_DIR="$work/$name/run" "$@" \
       "$prefix/bin/quorvel" > "$work/$name/out" 2>&1) &
  pids+=($!)
  programs+=($!)
}

# Anna: the default folders below her home, her settings naming the peer (as run.sh writes them)
# and no welcome guide.
anna="$work/anna/home"
mkdir -p "$anna/.config"
mkdir -m 0700 "$anna/.config/quorvel"
printf '[servers]\r\nsServerList=127.0.0.1*;\r\n[internet]\r\niHttpPort=%s\r\n[ui]\r\nbShowWelcomeWindow=0\r\n' "$port" \
  > "$anna/.config/quorvel/Quorvel.ini"
chmod 0644 "$anna/.config/quorvel/Quorvel.ini"
start_program anna HOME="$anna"

# Bert: a fresh home with folders of his own choosing.
bert="$work/bert/home"
mkdir -p "$bert"
start_program bert HOME="$bert" XDG_DATA_HOME="$bert/data" XDG_CONFIG_HOME="$bert/settings"

# Both have laid out their folders and read their settings once the branding is looked up (in the
# prefix's share folder: no branding table is installed). Bert's program then shows its welcome
# guide; Anna's goes on to load its tables, which writes them on a first start.
for name in anna bert; do
  wait_for "$name's start" grep -q 'branding:' "$work/$name/out"
done
wait_for "anna's tables" test -f "$anna/.local/share/quorvel/db/sms_history.1.04.cds"

mode() { stat -c %a "$1"; }
check_user() {
  local data="$1" config="$2"
  for dir in "$data/quorvel" "$data/quorvel/db" "$data/quorvel/temp" "$config/quorvel"; do
    [ -d "$dir" ] || fail "not made: $dir"
    [ "$(mode "$dir")" = 700 ] || fail "$dir has mode $(mode "$dir"), not 700"
  done
  [ -f "$config/quorvel/Quorvel.ini" ] || fail "no settings file in $config/quorvel"
  [ "$(mode "$config/quorvel/Quorvel.ini")" = 600 ] || fail "the settings file has mode $(mode "$config/quorvel/Quorvel.ini")"
  grep -q 'dtLastTimeNewDefaultServer' "$config/quorvel/Quorvel.ini" || fail "the settings file in $config was not written"
  while IFS= read -r file; do
    [ "$(mode "$file")" = 600 ] || fail "$file has mode $(mode "$file"), not 600"
  done < <(find "$data/quorvel" -type f)
}
check_user "$anna/.local/share" "$anna/.config"
check_user "$bert/data" "$bert/settings"
grep -q '127.0.0.1' "$anna/.config/quorvel/Quorvel.ini" || fail "anna's settings lost the peer"

for pid in "${programs[@]}"; do
  kill -0 "$pid" 2>/dev/null || fail "a program ended by itself: $(cat "$work"/*/out)"
  kill "$pid"
  wait "$pid" || true
done

# Nothing inside the prefix, nothing in the working folders; everything else below the homes.
snapshot > "$work/prefix.after"
diff "$work/prefix.before" "$work/prefix.after" || fail "the program wrote inside the prefix"
for name in anna bert; do
  [ -z "$(ls -A "$work/$name/cwd")" ] || fail "the program wrote into its working folder: $(ls -A "$work/$name/cwd")"
done
[ ! -e "$bert/.local" ] && [ ! -e "$bert/.config/quorvel" ] || fail "bert's program ignored his XDG folders"
echo "anna's files:"
(cd "$anna" && find . -type f | sort)
echo "bert's files:"
(cd "$bert" && find . -type f | sort)
