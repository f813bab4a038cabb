#!/usr/bin/env bash
# scripts/setup.sh for a user who is not root, on a machine that misses one package of its list: it
# names the package, prints the one apt-get line for an administrator and stops with exit status 3,
# before any build, when the user
# - has no sudo;
# - has a sudo that would ask for a password (a user without the right to use it): sudo is asked only
#   without a prompt (sudo -n), and the administrator's line comes at once, no installation tried;
# - may use sudo without a password, but the installation fails: it is tried through sudo -n and said.
# A stand-in dpkg-query reports the one package as missing; the PATH holds only what the script needs
# up to that point, and in the last two cases a stand-in sudo that logs how it was called.
#
#   setup-test.sh <checkout>
set -euo pipefail

root=$(cd "$1" && pwd)
fail() { echo "FAILED: $*" >&2; exit 1; }

work=$(mktemp -d /tmp/vek-setup.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/bin"
# the stand-in sudo's log, which the user (nobody, when the suite runs as root) writes
mkdir "$work/log"
chmod 777 "$work/log"
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
# Reports fonts-dejavu-core as not installed and every other package as installed, whatever this
# machine holds: the machine's own package database may be in the middle of an installation while
# the suite runs, and a package it then reports as missing is no fault of the script.
for a; do last=$a; done
if [ "$last" = fonts-dejavu-core ]; then
  echo "dpkg-query: no packages found matching fonts-dejavu-core" >&2
  exit 1
fi
printf 'install ok installed'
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

# setup.sh <mode> as the user, with nothing to read on its input: its output in out and err, its exit
# status 3, the missing package and the administrator's line named.
run_setup() {
  local mode=$1 rc=0
  rm -f "$work/log/sudo"
  (cd "$work" && "${as_user[@]}" env -i "PATH=$work/bin" HOME="$work" /bin/bash "$root/scripts/setup.sh" "$mode") \
    </dev/null >"$work/out" 2>"$work/err" || rc=$?
  cat "$work/out" "$work/err"
  [ "$rc" -eq 3 ] || fail "setup.sh $mode: exit status $rc, not 3"
  grep -q "missing: fonts-dejavu-core$" "$work/err" || fail "setup.sh $mode does not name the missing package"
  grep -q "^  apt-get update && apt-get install -y --no-install-recommends fonts-dejavu-core$" "$work/err" ||
    fail "setup.sh $mode does not give the administrator's apt-get line"
}
sudo_calls() { cat "$work/log/sudo" 2>/dev/null || true; }

# --- no sudo ---
for mode in run test; do
  run_setup "$mode"
  grep -q "has no sudo" "$work/err" || fail "setup.sh $mode does not say that there is no sudo"
done

# --- a sudo that asks for a password and then refuses: a user without the right to use it ---
cat >"$work/bin/sudo" <<STANDIN
#!/bin/bash
echo "\$*" >>"$work/log/sudo"
if [ "\$1" = -n ]; then
  echo "sudo: a password is required" >&2
  exit 1
fi
echo -n "[sudo] password for \$(id -un): " >&2
read -r _
echo "Sorry, user \$(id -un) is not allowed to run sudo." >&2
exit 1
STANDIN
chmod 755 "$work/bin/sudo"
for mode in run test; do
  run_setup "$mode"
  grep -q "may not use sudo without a password" "$work/err" || fail "setup.sh $mode does not say why sudo was not used"
  ! grep -q "Installing" "$work/out" "$work/err" || fail "setup.sh $mode tried an installation"
  ! grep -q "password for" "$work/err" || fail "setup.sh $mode let sudo ask for a password"
  [ "$(sudo_calls)" = "-n true" ] || fail "setup.sh $mode called sudo as: $(sudo_calls)"
done

# --- a sudo without a password, whose installation fails ---
cat >"$work/bin/sudo" <<STANDIN
#!/bin/bash
echo "\$*" >>"$work/log/sudo"
[ "\$1" = -n ] || { echo "[sudo] password for \$(id -un): " >&2; exit 1; }
[ "\$2" = true ] && exit 0
echo "E: Unable to locate package fonts-dejavu-core" >&2
exit 100
STANDIN
run_setup run
grep -q "^Installing the missing packages: fonts-dejavu-core$" "$work/out" || fail "setup.sh did not try the installation"
grep -q "Installing them failed" "$work/err" || fail "setup.sh does not say that the installation failed"
! grep -qv "^-n " <<<"$(sudo_calls)" || fail "setup.sh called sudo with a prompt: $(sudo_calls)"
grep -q "^-n env .*apt-get" <<<"$(sudo_calls)" || fail "setup.sh did not run apt-get through sudo -n: $(sudo_calls)"
rm "$work/bin/sudo"

rc=0
"${as_user[@]}" env -i "PATH=$work/bin" /bin/bash "$root/scripts/setup.sh" neither >/dev/null 2>&1 || rc=$?
[ "$rc" -eq 2 ] || fail "setup.sh with a wrong argument: exit status $rc, not 2"

# --- run without a graphical session: every package there, the build done (a stand-in cmake that
# logs its calls), then the word that the program needs one, exit status 4, nothing started ---
mkdir "$work/bin-run"
printf '#!/bin/sh\necho "install ok installed"\n' >"$work/bin-run/dpkg-query"
printf '#!/bin/sh\necho "$*" >>"%s/log/cmake"\n' "$work" >"$work/bin-run/cmake"
chmod 755 "$work/bin-run/dpkg-query" "$work/bin-run/cmake"
for tool in dirname id grep nproc; do
  ln -s "$(command -v "$tool")" "$work/bin-run/$tool"
done
rc=0
(cd "$work" && "${as_user[@]}" env -i "PATH=$work/bin-run" HOME="$work" /bin/bash "$root/scripts/setup.sh" run) \
  </dev/null >"$work/out" 2>"$work/err" || rc=$?
cat "$work/out" "$work/err"
[ "$rc" -eq 4 ] || fail "setup.sh run without a graphical session: exit status $rc, not 4"
grep -q "^--build --preset run" "$work/log/cmake" || fail "setup.sh run did not build first: $(cat "$work/log/cmake")"
grep -q "needs a graphical session" "$work/err" || fail "setup.sh run does not say that it needs a graphical session"
echo "setup.sh for a user without root, without sudo or without the right to use it, and run without a graphical session: passed"
