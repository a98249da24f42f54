// A text built by appending to it, as a log or a saved list is, as many
// times as the first argument says.
function build(%n)
{
   %text = "";
   for (%i = 0; %i < %n; %i++)
      %text = %text @ %i @ ",";
   return strlen(%text);
}
echo(build($Game::argv2));
quit();
