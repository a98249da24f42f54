#!/usr/bin/env python3
"""chatFonts.py QUESSA: a peer's chat lines cannot multiply fonts. A game
shows 100 chat lines of 255 bytes in a GuiMLTextCtrl as a chat box does
(the last 50 of them), once with lines of plain text and once with lines
full of <font:FACE:SIZE> tags: faces no machine has, each named once, and
real ones, at sizes from 1 to 64. Before, every new name and size made a
font of over half a megabyte kept for the run, and its font file: such a
chat took a gigabyte and left 1,500 font files in the game's folder. Now
the fonts of markup are shared and bounded, and keep no font file: the
hostile chat may take at most EXTRA more memory than the plain one, and
leaves no more font files than it (the profile's font keeps its own)."""
import glob
import os
import random
import shutil
import sys

import gameProcess

LINES = 100
SHOWN = 50
EXTRA = 64 << 20
REAL_FACES = ["Arial", "Courier", "Times", "Lucida Console"]

GAME = """
$pref::Video::fullScreen = false;
$pref::Video::windowedRes = "640 480 32";
$pref::Video::displayDevice = "OpenGL";
$pref::Video::allowOpenGL = true;
$DisableSystemProfiling = true;
$pref::backgroundSleepTime = 1;
if (!createCanvas("Chat"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 14; fontColor = "255 255 255"; };
new GuiControl(Screen) {
   new GuiScrollCtrl(Pane) {
      extent = "400 300";
      new GuiMLTextCtrl(Chat) { extent = "380 20"; };
   };
};
Canvas.setContent(Screen);
exec("game/lines.cs");
// A chat box shows the last lines.
for (%i = 0; %i < $count; %i++) {
   if (%i < $shown)
      Chat.addText($line[%i] @ "\\n", true);
   else {
      %text = "";
      for (%j = %i - $shown + 1; %j <= %i; %j++)
         %text = %text @ $line[%j] @ "\\n";
      Chat.setText(%text);
   }
   Chat.forceReflow();
}
echo("shown");
quit();
"""


def chat_lines(hostile):
    chooser = random.Random(88)
    lines = []
    for n in range(LINES):
        line = ""
        while True:
            if not hostile:
                piece = "nothing to see here "
            elif chooser.random() < 0.3:
                piece = "<font:%s:%d>a" % (chooser.choice(REAL_FACES), chooser.randrange(1, 65))
            else:
                piece = "<font:Face%d_%d:%d>a" % (n, len(line), chooser.randrange(1, 65))
            if len(line) + len(piece) > 255:
                break
            line += piece
        lines.append(line)
    return lines


def run_chat(quessa, hostile):
    """(peak resident memory in bytes, font files left) of the chat game;
    None when it did not show its lines."""
    lines = chat_lines(hostile)
    script = "$count = %d;\n$shown = %d;\n" % (len(lines), SHOWN)
    script += "".join('$line[%d] = "%s";\n' % (i, line) for i, line in enumerate(lines))
    folder = gameProcess.make_game({"main.cs": GAME, "game/lines.cs": script})
    env = dict(gameProcess.environment(folder), SDL_VIDEODRIVER="offscreen")
    status, output, peak = gameProcess.run_measured(quessa, folder, env)
    files = len(glob.glob(os.path.join(folder, "**", "*.uft"), recursive=True))
    shutil.rmtree(folder, ignore_errors=True)
    if status != 0 or "shown" not in output.split("\n"):
        print(output[-3000:])
        return None
    return peak, files


def main():
    quessa = sys.argv[1]
    plain = run_chat(quessa, False)
    hostile = run_chat(quessa, True)
    if plain is None or hostile is None:
        print("FAIL: the chat was not shown")
        return gameProcess.verdict(1, 2)
    print("plain chat: %d MB, %d font files; hostile chat: %d MB, %d font files" %
          (plain[0] >> 20, plain[1], hostile[0] >> 20, hostile[1]))
    failures = 0
    if hostile[0] - plain[0] > EXTRA:
        print("FAIL: the fonts of the chat's markup took %d MB" % ((hostile[0] - plain[0]) >> 20))
        failures += 1
    if hostile[1] > plain[1]:
        print("FAIL: the chat's markup left %d font files, where plain text left %d" % (hostile[1], plain[1]))
        failures += 1
    return gameProcess.verdict(failures, 2)


if __name__ == "__main__":
    sys.exit(main())
