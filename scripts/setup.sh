#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need.
# Idempotent: when everything is there it only checks and returns.
set -euo pipefail

packages=(
    cmake make pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libgl-dev
    libcurl4-openssl-dev
    iproute2 util-linux procps strace curl
    dpkg-dev debhelper file
    lintian appstream desktop-file-utils man-db debootstrap
    clang libclang-rt-14-dev lld
    fonts-dejavu-core fonts-dejavu-extra
    ansible-core yamllint pycodestyle
    orca xvfb xdotool at-spi2-core dbus-daemon
)
# A compiler only when none is there.
command -v c++ >/dev/null 2>&1 || packages+=(g++)

source "$(dirname "$0")/apt-install.sh"
install_missing setup "${packages[@]}"
