// A text built by appending to it, as a log or a saved list is.
function build(%n)
{
   %text = "";
   for (%i = 0; %i < %n; %i++)
      %text = %text @ %i @ ",";
   return strlen(%text);
}
echo(build(100000));
quit();
