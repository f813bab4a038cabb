#!/usr/bin/env bash
# scripts/setup.sh for a user who is neither root nor has sudo, on a machine that misses one package of
# its list: it names the package, prints the one apt-get line for an administrator and stops with exit
# status 3, before any build. A stand-in dpkg-query reports the one package as missing; the PATH holds
# only what the script needs up to that point, so no sudo can be found.
#
#   setup-test.sh <checkout>
set -euo pipefail

root=$(cd "$1" && pwd)
fail() { echo "FAILED: $*" >&2; exit 1; }

work=$(mktemp -d /tmp/vek-setup.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
# Reports fonts-dejavu-core as not installed; asks the real dpkg-query for every other package.
for a; do last=$a; done
if [ "$last" = fonts-dejavu-core ]; then
  echo "dpkg-query: no packages found matching fonts-dejavu-core" >&2
  exit 1
fi
exec /usr/bin/dpkg-query "$@"
EOF
chmod 755 "$work/bin/dpkg-query"
for tool in dirname id grep; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool"
done

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "SKIPPED: running as root and setpriv is missing"; exit 77; }
  uid=$(id -u nobody 2>/dev/null) || { echo "SKIPPED: running as root and there is no user nobody"; exit 77; }
  as_user=(setpriv "--reuid=$uid" "--regid=$(id -g nobody)" --clear-groups --)
fi

for mode in run test; do
  rc=0
  (cd "$work" && "${as_user[@]}" env -i "PATH=$work/bin" HOME="$work" /bin/bash "$root/scripts/setup.sh" "$mode") \
    >"$work/out" 2>"$work/err" || rc=$?
  cat "$work/out" "$work/err"
  [ "$rc" -eq 3 ] || fail "setup.sh $mode: exit status $rc, not 3"
  grep -q "missing: fonts-dejavu-core$" "$work/err" || fail "setup.sh $mode does not name the missing package"
  grep -q "^  apt-get update && apt-get install -y --no-install-recommends fonts-dejavu-core$" "$work/err" ||
    fail "setup.sh $mode does not give the administrator's apt-get line"
done

rc=0
"${as_user[@]}" env -i "PATH=$work/bin" /bin/bash "$root/scripts/setup.sh" neither >/dev/null 2>&1 || rc=$?
[ "$rc" -eq 2 ] || fail "setup.sh with a wrong argument: exit status $rc, not 2"
echo "setup.sh without root and sudo: passed"
