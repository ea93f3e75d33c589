#!/usr/bin/env bash
# The C++ sources are formatted as .clang-format says: every C++ file the repository tracks (or,
# outside a git checkout, every one under the source folders), checked by the clang-format
# given as the second argument. Names each file that is not, with what clang-format would change.
# Usage: clang_format_test.sh SOURCE_DIR CLANG_FORMAT
set -euo pipefail
root=$1
clang_format=$2
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find apps bench examples fuzz include python src tests web \
    \( -name '*.cpp' -o -name '*.h' \) -type f | sort)
fi
echo "clang-format: checking ${#files[@]} files with $("$clang_format" --version)"
unformatted=0
for file in "${files[@]}"; do
  if ! "$clang_format" --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file"
    diff -u "$file" <("$clang_format" "$file") | head -20 || true
    unformatted=$((unformatted + 1))
  fi
done
if ((unformatted)); then
  echo "$unformatted of ${#files[@]} files are not formatted; run: $clang_format -i FILE..."
  exit 1
fi
echo "every file is formatted"
