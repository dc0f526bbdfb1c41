# Sourced by the package tests: a copy of the source tree as a clean checkout
# holds it, and the Debian packages built from it as a distribution builds
# them (dpkg-buildpackage -us -uc -b).

# ipb_copy_source SOURCE_DIR DEST: the files of SOURCE_DIR that git tracks or
# would track (none of a build tree); without git, all but build* and .git.
ipb_copy_source() {
    rm -rf "$2"
    mkdir -p "$2"
    if git -C "$1" rev-parse --show-toplevel >/dev/null 2>&1; then
        # A file deleted but not yet committed is left out (--ignore-failed-read).
        (cd "$1" && git ls-files -z -co --exclude-standard |
            tar --ignore-failed-read --null -T - -cf - 2>/dev/null) | tar -C "$2" -xf -
    else
        (cd "$1" && tar --exclude='./build*' --exclude=./.git --exclude='./obj-*' -cf - .) |
            tar -C "$2" -xf -
    fi
    [ -f "$2/debian/control" ] || fail "no debian/control in the copy of $1"
}

# ipb_build_debs SOURCE_COPY LOG: dpkg-buildpackage there; the packages land
# beside SOURCE_COPY. Never through a compiler cache, whose own path rewriting
# (CCACHE_BASEDIR) would change the debug information and so the build ids.
ipb_build_debs() {
    export CCACHE_DISABLE=1
    if ! (cd "$1" && dpkg-checkbuilddeps) >"$2" 2>&1; then
        cat "$2" >&2
        fail "the build dependencies are missing (./scripts/setup.sh)"
    fi
    # As many compiler jobs as cores, unless DEB_BUILD_OPTIONS says.
    case " ${DEB_BUILD_OPTIONS:-} " in
    *" parallel="*) ;;
    *) export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=$(nproc)" ;;
    esac
    if ! (cd "$1" && dpkg-buildpackage -us -uc -b) >"$2" 2>&1; then
        tail -n 40 "$2" >&2
        fail "dpkg-buildpackage -us -uc -b failed (the whole log: $2)"
    fi
}
