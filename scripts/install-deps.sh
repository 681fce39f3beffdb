#!/usr/bin/env bash
# Installs every Debian 12 package the program, its tests and its tools need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PKGS=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libqt6test6 libqt6svg6
  libsqlcipher-dev sqlcipher
  libxlsxwriter-dev libzint-dev libturbojpeg0-dev libcurl4-openssl-dev
  libbenchmark-dev
  libsodium-dev libssl-dev
  libpq-dev postgresql postgresql-client
  fonts-noto-cjk fonts-wqy-zenhei qt6-translations-l10n
  xvfb xauth imagemagick poppler-utils python3 python3-openpyxl python3-pyftpdlib
  xdg-utils openbox xdotool
  dpkg-dev file desktop-file-utils appstream man-db
  qt6-charts-dev libqt6opengl6-dev libzip-dev mdbtools-dev zbar-tools
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
