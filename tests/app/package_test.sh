#!/usr/bin/env bash
# Builds the Debian package as the README says (cpack -G DEB) into a temporary folder and checks
# what it holds: the package quorvel, its library dependencies computed by dpkg-shlibdeps, the
# program with its menu entry, icons and AppStream description, and not the local service peer.
#   package_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-package.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package_test: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work" --config CPackConfig.cmake > "$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
packages=("$work"/quorvel_*.deb)
[ "${#packages[@]}" = 1 ] && [ -f "${packages[0]}" ] || fail "no package quorvel_*.deb: $(ls "$work")"
deb="${packages[0]}"

[ "$(dpkg-deb -f "$deb" Package)" = quorvel ] || fail "the package is named $(dpkg-deb -f "$deb" Package)"
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libqt6widgets6 libqt6network6 libqt6webenginewidgets6 libc6; do
  [[ "$depends" == *"$library"* ]] || fail "no dependency on $library: $depends"
done

contents="$(dpkg-deb -c "$deb" | awk '{ print $NF }' | grep -v '/$' | sort)"
wanted="$(printf '%s\n' ./usr/bin/quorvel ./usr/lib/quorvel/quorvel-webengine.so ./usr/share/applications/quorvel.desktop \
  ./usr/share/icons/hicolor/256x256/apps/quorvel.png ./usr/share/icons/hicolor/48x48/apps/quorvel.png \
  ./usr/share/icons/hicolor/scalable/apps/quorvel.svg ./usr/share/metainfo/de.quorvel.Quorvel.metainfo.xml | sort)"
[ "$contents" = "$wanted" ] || fail "the package holds other files than expected:
$contents"
echo "$(basename "$deb"): Depends: $depends"
