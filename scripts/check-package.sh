#!/bin/sh
# Installs the Debian package into a fresh Debian 12 root (debootstrap, minbase) with apt-get, as a user would,
# and checks it there: both programs' --version, `man zip-repair-cli`, the bash completion, a repair of the
# damaged example archive, and `zip-repair ARCHIVE.zip` on a virtual X server with the path filled in (a
# picture of the page with the archive and one without it must differ where the path is written).
# Needs root and Debian's mirror; takes a few minutes. Not part of the tests (scripts/test.sh).
# Usage: scripts/check-package.sh [PACKAGE.deb]   (default: the one scripts/package.sh made; made if missing)
# Pictures and logs go to build-package/check/.
set -eu
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "check-package.sh: run as root (debootstrap and chroot)" >&2; exit 2; }

# The check's own tools, not the project's: installed here, not by install-deps.sh.
for tool in debootstrap lintian; do
    command -v "$tool" >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$tool"
done

deb=${1:-}
if [ -z "$deb" ]; then
    ls build-package/zip-repair_*.deb >/dev/null 2>&1 || ./scripts/package.sh
    deb=$(ls build-package/zip-repair_*.deb)
fi
out=build-package/check
rm -rf "$out"
mkdir -p "$out"

echo "== lintian $deb"
lintian_status=0
lintian --fail-on error --display-info "$deb" >"$out/lintian.txt" || lintian_status=$?
cat "$out/lintian.txt"
[ "$lintian_status" -eq 0 ] || { echo "lintian: errors (status $lintian_status)" >&2; exit 1; }
echo "lintian: no error"

# The mirror this machine's apt uses (deb822 or one-line sources), else Debian's own.
mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
    grep -o -E 'https?://[^ ]*/debian/?( |$)' | grep -v security | head -n 1 | tr -d ' ')
mirror=${mirror:-http://deb.debian.org/debian}

root=$(mktemp -d /var/tmp/zr-debian12.XXXXXX)
cleanup() {
    umount "$root/proc" 2>/dev/null || true
    umount "$root/dev/pts" 2>/dev/null || true
    umount "$root/dev" 2>/dev/null || true
    rm -rf --one-file-system "$root"
}
trap cleanup EXIT INT TERM

echo "== debootstrap bookworm (minbase) from $mirror"
start=$(date +%s)
# The base system's packages are downloaded once and kept beside the package for the next run.
cache=$PWD/build-package/bookworm-minbase.tgz
if [ ! -f "$cache" ]; then
    debootstrap --variant=minbase --make-tarball="$cache" bookworm "$root/download" "$mirror" \
        >"$out/debootstrap.log" 2>&1 || { tail -n 20 "$out/debootstrap.log"; exit 1; }
    rm -rf "$root/download"
fi
debootstrap --variant=minbase --unpack-tarball="$cache" bookworm "$root" "$mirror" >>"$out/debootstrap.log" 2>&1 ||
    { tail -n 20 "$out/debootstrap.log"; exit 1; }
echo "debootstrap: $(($(date +%s) - start)) s, $(du -sm "$root" | cut -f1) MB"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/check"
cp "$deb" res/examples/damaged.zip "$root/check/"

in_root() {
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}

echo "== apt-get install ./$(basename "$deb")"
start=$(date +%s)
in_root apt-get update -q >"$out/apt.log" 2>&1
in_root sh -c "cd /check && apt-get install -y -q ./$(basename "$deb")" >>"$out/apt.log" 2>&1 ||
    { tail -n 30 "$out/apt.log"; exit 1; }
grep -E '^(Setting up|Need to get|After this operation)' "$out/apt.log" | grep -v '^Setting up' || true
echo "installed: $(grep -c '^Setting up' "$out/apt.log") packages in $(($(date +%s) - start)) s"

echo "== the check's own tools (man, X server, window search, screen dump)"
in_root apt-get install -y -q --no-install-recommends man-db xvfb xauth xdotool x11-apps >>"$out/apt.log" 2>&1

echo "== zip-repair-cli --version / zip-repair --version"
in_root zip-repair-cli --version
in_root zip-repair --version

echo "== man zip-repair-cli"
in_root sh -c 'MANPAGER=cat MANWIDTH=100 man zip-repair-cli' >"$out/man-zip-repair-cli.txt"
head -n 8 "$out/man-zip-repair-cli.txt"
grep -q 'EXIT STATUS' "$out/man-zip-repair-cli.txt"
in_root sh -c 'MANPAGER=cat man zip-repair' | grep -q 'ARCHIVE.zip'

echo "== bash completion"
in_root bash -c '. /usr/share/bash-completion/completions/zip-repair-cli && complete -p zip-repair-cli &&
    COMP_WORDS=(zip-repair-cli r) COMP_CWORD=1 && _zip_repair_cli && echo "offers: ${COMPREPLY[*]}"'

echo "== zip-repair-cli repair damaged.zip"
set +e
in_root sh -c 'cd /check && zip-repair-cli repair damaged.zip'
status=$?
set -e
echo "exit status $status"
[ "$status" -le 1 ] || exit 1
in_root ls -l /check/damaged_repaired.zip /check/damaged_repair-report.txt

echo "== zip-repair /check/damaged.zip under Xvfb"
# Shows the main page with and without an archive, dumps the screen each time.
cat >"$root/check/show.sh" <<'SHOW'
#!/bin/sh
# Run under xvfb-run: starts zip-repair with the arguments given, waits for its window, dumps the screen.
dump=$1
shift
zip-repair "$@" &
pid=$!
for _ in $(seq 60); do
    xdotool search --name '^Olvesk Zip Repair' >/dev/null 2>&1 && break
    sleep 0.5
done
xdotool search --name '^Olvesk Zip Repair' >/dev/null || { echo "no window" >&2; kill "$pid"; exit 1; }
sleep 2
xwd -root -silent >"$dump"
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
SHOW
chmod +x "$root/check/show.sh"
in_root xvfb-run -a -s '-screen 0 1024x768x24' /check/show.sh /check/with-path.xwd /check/damaged.zip
in_root xvfb-run -a -s '-screen 0 1024x768x24' /check/show.sh /check/without-path.xwd
convert=$(command -v convert-im6.q16 || command -v convert)
"$convert" "$root/check/with-path.xwd" "$out/main-page-with-path.png"
"$convert" "$root/check/without-path.xwd" "$out/main-page-without-path.png"
# The path's text changes hundreds of pixels; the edit's blinking cursor alone a few dozen at most.
compare=$(command -v compare-im6.q16 || command -v compare)
changed=$("$compare" -metric AE "$out/main-page-with-path.png" "$out/main-page-without-path.png" null: 2>&1 || true)
echo "pixels that differ with the path given: $changed"
[ "${changed%.*}" -gt 200 ]
echo "== all checks passed; pictures and logs in $out"
