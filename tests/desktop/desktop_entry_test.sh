#!/usr/bin/env bash
# The desktop entry hands files to the viewer (%F) and names only MIME types the shared
# database knows once our package is in it; the package maps each extension the viewer
# reads to its type.
# Usage: desktop_entry_test.sh <source dir> <scratch dir>
set -uo pipefail
src=${1:?usage: desktop_entry_test.sh <source dir> <scratch dir>}
work=${2:?usage: desktop_entry_test.sh <source dir> <scratch dir>}/mime_database
fail() { echo "FAIL: $*" >&2; exit 1; }

entry="$src/resources/desktop/orbalind.desktop"
grep -qx 'Exec=orbalind %F' "$entry" || fail "the entry does not take files: $(grep '^Exec=' "$entry")"

rm -rf "$work" && mkdir -p "$work/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$work/packages/" || fail "no shared MIME database"
cp "$src/resources/desktop/orbalind-mime.xml" "$work/packages/orbalind.xml"
update-mime-database "$work" >/dev/null 2>&1 || fail "update-mime-database refuses the package"

for pair in dat:application/x-orbalind-model xyz:chemical/x-xyz npy:application/x-npy npz:application/x-npz \
    vtk:application/x-vtk csv:text/csv tsv:text/tab-separated-values; do
    ext=${pair%%:*} type=${pair#*:}
    grep -q "^[0-9]*:$type:\*\.$ext\$" "$work/globs2" || fail "*.$ext is not $type"
done

types=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | grep -v '^$')
[ -n "$types" ] || fail "the entry declares no MIME type"
for type in $types; do
    grep -q ":$type:" "$work/globs2" || fail "the entry names $type, which no package declares"
done
echo "PASS: the entry takes files and declares $(wc -w <<<"$types") known types"
