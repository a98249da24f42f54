// The texts "onCollision" hands its script, through the real program: boxes
// slide into walls and each side hears of it. A callback that takes all
// seven texts reads them exactly ("%d", the reference names, "%f" time,
// normal and contact points, "%d" contact count); one that names only the
// object it hit reads the same first texts; and a trace shows every text
// whatever the callback takes.
exec("plx/support/plxCheck.cs");
$timeAdvance = 25;

new plxSceneGraph(ArgumentScene);
plxBeginScene(ArgumentScene);
// The box's right edge starts at 1 and meets the wall's left edge at 9 after
// 0.08 s: in the fourth tick, 0.005 s into it. The second pair meets 0.1 s
// later, while calls are traced.
$wall = new plxSceneObject(ArgumentWall) { Size = "2 10"; Position = "10 0"; Immovable = true;
                                           CollisionActiveReceive = true; CollisionCallback = true; };
$box = new plxSceneObject(ArgumentBox) { Size = "2 2"; Position = "0 0"; LinearVelocity = "100 0";
                                         CollisionActiveSend = true; CollisionCallback = true;
                                         CollisionResponseMode = "STICKY"; };
$tracedWall = new plxSceneObject(TracedWall) { Size = "2 10"; Position = "20 30"; Immovable = true;
                                               CollisionActiveReceive = true; CollisionCallback = true; };
$tracedBox = new plxSceneObject(TracedBox) { Size = "2 2"; Position = "0 30"; LinearVelocity = "100 0";
                                             CollisionActiveSend = true; CollisionResponseMode = "STICKY"; };
plxEndScene();

function ArgumentBox::onCollision(%this, %other, %sourceRef, %destinationRef, %time, %normal, %count, %contacts)
{
   if ($boxHeard $= "")
      $boxHeard = %other @ "|" @ %sourceRef @ "|" @ %destinationRef @ "|" @ %time @ "|" @ %normal @ "|" @ %count @
                  "|" @ %contacts;
}
function ArgumentWall::onCollision(%this, %other)
{
   if ($wallHeard $= "")
      $wallHeard = %this SPC %other;
}
function TracedWall::onCollision(%this, %other)
{
   $tracedWallHeard = %this SPC %other;
}

$logPath = checkPath("traced.log");
$tick = 0;
function ArgumentScene::onUpdateScene(%this)
{
   $tick++;
   if ($tick == 6) {
      $logger = new ConsoleLogger(ArgumentTrace, $logPath, false);
      $logger.attach();
      trace(1);
   }
   if ($tick == 10) {
      trace(0);
      $logger.detach();
      $logger.delete();
      finish();
   }
}

function finish()
{
   // (The normal's zero is a negative one, written as printf writes it.)
   checkEq("the box hears every text", $boxHeard,
           $wall @ "|||0.005000|-1.000000 -0.000000|2|9.000000 1.000000 9.000000 -1.000000");
   checkEq("the wall names the box", $wallHeard, $wall SPC $box);
   // A callback that takes two texts is shown all seven in a trace.
   checkEq("the traced wall names its box", $tracedWallHeard, $tracedWall SPC $tracedBox);
   check("the trace shows every text",
         strstr(readTextFile($logPath), "Entering TracedWall::onCollision(" @ $tracedWall @ ", " @ $tracedBox @
                ", , , 0.005000, -1.000000 -0.000000, 2, 19.000000 31.000000 19.000000 29.000000)") >= 0);
   ArgumentScene.delete();
   checkDone();
}
