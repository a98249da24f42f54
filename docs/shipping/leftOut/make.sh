#!/usr/bin/env bash
# Makes the archives of the example in shipping.md that shows the lines the
# engine prints for entries it does not read (Debian: zip, p7zip-full):
# data.zip holds a readable entry beside one compressed with BZip2, and
# extra.zip (the example's mods/extra.zip) one compressed with BZip2 and one
# with LZMA; broken.zip is a text, no archive. The archives are checked in; run this again only to change
# them:  docs/shipping/leftOut/make.sh
set -euo pipefail
out=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC LC_ALL=C
mkdir -p "$work/maps" "$work/text"
cd "$work"
printf 'Read me first.\n' >text/readme.txt
for i in $(seq 20); do printf 'Row %d of the big map.\n' "$i"; done >maps/big.txt
for i in $(seq 20); do printf 'Row %d of the far map.\n' "$i"; done >maps/far.txt
touch -d '2024-01-01 00:00:00' text/readme.txt maps/big.txt maps/far.txt
rm -f "$out"/*.zip
printf 'This is no archive.\n' >"$out/broken.zip"
zip -q -X "$out/data.zip" text/readme.txt
zip -q -X -Z bzip2 "$out/data.zip" maps/big.txt
zip -q -X -Z bzip2 "$out/extra.zip" maps/big.txt
7z a -bd -bso0 -tzip -mm=LZMA "$out/extra.zip" maps/far.txt
ls -l "$out"/*.zip
