#!/usr/bin/env python3
"""searchGrowth.py QUESSA: wildcard matching, file listings and writing new
files into one folder cost in proportion to their size, measured by growth.py
through the real executable.

A pattern of stars, each followed by a letter of the one name it is matched
against and ending in a letter the name lacks, gives every star many places
to try: matching, in deleteVariables and export, must cost about twice as
much for a pattern twice as long, not exponentially more. Listing a mod
folder with findFirstFile and findNextFile, counting it with getFileCount,
and writing new files through FileObject into one folder cost about four
times as much for four times the files. So do counting and listing every
folder of a mounted archive, one folder at a time: each costs what its
folder holds, not what the archive does."""
import os
import shutil
import sys
import tempfile
import zipfile

import growth

GAME = r"""
%case = $Game::argv2;
%n = $Game::argv3;
%reps = %n > 0 ? $Game::argv4 : 0;
$aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa = 1;
if (%case $= "deleteVariables" || %case $= "export") {
   %pattern = "$";
   for (%i = 0; %i < %n; %i++)
      %pattern = %pattern @ "*a";
   %pattern = %pattern @ "*b";
   for (%rep = 0; %rep < %reps; %rep++)
      call(%case, %pattern);
} else if (%case $= "listing" || %case $= "getFileCount") {
   %folder = "files" @ %n;
   for (%rep = 0; %rep < %reps; %rep++) {
      // Mounted afresh each time, its folder scanned again: listing a
      // folder the engine already knows costs little beside the scan.
      setModPaths(%folder);
      %count = 0;
      if (%case $= "listing") {
         for (%f = findFirstFile(%folder @ "/*"); %f !$= ""; %f = findNextFile(%folder @ "/*"))
            %count++;
      } else
         %count = getFileCount(%folder @ "/*");
      if (%count != %n)
         echo("FAIL: " @ %case @ " found " @ %count @ " of " @ %n @ " files");
   }
} else if (%case $= "archive") {
   // Folders of FOLDER files each; every other one is named in capitals, as
   // patterns ignore case.
   %mod = "arch" @ %n;
   for (%rep = 0; %rep < %reps; %rep++) {
      // Mounted afresh each time, as the listing is: reading the archive's
      // directory once for all the repetitions would cost more than
      // several of them.
      setModPaths(%mod);
      for (%k = 0; %k < %n / FOLDER; %k++) {
         %pattern = %mod @ "/d" @ %k @ "/*";
         if (%k % 2)
            %pattern = strupr(%pattern);
         %listed = 0;
         for (%f = findFirstFile(%pattern); %f !$= ""; %f = findNextFile(%pattern))
            %listed++;
         %counted = getFileCount(%pattern);
         if (%listed != FOLDER || %counted != FOLDER)
            echo("FAIL: " @ %pattern @ " listed " @ %listed @ " and counted " @ %counted @ " of FOLDER files");
      }
   }
} else if (%case $= "writing") {
   // Into folders no earlier run made.
   %run = "made" @ getRealTime();
   for (%rep = 0; %rep < %reps; %rep++) {
      for (%i = 0; %i < %n; %i++) {
         %file = new FileObject();
         if (!%file.openForWrite(%run @ "/" @ %rep @ "/f" @ %i @ ".txt"))
            echo("FAIL: file " @ %i @ " of " @ %n @ " was not made");
         %file.close();
         %file.delete();
      }
   }
}
quit();
"""

FILES = 4000
# Files in each folder of an archive.
FOLDER = 40
CASES = [
    ("deleteVariables", 5, {"factor": 2, "largest": 10, "enough": 0.15}),
    ("export", 5, {"factor": 2, "largest": 10, "enough": 0.15}),
    ("listing", FILES, {"largest": 4 * FILES, "enough": 0.15}),
    ("getFileCount", FILES, {"largest": 4 * FILES, "enough": 0.15}),
    ("archive", FILES, {"largest": 4 * FILES, "enough": 0.15}),
    ("writing", 500, {"enough": 0.15}),
]


def prepare(folder):
    for count in (FILES, 4 * FILES):
        os.makedirs(os.path.join(folder, "files%d" % count))
        for i in range(count):
            open(os.path.join(folder, "files%d" % count, "f%05d.txt" % i), "w").close()
        with zipfile.ZipFile(os.path.join(folder, "arch%d.zip" % count), "w") as archive:
            for i in range(count):
                archive.writestr("d%d/f%d.txt" % (i // FOLDER, i % FOLDER), "")


def memory_room(folder):
    """The bytes free in `folder` for this process, 0 where it cannot write."""
    return shutil.disk_usage(folder).free if os.access(folder, os.W_OK) else 0


if __name__ == "__main__":
    # Each new file is flushed to the disk before it takes its name. What
    # the kernel spends on that flush depends on the disk and on the load:
    # the same 2,000 files cost from 0.3 to 1.7 s of CPU in runs beside busy
    # loops, against 0.2 s steady without the flush. The game's folder is
    # kept in memory where the system offers room for it, so the check
    # weighs the engine's own work.
    if memory_room("/dev/shm") >= 256 << 20:
        tempfile.tempdir = "/dev/shm"
    sys.exit(growth.check_all(sys.argv[1], {"main.cs": GAME.replace("FOLDER", str(FOLDER))}, CASES, prepare=prepare))
