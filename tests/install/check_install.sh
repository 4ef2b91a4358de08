#!/usr/bin/env bash
# `cmake --install` into a temporary prefix, moved elsewhere afterwards (the
# tree must be relocatable), then used as a user would: both programs run
# from an unrelated folder, the desktop, AppStream, manual and completion
# files validated.
# Usage: check_install.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1
source_dir=$2
version=$3
. "$(dirname "$0")/install_checks.sh"

cmake --install "$build" --prefix "$work/first" >"$work/install.log" || fail "cmake --install"
mv "$work/first" "$work/prefix"
prefix=$work/prefix

id=org.ravelbox.Ravelbox
for f in bin/ravelbox bin/ravelbox-cli lib/ravelbox/libunpacker.so lib/ravelbox/libabout.so \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
    share/icons/hicolor/128x128/apps/$id.png share/man/man1/ravelbox.1 share/man/man1/ravelbox-cli.1 \
    share/bash-completion/completions/ravelbox share/bash-completion/completions/ravelbox-cli \
    share/zsh/vendor-completions/_ravelbox share/fish/vendor_completions.d/ravelbox.fish \
    share/fish/vendor_completions.d/ravelbox-cli.fish share/doc/ravelbox/README.md \
    share/doc/ravelbox/LICENSE share/doc/ravelbox/CHANGELOG.md \
    share/doc/ravelbox/THIRD-PARTY-NOTICES.md; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
done

# The programs reach their libraries relative to themselves, never through a
# folder of the build.
for program in ravelbox ravelbox-cli; do
    runpath=$(readelf -d "$prefix/bin/$program" | sed -n 's/.*R\(UN\)\{0,1\}PATH.*\[\(.*\)\]/\2/p')
    [ "$runpath" = '$ORIGIN/../lib/ravelbox' ] || fail "$program: run path '$runpath'"
done
# Reproducible builds: neither the source nor the build folder reaches an
# installed file (debug data and __FILE__ are mapped to relative names).
for folder in "$build" "$source_dir"; do
    if grep -rl --binary-files=binary -F "$folder" "$prefix"; then
        fail "installed files name the folder $folder"
    fi
done

links_no_qt "$prefix/bin/ravelbox-cli"
links_no_qt "$prefix/lib/ravelbox/libunpacker.so"
shows_versions ravelbox-cli "$prefix/bin/ravelbox-cli"
unpacks_from_elsewhere ravelbox-cli "$prefix/bin/ravelbox-cli"
unpacks_from_elsewhere ravelbox "$prefix/bin/ravelbox"

# The desktop entry's command opens the wizard, also with the dropped paths
# after it; without a display the wizard's own refusal shows it got there.
desktop=$prefix/share/applications/$id.desktop
grep -qx 'Exec=ravelbox --gui %F' "$desktop" || fail "desktop entry's Exec line"
if out=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    "$prefix/bin/ravelbox" --gui "$work" 2>&1); then
    fail "ravelbox --gui without a display succeeded: $out"
fi
grep -q "Keine grafische Anzeige" <<<"$out" || fail "ravelbox --gui did not go to the wizard: $out"

desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" \
    || { cat "$work/appstream.log"; fail "appstreamcli validate"; }
for page in ravelbox.1 ravelbox-cli.1; do
    warnings=$(groff -man -ww -z "$prefix/share/man/man1/$page" 2>&1)
    [ -z "$warnings" ] || fail "groff warns on $page: $warnings"
done
bash -n "$prefix/share/bash-completion/completions/ravelbox" || fail "bash completion"
if command -v zsh >/dev/null; then
    zsh -n "$prefix/share/zsh/vendor-completions/_ravelbox" || fail "zsh completion"
fi
if command -v fish >/dev/null; then
    fish -n "$prefix/share/fish/vendor_completions.d/ravelbox.fish" || fail "fish completion"
fi
echo "installed tree in order"
