// Names that differ only in case, as a Linux folder or an archive made there
// holds them (Readme.txt and README.TXT): each exact name reads its own file,
// a listing pairs each name with its own bytes, and a name matching neither
// exactly still finds one of them. The folder files/caseNames/ is made by
// the build (tests/CMakeLists.txt); files/archives/cases.zip by
// files/archives/make.sh.

setModPaths("files");
%first = "The first readme.\n";
%second = "THE SECOND README, A LONGER ONE.\n";
for (%i = 0; %i < 2; %i++) {
   %dir = getWord("files/caseNames/ files/archives/cases/", %i);
   checkEq(%dir @ "Readme.txt reads its own text", readTextFile(%dir @ "Readme.txt"), %first);
   checkEq(%dir @ "README.TXT reads its own text", readTextFile(%dir @ "README.TXT"), %second);
   checkEq(%dir @ ": each its own size", fileSize(%dir @ "Readme.txt") SPC fileSize(%dir @ "README.TXT"),
           strlen(%first) SPC strlen(%second));

   %listed = "";
   for (%f = findFirstFile(%dir @ "*"); %f !$= ""; %f = findNextFile(%dir @ "*")) {
      %name = fileName(%f);
      // $= ignores case; strcmp does not.
      %want = "<not listed>";
      if (strcmp(%name, "Readme.txt") == 0)
         %want = %first;
      else if (strcmp(%name, "README.TXT") == 0)
         %want = %second;
      checkEq(%f @ " is listed with its own bytes", fileSize(%f) SPC readTextFile(%f), strlen(%want) SPC %want);
      %listed = %listed SPC %name;
   }
   checkEq(%dir @ ": both are listed", getWordCount(trim(%listed)), 2);

   // A spelling of neither still finds one of them, as names written on a
   // system that ignores case expect.
   %other = readTextFile(%dir @ "readme.TXT");
   check(%dir @ "readme.TXT finds one of them", %other $= %first || %other $= %second);
   check(%dir @ "README.txt is a file", isFile(%dir @ "README.txt"));
}

checkDone();
