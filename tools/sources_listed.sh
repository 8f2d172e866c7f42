#!/bin/sh
# Fails, listing them, when a .cpp file of the project is named in no
# CMakeLists.txt: CMake builds only what it is told, so such a file (a test
# above all) would silently not be built.
#
#   tools/sources_listed.sh [SOURCE_DIR]
set -eu
cd "${1:-$(dirname "$0")/..}"

list_sources() {
  find src tests bench tools -name '*.cpp' | sort
}

missing=$(list_sources | while IFS= read -r f; do
  # A file is named by its path from the CMakeLists.txt that lists it.
  named=no
  dir=$(dirname "$f")
  while :; do
    if [ -f "$dir/CMakeLists.txt" ] || [ "$dir" = "." ]; then
      lists="$dir/CMakeLists.txt"
      [ "$dir" = "." ] && lists=CMakeLists.txt
      relative=${f#"$dir"/}
      [ "$dir" = "." ] && relative=$f
      if grep -qF -- "$relative" "$lists"; then named=yes; break; fi
    fi
    [ "$dir" = "." ] && break
    dir=$(dirname "$dir")
  done
  [ "$named" = yes ] || printf '  %s\n' "$f"
done)

if [ -n "$missing" ]; then
  echo "named in no CMakeLists.txt, so never built:"
  printf '%s\n' "$missing"
  exit 1
fi
echo "sources-listed: $(list_sources | wc -l) files, each named in a CMakeLists.txt"
