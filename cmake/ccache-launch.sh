#!/bin/sh
# The compiler launcher of the build: runs the compiler through ccache (its first argument), and after
# every precompiled header it made or took from the cache, writes the header's checksum file beside it
# (<header>.gch.sum, <header>.pch.sum), which ccache hashes in its place for every source built with
# the header (the build sets CCACHE_PCH_EXTSUM).
#
# A precompiled header does not come out the same to the byte twice (the compiler writes a few values
# of its own run into it), so a source hashed with the header's bytes misses the cache whenever the
# header was compiled again, in another clone or by another build of the same sources. The checksum
# names what the header was made from instead: its compiler command, with the checkout's place
# replaced by "." (CCACHE_BASEDIR), and every file it read (its dependency file) with that file's
# contents. The compiler itself is in every source's own cache key.
set -eu
ccache=$1
shift
"$ccache" "$@"

out=
deps=
prev=
for arg in "$@"; do
  case $prev in
    -o) out=$arg ;;
    -MF) deps=$arg ;;
  esac
  prev=$arg
done
case $out in
  *.gch | *.pch) ;;
  *) exit 0 ;;
esac

base=$(printf '%s' "${CCACHE_BASEDIR:-}" | sed 's/[][\\.*^$|]/\\&/g')
normalise() {
  if [ -n "$base" ]; then
    sed "s|$base|.|g"
  else
    cat
  fi
}
{
  printf '%s\n' "$*" | normalise
  if [ -n "$deps" ] && [ -f "$deps" ]; then
    # the dependency file: "target: dep dep \" lines; every name after the target's (on the first
    # line), made absolute (ccache names them relative to the build folder, the compiler alone as it
    # was given them), with each file's hash (a file gone since is named without one, and so changes
    # the checksum). The files of the checkout and of its build folder may name the checkout's place
    # (CMake's own header that includes the project's names it by its full path): they are hashed with
    # that place replaced too.
    sed -e '1s/^[^:]*: *//' -e 's/\\$//' "$deps" | tr -s ' \t' '\n\n' | sed '/^$/d' |
      xargs -d '\n' realpath -m -- | LC_ALL=C sort -u >"$out.sum.deps"
    awk -v base="${CCACHE_BASEDIR:-/nonexistent}/" 'index($0, base) != 1' "$out.sum.deps" |
      xargs -d '\n' sha256sum -- 2>&1
    awk -v base="${CCACHE_BASEDIR:-/nonexistent}/" 'index($0, base) == 1' "$out.sum.deps" |
      while IFS= read -r file; do
        printf '%s  %s\n' "$(normalise <"$file" | sha256sum | cut -d' ' -f1)" "$file"
      done | normalise
    rm -f "$out.sum.deps"
  else
    # without a dependency file the header's own bytes are all there is to go by
    sha256sum <"$out"
  fi
} | sha256sum | cut -d' ' -f1 >"$out.sum.tmp"
mv -f "$out.sum.tmp" "$out.sum"
