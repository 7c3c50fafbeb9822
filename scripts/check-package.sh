#!/usr/bin/env bash
# Builds the Debian package from a configured build folder and checks it with dpkg-deb:
# the program's files are in it, nothing of the tests, and the dependencies were worked out.
# usage: scripts/check-package.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
(cd "$build" && rm -f quillmap_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quillmap_*_amd64.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
status=0
for f in ./usr/bin/Quillmap ./usr/bin/qmdump ./usr/bin/qmls ./usr/lib/quillmap/libZel_VB.so \
  ./usr/lib/quillmap/libZel_Excel.so ./usr/lib/quillmap/libQmExcelApp.so \
  ./usr/lib/quillmap/libQmExcelPackage.so \
  ./usr/share/quillmap/Quillmap.hlp ./usr/share/applications/org.quillmap.Quillmap.desktop \
  ./usr/share/mime/packages/quillmap.xml ./usr/share/metainfo/org.quillmap.Quillmap.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/quillmap.svg ./usr/share/man/man1/qmdump.1 \
  ./usr/share/man/man1/qmls.1; do
  grep -qxF "$f" <<<"$contents" || { echo "missing from the package: $f"; status=1; }
done
if grep -E 'test|fake' <<<"$contents"; then echo "test files in the package"; status=1; fi
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6svg6 libgvc6 libgsf-1-114 libc6; do
  grep -q "$lib" <<<"$depends" || { echo "Depends lacks $lib: $depends"; status=1; }
done
[ "$(dpkg-deb -f "$deb" Version)" = "$(sed -n 's/^project(Quillmap VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ] ||
  { echo "package version is not the project's"; status=1; }
[ $status -eq 0 ] && echo "package ok: $deb"
exit $status
