# The machine's store of the libraries that scripts/windows-deps and scripts/web-deps build from
# Debian's source packages, for every clone of the tree to share: the same source versions and
# recipes give the same prefix, so a fresh clone copies it where it would spend minutes of
# processor time building it again. Sourced, with `say` defined.
#
# An entry is a finished CACHE/prefix with its CACHE/stamps, under a key made of every stamp of
# the build (source versions, recipes, toolchain, compiler). It lives in
# ${XDG_CACHE_HOME:-~/.cache}/thrimble/KIND/KEY, or under THRIMBLE_DEPS_CACHE; set to "off",
# nothing is kept or taken. Each clone keeps its own copy, never a link: a clone that builds a
# library again installs into its own prefix alone. The store holds the last three keys of a
# kind; a store that cannot be written is said once, and the build goes on.

deps_store_root() {
  local root=${THRIMBLE_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/thrimble}
  [[ $root == off ]] && return 1
  echo "$root"
}

# deps_restore KIND KEY CACHE: true when the store had the entry and CACHE holds it now.
deps_restore() {
  local kind=$1 key=$2 cache=$3 root entry
  root=$(deps_store_root) || return 1
  entry=$root/$kind/$key
  [[ -d $entry/prefix && -d $entry/stamps && -s $entry/origin ]] || return 1
  rm -rf "$cache/prefix" "$cache/stamps"
  if ! cp -a "$entry/prefix" "$entry/stamps" "$cache/"; then
    rm -rf "$cache/prefix" "$cache/stamps"
    mkdir -p "$cache/prefix" "$cache/stamps"
    return 1
  fi
  # The pkg-config and libtool files name the prefix they were installed in.
  local origin file
  origin=$(cat "$entry/origin")
  while IFS= read -r file; do
    sed -i "s|$origin|$cache/prefix|g" "$file"
  done < <(grep -rlIF "$origin" "$cache/prefix")
  touch "$entry"
  say "taken from the machine's store, $entry"
}

# deps_keep KIND KEY CACHE: copies CACHE's prefix and stamps into the store, then drops all but
# the three newest entries of the kind.
deps_keep() {
  local kind=$1 key=$2 cache=$3 root entry staging
  root=$(deps_store_root) || return 0
  entry=$root/$kind/$key
  [[ -d $entry ]] && return 0
  staging=$root/$kind/.staging-$$
  if ! mkdir -p "$staging" 2>/dev/null || ! cp -a "$cache/prefix" "$cache/stamps" "$staging/" ||
     ! echo "$cache/prefix" >"$staging/origin"; then
    rm -rf "$staging"
    say "not kept for other clones: $root/$kind cannot be written"
    return 0
  fi
  # A rename, so that a clone reading the store never sees half an entry; another clone may
  # have kept the same entry meanwhile.
  mv -T "$staging" "$entry" 2>/dev/null || rm -rf "$staging"
  # What a clone stopped halfway left.
  find "$root/$kind" -mindepth 1 -maxdepth 1 -name '.staging-*' -mmin +120 -exec rm -rf {} +
  local old
  while read -r old; do
    rm -rf "$old"
  done < <(find "$root/$kind" -mindepth 1 -maxdepth 1 -type d ! -name '.staging-*' \
    -printf '%T@ %p\n' | sort -rn | tail -n +4 | cut -d' ' -f2-)
}
