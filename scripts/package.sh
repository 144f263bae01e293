#!/usr/bin/env bash
# Builds the Debian package with CPack in build-package/, checks what it holds, runs lintian on
# it (failing on any error or warning), and prints its path as the last line. The build is
# reproducible: the same SOURCE_DATE_EPOCH (the last commit's time unless set) gives the same
# bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >&2
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH

cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLOMAR_BUILD_TESTS=OFF \
  -DVELLOMAR_BUILD_BENCH=OFF >&2
cmake --build build-package >&2

metainfo=$(ls build-package/packaging/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" >&2

rm -f build-package/vellomar_*.deb
(cd build-package && cpack -G DEB) >&2
deb=$(ls "$PWD"/build-package/vellomar_*.deb)

# What the package must hold; each path listed by dpkg-deb -c.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
missing=0
for path in \
  ./usr/bin/vellomar \
  ./usr/bin/vellomar-cli \
  ./usr/share/man/man1/vellomar.1.gz \
  ./usr/share/man/man1/vellomar-cli.1.gz \
  ./usr/share/bash-completion/completions/vellomar-cli \
  ./usr/share/zsh/vendor-completions/_vellomar-cli \
  ./usr/share/applications/vellomar.desktop \
  ./usr/share/icons/hicolor/16x16/apps/vellomar.png \
  ./usr/share/icons/hicolor/32x32/apps/vellomar.png \
  ./usr/share/doc/vellomar/copyright \
  ./usr/share/doc/vellomar/changelog.gz \
  "./usr/share/metainfo/${metainfo##*/}"; do
  if ! grep -qxF "$path" <<<"$contents"; then
    echo "package.sh: $deb lacks $path" >&2
    missing=1
  fi
done
# The libraries the programs link, found by shlibdeps.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6widgets6; do
  if ! grep -q "\b$library\b" <<<"$depends"; then
    echo "package.sh: $deb does not depend on $library (Depends: $depends)" >&2
    missing=1
  fi
done
# The manual page of vellomar-cli names every command, option and exit status its --help does.
help=$(build-package/cli/vellomar-cli --help)
page=$(zcat build-package/packaging/man/vellomar-cli.1.gz | sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g')
words=$(grep -oE -- '--[a-z][a-z-]+' <<<"$help" | sort -u)
words+=$'\n'$(sed -n 's/^  \(languages\|list\|show\|diff\|copy\|check\) .*/\1/p' <<<"$help")
for word in $words; do
  if ! grep -qF -- "$word" <<<"$page"; then
    echo "package.sh: vellomar-cli.1 does not mention $word" >&2
    missing=1
  fi
done
for status in $(sed -n '/^Exit status:/,$s/^  \([0-9][0-9]*\) .*/\1/p' <<<"$help"); do
  if ! grep -qx -- "$status" <<<"$page"; then
    echo "package.sh: vellomar-cli.1 does not list exit status $status" >&2
    missing=1
  fi
done
if ((missing)); then
  exit 1
fi
dpkg-deb -c "$deb" >&2

# Every tag shown, the pedantic and informational ones too. An error or a warning fails, and so
# does any of the tags a Release build and the desktop entry are made to avoid. lintian warns
# when run as root, as it is here: that line is no finding.
status=0
findings=$(lintian --fail-on error,warning --display-info --pedantic "$deb" 2>&1) || status=$?
findings=$(grep -vx 'running with root privileges is not recommended!' <<<"$findings" || true)
if [ -n "$findings" ]; then
  echo "$findings" >&2
fi
avoided='hardening-no-bindnow|hardening-no-fortify-functions|binary-has-unneeded-section'
avoided+='|desktop-entry-lacks-keywords-entry'
if ((status)); then
  echo "package.sh: lintian found errors or warnings in $deb (status $status)" >&2
  exit 1
fi
if grep -qE "^[A-Z]: vellomar: ($avoided) " <<<"$findings"; then
  echo "package.sh: lintian found a tag the build is made to avoid in $deb" >&2
  exit 1
fi
echo "lintian: no error or warning" >&2
echo "$deb"
