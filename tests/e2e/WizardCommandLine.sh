#!/bin/sh
# usage: WizardCommandLine.sh WIZARD VERSION
# --version and --help answer on a machine without a display, wherever they
# stand on the command line, and start no window.
set -eu
wizard=$1
version=$2
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
fail() {
    echo "wizard command line: $*" >&2
    exit 1
}
for args in "--version" "--ignored --version"; do
    # shellcheck disable=SC2086 # the arguments are split on purpose
    out=$("$wizard" $args) || fail "'$args' ended with status $?"
    [ "$out" = "ipbuffer-wizard $version" ] || fail "'$args' printed '$out'"
done
for args in "--help" "-h"; do
    out=$("$wizard" $args) || fail "'$args' ended with status $?"
    echo "$out" | grep -q '^usage: ipbuffer-wizard \[--help | --version\]$' ||
        fail "'$args' printed '$out'"
done
