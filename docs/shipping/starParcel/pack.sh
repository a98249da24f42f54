#!/bin/sh
# Makes the folder a player gets from this one: the entry script, the
# folder data/ packed into data.zip, and the folder levels/ packed into
# mods/levels.zip.  Usage: ./pack.sh FOLDER
set -e
mkdir -p "$1/mods"
out=$(cd "$1" && pwd)
cp main.cs "$out/"
(cd data && zip -qr "$out/data.zip" .)
(cd levels && zip -qr "$out/mods/levels.zip" .)
