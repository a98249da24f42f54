// The best finish of each track: one line per track in the player's data
// folder, "<steps> TAB <turns> TAB <winner>". A line that is not of that
// form is left out, so a damaged file costs only its bad lines.

function loadRecords()
{
   for (%i = 0; %i < getWordCount($Demo::records); %i++)
      $Demo::record[getWord($Demo::records, %i)] = "";
   $Demo::records = "";
   %file = new FileObject();
   if (%file.openForRead($Demo::recordFile))
      while (!%file.isEOF()) {
         %line = %file.readLine();
         %steps = getField(%line, 0);
         %turns = getField(%line, 1);
         %winner = getField(%line, 2);
         if (getFieldCount(%line) == 3 && isWholeNumber(%steps) && isWholeNumber(%turns) && %winner !$= "")
            setRecord(%steps, %turns, %winner);
      }
   %file.close();
   %file.delete();
}

function isWholeNumber(%text)
{
   return %text !$= "" && stripChars(%text, "0123456789") $= "" && strlen(%text) < 7;
}

// The record of a track as "<turns> TAB <winner>", or "" when there is none.
function getTrackRecord(%steps)
{
   return $Demo::record[%steps];
}

function setRecord(%steps, %turns, %winner)
{
   if ($Demo::record[%steps] $= "")
      $Demo::records = trim($Demo::records SPC %steps);
   $Demo::record[%steps] = %turns TAB %winner;
}

function describeRecord(%steps)
{
   %record = getTrackRecord(%steps);
   if (%record $= "")
      return "No record on this track yet.";
   return "Record: " @ getField(%record, 1) SPC "in" SPC getField(%record, 0) SPC "turns.";
}

// Keeps a finish that beats the track's record and writes the records out;
// returns whether it did.
function submitFinish(%steps, %turns, %winner)
{
   %record = getTrackRecord(%steps);
   if (%record !$= "" && getField(%record, 0) <= %turns)
      return false;
   setRecord(%steps, %turns, %winner);
   saveRecords();
   return true;
}

function saveRecords()
{
   %file = new FileObject();
   if (%file.openForWrite($Demo::recordFile)) {
      for (%i = 0; %i < getWordCount($Demo::records); %i++) {
         %steps = getWord($Demo::records, %i);
         %file.writeLine(%steps TAB $Demo::record[%steps]);
      }
   } else
      error("The records could not be written to " @ $Demo::recordFile);
   %file.close();
   %file.delete();
}
