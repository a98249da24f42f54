#!/bin/sh
# Makes the pictures of the GUI script tests with netpbm, in this folder.
# quadrants.png: 16 x 16, four 8 x 8 quadrants: red top left, green top
# right, blue bottom left, white bottom right.
set -e
ppmmake rgb:ff/00/00 8 8 > /tmp/q1.ppm
ppmmake rgb:00/ff/00 8 8 > /tmp/q2.ppm
ppmmake rgb:00/00/ff 8 8 > /tmp/q3.ppm
ppmmake rgb:ff/ff/ff 8 8 > /tmp/q4.ppm
pnmcat -lr /tmp/q1.ppm /tmp/q2.ppm > /tmp/top.ppm
pnmcat -lr /tmp/q3.ppm /tmp/q4.ppm > /tmp/bottom.ppm
pnmcat -tb /tmp/top.ppm /tmp/bottom.ppm | pnmtopng > quadrants.png
rm -f /tmp/q1.ppm /tmp/q2.ppm /tmp/q3.ppm /tmp/q4.ppm /tmp/top.ppm /tmp/bottom.ppm
