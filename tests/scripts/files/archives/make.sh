#!/usr/bin/env bash
# Makes the archives of files/archives.cs with the tools players and modders
# use (Debian: zip, python3, git, p7zip-full, libarchive-tools, the jar of
# openjdk). The archives are checked in; run this again only to change them:
#   tests/scripts/files/archives/make.sh
set -euo pipefail
out=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC LC_ALL=C
stamp='2024-01-01 00:00:00'

mkdir -p "$work/src/scripts"
cd "$work/src"
printf 'A note in an archive.\n' >note.txt
printf '$Archives::ran = $Archives::ran + 1;\n' >scripts/run.cs
for i in $(seq 40); do printf 'Another note, line %d.\n' "$i"; done >other.txt
touch -d "$stamp" note.txt other.txt scripts/run.cs scripts
files=(note.txt scripts/run.cs)

rm -f "$out"/*.zip
# Plain deflate, as zip makes it.
zip -q -X "$out/plain.zip" "${files[@]}"
# An archive comment, given with zip -z.
zip -q -X "$out/comment.zip" "${files[@]}"
printf 'Made for the engine tests.\n' | zip -q -z "$out/comment.zip"
# An archive comment set through Python's zipfile.
python3 - "$out/pycomment.zip" "${files[@]}" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name in sys.argv[2:]:
        z.write(name)
    z.comment = b"Set through ZipFile.comment."
PY
# git archive of a commit: git writes the commit id as the archive comment.
git init -q "$work/repo"
cp -r note.txt scripts "$work/repo/"
(cd "$work/repo" && git add . &&
   GIT_AUTHOR_DATE="$stamp" GIT_COMMITTER_DATE="$stamp" git -c user.name=Tests -c user.email=tests@localhost \
      commit -q -m "Archive fixture" &&
   git archive --format=zip -o "$out/git.zip" HEAD)
# bsdtar packing the folder it stands in: every entry is named "./...".
mkdir "$work/bsd"
cp -rp note.txt scripts "$work/bsd/"
touch -d "$stamp" "$work/bsd"
(cd "$work/bsd" && bsdtar --format zip -cf "$out/bsdtar.zip" .)
# Zip64 end records and extra fields, forced on small files.
zip -q -X -fz "$out/zip64.zip" "${files[@]}"
# Stored entries written to a pipe: the sizes follow each entry's data in a
# data descriptor.
zip -q -X -0 - "${files[@]}" | cat >"$out/descriptor.zip"
# Methods the engine does not read, beside an entry it does.
zip -q -X "$out/bzip2.zip" note.txt
zip -q -X -Z bzip2 "$out/bzip2.zip" other.txt
7z a -bd -bso0 -tzip -mm=Deflate "$out/methods7z.zip" note.txt
7z a -bd -bso0 -tzip -mm=LZMA "$out/methods7z.zip" other.txt
cp other.txt wide.txt
7z a -bd -bso0 -tzip -mm=Deflate64 "$out/methods7z.zip" wide.txt
# AES encryption (7z) and traditional encryption with a password that is not
# the game's, beside a plain entry.
zip -q -X "$out/aes.zip" note.txt
7z a -bd -bso0 -tzip -pnotTheGamesKey -mem=AES256 "$out/aes.zip" other.txt
zip -q -X "$out/password.zip" note.txt
zip -q -X -P notTheGamesKey "$out/password.zip" other.txt
# A script far past what one read may take, deflated to a small archive.
python3 - <<'PY'
with open("big.cs", "wb") as f:
    f.write(b"$Archives::big = 1; // " + b"x" * (17 << 20) + b"\n")
PY
touch -d "$stamp" big.cs
zip -q -X -9 "$out/big.zip" big.cs note.txt
# Symbolic links, as zip -y, git archive and bsdtar store them: a small
# entry holding the target. Three lead to the note (one through another link,
# one from the folder below); the rest lead out of the archive, to nothing,
# or round in a loop.
mkdir "$work/links"
cp -rp note.txt scripts "$work/links/"
links=(link.txt chain.txt scripts/up.txt escape.txt absolute.txt missing.txt loopA.txt loopB.txt)
(cd "$work/links" &&
   ln -s note.txt link.txt && ln -s link.txt chain.txt && ln -s ../note.txt scripts/up.txt &&
   ln -s ../outside.txt escape.txt && ln -s /etc/hostname absolute.txt && ln -s nothing.txt missing.txt &&
   ln -s loopB.txt loopA.txt && ln -s loopA.txt loopB.txt &&
   touch -h -d "$stamp" "${links[@]}" &&
   zip -q -X -y "$out/zipLinks.zip" "${files[@]}" "${links[@]}" &&
   bsdtar --format zip -cf "$out/bsdLinks.zip" "${files[@]}" "${links[@]}")
git init -q "$work/linkRepo"
cp -a "$work/links/." "$work/linkRepo/"
(cd "$work/linkRepo" && git add . &&
   GIT_AUTHOR_DATE="$stamp" GIT_COMMITTER_DATE="$stamp" git -c user.name=Tests -c user.email=tests@localhost \
      commit -q -m "Links" &&
   git archive --format=zip -o "$out/gitLinks.zip" HEAD)
# The last part of a split archive (zip -s, 64 KB parts) without the part
# before it, which holds most of the entries.
mkdir "$work/split"
cp -p note.txt "$work/split/"
python3 -c 'import random; random.seed(7); open("noise.bin", "wb").write(random.randbytes(66000))'
touch -d "$stamp" noise.bin
mv noise.bin "$work/split/"
(cd "$work/split" && zip -q -X -0 -s 64k split.zip noise.bin note.txt && cp split.zip "$out/")
# A name in code page 437 without the UTF-8 flag (bsdtar's hdrcharset), and
# the same name as UTF-8 without the flag, as zip on Linux writes it.
mkdir "$work/names"
cp -rp note.txt scripts "$work/names/"
printf 'Un caf\xc3\xa9.\n' >"$work/names/caf"$'\xc3\xa9'".txt"
touch -d "$stamp" "$work/names/"*.txt
(cd "$work/names" &&
   LC_ALL=C.UTF-8 bsdtar --format zip --options zip:hdrcharset=CP437 -cf "$out/cp437.zip" "${files[@]}" caf*.txt &&
   zip -q -X "$out/unflagged.zip" "${files[@]}" caf*.txt)
# An archive made by jar: it starts with the folder META-INF/, deflated into
# 2 bytes and marked as no folder, and holds scripts/ the same way.
jar cf "$out/jar.zip" note.txt scripts
# Two names that differ only in case, each with its own text, as a folder
# on a Linux disk holds them.
mkdir "$work/cases"
printf 'The first readme.\n' >"$work/cases/Readme.txt"
printf 'THE SECOND README, A LONGER ONE.\n' >"$work/cases/README.TXT"
touch -d "$stamp" "$work/cases/"*
(cd "$work/cases" && zip -q -X "$out/cases.zip" Readme.txt README.TXT)
# Bytes in front of an archive, as a self-extractor's stub puts them: the
# offsets the archive records are those of the archive alone.
printf '#!/bin/sh\necho "This stub stands in front of an archive."\nexit 0\n' >stub.sh
cat stub.sh "$out/plain.zip" >"$out/prefixed.zip"
cat stub.sh "$out/zip64.zip" >"$out/prefixed64.zip"
ls -l "$out"/*.zip
