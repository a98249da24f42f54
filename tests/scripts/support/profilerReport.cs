// Reading the profiler's reports (profilerDumpToFile) in script tests.

// How often the block named `%block` ran, from the flat list at the top of a
// report; -1 when the list does not name it.
function profilerInvocations(%text, %block)
{
   for (%i = 3; %i < getRecordCount(%text) && getRecord(%text, %i) !$= ""; %i++) {
      %line = trim(getRecord(%text, %i));
      while (strstr(%line, "  ") >= 0)
         %line = strreplace(%line, "  ", " ");
      if (getWord(%line, 3) $= %block)
         return getWord(%line, 2);
   }
   return -1;
}
