#!/usr/bin/env bash
# The pictures of docs/ are what their scripts draw from the move table now: each script is run
# into a temporary folder and its output compared, byte for byte, with the committed file.
# Usage: docs_pictures_test.sh SOURCE_DIR PYTHON
set -euo pipefail
source_dir=$1
python=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$source_dir/docs"
"$python" make_dials_svg.py notation.md "$out/dials.svg" >/dev/null
"$python" make_move_svgs.py notation.md "$out" >/dev/null
status=0
for picture in "$out"/*.svg; do
  name=$(basename "$picture")
  if ! cmp -s "$picture" "$name"; then
    echo "docs/$name is not what its script draws from docs/notation.md; run the script" >&2
    status=1
  fi
done
exit "$status"
