#!/usr/bin/env bash
# usage: staged_install.sh BUILD_DIR SOURCE_DIR
# Lays the installed tree into a DESTDIR stage, checks its layout and the desktop files
# with their validators, and runs the staged qmdump on a project and a workbook copied out
# of the source tree, so that nothing can come from the build folder.
set -uo pipefail
build=${1:?build folder}
src=${2:?source folder}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
# Nothing of the user's own setup reaches the checks: a MIME database of their own in
# ~/.local/share (gio reads it before any other), their settings and work folder, their
# language (the messages checked below are the Japanese ones).
export HOME=$stage/home LC_ALL=C.UTF-8 QUILLMAP_LANG=ja
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME QUILLMAP_ACP
mkdir -p "$HOME"

DESTDIR=$stage cmake --install "$build" --prefix /usr >"$stage/install.log" 2>&1 ||
  { cat "$stage/install.log"; echo "0 passed, 1 failed"; exit 1; }
root=$stage/usr

for f in bin/Quillmap bin/qmdump bin/qmls \
  lib/quillmap/libZel_VB.so lib/quillmap/libZel_Excel.so lib/quillmap/libQmExcelApp.so \
  lib/quillmap/libQmExcelPackage.so \
  lib/quillmap/libqm_com.so lib/quillmap/libqm_system.so \
  share/quillmap/Quillmap.hlp share/applications/org.quillmap.Quillmap.desktop \
  share/mime/packages/quillmap.xml share/metainfo/org.quillmap.Quillmap.metainfo.xml \
  share/icons/hicolor/scalable/apps/quillmap.svg share/icons/hicolor/48x48/apps/quillmap.png \
  share/man/man1/Quillmap.1 share/man/man1/qmdump.1 share/man/man1/qmls.1; do
  [ -e "$root/$f" ] || fail "not installed: $f"
done
# Test programs and their fake engines stay in the build folder.
extra=$(cd "$root" && find . -name '*test*' -o -name '*fake*' -o -name '*.a')
[ -z "$extra" ] || fail "installed what is not part of the program: $extra"

# The staged programs find their libraries in the stage, never in the build folder. (Tests read
# text from here-strings: `echo | grep -q` fails under pipefail when grep stops reading early.)
for exe in "$root/bin/Quillmap" "$root/bin/qmdump" "$root/bin/qmls"; do
  libs=$(ldd "$exe")
  grep -q "not found" <<<"$libs" && fail "$exe: a library is missing: $libs"
  grep -q "$build" <<<"$libs" && fail "$exe: loads a library from the build folder"
done

desktop-file-validate "$root/share/applications/org.quillmap.Quillmap.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net "$root/share/metainfo/org.quillmap.Quillmap.metainfo.xml" \
  >"$stage/as.log" 2>&1 || { cat "$stage/as.log"; fail "appstreamcli validate"; }
# The mime package builds a database that names the VB types by ending and, where a
# Makefile or a TeX class shares the ending, by content.
mkdir -p "$stage/data" && cp -r "$root/share/mime" "$stage/data/mime" &&
  update-mime-database "$stage/data/mime" || fail "update-mime-database"
files=$stage/files
mkdir -p "$files"
cp "$src/examples/sample/"* "$src/tests/data/viewer/proj/App.mak" "$files/"
printf 'VBGROUP 5.0\r\nStartupProject=Stock.vbp\r\n' >"$files/All.vbg"
printf 'all:\n\tcc -o x x.c\n' >"$files/build.mak"
printf '\\NeedsTeXFormat{LaTeX2e}\n\\ProvidesClass{note}\n' >"$files/note.cls"
# Office files with macros, made by the test writer (the seeds of the fuzz targets).
office=$src/fuzz/office_read/corpus/fuzz_office_read
package=$src/fuzz/package_read/corpus
for e in doc dot; do cp "$office/doc" "$files/report.$e"; done
for e in ppt pot pps ppa; do cp "$office/ppt-zlib" "$files/deck.$e"; done
cp "$office/vbaproject-bin" "$files/vbaProject.bin"
cp "$office/vbaproject-bin" "$files/VbaProject.OTM"
for e in docm dotm; do cp "$package/two-modules.docm" "$files/report.$e"; done
for e in pptm potm ppsm ppam; do cp "$package/two-modules.pptm" "$files/deck.$e"; done
for e in vsdm vstm vssm; do cp "$package/two-modules.vsdm" "$files/drawing.$e"; done
while read -r name type; do
  got=$(XDG_DATA_DIRS="$stage/data:/usr/share" gio info -a standard::content-type \
    "$files/$name" 2>/dev/null | sed -n 's/.*content-type: //p')
  [ "$got" = "$type" ] || fail "mime type of $name: $got, expected $type"
done <<'TABLE'
Stock.vbp text/x-vb-project
All.vbg text/x-vb-project-group
App.mak text/x-vb2-project
build.mak text/x-makefile
modStock.bas text/x-vb-module
CItem.cls text/x-vb-class
note.cls text/x-tex
frmStock.frm text/x-vb-form
report.doc application/msword
report.dot application/msword-template
report.docm application/vnd.ms-word.document.macroEnabled.12
report.dotm application/vnd.ms-word.template.macroEnabled.12
deck.ppt application/vnd.ms-powerpoint
deck.pot application/vnd.ms-powerpoint
deck.pps application/vnd.ms-powerpoint
deck.ppa application/vnd.ms-powerpoint
deck.pptm application/vnd.ms-powerpoint.presentation.macroEnabled.12
deck.potm application/vnd.ms-powerpoint.template.macroEnabled.12
deck.ppsm application/vnd.ms-powerpoint.slideshow.macroEnabled.12
deck.ppam application/vnd.ms-powerpoint.addin.macroEnabled.12
drawing.vsdm application/vnd.ms-visio.drawing.macroEnabled.main+xml
drawing.vstm application/vnd.ms-visio.template.macroEnabled.main+xml
drawing.vssm application/vnd.ms-visio.stencil.macroEnabled.main+xml
vbaProject.bin application/x-vba-project
VbaProject.OTM application/x-outlook-vba-project
TABLE
# Every Office ending the program opens has its type in the desktop entry: shared-mime-info's
# own, or ours where it has none.
desktop=$root/share/applications/org.quillmap.Quillmap.desktop
while read -r ending type; do
  sed -n 's/^MimeType=/;/p' "$desktop" | grep -qF ";$type;" ||
    fail "the desktop entry lacks $type (.$ending)"
done <<'TABLE'
xls application/vnd.ms-excel
xlsm application/vnd.ms-excel.sheet.macroEnabled.12
xlsb application/vnd.ms-excel.sheet.binary.macroEnabled.12
xlam application/vnd.ms-excel.addin.macroEnabled.12
xltm application/vnd.ms-excel.template.macroEnabled.12
doc application/msword
dot application/msword-template
docm application/vnd.ms-word.document.macroEnabled.12
dotm application/vnd.ms-word.template.macroEnabled.12
ppt application/vnd.ms-powerpoint
pptm application/vnd.ms-powerpoint.presentation.macroEnabled.12
potm application/vnd.ms-powerpoint.template.macroEnabled.12
ppsm application/vnd.ms-powerpoint.slideshow.macroEnabled.12
ppam application/vnd.ms-powerpoint.addin.macroEnabled.12
vsdm application/vnd.ms-visio.drawing.macroEnabled.main+xml
vstm application/vnd.ms-visio.template.macroEnabled.main+xml
vssm application/vnd.ms-visio.stencil.macroEnabled.main+xml
bin application/x-vba-project
otm application/x-outlook-vba-project
TABLE

# qmdump from the stage, with the program's folder not writable for the work folder test:
# an installed tree keeps no work folder of its own, the per-user cache takes it.
work=$stage/work
mkdir -p "$work/home"
cp -r "$src/examples/sample" "$work/sample"
cp "$src/fuzz/xls_read/corpus/biff8-two-modules.xls" "$work/book.xls"
out=$(cd "$work" && env -u XDG_CACHE_HOME HOME="$work/home" "$root/bin/qmdump" sample/Stock.vbp 2>&1)
expected=$(printf '%s\n' frmStock.frm modStock.bas CItem.cls)
got=$(echo "$out" | grep -v '^    ' | sort)
[ "$got" = "$(echo "$expected" | sort)" ] || fail "qmdump of the staged tree on Stock.vbp: $out"
grep -q '^    (General)$' <<<"$out" || fail "qmdump lists no procedures: $out"
# The staged language server reads the sample through the staged engines.
lsp_frame() { printf 'Content-Length: %d\r\n\r\n%s' "$(printf '%s' "$1" | wc -c)" "$1"; }
out=$( {
  lsp_frame '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"processId":null,"rootUri":"file://'"$work"'/sample","capabilities":{}}}'
  lsp_frame '{"jsonrpc":"2.0","method":"initialized","params":{}}'
  lsp_frame '{"jsonrpc":"2.0","id":2,"method":"workspace/symbol","params":{"query":"LoadStock"}}'
  lsp_frame '{"jsonrpc":"2.0","id":3,"method":"shutdown"}'
  lsp_frame '{"jsonrpc":"2.0","method":"exit"}'
} | env -u XDG_CACHE_HOME HOME="$work/home" "$root/bin/qmls" 2>&1)
rc=$?
[ $rc -eq 0 ] && grep -q '"name":"LoadStock"' <<<"$out" ||
  fail "qmls of the staged tree on the sample (status $rc): $out"
out=$(cd "$work" && env -u XDG_CACHE_HOME HOME="$work/home" "$root/bin/qmdump" book.xls 2>&1)
rc=$?
[ $rc -eq 0 ] && grep -q '^    ' <<<"$out" || fail "qmdump of the staged tree on a workbook (status $rc): $out"
# A package is read by the library the stand-in loads on demand, from the stage too.
cp "$src/fuzz/package_read/corpus/every-kind.xlsm" "$work/book.xlsm"
out=$(cd "$work" && env -u XDG_CACHE_HOME HOME="$work/home" LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/ld" \
  "$root/bin/qmdump" book.xlsm 2>&1)
rc=$?
[ $rc -eq 0 ] && grep -q '^    ' <<<"$out" || fail "qmdump of the staged tree on a package (status $rc): $out"
grep -q "calling init: $root/lib/quillmap/libQmExcelPackage.so" "$work"/ld.* ||
  fail "the package library was not loaded from the stage"
rm -f "$work"/ld.*
# An .xls needs neither libgsf nor libxml2 nor what they pull in.
(cd "$work" && env -u XDG_CACHE_HOME HOME="$work/home" LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/ld" \
  "$root/bin/qmdump" book.xls >/dev/null 2>&1)
loaded=$(grep -ho 'calling init: .*' "$work"/ld.* | grep -E 'gsf|xml2|glib|gobject|QmExcelPackage')
[ -z "$loaded" ] || fail "qmdump on an .xls loaded: $loaded"
# Without the package library an .xls still opens and a package says what is missing.
rm "$root/lib/quillmap/libQmExcelPackage.so"
out=$(cd "$work" && env -u XDG_CACHE_HOME HOME="$work/home" "$root/bin/qmdump" book.xls 2>&1) ||
  fail "qmdump on an .xls without the package library: $out"
out=$(cd "$work" && env -u XDG_CACHE_HOME HOME="$work/home" "$root/bin/qmdump" book.xlsm 2>&1)
grep -q 'libQmExcelPackage.so を読み込めません' <<<"$out" ||
  fail "qmdump on a package without the package library: $out"
[ -d "$work/home/.cache/quillmap/tmp" ] || fail "the per-user work folder was not made"
[ ! -e "$root/bin/tmp" ] && [ ! -e "$root/lib/quillmap/tmp" ] ||
  fail "a work folder was made inside the installed tree"

if [ $failed -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $failed
