// n new files written through FileObject into one folder of their own.
%folder = "writing" @ $Bench::n @ "_" @ getRealTime();
%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++) {
   %file = new FileObject();
   if (!%file.openForWrite(%folder @ "/f" @ %i @ ".txt"))
      error("writing: could not write file " @ %i);
   %file.close();
   %file.delete();
}
%written = getRealTime() - %start;
benchDone("write " @ %written);
