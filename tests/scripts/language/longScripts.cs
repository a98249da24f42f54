// Long files run once, such as a saved game of many objects, run as short
// ones do: a script padded out to thousands of statements between its parts
// (loops, locals, nested declarations with a failing member, one whose
// registration fails after its fields, a function
// defined on the way, a return that ends the file) leaves what it leaves
// unpadded, from its text and from its compiled file alike; and a saved
// game of thousands of objects loads back as the same data.

// The script with `%pad` filler statements between each two of its parts
// and `%pad` filler fields in its outer declaration, before its members.
function longScript(%pad)
{
   %filler = "";
   for (%i = 0; %i < %pad; %i++)
      %filler = %filler @ "$Long::pad++;\n";
   %fields = "";
   for (%i = 0; %i < %pad; %i++)
      %fields = %fields @ "   f" @ %i @ " = " @ %i @ ";\n";
   return "%first = \"kept\";\n%sum = 0;\n" @ %filler @
          "for (%i = 0; %i < 30; %i++) {\n" @
          "   if (%i % 7 == 3) continue;\n   if (%i == 25) break;\n   %sum += %i;\n" @ %filler @ "}\n" @
          "$Long::trace = $Long::trace SPC \"sum\" SPC %sum;\n" @ %filler @
          "%n = 0;\nwhile (%n < 40) %n += 3;\n" @ %filler @
          "function longLater(%x) { return %x * 2; }\n" @
          "new ScriptGroup(LongOuter) {\n   a = \"first\";\n" @ %fields @ "   z = \"last\";\n" @
          "   new NoSuchLongClass(LongLost) { b = 1; };\n" @
          "   new ScriptObject(LongInner) { c = %n; d = longLater(%n); };\n};\n" @ %filler @
          "$Long::made = new ScriptObject(LongGone) {\n   class = LongSelfDelete;\n" @ %fields @ "};\n" @
          "$Long::trace = $Long::trace SPC \"gone\" SPC $Long::made SPC isObject(LongGone);\n" @
          "$Long::trace = $Long::trace SPC %first SPC %n SPC longLater(21);\n" @
          "switch (%n) { case 42: $Long::trace = $Long::trace SPC \"switch\"; default: $Long::trace = \"wrong\"; }\n" @
          %filler @ "return;\n$Long::trace = $Long::trace SPC \"past the return\";\n";
}

// An object deleting itself in onAdd fails its registration: the script
// goes on past its declaration.
function LongSelfDelete::onAdd(%this) { %this.delete(); }

// What a run of the script left: its trace and the objects it made.
function longOutcome()
{
   %out = trim($Long::trace);
   for (%i = 0; %i < 3; %i++)
      %out = %out SPC getWord("LongOuter LongLost LongInner", %i) @ "=" @ isObject(getWord("LongOuter LongLost LongInner", %i));
   if (isObject(LongOuter))
      %out = %out SPC LongOuter.a SPC LongOuter.z SPC LongOuter.getCount();
   if (isObject(LongInner))
      %out = %out SPC LongInner.c SPC LongInner.d SPC (LongInner.getGroup() == LongOuter.getId());
   return %out;
}

function longRun(%how, %text, %file)
{
   $Long::trace = "";
   if (%how $= "eval")
      eval(%text);
   else
      exec(%file);
   %out = longOutcome();
   if (isObject(LongOuter))
      LongOuter.delete();
   if (isObject(LongLost))
      LongLost.delete();
   return %out;
}

%short = longScript(0);
%want = longRun("eval", %short);
checkEq("the short script", %want, "sum 246 gone 0 0 kept 42 42 switch LongOuter=1 LongLost=0 LongInner=1 first last 1 42 84 1");
%long = longScript(1500);
check("the padded script is long", strlen(%long) > 20 * 1500);
checkEq("the padded script from its text", longRun("eval", %long), %want);
%file = checkPath("long.cs");
// In one write: writeTextFile's line by line costs as much as all the rest.
%out = new FileObject();
check("the padded script is written", %out.openForWrite(%file));
%out.writeLine(%long);
%out.close();
%out.delete();
checkEq("the padded script from its compiled file", longRun("exec", "", %file), %want);
check("which was written", isFile(%file @ ".dso"));
checkEq("and again", longRun("exec", "", %file), %want);

// A saved game: objects in groups, their fields holding texts that must be
// written escaped.
%game = new ScriptGroup(LongGame);
%odd = "quote \" backslash \\ tab \t line\nend";
for (%i = 0; %i < 1200; %i++) {
   %unit = new ScriptObject() {
      class = "LongUnit";
      kind = "tower" @ %i % 7;
      x = (%i % 1000) * 1.25;
      note = %i % 100 == 0 ? %odd : "";
   };
   %unit.level = %i % 5;
   if (%i % 200 == 0) {
      %squad = new ScriptGroup();
      %game.add(%squad);
   }
   %squad.add(%unit);
}
%save = checkPath("saves/longGame.cs");
check("the game is saved", %game.save(%save));
%game.delete();
check("and loaded", exec(%save));
check("as its group", isObject(LongGame) && LongGame.getCount() == 6);
%wrong = 0;
for (%s = 0; %s < LongGame.getCount(); %s++) {
   %squad = LongGame.getObject(%s);
   for (%k = 0; %k < %squad.getCount(); %k++) {
      %i = %s * 200 + %k;
      %unit = %squad.getObject(%k);
      if (%unit.kind !$= ("tower" @ %i % 7) || %unit.x != (%i % 1000) * 1.25 || %unit.level != %i % 5 ||
          %unit.note !$= (%i % 100 == 0 ? %odd : "") || %unit.class !$= "LongUnit")
         %wrong++;
   }
}
checkEq("every object holds what was saved", %wrong, 0);
checkEq("all of them", LongGame.getObject(5).getCount(), 200);
LongGame.delete();
checkDone();
