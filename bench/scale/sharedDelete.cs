// The shared-image scene deleted whole.
exec("sharedScene.cs");

%start = getRealTime();
BenchScene.delete();
benchDone("delete " @ getRealTime() - %start);
