// The best score of each game length: one line per length in the player's
// data folder, "<seconds> TAB <score>". A line that is not of that form is
// left out, so a damaged file costs only its bad lines.

function loadRecords()
{
   for (%i = 0; %i < getWordCount($Demo::records); %i++)
      $Demo::record[getWord($Demo::records, %i)] = "";
   $Demo::records = "";
   %file = new FileObject();
   if (%file.openForRead($Demo::recordFile))
      while (!%file.isEOF()) {
         %line = %file.readLine();
         %seconds = getField(%line, 0);
         %score = getField(%line, 1);
         if (getFieldCount(%line) == 2 && isWholeNumber(%seconds) && isWholeNumber(%score))
            setRecord(%seconds, %score);
      }
   %file.close();
   %file.delete();
}

function isWholeNumber(%text)
{
   return %text !$= "" && stripChars(%text, "0123456789") $= "" && strlen(%text) < 7;
}

// The best score of a game length, or "" when there is none.
function getBestScore(%seconds)
{
   return $Demo::record[%seconds];
}

function setRecord(%seconds, %score)
{
   if ($Demo::record[%seconds] $= "")
      $Demo::records = trim($Demo::records SPC %seconds);
   $Demo::record[%seconds] = %score;
}

function describeRecord(%seconds)
{
   %best = getBestScore(%seconds);
   if (%best $= "")
      return "No best score yet.";
   return "Best score: " @ %best @ ".";
}

// Keeps a score that beats the length's best and writes the records out;
// returns whether it did.
function submitScore(%seconds, %score)
{
   %best = getBestScore(%seconds);
   if (%best !$= "" && %best >= %score)
      return false;
   setRecord(%seconds, %score);
   saveRecords();
   return true;
}

function saveRecords()
{
   %file = new FileObject();
   if (%file.openForWrite($Demo::recordFile)) {
      for (%i = 0; %i < getWordCount($Demo::records); %i++) {
         %seconds = getWord($Demo::records, %i);
         %file.writeLine(%seconds TAB $Demo::record[%seconds]);
      }
   } else
      error("The records could not be written to " @ $Demo::recordFile);
   %file.close();
   %file.delete();
}
