#!/usr/bin/env bash
# Makes the Debian package from a build folder, unpacks it into a temporary
# root and checks it there: its name, contents and computed dependencies;
# that the unpacked programs find their own files under the prefix and put
# the data in the user's data folder (never beside themselves); and that the
# desktop entry, AppStream metadata and man page pass their validators.
#   check_package.sh BUILD_DIR [CPACK]
set -euo pipefail
build=$(cd "$1" && pwd)
cpack=${2:-cpack}

for tool in "$cpack" dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli file; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/install-deps.sh installs it)"; exit 77; }
done

work=$(mktemp -d)
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# 1. The package, made by CPack in a folder of its own.
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$work/out/sltrades_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no sltrades_${version}_amd64.deb"; }

dpkg-deb -f "$deb" Depends >"$work/depends"
for lib in libqt6widgets6 libqt6svg6 libsqlcipher0 libc6; do
  grep -q "$lib" "$work/depends" || fail "Depends lacks $lib: $(cat "$work/depends")"
done

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
app=cn.shenglan.sltrades
for f in /usr/bin/sltrades /usr/bin/sltrades-admin \
         /usr/share/sltrades/report0/bjdetail.rmf /usr/share/sltrades/help/index.html \
         /usr/share/applications/$app.desktop /usr/share/metainfo/$app.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/$app.svg /usr/share/man/man1/sltrades-admin.1.gz \
         /usr/share/man/zh_CN/man1/sltrades-admin.1.gz; do
  grep -qx "$f" "$work/contents" || fail "$f is not in the package"
done
for size in 16 22 24 32 48 64 128 256; do
  grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/$app.png" "$work/contents" || fail "no ${size}px icon"
done
# Nothing of the build (tests, tools) and no data folder.
if grep -E '/(test_|bench_|sl_)[^/]*$|/works/|\.mdb$' "$work/contents"; then fail "files that do not belong"; fi

# 2. Unpacked: the programs run from <root>/usr/bin and the data goes to the
# user's data folder.
root="$work/root"
dpkg-deb -x "$deb" "$root"
file "$root/usr/bin/sltrades-admin" | grep -q "stripped" && ! file "$root/usr/bin/sltrades-admin" | grep -q "not stripped" \
  || fail "sltrades-admin is not stripped"
mkdir -p "$work/home"
run() { env -i PATH="$PATH" HOME="$work/home" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@"; }
data="$work/home/.local/share/sltrades"
run "$root/usr/bin/sltrades-admin" init >"$work/init.log" 2>&1 || { cat "$work/init.log"; fail "sltrades-admin init"; }
run "$root/usr/bin/sltrades-admin" check >"$work/check.log" 2>&1 || { cat "$work/check.log"; fail "sltrades-admin check"; }
[ -s "$data/works/sldb.mdb" ] || { cat "$work/init.log"; fail "no database in $data"; }
[ "$(stat -c %a "$data")" = 700 ] || fail "$data is not private: $(stat -c %a "$data")"
[ ! -e "$root/usr/bin/works" ] || fail "the data went beside the program"

# The program itself copies the factory templates from <root>/usr/share/sltrades
# into the data folder before its login window shows.
run "$root/usr/bin/sltrades" >"$work/app.log" 2>&1 &
app_pid=$!
want=$(ls "$root/usr/share/sltrades/report0" | wc -l)
for _ in $(seq 1 60); do
  [ "$(ls "$data/report" 2>/dev/null | grep -c '\.rmf$')" -ge "$want" ] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.5
done
have=$(ls "$data/report" 2>/dev/null | grep -c '\.rmf$' || true)
[ "$have" -ge "$want" ] || { cat "$work/app.log"; fail "the program copied $have of $want factory templates into $data/report"; }
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""

# 3. The desktop files and the man page pass their validators.
# Hints too: a desktop entry without them shows in the right menu everywhere.
hints=$(desktop-file-validate "$root/usr/share/applications/$app.desktop" 2>&1) && [ -z "$hints" ] \
  || fail "desktop-file-validate: $hints"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" >"$work/as.log" 2>&1 \
  || { cat "$work/as.log"; fail "appstreamcli validate"; }
exec_cmd=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root/usr/share/applications/$app.desktop")
[ -x "$root/usr/bin/$exec_cmd" ] || fail "the desktop entry starts $exec_cmd, which is not in /usr/bin"
if command -v man >/dev/null; then
  for page in "$root"/usr/share/man/{,zh_CN/}man1/sltrades-admin.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man page ${page#"$root"}: $warnings"
  done
fi
echo "ok: $(basename "$deb") ($(du -h "$deb" | cut -f1)), data in the user's data folder"
