#!/bin/sh
# Packs the npm package and installs the tarball, offline, into a scratch project with the tests
# that run against the installed package (package_test.mjs, example.ts, page.html, worker.js).
#
#   install.sh PACKAGE_DIR WORK_DIR VERSION
#
# WORK_DIR is emptied first; it then holds vintaro-VERSION.tgz and project/, with its own npm
# cache, so that nothing outside it is read or written.
set -eu
package=$1
work=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work/project"
export npm_config_cache="$work/npm-cache" npm_config_update_notifier=false npm_config_fund=false \
    npm_config_audit=false npm_config_loglevel=warn
npm pack --pack-destination "$work" "$package" >/dev/null
tarball="$work/vintaro-$version.tgz"
test -f "$tarball" || { echo "install.sh: npm pack made no $tarball" >&2; exit 1; }

cd "$work/project"
cat >package.json <<JSON
{ "name": "vintaro-scratch", "version": "0.0.0", "private": true, "type": "module" }
JSON
npm install --offline "$tarball" >/dev/null
cp "$here/package_test.mjs" "$here/example.ts" "$here/tsconfig.json" "$here/page.html" "$here/worker.js" .
