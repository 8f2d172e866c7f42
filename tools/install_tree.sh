#!/bin/bash
# `make install` and `make uninstall`: the install from a build, and its
# removal, which takes away what the install put there and nothing else.
#
#   tools/install_tree.sh install BUILD_DIR PREFIX
#   tools/install_tree.sh uninstall BUILD_DIR PREFIX
#
# DESTDIR, when set, is put in front of every installed path, as CMake does.
# The install keeps a record in BUILD_DIR, one for each DESTDIR and PREFIX:
# the files CMake's install_manifest.txt lists, and the folders that were not
# there before. The uninstall with the same DESTDIR and PREFIX removes those
# files, then those folders where they are empty, and the record.
set -euo pipefail

action=$1
build_dir=$2
prefix=$3
destination=${DESTDIR:-}

fail() {
  echo "make $action: $*" >&2
  exit 1
}

# One record for each place installed to, so that installing elsewhere (a
# package's staging folder, a test's) leaves the record of /usr/local alone.
record="$build_dir/install-record-$(printf '%s' "$destination$prefix" | cksum | cut -d' ' -f1).txt"

install_tree() {
  [[ -d "$build_dir" ]] || fail "no build in $build_dir"
  local scratch
  scratch=$(mktemp -d)
  # shellcheck disable=SC2064 # the folder is known now
  trap "rm -rf '$scratch'" EXIT
  # What the install lays down, learnt from an install into a scratch folder,
  # so that the folders missing beforehand are known.
  local said
  said=$(DESTDIR=$scratch/tree cmake --install "$build_dir" --prefix "$prefix" 2>&1) ||
    fail "cmake --install failed: $said"
  local files=() folders=() path folder
  # CMake ends the list's last line without a newline.
  while IFS= read -r path || [[ -n "$path" ]]; do
    [[ -n "$path" ]] || continue
    files+=("$destination$path")
    folder=$(dirname "$destination$path")
    while [[ "$folder" != / && "$folder" != . && ! -e "$folder" && ! -L "$folder" ]]; do
      folders+=("$folder")
      folder=$(dirname "$folder")
    done
  done <"$build_dir/install_manifest.txt"

  # Recorded first: an install that fails halfway can be undone too.
  {
    for path in "${files[@]}"; do printf 'file %s\n' "$path"; done
    if ((${#folders[@]} > 0)); then
      printf '%s\n' "${folders[@]}" | sort -u | sed 's/^/folder /'
    fi
  } >"$record.new"
  mv "$record.new" "$record"
  DESTDIR=$destination cmake --install "$build_dir" --prefix "$prefix"
}

uninstall_tree() {
  [[ -f "$record" ]] || fail "nothing to remove: no install to ${destination}$prefix is recorded" \
    "in $build_dir (give the PREFIX and DESTDIR that make install had; for the Debian" \
    "package, apt remove attractor-show)"
  local kind path
  while read -r kind path; do
    [[ "$kind" == file ]] || continue
    if [[ -L "$path" || -f "$path" ]]; then
      rm -f -- "$path"
      echo "-- Removed: $path"
    elif [[ -e "$path" ]]; then
      echo "-- Left: $path, which is no longer a file" >&2
    fi
  done <"$record"
  # The deepest first; a folder that holds anything else stays.
  sed -n 's/^folder //p' "$record" | sort -r | while IFS= read -r path; do
    [[ -d "$path" && ! -L "$path" ]] || continue
    rmdir --ignore-fail-on-non-empty -- "$path"
  done
  rm -f -- "$record"
}

case $action in
  install) install_tree ;;
  uninstall) uninstall_tree ;;
  *) fail "the action is install or uninstall, not $action" ;;
esac
