#!/usr/bin/env python3
"""bench/scale.py [--build DIR] [--rounds N] [--sizes N,N.. [--chain N]] [CASE ...]

Growth of the engine's costs with the size of the work, each measured as a
whole `quessa` process running a script of bench/scale/ (copied with the two
hostile records of tests/scripts/plx/records/ into a folder of its own):

  schedules   n calls scheduled, half asked about and cancelled, the rest run
              (n = 10,000, 100,000 and 1,000,000)
  guiDepth    n controls nested under an awake screen, drawn once and deleted:
              in one chain (n = 10,000) and in chains of 10,000
              (n = 100,000 and 200,000)
  guiStacks   n stacks nested in one chain under an awake screen, woken,
              widened and drawn once (n = 1,000 to 16,000)
  tiled       ten frames of a 16-pixel picture tiled over n by n pixels
              (n = 1,000 to 100,000)
  records     the hostile emitter and tile layer records refused, 100 times
  objects     n objects made into a set and a group, found by id, taken out
              of the set and deleted one by one, and n more deleted with
              their group (n = 1,000 to 1,000,000)
  listing     n files of a mod folder listed with findFirstFile and
              findNextFile, and counted (n = 17,500, 35,000 and 70,000)
  writing     n new files written through FileObject into one folder
              (n = 17,500, 35,000 and 70,000)
  wildcards   1,000 deleteVariables and exports with a pattern of n stars
              against a 40-letter name (n = 10, 20 and 40)
  savedNest   n groups nested one in the next, saved, saved again over the
              file, and made again by exec of it (n = 1,000 to 20,000: the
              deepest fills most of what one read takes)
  constants   a script of n statements, each storing a number of its own
              in a field, compiled, loaded and run (n = 10,000 to 160,000)
  sharedClear n sprites of one image map, shown by a scene window, cleared
              with clearScene (n = 8,000 to 64,000)
  sharedDelete the same sprites deleted with their scene (n = 16,000 to
              64,000)
  sceneWalk   a scene of n objects walked with getSceneObject and with
              getWord over getSceneObjectList (n = 6,250 to 50,000)
  sceneChurn  a scene of n objects walked with getSceneObject for three
              frames while one object in a hundred dies as it is read and
              a new one is made (n = 5,000 to 80,000)
  imageCells  a 2048 by 2048 picture cut into n cells, packed when its image
              map is added and again by recompileAllImageMaps (n = 1,024 to
              65,536)
  layerFront  1,000 of n objects on one layer brought to its front and
              1,000 sent to its back with setLayerDrawOrder, as members of
              the scene's set and again out of it (n = 40,000 to 1,280,000)
  archiveFolders
              100 folders of an archive of n entries in folders of 100 each
              counted and listed (n = 100,000 to 800,000)
  pathNodes   a path of n nodes made with addNode (n = 1,000 to 16,000)
  undoHistory n script actions added to an undo manager without a level
              limit, all undone, all redone, half undone again, and the
              history cleared (n = 12,500 to 100,000)
  reorders    n members of a set and of a group, each brought to the front,
              pushed to the back and put before the first member once
              (n = 1,000 to 16,000)
  definitions a file of n function definitions run by exec, then n more
              defined by eval ten at a time, a call after each ten
              (n = 12,500 to 100,000)
  appends     a text built by n appends of a word to a field, to an element
              of a field, to an element of a global array and to one of a
              local array (n = 25,000 to 200,000)
  tags        n distinct tagged strings added, read back and removed
              (n = 62,500 to 500,000)
  chatLog     a chat box in a scroll control attached to a message vector:
              n lines pushed and cleared, pushed again and half popped from
              the front; and a vector alone filled and half popped from the
              front (n = 12,500 to 100,000)
  treeView    n items under n / 100 open parents: 200 selected, then 200
              removed, one by one (n = 12,500 to 100,000)
  listBox     n list box items filled, selected by one range and cleared
              (n = 25,000 to 200,000)
  iconGrid    n icons added one by one to an awake dynamic array
              (n = 1,250 to 10,000)
  textList    a log list of n rows: filled, every other row set by id, half
              removed from the front by row number and the rest by id
              (n = 12,500 to 100,000)
  objectTree  a tree opened on a group of n / 100 open groups of 99 objects:
              200 objects' items selected, then 200 removed, one by one
              (n = 12,500 to 100,000)
  inspectors  a chain of n inspectors built one add at a time, then an
              object of n / 10 dynamic fields inspected (n = 2,500 to 20,000)
  stackRows   n rows added one at a time to an awake stack and deleted from
              the top; n added again and deleted from the bottom
              (n = 2,500 to 40,000)
  inspectFields an object of n dynamic fields inspected, then another one
              (n = 1,250 to 40,000)
  tabPages    n pages added one at a time to a tab book, then drawn once
              (n = 1,000 to 20,000)
  sliderFormats n text-edit sliders made with a format of a billion digits,
              each showing a number (n = 1,000 to 16,000)
  setFront    a set, a group and a GUI control of n members emptied from
              the front while read by position, and the group again from
              the back (n = 8,000 to 256,000)
  setWalk     a set of n objects walked by position while one in a hundred
              dies and one is born (n = 5,000 to 80,000)
  sameName    n objects of one name deleted oldest first (n = 10,000 to
              80,000)
  setEnds     the last of n members brought to the front n times, then the
              first pushed to the back n times, in a set and a group
              (n = 10,000 to 160,000)
  packages    with a package active, a file of n definitions run, then n
              inside another active package, and 100 package switches, each
              followed by a call (n = 2,000 to 16,000)
  hashFlood   n names made to share one hash of the interned-string table,
              as fields and as global array elements, and n ordinary names
              alike (n = 16,384 to 131,072)
  tileFloor   a second of game time (62 frames) of a level n tiles wide and
              30 high, its bottom two rows solid, with 10 objects that send
              collisions flying above the floor (n = 25 to 200)
  tileWalker  the same level with one character walking on its floor with a
              CLAMP response (n = 50 to 400)
  tileSquare  a level n by n tiles with its bottom row solid and the 10
              flyers (chain 0, n = 80 and 160), or every tile solid and the
              10 objects moving over it (chain 1, n = 20 and 40)
  crowdMasks  n objects crowded into 4 x 4 units whose masks make them
              ignore each other, for a second of game time (n = 500 to
              4,000)
  levelObjects n objects along a level, one every 40 units, each sending
              and receiving collisions and pacing within its own stretch,
              for a second of game time (n = 1,600 to 25,600: the level
              is many times the span of the scene's default grid)
  levelCoins  n coins (triggers) above the floor of a level n / 2 tiles
              wide and one player walking along it taking them, for a
              second of game time (chain 0, n = 6,400 to 25,600); the same
              level with sprites that take no part in collisions in place
              of the coins (chain 1): an idle coin costs what such a sprite
              does
  triggerCrowd one trigger around n objects, as crowded at every size,
              each touching it every frame, for a second of game time (n =
              4,000 to 32,000)
  pathFollowers n objects following one path round a square for a second
              of game time (n = 4,000 to 16,000)
  groupBounds n objects joining a group one by one, its size read after
              each join (n = 10,000 to 80,000)
  textWalk    a text of n characters walked one character at a time with
              getSubStr and from comma to comma with strpos (n = 50,000 to
              800,000)
  fieldsBackward
              an object's n dynamic fields read with getDynamicField
              forwards, then from the last index down (n = 10,000 to
              80,000)
  savedGame   n script objects of seven fields saved to a file and made
              again by exec of it: the load's time and its peak memory beside
              the objects' own (n = 8,000 to 64,000)
  packageSwitches
              n global functions: a one-function package over them switched
              on and off 100 times, a call after each switch, then an
              n-function package alike (n = 40,000 to 320,000)
  editRemove  the GUI editor over n controls: all selected with selectAll,
              then every other one deselected with removeSelection
              (n = 8,000 to 128,000)
  builderSteps the level builder over a scene of n objects: all acquired,
              grouped and the grouping undone; all acquired again, deleted
              and the deletion undone (n = 8,000 to 128,000)
  builderTransform the selection tool over n acquired objects, moved,
              scaled and turned by drags of the pointer and taken again by
              a rubber band (a journal built with the tests), each step
              undone and redone (n = 8,000 to 64,000)
  pathIndex   n followers of a path read by their places, before and after
              one of them is deleted (n = 8,000 to 64,000)
  listFront   a log with its newest line on top: n items inserted at the
              front of a list box, then n deleted from the front (n =
              50,000 to 400,000)
  listWidth   a list box out of any scroll control, as wide as its widest
              text: n items added, one in ten on top, then n deleted from
              the front (n = 50,000 to 400,000)
  menuItems   n items added one by one to one menu of a menu bar, then
              cleared (n = 16,000 to 128,000)
  stackMiddle a flat stack of n rows changed n / 10 times in its middle:
              rows resized with setExtent, rows deleted (n = 10,000 to
              80,000)
  stackFields a flat stack of n rows changed n / 10 times in its middle:
              a row's extent written by its field, then a row further down
              resized with setExtent (n = 10,000 to 80,000)
  tabSelect   a tab book of n pages, 1,000 of them selected by index
              (n = 25,000 to 200,000)
  tabFront    a tab book of n pages emptied from its first page: half
              deleted, half taken out and deleted (n = 20,000 to 160,000)
  heldDelete  a scene shown in the level builder's window: n objects made
              and moved, then all deleted (n = 8,000 to 64,000)
  pathLoad    a scene of n path followers written as script text and read
              back, the path finding its followers again (n = 1,000 to
              4,000: a larger scene's text outgrows what one script may be)

For every size it prints the median process time over the rounds (less the
median time of the same script run with n = 0) and the median of each phase
the script measured itself, in milliseconds; and the time per item, which
stays flat when the growth is linear."""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import struct
import tempfile
import time
import zipfile
import zlib

here = os.path.dirname(os.path.abspath(__file__))
CASES = {
    "schedules": [(10000, 0), (100000, 0), (1000000, 0)],
    "guiDepth": [(10000, 0), (100000, 10000), (200000, 10000)],
    "guiStacks": [(1000, 0), (4000, 0), (16000, 0)],
    "tiled": [(1000, 0), (10000, 0), (100000, 0)],
    "records": [(100, 0)],
    "objects": [(1000, 0), (10000, 0), (100000, 0), (1000000, 0)],
    "listing": [(17500, 0), (35000, 0), (70000, 0)],
    "writing": [(17500, 0), (35000, 0), (70000, 0)],
    "wildcards": [(10, 0), (20, 0), (40, 0)],
    "savedNest": [(1000, 0), (10000, 0), (20000, 0)],
    "constants": [(10000, 0), (40000, 0), (160000, 0)],
    "sharedClear": [(8000, 0), (16000, 0), (32000, 0), (64000, 0)],
    "sharedDelete": [(16000, 0), (32000, 0), (64000, 0)],
    "sceneWalk": [(6250, 0), (12500, 0), (25000, 0), (50000, 0)],
    "imageCells": [(1024, 0), (4096, 0), (16384, 0), (65536, 0)],
    "layerFront": [(40000, 0), (160000, 0), (320000, 0), (640000, 0), (1280000, 0)],
    "sceneChurn": [(5000, 0), (10000, 0), (20000, 0), (40000, 0), (80000, 0)],
    "archiveFolders": [(100000, 0), (200000, 0), (400000, 0), (800000, 0)],
    "pathNodes": [(1000, 0), (4000, 0), (16000, 0)],
    "undoHistory": [(12500, 0), (25000, 0), (50000, 0), (100000, 0)],
    "reorders": [(1000, 0), (4000, 0), (16000, 0)],
    "definitions": [(12500, 0), (25000, 0), (50000, 0), (100000, 0)],
    "appends": [(25000, 0), (50000, 0), (100000, 0), (200000, 0)],
    "tags": [(62500, 0), (125000, 0), (250000, 0), (500000, 0)],
    "chatLog": [(12500, 0), (25000, 0), (50000, 0), (100000, 0)],
    "treeView": [(12500, 0), (25000, 0), (50000, 0), (100000, 0)],
    "listBox": [(25000, 0), (50000, 0), (100000, 0), (200000, 0)],
    "iconGrid": [(1250, 0), (2500, 0), (5000, 0), (10000, 0)],
    "textList": [(12500, 0), (25000, 0), (50000, 0), (100000, 0)],
    "objectTree": [(12500, 0), (25000, 0), (50000, 0), (100000, 0)],
    "inspectors": [(2500, 0), (5000, 0), (10000, 0), (20000, 0)],
    "stackRows": [(2500, 0), (5000, 0), (10000, 0), (20000, 0), (40000, 0)],
    "inspectFields": [(1250, 0), (5000, 0), (20000, 0), (40000, 0)],
    "tabPages": [(1000, 0), (2500, 0), (10000, 0), (20000, 0)],
    "sliderFormats": [(1000, 0), (4000, 0), (16000, 0)],
    "setFront": [(8000, 0), (16000, 0), (32000, 0), (128000, 0), (256000, 0)],
    "setWalk": [(5000, 0), (10000, 0), (40000, 0), (80000, 0)],
    "sameName": [(10000, 0), (20000, 0), (40000, 0), (80000, 0)],
    "setEnds": [(10000, 0), (20000, 0), (40000, 0), (80000, 0), (160000, 0)],
    "packages": [(2000, 0), (4000, 0), (8000, 0), (16000, 0)],
    "hashFlood": [(16384, 0), (32768, 0), (65536, 0), (131072, 0)],
    "tileFloor": [(25, 0), (50, 0), (100, 0), (200, 0)],
    "tileWalker": [(50, 0), (100, 0), (200, 0), (400, 0)],
    "tileSquare": [(80, 0), (160, 0), (20, 1), (40, 1)],
    "crowdMasks": [(500, 0), (1000, 0), (2000, 0), (4000, 0)],
    "levelObjects": [(1600, 0), (3200, 0), (6400, 0), (12800, 0), (25600, 0)],
    "levelCoins": [(6400, 0), (25600, 0), (6400, 1), (25600, 1)],
    "triggerCrowd": [(4000, 0), (8000, 0), (16000, 0), (32000, 0)],
    "pathFollowers": [(4000, 0), (8000, 0), (16000, 0)],
    "groupBounds": [(10000, 0), (20000, 0), (40000, 0), (80000, 0)],
    "textWalk": [(50000, 0), (100000, 0), (200000, 0), (400000, 0), (800000, 0)],
    "fieldsBackward": [(10000, 0), (20000, 0), (40000, 0), (80000, 0)],
    "packageSwitches": [(40000, 0), (80000, 0), (160000, 0), (320000, 0)],
    "savedGame": [(8000, 0), (16000, 0), (32000, 0), (64000, 0)],
    "editRemove": [(8000, 0), (16000, 0), (32000, 0), (64000, 0), (128000, 0)],
    "builderSteps": [(8000, 0), (16000, 0), (32000, 0), (64000, 0), (128000, 0)],
    "builderTransform": [(8000, 0), (16000, 0), (32000, 0), (64000, 0)],
    "pathIndex": [(8000, 0), (16000, 0), (32000, 0), (64000, 0)],
    "listFront": [(50000, 0), (100000, 0), (200000, 0), (400000, 0)],
    "listWidth": [(50000, 0), (100000, 0), (200000, 0), (400000, 0)],
    "menuItems": [(16000, 0), (32000, 0), (64000, 0), (128000, 0)],
    "stackMiddle": [(10000, 0), (20000, 0), (40000, 0), (80000, 0)],
    "stackFields": [(10000, 0), (20000, 0), (40000, 0), (80000, 0)],
    "tabSelect": [(25000, 0), (50000, 0), (100000, 0), (200000, 0)],
    "tabFront": [(20000, 0), (40000, 0), (80000, 0), (160000, 0)],
    "heldDelete": [(8000, 0), (16000, 0), (32000, 0), (64000, 0)],
    "pathLoad": [(1000, 0), (2000, 0), (4000, 0)],
}


PEAKS = {}


def run(quessa, folder, args, env):
    """Runs one measurement; its peak resident memory (KB) goes to PEAKS."""
    start = time.perf_counter()
    with tempfile.TemporaryFile(mode="w+") as out:
        child = subprocess.Popen([quessa, "main.cs"] + [str(a) for a in args], cwd=folder, env=env,
                                 stdout=out, stderr=subprocess.STDOUT, text=True)
        _, status, usage = os.wait4(child.pid, 0)
        elapsed = (time.perf_counter() - start) * 1000.0
        child.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        output = out.read()
    PEAKS[tuple(args)] = usage.ru_maxrss
    results = [l for l in output.splitlines() if l.startswith("RESULT")]
    if child.returncode != 0 or not results:
        sys.exit("%s failed (%d):\n%s" % (" ".join(map(str, args)), child.returncode, output[-2000:]))
    words = results[-1].split()[1:]
    return elapsed, {words[i]: float(words[i + 1]) for i in range(0, len(words) - 1, 2)}


def saved_game(quessa, folder, n, rounds, env):
    """The savedGame case: the objects made alone, made and saved, then the
    file loaded, each in a process of its own; the peak memory of the load
    against that of the objects made alone (whole processes: at small n the
    start-up's own peak hides the objects')."""
    made = [run(quessa, folder, ["savedGame", n, 0], env) for _ in range(rounds)]
    own = PEAKS[("savedGame", n, 0)]
    run(quessa, folder, ["savedGame", n, 1], env)
    size = os.path.getsize(os.path.join(folder, "saves", "game.cs"))
    loads = [run(quessa, folder, ["savedGame", n, 2], env) for _ in range(rounds)]
    load_peak = PEAKS[("savedGame", n, 2)]
    load = statistics.median(r[1]["load"] for r in loads)
    make = statistics.median(r[1]["make"] for r in made)
    print("%-10s n=%-8d file %.1f MB  make %6.0f ms  load %8.0f ms  %.1f us/object  peak: made %.0f MB, loaded %.0f MB"
          " (%.1fx)" % ("savedGame", n, size / 1e6, make, load, load * 1000.0 / n, own / 1024.0, load_peak / 1024.0,
                        load_peak / max(own, 1)))


def make_listing(folder, n):
    """The mod folder listingN holding n empty files."""
    where = os.path.join(folder, "listing%d" % n)
    os.makedirs(where, exist_ok=True)
    for i in range(n):
        open(os.path.join(where, "f%d.txt" % i), "a").close()


def make_archive(folder, n):
    """The archive archiveN.zip of n empty stored entries, 100 a folder."""
    path = os.path.join(folder, "archive%d.zip" % n)
    if not os.path.exists(path):
        with zipfile.ZipFile(path, "w") as archive:
            for i in range(n):
                archive.writestr("d%d/f%d.txt" % (i // 100, i % 100), "")


def make_big_picture(path, side=2048):
    """A side by side RGB picture of colour bands as PNG, for imageCells."""
    base = bytes((x * 7) & 255 for x in range(side * 3))
    rows = b"".join(b"\0" + base.translate(bytes((i + y) & 255 for i in range(256))) for y in range(side))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--sizes", help="n values in place of the case's own, comma separated")
    parser.add_argument("--chain", type=int, default=0, help="with --sizes: guiDepth chain length (0: one chain)")
    parser.add_argument("cases", nargs="*")
    args = parser.parse_args()
    quessa = os.path.abspath(os.path.join(args.build, "quessa"))
    if not os.access(quessa, os.X_OK):
        sys.exit("missing %s: build first" % quessa)

    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", QUESSA_HEADLESS_ALERTS="1", ALSOFT_DRIVERS="null")
    folder = tempfile.mkdtemp(prefix="quessa-scale-")
    env["XDG_DATA_HOME"] = os.path.join(folder, "data")
    env["QUESSA_RUNTIME_DIR"] = folder
    try:
        for name in os.listdir(os.path.join(here, "scale")):
            shutil.copy(os.path.join(here, "scale", name), folder)
        shutil.copy(os.path.join(here, "..", "tests", "scripts", "gui", "images", "quadrants.png"), folder)
        make_big_picture(os.path.join(folder, "big.png"))
        journal = os.path.join(args.build, "tests", "scripts", "gui", "journals", "builderTransformGrowth.jrn")
        if os.path.exists(journal):
            shutil.copy(journal, os.path.join(folder, "builderTransform.jrn"))
        os.makedirs(os.path.join(folder, "records"))
        records = os.path.join(here, "..", "tests", "scripts", "plx", "records")
        for name in os.listdir(records):
            shutil.copy(os.path.join(records, name), os.path.join(folder, "records"))

        for case in args.cases or CASES:
            # The same script with nothing to do: its start-up (a window for
            # the GUI) and quit are left out of the sizes' times.
            empty = statistics.median(run(quessa, folder, [case, 0, 0], env)[0] for _ in range(args.rounds))
            print("%-10s start-up and quit %.0f ms" % (case, empty))
            sizes = CASES[case]
            if args.sizes:
                sizes = [(int(n), args.chain) for n in args.sizes.split(",")]
            if case == "savedGame":
                for n, _ in sizes:
                    saved_game(quessa, folder, n, args.rounds, env)
                continue
            for n, chain in sizes:
                if case == "listing":
                    make_listing(folder, n)
                if case == "archiveFolders":
                    make_archive(folder, n)
                rounds = [run(quessa, folder, [case, n, chain], env) for _ in range(args.rounds)]
                total = statistics.median(r[0] for r in rounds) - empty
                phases = {k: statistics.median(r[1][k] for r in rounds) for k in rounds[0][1]}
                text = "  ".join("%s %.0f" % (k, v) for k, v in phases.items())
                print("%-10s n=%-8d process %8.0f ms  %.2f us/item   %s" % (case, n, total, total * 1000.0 / n, text))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
