#!/usr/bin/env bash
# Builds the Debian package as the README says (an optimised build, which takes Debian's build
# flags, then cpack -G DEB) and checks it: the package quorvel of the program's version, its
# library dependencies computed by dpkg-shlibdeps, what it holds (the program with its menu entry,
# icons, AppStream description, copyright file and changelog; not the local service peer), no
# maintainer scripts, and lintian's verdict: no error, and every hardening feature in place. The
# optimised build is kept below the test's build folder, so that a later run builds only what
# changed; it builds the program alone, not the developer tools beside it.
#   package_test.sh SOURCE_DIR BUILD_DIR VERSION JOBS [COMPILER_LAUNCHER]
set -euo pipefail
source_dir="$1"
build="$2"
version="$3"
jobs="$4"
launcher="${5:-}"
package_build="$build/package-build"
work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-package.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package_test: $*" >&2
  exit 1
}
command -v lintian > /dev/null || fail "lintian missing (Debian: lintian)"

configure=(-S "$source_dir" -B "$package_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON)
if [ -n "$launcher" ]; then
  configure+=(-DCMAKE_C_COMPILER_LAUNCHER="$launcher" -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher")
fi
cmake "${configure[@]}" > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configuring failed"; }
cmake --build "$package_build" -j "$jobs" --target quorvel > "$work/build.log" 2>&1 ||
  { tail -n 100 "$work/build.log"; fail "the optimised build failed"; }
(cd "$package_build" && cpack -G DEB -B "$work" --config CPackConfig.cmake > "$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
packages=("$work"/quorvel_*.deb)
[ "${#packages[@]}" = 1 ] && [ -f "${packages[0]}" ] || fail "no package quorvel_*.deb: $(ls "$work")"
deb="${packages[0]}"

# ---- control fields ----
[ "$(dpkg-deb -f "$deb" Package)" = quorvel ] || fail "the package is named $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package has version $(dpkg-deb -f "$deb" Version), not $version"
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libqt6widgets6 libqt6network6 libqt6webenginewidgets6 libc6; do
  [[ "$depends" == *"$library"* ]] || fail "no dependency on $library: $depends"
done
recommends="$(dpkg-deb -f "$deb" Recommends)"
[[ "$recommends" == *xdg-utils* ]] || fail "xdg-utils is not recommended: $recommends"
control="$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')"
[ "$control" = "control md5sums " ] || fail "the control part holds more than control and md5sums: $control"

# ---- files ----
contents="$(dpkg-deb -c "$deb" | awk '{ print $NF }' | grep -v '/$' | sort)"
wanted="$(printf '%s\n' ./usr/bin/quorvel ./usr/lib/quorvel/quorvel-webengine.so ./usr/share/applications/quorvel.desktop \
  ./usr/share/icons/hicolor/256x256/apps/quorvel.png ./usr/share/icons/hicolor/48x48/apps/quorvel.png \
  ./usr/share/icons/hicolor/scalable/apps/quorvel.svg ./usr/share/metainfo/de.quorvel.Quorvel.metainfo.xml \
  ./usr/share/doc/quorvel/copyright ./usr/share/doc/quorvel/changelog.gz | sort)"
[ "$contents" = "$wanted" ] || fail "the package holds other files than expected:
$contents"
root="$work/root"
dpkg-deb -x "$deb" "$root"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/de.quorvel.Quorvel.metainfo.xml" ||
  fail "the AppStream release is not $version"
[ "$(gzip -dc "$root/usr/share/doc/quorvel/changelog.gz" | head -n 1)" = "quorvel ($version) unstable; urgency=medium" ] ||
  fail "the changelog's latest entry is not $version"

# ---- lintian ----
# Exit status 1 is an error found, 2 lintian's own failure; the hardening tags are of lower
# severity and shown with --display-info. Lintian checks no stack protector: the binaries must
# call the check that a smashed stack fails.
status=0
lintian --display-info "$deb" > "$work/lintian.log" 2>&1 || status=$?
if [ "$status" != 0 ] || grep -q '^E: ' "$work/lintian.log" || grep -q ': hardening-' "$work/lintian.log"; then
  cat "$work/lintian.log"
  fail "lintian found errors or missing hardening (status $status)"
fi
for binary in usr/bin/quorvel usr/lib/quorvel/quorvel-webengine.so; do
  readelf --dyn-syms -W "$root/$binary" > "$work/symbols"
  grep -q ' __stack_chk_fail@' "$work/symbols" || fail "$binary has no stack protector"
done
echo "$(basename "$deb"): Depends: $depends; Recommends: $recommends"
echo "lintian:"
grep -v '^N: ' "$work/lintian.log" || true
