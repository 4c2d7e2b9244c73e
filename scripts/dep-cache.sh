# Sourced by the scripts that build a library from Debian's sources
# (build-libmikmod, build-windows-deps): a cache of what they leave
# (include/ and lib/), outside the clone, so that each clone and each clean
# build does not build the same library again. An entry is named by a key
# made of everything its build depends on (the scripts, the compiler and its
# flags, the Debian version of the source), so that a change to any of them
# builds anew. QUILLMOSS_CACHE says where (default ~/.cache/quillmoss);
# QUILLMOSS_CACHE=off turns it off.
cache_root=${QUILLMOSS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmoss}

# cache_usable: true when the cache is on and its folder is there or can be
# made (a cache that cannot be used is no failure of a build).
cache_usable() {
    [ "$cache_root" != off ] && mkdir -p "$cache_root" 2>/dev/null
}

# cache_key TEXT...: the key of an entry; a TEXT that names a file stands
# for the file's contents.
cache_key() {
    for text in "$@"; do
        if [ -f "$text" ]; then cat "$text"; else printf '%s\n' "$text"; fi
    done | sha256sum | cut -c1-16
}

# cache_fetch NAME KEY DIR: fills DIR/include and DIR/lib from the entry;
# false when there is none.
cache_fetch() {
    [ "$cache_root" != off ] && [ -f "$cache_root/$1-$2/complete" ] || return 1
    mkdir -p "$3"
    cp -R "$cache_root/$1-$2/include" "$cache_root/$1-$2/lib" "$3/" && echo "$(basename "$0"): $1 from $cache_root/$1-$2"
}

# cache_store NAME KEY DIR: keeps DIR/include and DIR/lib as the entry,
# whole or not at all (a failure to keep it is no failure of the build).
cache_store() {
    cache_usable || return 0
    part=$(mktemp -d "$cache_root/.part-XXXXXX" 2>/dev/null) || return 0
    if cp -R "$3/include" "$3/lib" "$part/" && touch "$part/complete"; then
        rm -rf "$cache_root/$1-$2"
        mv "$part" "$cache_root/$1-$2" 2>/dev/null || rm -rf "$part"
    else
        rm -rf "$part"
    fi
}
