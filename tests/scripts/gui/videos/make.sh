#!/usr/bin/env bash
# Makes the clips of gui/videoFrames.cs with ffmpeg (Debian: ffmpeg), and the
# frames ffmpeg's own decoder shows for them, shrunk to a quarter across and
# down (40 x 30) for the comparison in videoFrames.py. The files are checked
# in; run this again only to change them:  tests/scripts/gui/videos/make.sh
set -euo pipefail
out=$(cd "$(dirname "$0")" && pwd)
cd "$out"
ff=(ffmpeg -hide_banner -loglevel error -y)
clip() { "${ff[@]}" -f lavfi -i testsrc2=size=160x120:rate=1 -frames:v "$1" -c:v libtheora -q:v 4 \
   -fflags +bitexact -map_metadata -1 "$2"; }
# Three frames at one frame a second, and a clip of a single frame.
clip 3 three.ogg
clip 1 one.ogg
rm -f frame*.png
"${ff[@]}" -i three.ogg -vf format=rgb24,scale=40:30:flags=area -start_number 0 frame%d.png
ls -l "$out"/*.ogg "$out"/*.png
