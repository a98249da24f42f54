// Keys of an object's field array may be long texts (paths, whole lines):
// every key keeps a field of its own however long it is, read and written
// through the array, by name, and from an object's declaration, as a global
// array keeps a variable of its own.

// A key of %length characters ending in %tail.
function longKey(%length, %tail)
{
   %key = %tail;
   while (strlen(%key) < %length)
      %key = "k" @ %key;
   return getSubStr(%key, strlen(%key) - %length, %length);
}

%o = new ScriptObject();
// Lengths around the old cuts: the joined name's 256 bytes and the index
// text's 1,024.
%lengths = "250 255 256 300 1023 1024 1100 5000";
%count = getWordCount(%lengths);
for (%i = 0; %i < %count; %i++) {
   %length = getWord(%lengths, %i);
   %o.data[longKey(%length, "/one")] = %length @ " one";
   %o.data[longKey(%length, "/two")] = %length @ " two";
}
checkEq("one field per key", %o.getDynamicFieldCount(), 2 * %count);
for (%i = 0; %i < %count; %i++) {
   %length = getWord(%lengths, %i);
   %one = longKey(%length, "/one");
   %two = longKey(%length, "/two");
   checkEq(%length @ "-character keys read back", %o.data[%one] @ "," @ %o.data[%two],
           %length @ " one," @ %length @ " two");
   checkEq(%length @ "-character key by name", %o.getFieldValue("data" @ %two), %length @ " two");
   $Keys::global[%two] = %length;
   checkEq(%length @ "-character key of a global array", $Keys::global[%two], %length);
}

// Listing gives each field's whole name.
%longest = 0;
for (%i = 0; %i < %o.getDynamicFieldCount(); %i++) {
   %name = getField(%o.getDynamicField(%i), 0);
   if (strlen(%name) > %longest)
      %longest = strlen(%name);
}
checkEq("the longest field listed", %longest, strlen("data") + 5000);

// Cleared by its key, the field goes and its neighbour stays.
%o.data[longKey(5000, "/one")] = "";
checkEq("a cleared long key goes", %o.getDynamicFieldCount(), 2 * %count - 1);
checkEq("its neighbour stays", %o.data[longKey(5000, "/two")], "5000 two");
%o.delete();

// Keys set where the object is declared.
%declared = new ScriptObject() {
   data[longKey(2000, "/one")] = "first";
   data[longKey(2000, "/two")] = "second";
};
checkEq("keys in a declaration", %declared.data[longKey(2000, "/one")] SPC %declared.data[longKey(2000, "/two")],
        "first second");
%declared.delete();
checkDone();
