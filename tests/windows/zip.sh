#!/usr/bin/env bash
# The teachers' archive: exactly both programs, byte for byte the built ones,
# the note, which Notepad of Windows 7 reads (UTF-8 with its byte order
# mark, CR LF) and which names both files, and the licence and notices.
#   tests/windows/zip.sh X86_64.exe I686.exe
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe64=$(realpath "$1") exe32=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
check() { if "${@:2}"; then echo "[zip] PASS: $1"; else echo "[zip] FAIL: $1"; failures=$((failures + 1)); fi; }

"$root/packaging/windows/make-zip" "$tmp/t.zip" "$exe64" "$exe32"
dir=vedeni-tepla-$("$root/packaging/windows/exe-version" "$exe64")
check "the archive holds $dir/ with both programs, the note, the licence and the notices" test \
  "$(unzip -Z1 "$tmp/t.zip" | sort | tr '\n' ' ')" = \
  "$dir/ $dir/licence.txt $dir/navod.txt $dir/notices.txt $dir/vedeni-tepla-32bit.exe $dir/vedeni-tepla.exe "
unzip -q "$tmp/t.zip" -d "$tmp/x"
check "vedeni-tepla.exe is the 64-bit build" cmp -s "$exe64" "$tmp/x/$dir/vedeni-tepla.exe"
check "vedeni-tepla-32bit.exe is the 32-bit build" cmp -s "$exe32" "$tmp/x/$dir/vedeni-tepla-32bit.exe"
note=$tmp/x/$dir/navod.txt
check "the note is UTF-8 with a byte order mark" test "$(head -c3 "$note" | od -An -tx1 | tr -d ' ')" = efbbbf
check "the note is UTF-8 throughout" iconv -f utf-8 -t utf-16 -o /dev/null "$note"
check "every line of the note ends in CR LF" test "$(grep -c $'\r$' "$note")" = "$(wc -l <"$note")"
names_both() { grep -q '^  vedeni-tepla\.exe ' "$note" && grep -q '^  vedeni-tepla-32bit\.exe ' "$note"; }
check "the note names both programs" names_both
check "the note's version is filled in" grep -q "Vedení tepla ${dir#vedeni-tepla-}$(printf "\r")$" "$note"
# as_unix FILE: the text without its byte order mark and CRs.
as_unix() { tail -c +4 "$1" | tr -d '\r'; }
check "licence.txt is the GPL's text as the repository has it" cmp -s <(as_unix "$tmp/x/$dir/licence.txt") "$root/LICENSE"
check "notices.txt is the program's notices" cmp -s <(as_unix "$tmp/x/$dir/notices.txt") "$root/packaging/notices.txt"
check "the notices credit the Independent JPEG Group" \
  grep -q 'based in part on the work of the Independent JPEG Group' "$tmp/x/$dir/notices.txt"
exit $((failures > 0))
