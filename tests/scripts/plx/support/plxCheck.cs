// Numeric checks for the 2D tests: texts of space-separated numbers are
// compared number by number within a tolerance (float texts differ in their
// last digits, and "-0.000000" is zero).

function numbersNear(%got, %want, %tolerance)
{
   %count = getWordCount(%want);
   if (getWordCount(%got) != %count)
      return false;
   for (%i = 0; %i < %count; %i++)
      if (mAbs(getWord(%got, %i) - getWord(%want, %i)) > %tolerance)
         return false;
   return true;
}

function checkNear(%what, %got, %want)
{
   $Check::count++;
   if (!numbersNear(%got, %want, 0.001)) {
      $Check::failed++;
      error("FAIL: " @ %what @ ": got \"" @ %got @ "\", want \"" @ %want @ "\"");
   }
}

// True when running %code printed a line equal to %line.
function printsLine(%code, %line)
{
   %out = captureOutput(%code);
   return strstr(%out, %line @ "\n") >= 0;
}

function checkPrints(%what, %code, %line)
{
   check(%what @ " prints \"" @ %line @ "\"", printsLine(%code, %line));
}
