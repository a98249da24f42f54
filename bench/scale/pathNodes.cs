// A path of n nodes made with addNode, each appended on a circle.
new plxSceneGraph(BenchScene);
%path = new plxPath() { scenegraph = BenchScene; };
%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %path.addNode(mCos(%i * 0.01) * 100 SPC mSin(%i * 0.01) * 100);
%added = getRealTime() - %start;
if (%path.getNodeCount() != $Bench::n)
   error("pathNodes: " @ %path.getNodeCount() @ " nodes");
benchDone("add " @ %added);
