// Fetches for a table of HTTP pages: startFetches() makes the object named
// in the first field of each record of $Web::table and asks it for the page
// of the second field from $Web::address, then calls fetched() once every
// object has seen its connection end ($Web::ended[name], set by the test's
// onDisconnect), or after ten seconds, so that what did arrive is checked
// either way.

function startFetches()
{
   for (%i = 0; %i < getRecordCount($Web::table); %i++) {
      %row = getRecord($Web::table, %i);
      new HTTPObject(getField(%row, 0));
      getField(%row, 0).get($Web::address, getField(%row, 1));
   }
   schedule(0, 0, "waitForFetches", 0);
}

function waitForFetches(%waited)
{
   %all = true;
   for (%i = 0; %i < getRecordCount($Web::table); %i++)
      %all = %all && $Web::ended[getField(getRecord($Web::table, %i), 0)];
   if (%all || %waited >= 10000)
      fetched();
   else
      schedule(20, 0, "waitForFetches", %waited + 20);
}
