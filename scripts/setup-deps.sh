#!/usr/bin/env bash
# Installs the Debian packages Ravelbox needs. Runs apt only for packages
# that are missing; uses sudo only when not root.
#
#   scripts/setup-deps.sh            build, test and benchmark (what `make` needs)
#   scripts/setup-deps.sh --runtime  only what a user's machine needs to run an
#                                    installed Ravelbox (the .deb packages pull
#                                    these in by themselves)
set -euo pipefail

# Running Ravelbox: the engine's libraries for ravelbox-cli; Qt and its
# display plug-ins for the wizard.
RUNTIME_CLI=(libisal2 libbz2-1.0 liblzma5 libzstd1 libssl3)
# Qt's own German catalogue (qtbase_de.qm: Ja/Nein, the file dialog) comes
# with qt6-translations-l10n.
RUNTIME_GUI=(libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n)

# Building: compiler, CMake, and the development files of those libraries;
# Qt's LinguistTools (lrelease, lupdate) for the English catalogue.
BUILD=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libisal-dev libbz2-dev liblzma-dev libzstd-dev libssl-dev
  nlohmann-json3-dev
)

# Testing and CI: the test framework, clang for the fuzz build, clang-format,
# archivers that make test data, the install and package checks' tools
# (desktop-file-validate, appstreamcli, groff, dpkg-shlibdeps, the shells
# whose completions are checked), and zlib/libdeflate for tests and benchmarks.
TEST=(
  libgtest-dev libgmock-dev
  clang libclang-rt-dev clang-format
  zlib1g-dev libdeflate-dev
  zip unzip 7zip libarchive-tools unar python3
  xvfb xauth
  desktop-file-utils appstream groff-base dpkg-dev fakeroot binutils zsh fish
)

case "${1:-}" in
  --runtime) PACKAGES=("${RUNTIME_CLI[@]}" "${RUNTIME_GUI[@]}") ;;
  "") PACKAGES=("${BUILD[@]}" "${TEST[@]}") ;;
  *) echo "usage: $0 [--runtime]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
