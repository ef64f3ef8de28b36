# Fetches Debian's source packages for the scripts that build libraries Debian has no build of
# for a target (scripts/windows-deps, scripts/web-deps). Sourced, with `cache` set to the cache
# folder and `say` and `fail` defined; sources land in CACHE/src, the apt state in CACHE/apt.
#
# The sources come through a private apt configuration in CACHE/apt whose deb-src entries are
# the machine's own apt sources with their type changed: the machine's configuration is left as
# it is, and no archive's address is written here. Every file is checked against the SHA-256
# that the archive's signed index gives for it. The upstream signature files (.asc) are not
# needed to unpack, and the archive no longer serves some of them, so they are fetched when
# they can be and otherwise left out; dpkg-source then unpacks with --no-check, since the
# files it would check have been checked already against the signed index (and again below
# against the .dsc).

apt_dir=$cache/apt
setup_apt() {
  mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  rm -f "$apt_dir"/sources/*
  local found=0 file
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -e $file ]] || continue
    sed 's/^Types:.*/Types: deb-src/' "$file" >"$apt_dir/sources/$(basename "$file")"
    found=1
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -e $file ]] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >"$apt_dir/sources/$(basename "$file")"
    [[ -s $apt_dir/sources/$(basename "$file") ]] && found=1
  done
  [[ $found == 1 ]] || fail "the machine's apt sources name no archive to take source packages from"
  cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc::sourcelist "/dev/null";
Dir::Etc::sourceparts "$apt_dir/sources";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
EOF
  # The indexes are fetched once a day at most.
  if [[ -z $(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mtime -1 2>/dev/null) ]]; then
    say "reading the source indexes"
    APT_CONFIG=$apt_dir/apt.conf timeout 600 apt-get update -qq ||
      fail "apt-get update with the private configuration in $apt_dir failed"
  fi
}

apt_private() { APT_CONFIG=$apt_dir/apt.conf apt-get -qq "$@"; }

# The version of a source package as the indexes give it.
source_version() {
  APT_CONFIG=$apt_dir/apt.conf apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1
}

# Fetches and unpacks a source package into src/NAME-VERSION; prints that folder.
fetch_source() {
  local package=$1 version=$2
  local target=$cache/src/$package-$version
  if [[ -f $target/.unpacked ]]; then
    echo "$target"
    return
  fi
  local download=$cache/src/download-$package-$version
  rm -rf "$download" "$target"
  mkdir -p "$download"
  local uri name size hash dsc=
  while read -r uri name size hash; do
    uri=${uri//\'/}
    if ! timeout 600 /usr/lib/apt/apt-helper download-file "$uri" "$download/$name" "$hash" \
      >/dev/null 2>"$download/error"; then
      [[ $name == *.asc ]] || fail "could not download $name: $(tail -1 "$download/error")"
      say "$name is not to be had; $package is unpacked without its upstream signature"
    fi
    [[ $name == *.dsc ]] && dsc=$download/$name
  done < <(apt_private source --print-uris "$package=$version" | grep "^'")
  [[ -n $dsc ]] || fail "no .dsc for $package $version"
  check_against_dsc "$dsc"
  (cd "$download" && dpkg-source --no-check -x "$dsc" "$target" >/dev/null) ||
    fail "dpkg-source could not unpack $package $version"
  touch "$target/.unpacked"
  rm -rf "$download"
  echo "$target"
}

# Every file the .dsc lists (but a missing signature) must have the .dsc's SHA-256.
check_against_dsc() {
  local dsc=$1 folder line hash size name
  folder=$(dirname "$dsc")
  while read -r hash size name; do
    [[ -n $name ]] || continue
    if [[ ! -e $folder/$name ]]; then
      [[ $name == *.asc ]] && continue
      fail "$name, listed in $(basename "$dsc"), is missing"
    fi
    line=$(sha256sum "$folder/$name")
    [[ ${line%% *} == "$hash" ]] || fail "$name does not match the SHA-256 of $(basename "$dsc")"
  done < <(sed -n '/^Checksums-Sha256:/,/^[A-Z]/{/^ /p}' "$dsc")
}
