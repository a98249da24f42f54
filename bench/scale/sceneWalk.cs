// A scene of n objects walked by position twice: getSceneObject for every
// position, and every word of getSceneObjectList.
new plxSceneGraph(BenchScene);
for (%i = 0; %i < $Bench::n; %i++)
   new plxSceneObject() { scenegraph = BenchScene; };

%start = getRealTime();
%sum = 0;
%count = BenchScene.getSceneObjectCount();
for (%i = 0; %i < %count; %i++)
   %sum += BenchScene.getSceneObject(%i);
%byIndex = getRealTime() - %start;

%start = getRealTime();
%list = BenchScene.getSceneObjectList();
%words = 0;
for (%i = 0; %i < %count; %i++)
   %words += getWord(%list, %i);
%byWord = getRealTime() - %start;
if (%words != %sum)
   error("sceneWalk: the list sums to " @ %words @ ", the positions to " @ %sum);
benchDone("getSceneObject " @ %byIndex @ " getWord " @ %byWord);
