#!/usr/bin/env bash
# Installs the Debian packages the build needs, skipping the ones already there.
set -euo pipefail
# man-db, groff-base and bsdextrautils: the test that formats vesk-admin's manual page.
# libcli11-dev: the command-line grammar of vesk-admin.
# libpango1.0-dev and fonts-noto-cjk: shaped text with fallback faces; the xcb packages and
# xvfb: the X11 presenter and its tests on a virtual display. libcups2-dev: the IPP back end of
# the printer and job families; cups-daemon and cups-client: the print server its tests start
# and the lp/lpstat they check it with.
packages=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libicu-dev nlohmann-json3-dev libcli11-dev libcairo2-dev
          libpango1.0-dev libxcb1-dev libxcb-keysyms1-dev libxcb-xtest0-dev xvfb
          fonts-dejavu-core fonts-noto-cjk libgtest-dev libgmock-dev libbenchmark-dev man-db groff-base bsdextrautils
          libcups2-dev cups-daemon cups-client)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
