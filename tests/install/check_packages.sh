#!/usr/bin/env bash
# The Debian packages as a user gets them: built with CPack, their fields and
# contents checked, ravelbox-cli unpacked with dpkg-deb and run from there.
# Usage: check_packages.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1
source_dir=$2
version=$3
. "$(dirname "$0")/install_checks.sh"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || echo 0)}

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/packages") >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; fail "cpack"; }
arch=$(dpkg --print-architecture)
cli=$work/packages/ravelbox-cli_${version}_$arch.deb
gui=$work/packages/ravelbox_${version}_$arch.deb
[ -f "$cli" ] && [ -f "$gui" ] || { ls "$work/packages"; fail "package files missing"; }

field() { dpkg-deb -f "$1" "$2"; }
[ "$(field "$cli" Package)" = ravelbox-cli ] || fail "cli package name"
[ "$(field "$gui" Package)" = ravelbox ] || fail "gui package name"
[ "$(field "$cli" Section)" = utils ] || fail "cli section"
[ "$(field "$cli" Description | head -1)" = "batch ZIP extractor - command line" ] \
    || fail "cli synopsis: $(field "$cli" Description | head -1)"
grep -q "libc6" <<<"$(field "$cli" Depends)" || fail "cli Depends lacks shlibdeps: $(field "$cli" Depends)"
if grep -qi "qt" <<<"$(field "$cli" Depends)"; then
    fail "ravelbox-cli depends on Qt: $(field "$cli" Depends)"
fi
grep -q "ravelbox-cli (= $version)" <<<"$(field "$gui" Depends)" || fail "gui Depends: $(field "$gui" Depends)"
grep -q "libqt6widgets6" <<<"$(field "$gui" Depends)" || fail "gui Depends lacks Qt: $(field "$gui" Depends)"

# Listed once each: grep -q would end the listing early under pipefail.
cli_files=$(dpkg-deb -c "$cli")
gui_files=$(dpkg-deb -c "$gui")
grep -q '\./usr/lib/ravelbox/libunpacker.so$' <<<"$cli_files" || fail "engine not in ravelbox-cli"
grep -q '\./usr/bin/ravelbox-cli$' <<<"$cli_files" || fail "ravelbox-cli not in its package"
grep -q '\./usr/share/applications/org.ravelbox.Ravelbox.desktop$' <<<"$gui_files" \
    || fail "desktop file not in ravelbox"
grep -q '\./usr/lib/ravelbox/libabout.so$' <<<"$gui_files" || fail "about library not in ravelbox"
if grep -q 'usr/bin/ravelbox$' <<<"$cli_files"; then
    fail "the wizard is in ravelbox-cli"
fi

dpkg-deb -x "$cli" "$work/root"
links_no_qt "$work/root/usr/bin/ravelbox-cli"
shows_versions unpacked "$work/root/usr/bin/ravelbox-cli"
unpacks_from_elsewhere unpacked "$work/root/usr/bin/ravelbox-cli"
echo "packages in order"
