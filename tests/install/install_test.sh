#!/bin/bash
# What `make install` and `make package` lay down, checked on the real files.
#
#   install_test.sh CASE SOURCE_DIR BUILD_DIR VERSION
#
# CASE: files, uninstall, xml, desktop, man, package or options. Each installs from the existing
# build into a temporary folder of its own; nothing is rebuilt.
set -euo pipefail

case_name=$1
source_dir=$2
build_dir=$3
version=$4

# Every file of an install with PREFIX=/usr, and nothing else.
expected_files=(
  usr/bin/attractor-show
  usr/bin/attractor-still
  usr/libexec/xscreensaver/attractor-show
  usr/share/applications/screensavers/attractor-show.desktop
  usr/share/attractor-show/attractor-show-wallpaper.desktop
  usr/share/doc/attractor-show/changelog.gz
  usr/share/doc/attractor-show/copyright
  usr/share/man/man1/attractor-still.1.gz
  usr/share/man/man6/attractor-show.6.gz
  usr/share/xscreensaver/config/attractor-show.xml
)
saver_link=usr/libexec/xscreensaver/attractor-show
saver_link_target=../../bin/attractor-show

# The options that each have a control of their own in the settings dialog.
show_settings=(--pace --seconds --scenes --fps --dot --seed --log --keep-dark)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (make deps installs it)"
  done
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The show's command-line options, one a line, from its option table as
# --help prints it ("  --name ..." lines). The settings dialog may pass only
# these, and the manual page describes each, in its SYNOPSIS too. A show whose
# --help prints no usage (it would start the show, which finds no display
# here) fails.
show_usage() {
  env -i PATH="$PATH" timeout 10 "$build_dir/attractor-show" --help 2>/dev/null ||
    fail "attractor-show --help does not print a usage"
}
table_options() {
  local usage
  usage=$(show_usage)
  grep -oE -- '^  --[a-z][a-z-]*' <<<"$usage" | sed 's/^ *//' | sort -u
}

# The install from the build, as the package and `make install` make it.
install_to() {
  DESTDIR=$1 cmake --install "$build_dir" --prefix /usr >"$scratch/install.log" ||
    fail "cmake --install failed: $(cat "$scratch/install.log")"
}

check_file_list() {  # $1: what is checked; stdin: the paths it holds, one a line
  local actual
  actual=$(sed -e 's|^\./||' | sort)
  local wanted
  wanted=$(printf '%s\n' "${expected_files[@]}" | sort)
  [[ "$actual" == "$wanted" ]] ||
    fail "$1 holds other files than expected:"$'\n'"$(diff <(echo "$wanted") <(echo "$actual"))"
}

case_files() {
  need make
  local dest=$scratch/dest
  # Through the Makefile, as a user runs it: PREFIX and DESTDIR must both arrive.
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
    make -s -C "$source_dir" install BUILD="$build_dir" PREFIX=/usr DESTDIR="$dest" \
    >"$scratch/make.log" 2>&1 || fail "make install failed: $(cat "$scratch/make.log")"

  (cd "$dest" && find . \( -type f -o -type l \) -print) | check_file_list "the install"
  local extra_dirs
  extra_dirs=$(cd "$dest" && find . -type d ! -path . ! -path ./usr ! -path './usr/*')
  [[ -z "$extra_dirs" ]] || fail "installed outside the prefix: $extra_dirs"

  [[ -L "$dest/$saver_link" ]] || fail "$saver_link is not a symbolic link"
  [[ "$(readlink "$dest/$saver_link")" == "$saver_link_target" ]] ||
    fail "$saver_link points at $(readlink "$dest/$saver_link"), not $saver_link_target"
  [[ "$(readlink -f "$dest/$saver_link")" == "$(readlink -f "$dest/usr/bin/attractor-show")" ]] ||
    fail "$saver_link does not lead to the installed show"

  for program in attractor-show attractor-still; do
    [[ -x "$dest/usr/bin/$program" ]] || fail "usr/bin/$program is not executable"
    cmp -s "$dest/usr/bin/$program" "$build_dir/$program" ||
      fail "usr/bin/$program is not the program just built"
  done
  for data in "${expected_files[@]}"; do
    [[ "$data" == usr/share/* ]] || continue
    [[ "$(stat -c %a "$dest/$data")" == 644 ]] ||
      fail "$data has mode $(stat -c %a "$dest/$data"), not 644"
  done

  # The installed program runs from where it lies, without the build folder.
  local scenes
  scenes=$("$dest/usr/bin/attractor-still" --list | wc -l) ||
    fail "the installed attractor-still does not run"
  [[ "$scenes" -eq 31 ]] || fail "the installed attractor-still lists $scenes scenes, not 31"

  # The build keeps no record of an install that is gone.
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
    make -s -C "$source_dir" uninstall BUILD="$build_dir" PREFIX=/usr DESTDIR="$dest" \
    >"$scratch/make.log" 2>&1 || fail "make uninstall failed: $(cat "$scratch/make.log")"
}

# `make uninstall` after `make install` into a tree that already held files
# and folders, some of them where the install goes: the tree is as it was,
# with a file added meanwhile to an installed folder kept, and that folder.
case_uninstall() {
  need make
  local dest=$scratch/dest
  mkdir -p "$dest/usr/share/man/man1" "$dest/usr/share/applications" "$dest/usr/lib/empty"
  echo "another program's page" >"$dest/usr/share/man/man1/other.1"
  echo keep >"$dest/usr/notes"
  tree() { (cd "$dest" && find . -printf '%y %m %p\n' | sort); }
  local before
  before=$(tree)
  run_make() {
    env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
      make -s -C "$source_dir" "$@" BUILD="$build_dir" PREFIX=/usr DESTDIR="$dest" \
      >"$scratch/make.log" 2>&1
  }
  run_make install || fail "make install failed: $(cat "$scratch/make.log")"
  [[ -x "$dest/usr/bin/attractor-show" ]] || fail "make install put no usr/bin/attractor-show"
  run_make uninstall || fail "make uninstall failed: $(cat "$scratch/make.log")"
  [[ "$(tree)" == "$before" ]] ||
    fail "make uninstall left the tree otherwise than it was:"$'\n'"$(diff <(echo "$before") <(tree))"

  # Installed again, with a file of the user's among the installed ones.
  run_make install || fail "make install failed: $(cat "$scratch/make.log")"
  echo mine >"$dest/usr/share/doc/attractor-show/my-notes"
  run_make uninstall || fail "make uninstall failed: $(cat "$scratch/make.log")"
  [[ -f "$dest/usr/share/doc/attractor-show/my-notes" ]] || fail "make uninstall removed a user's file"
  [[ ! -e "$dest/usr/share/doc/attractor-show/copyright" ]] || fail "make uninstall left copyright"
  rm "$dest/usr/share/doc/attractor-show/my-notes"
  rmdir "$dest/usr/share/doc/attractor-show" "$dest/usr/share/doc"
  [[ "$(tree)" == "$before" ]] ||
    fail "the second make uninstall left the tree otherwise than it was:"$'\n'"$(diff <(echo "$before") <(tree))"

  # Nothing installed there (any more): it says so, fails, and touches nothing.
  if run_make uninstall; then fail "make uninstall with nothing installed succeeded"; fi
  grep -q "apt remove attractor-show" "$scratch/make.log" ||
    fail "make uninstall with nothing installed does not name apt remove: $(cat "$scratch/make.log")"
  [[ "$(tree)" == "$before" ]] || fail "a failed make uninstall changed the tree"
}

case_xml() {
  need xmllint
  local dest=$scratch/dest
  install_to "$dest"
  local xml=$dest/usr/share/xscreensaver/config/attractor-show.xml
  xmllint --noout "$xml" 2>"$scratch/xml.log" || fail "the XML does not parse: $(cat "$scratch/xml.log")"

  query() { xmllint --xpath "$1" "$xml" 2>/dev/null || true; }
  [[ "$(query 'name(/*)')" == screensaver ]] || fail "the root element is not <screensaver>"
  [[ "$(query 'string(/screensaver/@name)')" == attractor-show ]] ||
    fail "the screensaver's name is not attractor-show"
  [[ -n "$(query 'string(/screensaver/@_label)')" ]] || fail "the screensaver has no _label"
  [[ "$(query 'count(//command)')" == 1 ]] || fail "not exactly one <command>"
  [[ "$(query 'string(//command/@arg)')" == --root ]] || fail "the command is not attractor-show --root"
  local description
  description=$(query 'normalize-space(/screensaver/_description)')
  [[ ${#description} -ge 80 ]] || fail "the _description is missing or too short: '$description'"

  # xscreensaver-settings knows only these elements; an unknown one is dropped.
  local known=" screensaver command number boolean select option string file hgroup vgroup"
  known+=" _description video xscreensaver-text xscreensaver-image xscreensaver-updater "
  local element
  for element in $(query '//*' | grep -o '<[A-Za-z_][A-Za-z0-9_-]*' | tr -d '<' | sort -u); do
    [[ "$known" == *" $element "* ]] || fail "element <$element> is not one xscreensaver knows"
  done

  # The page is for the dialog's user: no notes of ours in it, a description
  # that ends in the line every saver's page has.
  [[ "$(query 'count(//comment())')" == 0 ]] ||
    fail "the installed XML carries a comment: $(query '//comment()')"
  local written_by='Written by [^;]+; [0-9]{4}\.$'
  [[ "$description" =~ $written_by ]] ||
    fail "the _description does not end in 'Written by ...; YEAR.': '$description'"

  # Every option a control can put on the command line is one the show takes.
  local show_options
  show_options=$(table_options | tr '\n' ' ')
  local args
  args=$(query '//@arg | //@arg-set | //@arg-unset' | sed -E 's/^ *arg(-set|-unset)?="([^"]*)"$/\2/')
  local arg option
  while read -r arg; do
    [[ -n "$arg" ]] || continue
    option=${arg%% *}
    [[ " $show_options" == *" $option "* ]] ||
      fail "the XML passes $option, which is not an option of the show"
  done <<<"$args"
  local setting
  for setting in "${show_settings[@]}"; do
    grep -qE "^$setting( |$)" <<<"$args" || fail "no control of the XML passes $setting"
  done

  # ... and its value is one the show takes: a choice's whole arg-set, a
  # check box's arg-unset, a number control's lowest, highest and default
  # value (a spin button holds whole numbers between them alone). A text
  # field can hold anything, which the show may refuse with a message no one
  # sees: the page has none. The show reads its command line before it looks
  # for a display, so without one a good line ends with status 1 ("no
  # display") and a bad one with status 2.
  [[ "$(query 'count(//string)')" == 0 ]] ||
    fail "the XML has a free text field, which can hold what the show refuses: $(query '//string')"
  local lines=()
  while read -r arg; do
    [[ -n "$arg" ]] && lines+=("$arg")
  done < <(query '//@arg-set | //@arg-unset' | sed -E 's/^ *arg-(un)?set="([^"]*)"$/\2/')
  local count i number_arg bound
  count=$(query 'count(//number)')
  for ((i = 1; i <= count; i++)); do
    number_arg=$(query "string((//number)[$i]/@arg)")
    for bound in low high default; do
      local value
      value=$(query "string((//number)[$i]/@$bound)")
      [[ "$value" =~ ^-?[0-9]+$ ]] ||
        fail "number control $i: $bound is '$value', not a whole number"
      lines+=("${number_arg//%/$value}")
    done
    (($(query "string((//number)[$i]/@low)") <= $(query "string((//number)[$i]/@default)") &&
      $(query "string((//number)[$i]/@default)") <= $(query "string((//number)[$i]/@high)"))) ||
      fail "number control $i: its default is not between its low and its high"
  done
  local line said status
  for line in "${lines[@]}"; do
    # shellcheck disable=SC2086 # the line is split into its words, as xscreensaver does
    said=$(env -i PATH="$PATH" timeout 10 "$build_dir/attractor-show" --root $line 2>&1) &&
      status=0 || status=$?
    [[ $status -ne 2 ]] || fail "the XML passes '$line', which the show refuses: $said"
  done
}

# The saver's entry for MATE and Xfce, and the wallpaper's for a session's
# autostart.
case_desktop() {
  need desktop-file-validate
  local dest=$scratch/dest
  install_to "$dest"
  local entry report
  valid() {
    entry=$dest/$1
    [[ -f "$entry" ]] || fail "$1 is not installed"
    # Hints are advice (a saver has no main menu category); warnings and errors are not.
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $1: $report"
    if grep -v ': hint: ' <<<"$report" | grep -q .; then fail "desktop-file-validate $1: $report"; fi
  }
  value() { sed -n "s/^$1=//p" "$entry"; }
  expect() { [[ "$(value "$1")" == "$2" ]] || fail "$entry: $1 is '$(value "$1")', not '$2'"; }

  valid usr/share/applications/screensavers/attractor-show.desktop
  expect Type Application
  expect Exec "attractor-show --root"
  expect TryExec attractor-show
  [[ ";$(value Categories)" == *";Screensaver;"* ]] || fail "Categories lacks Screensaver"
  local desktop
  for desktop in MATE XFCE; do
    [[ ";$(value OnlyShowIn)" == *";$desktop;"* ]] || fail "OnlyShowIn lacks $desktop"
  done

  # Installed where no session looks for autostart entries: enabled only by
  # the user who copies it, and then for every desktop.
  valid usr/share/attractor-show/attractor-show-wallpaper.desktop
  expect Type Application
  expect Exec "attractor-show --wallpaper"
  expect TryExec attractor-show
  local key
  for key in Hidden OnlyShowIn NotShowIn X-GNOME-Autostart-enabled; do
    [[ -z "$(value $key)" ]] || fail "$entry has $key: it would not start everywhere"
  done
  [[ -z "$(cd "$dest" && find . -path '*/autostart/*')" ]] || fail "an autostart folder is installed"
}

case_man() {
  need groff mandoc man
  local dest=$scratch/dest
  install_to "$dest"
  local show_page=$dest/usr/share/man/man6/attractor-show.6.gz
  local still_page=$dest/usr/share/man/man1/attractor-still.1.gz
  local still_options
  # Its options as its --help names them ("--name=value" is a form, not an option).
  still_options=$("$build_dir/attractor-still" --help | grep -oE -- '--[a-z]+(-[a-z]+)*=?' | grep -v '=$' | sort -u)

  local page options
  for page in "$show_page" "$still_page"; do
    local name
    name=$(basename "$page" .gz)
    local source=$scratch/$name
    gzip -dc "$page" >"$source"
    local warnings
    warnings=$(groff -man -ww -z -Tutf8 "$source" 2>&1)
    [[ -z "$warnings" ]] || fail "groff warns about $name: $warnings"
    warnings=$(mandoc -T lint -W warning "$source" 2>&1) || true
    [[ -z "$warnings" ]] || fail "mandoc warns about $name: $warnings"

    local text
    text=$(MANWIDTH=80 man -l "$page" 2>&1) || fail "man -l $name failed: $text"
    grep -q "^NAME" <<<"$text" || fail "$name renders without a NAME section"
    [[ "$(tail -n 1 <<<"$text")" == *"attractor-show $version"* ]] ||
      fail "$name does not carry version $version: $(tail -n 1 <<<"$text")"

    # Every variable the programs' code reads is in the show's ENVIRONMENT.
    if [[ "$page" == "$show_page" ]]; then
      local environment variable
      environment=$(sed -n '/^ENVIRONMENT/,/^[A-Z]/p' <<<"$text")
      while read -r variable; do
        grep -qE "^ +$variable\$" <<<"$environment" ||
          fail "$name's ENVIRONMENT does not describe $variable, which the show reads"
      done < <(grep -rhoE '(getenv|Variable)\("[A-Z_]+"\)' "$source_dir/src" |
        grep -oE '[A-Z_]{2,}' | sort -u)
    fi

    if [[ "$page" == "$show_page" ]]; then options=$(table_options); else options=$still_options; fi
    for option in $options; do
      grep -qE "^ *$option( |$)" <<<"$text" || fail "$name does not describe $option"
    done
    # The show's SYNOPSIS names every option as a word of its own.
    if [[ "$page" == "$show_page" ]]; then
      local synopsis
      synopsis=$(sed -n '/^SYNOPSIS/,/^[A-Z]/p' <<<"$text" | sed '1d;$d')
      for option in $options; do
        grep -qE -- "(^|[][ |])$option([][ |]|$)" <<<"$synopsis" ||
          fail "$name's SYNOPSIS leaves out $option:"$'\n'"$synopsis"
      done
    fi
  done
}

case_package() {
  need cpack dpkg-deb dpkg-shlibdeps file
  local arch
  arch=$(dpkg --print-architecture)
  cpack --config "$build_dir/CPackConfig.cmake" -B "$scratch/package" -G DEB \
    >"$scratch/cpack.log" 2>&1 || fail "cpack failed: $(cat "$scratch/cpack.log")"
  local deb=$scratch/package/attractor-show_${version}_${arch}.deb
  [[ -f "$deb" ]] || fail "no $(basename "$deb"); cpack made: $(ls "$scratch/package")"

  local listing
  listing=$(dpkg-deb -c "$deb")
  awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | check_file_list "the package"
  grep -qF "./$saver_link -> $saver_link_target" <<<"$listing" ||
    fail "the package's $saver_link is not a link to $saver_link_target"

  field() { dpkg-deb -f "$deb" "$1"; }
  [[ "$(field Package)" == attractor-show ]] || fail "Package is $(field Package)"
  [[ "$(field Version)" == "$version" ]] || fail "Version is $(field Version), not $version"
  [[ "$(field Architecture)" == "$arch" ]] || fail "Architecture is $(field Architecture)"
  local required
  for required in Maintainer Section Description; do
    [[ -n "$(field $required)" ]] || fail "the package has no $required"
  done
  # Versioned entries for the libraries the programs link: dpkg-shlibdeps read them.
  local depends library
  depends=$(field Depends)
  for library in libc6 libsdl2-2.0-0 libpng16-16 libgif7; do
    [[ "$depends" =~ (^|, )$library\ \(\>=\ [^\)]+\) ]] ||
      fail "Depends lacks a versioned $library: '$depends'"
  done

  # The licence and the changelog: this release's entry on top.
  local unpacked=$scratch/unpacked doc=usr/share/doc/attractor-show
  dpkg-deb -x "$deb" "$unpacked"
  [[ "$(head -n 1 "$unpacked/$doc/copyright")" == \
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
    fail "$doc/copyright is not in Debian's machine-readable format"
  local entry
  entry=$(gzip -dc "$unpacked/$doc/changelog.gz" | head -n 1)
  [[ "$entry" == "attractor-show ($version) "* ]] ||
    fail "$doc/changelog.gz begins with '$entry', not this release, $version"

  # Debian's own checks, every level of them: the package passes them all.
  if ! command -v lintian >/dev/null; then
    echo "lintian is not installed (make deps installs it): its checks skipped"
    return
  fi
  local report status=0
  report=$(lintian --pedantic --display-info --display-experimental \
    --fail-on error,warning,info,pedantic,experimental "$deb" 2>&1) || status=$?
  report=$(grep -v '^running with root privileges is not recommended!$' <<<"$report" || true)
  # clang++ 14 with Debian 12's glibc checks no printf-family call (glibc's
  # checked forms need a GNU extension clang lacks) and folds the checked
  # string calls whose sizes it can prove, so lintian finds no checked call
  # in its programs. Debian builds with g++, which this check holds fully.
  if readelf -p .comment "$build_dir/attractor-show" 2>/dev/null | grep -q 'clang version'; then
    local accepted='^I: attractor-show: hardening-no-fortify-functions \[usr/bin/attractor-[a-z]+\]$'
    if ! grep -qvE "$accepted" <<<"$report"; then
      [[ -z "$report" ]] || echo "lintian, as for any clang++ build: $report"
      report="" status=0
    fi
  fi
  [[ $status -eq 0 && -z "$report" ]] || fail "lintian (status $status): $report"
}

# Every option the show's --help speaks of is one of its option lines, and
# every option the settings dialog has a control for is among them.
case_options() {
  local usage table mentioned
  usage=$(show_usage)
  table=$(table_options)
  [[ -n "$table" ]] || fail "attractor-show --help lists no options"
  mentioned=$(grep -oE -- '--[a-z][a-z-]*' <<<"$usage" | sort -u)
  [[ "$mentioned" == "$table" ]] ||
    fail "the show's --help speaks of other options than it lists:"$'\n'"$(diff <(echo "$table") <(echo "$mentioned"))"
  local setting
  for setting in "${show_settings[@]}"; do
    grep -qx -- "$setting" <<<"$table" || fail "the dialog's $setting is no option of the show"
  done
}

"case_$case_name"
echo "install.$case_name: passed"
