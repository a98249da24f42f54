// A chat log: n lines pushed onto a message vector shown by an attached box
// in a scroll control and cleared, then pushed again and half of them
// trimmed from the front; and a vector alone, filled and trimmed from the
// front.
exec("guiScreen.cs");
new MessageVector(ChatLog);
%box = new GuiMessageVectorCtrl() { extent = "380 10"; allowedMatches[0] = "http"; };
benchScroll(%box);
%box.attach(ChatLog);

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   ChatLog.pushBackLine(benchLine(%i), %i);
%push = getRealTime() - %start;
Canvas.repaint();

%start = getRealTime();
ChatLog.clear();
%clear = getRealTime() - %start;

for (%i = 0; %i < $Bench::n; %i++)
   ChatLog.pushBackLine(benchLine(%i), %i);
%start = getRealTime();
for (%i = 0; %i < $Bench::n / 2; %i++)
   ChatLog.popFrontLine();
%trim = getRealTime() - %start;
Canvas.repaint();

new MessageVector(Alone);
for (%i = 0; %i < $Bench::n; %i++)
   Alone.pushBackLine(benchLine(%i), %i);
%start = getRealTime();
for (%i = 0; %i < $Bench::n / 2; %i++)
   Alone.popFrontLine();
%alone = getRealTime() - %start;
benchDone("push " @ %push @ " trim " @ %trim @ " clear " @ %clear @ " aloneTrim " @ %alone);
