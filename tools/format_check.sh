#!/bin/sh
# Fails, listing them, when C++ files are not as the root .clang-format lays
# them out. The files are those git tracks (every .cpp and .h below this
# folder when this is not a git checkout).
#
#   tools/format_check.sh            (CLANG_FORMAT names another clang-format)
set -eu
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}

if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "$0: $clang_format is not installed (Debian: apt-get install clang-format)" >&2
  exit 2
fi

list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -- '*.cpp' '*.h'
  else
    find . -name 'build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||'
  fi
}

unformatted=$(list_files | while IFS= read -r f; do
  if ! "$clang_format" --style=file "$f" | cmp -s - "$f"; then printf '  %s\n' "$f"; fi
done)
checked=$(list_files | wc -l)

if [ -n "$unformatted" ]; then
  echo "not formatted by .clang-format ($clang_format -i FILE fixes each):"
  echo "$unformatted"
  exit 1
fi
echo "format-check: $checked files, all formatted"
