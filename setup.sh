#!/usr/bin/env bash
# Installs what the build needs on Debian 12 (packages.txt, only those missing) and the German
# locale the tests use. Run as root, or as a user with sudo.
set -euo pipefail
cd "$(dirname "$0")"

sudo_cmd=""
if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi

missing=()
while IFS= read -r line; do
  pkg="${line%%#*}"
  pkg="$(echo "$pkg" | tr -d '[:space:]')"
  [ -z "$pkg" ] && continue
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done < packages.txt

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number formatting tests also run under a German C locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  $sudo_cmd localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || true
fi

# The loopback tests name this machine "localhost" (a proxy on loopback looks the name up); a bare
# root made by debootstrap has no /etc/hosts, so the name would not resolve.
if ! getent hosts localhost >/dev/null 2>&1; then
  echo "127.0.0.1 localhost" | $sudo_cmd tee -a /etc/hosts >/dev/null
fi
