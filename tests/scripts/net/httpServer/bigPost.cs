// A post of 6,000,000 bytes to a server that reads it slowly
// (tests/net/httpServer.py, /slowPost) arrives whole: the server answers
// with what it got.

$Web::address = "127.0.0.1:" @ $Game::argv3;

// 6,000 lines of 1,000 bytes, each a number of six digits and filler, built
// a hundred lines at a time.
%fill = "";
for (%i = 0; %i < 993; %i++)
   %fill = %fill @ "=";
%data = "";
for (%block = 0; %block < 60; %block++) {
   %lines = "";
   for (%i = 0; %i < 100; %i++)
      %lines = %lines @ (100000 + %block * 100 + %i) @ %fill @ "\n";
   %data = %data @ %lines;
}
checkEq("the post is 6 MB", strlen(%data), 6000000);

function BigPost::onLine(%this, %line)
{
   $Web::answer = $Web::answer @ %line;
}

function BigPost::onDisconnect(%this)
{
   checkEq("the server got the post whole", $Web::answer, "got 6000000 of 6000000 bytes, whole");
   checkDone();
}

new HTTPObject(BigPost);
BigPost.post($Web::address, "/slowPost", "", %data);
