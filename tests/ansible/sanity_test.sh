#!/bin/sh
# The collection's sanity checks that run offline with Debian's packages:
# every ansible-test sanity test that needs no download (those that install
# their own requirements from the network are left out, listed below), the
# module documentation as ansible-doc renders it, yamllint and pycodestyle.
#   sanity_test.sh COLLECTION_DIR
set -eu
src=$1
for tool in ansible-test ansible-doc yamllint pycodestyle; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "SKIP: $tool is missing (scripts/setup.sh installs ansible-core, yamllint, pycodestyle)"
        exit 77
    }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# ansible-test runs in a folder ansible_collections/NAMESPACE/NAME, and
# writes its output there: a copy, never the source tree.
dest=$work/ansible_collections/sarvik/ipbuffer
mkdir -p "$dest"
cp -R "$src/." "$dest/"
rm -rf "$dest/tests/output"
cd "$dest"
# ansible-test's own interpreter is Debian's, whatever python3 the PATH finds.
export PATH=/usr/bin:/bin
# These install their requirements from PyPI into a virtual environment.
needs_network="ansible-doc import pep8 pylint runtime-metadata validate-modules yamllint"
skip=""
for t in $needs_network; do
    skip="$skip --skip-test $t"
done
# shellcheck disable=SC2086
ansible-test sanity --local --python 3.11 --color no $skip
# What those would have checked, with the tools Debian has.
export ANSIBLE_COLLECTIONS_PATH=$work
for module in scan device backup; do
    ansible-doc -t module "sarvik.ipbuffer.$module" >"$work/doc" 2>"$work/doc-err" || {
        cat "$work/doc-err"
        echo "FAIL: ansible-doc cannot render sarvik.ipbuffer.$module"
        exit 1
    }
    if [ -s "$work/doc-err" ]; then
        cat "$work/doc-err"
        echo "FAIL: ansible-doc warns about sarvik.ipbuffer.$module"
        exit 1
    fi
done
yamllint -d '{extends: default, rules: {line-length: {max: 160}, document-start: disable}}' \
    galaxy.yml meta/runtime.yml
# The settings of ansible-test's own pep8 test.
pycodestyle --max-line-length=160 --ignore=E402,W503,W504,E741 plugins
echo "sanity: ok"
