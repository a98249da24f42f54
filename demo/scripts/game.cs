// The game: stars and rocks fall through a scene; the player's basket,
// moved by the arrow keys, catches stars (10 points each) and should dodge
// rocks (15 points lost each). The game lasts a fixed number of ticks; the
// best score of each game length is kept.
//
// The world is 100 units wide and 75 high, centred on 0 0 with y growing
// downwards; in an 800x600 window a unit is 8 pixels.

$Demo::tickTime = 50;                 // milliseconds of game time a tick
$Demo::spawnTicks = 6;                // a new thing falls this often
$Demo::starPoints = 10;
$Demo::rockPoints = 15;
$Demo::playerY = 30;
$Demo::playerSpeed = 60;              // units a second
$Demo::paces = "Gentle 14" TAB "Brisk 20" TAB "Wild 27";
$Demo::defaultLength = 40;
$Demo::defaultPace = "Gentle";
// How long the final score stays up before the title screen comes back.
$Demo::finishTime = 3000;

// The pictures load once a window (and with it the textures) exists.
function loadImages()
{
   if (isObject(BasketImage))
      return;
   datablock plxImageMapDatablock(BasketImage) { imageName = $Demo::images @ "basket"; imageMode = FULL; };
   datablock plxImageMapDatablock(StarImage) { imageName = $Demo::images @ "star"; imageMode = FULL; };
   datablock plxImageMapDatablock(RockImage) { imageName = $Demo::images @ "rock"; imageMode = FULL; };
}

// The fall speed of a pace, in units a second.
function paceSpeed(%pace)
{
   for (%i = 0; %i < getFieldCount($Demo::paces); %i++)
      if (getWord(getField($Demo::paces, %i), 0) $= %pace)
         return getWord(getField($Demo::paces, %i), 1);
   return getWord(getField($Demo::paces, 0), 1);
}

// Starts a game of `%seconds` at the pace named.
function startGame(%seconds, %pace)
{
   endScene();
   $Demo::length = %seconds;
   $Demo::pace = %pace;
   $Demo::ticks = %seconds * 1000 / $Demo::tickTime;
   $Demo::tick = 0;
   $Demo::score = 0;
   $Demo::caught = 0;
   $Demo::hits = 0;
   $Demo::playing = true;
   $Demo::paused = false;
   $Demo::steerLeft = 0;
   $Demo::steerRight = 0;
   buildScene();
   echo("Game on:" SPC %seconds SPC "seconds at a" SPC strlwr(%pace) SPC "pace.");
   if ($Demo::window) {
      buildGameScreen();
      Canvas.setContent(DemoGameScreen);
      DemoMap.push();
   }
   startMusic();
   showScore();
   scheduleTick();
}

function buildScene()
{
   new plxSceneGraph(DemoScene);
   new SimSet(FallingSet);
   new (sceneClass())(DemoPlayer) {
      scenegraph = DemoScene;
      Size = "10 10";
      Position = "0" SPC $Demo::playerY;
      Layer = 1;
      CollisionActiveReceive = true;
      CollisionPhysicsReceive = false;
      CollisionCallback = true;
   };
   // The basket stops at the sides of the view.
   DemoPlayer.setWorldLimit(CLAMP, -45, 0, 45, 40);
   if ($Demo::window)
      DemoPlayer.setImageMap(BasketImage);
}

// Pictures need a display device: a game with none plays with shapes alone.
function sceneClass()
{
   return $Demo::window ? "plxStaticSprite" : "plxSceneObject";
}

// A star or a rock at the top of the view, at a random place.
function dropThing()
{
   %star = getRandom(0, 99) < 65;
   %thing = new (sceneClass())() {
      scenegraph = DemoScene;
      Size = "6 6";
      Position = getRandom(-44, 44) SPC -41;
      Layer = 2;
      CollisionActiveSend = true;
      CollisionPhysicsSend = false;
      kind = %star ? "star" : "rock";
   };
   if ($Demo::window)
      %thing.setImageMap(%star ? StarImage : RockImage);
   %thing.setLinearVelocity(0, paceSpeed($Demo::pace) + getRandom(0, 8));
   // Whatever reaches the ground is gone.
   %thing.setWorldLimit(KILL, -60, -60, 60, 42);
   FallingSet.add(%thing);
}

function DemoPlayer::onCollision(%this, %other)
{
   if (!isObject(%other) || %other.taken)
      return;
   %other.taken = true;
   if (%other.kind $= "star") {
      $Demo::score += $Demo::starPoints;
      $Demo::caught++;
      playEffect(DemoCatchSound);
   } else {
      $Demo::score = mClamp($Demo::score - $Demo::rockPoints, 0, $Demo::score);
      $Demo::hits++;
      playEffect(DemoBumpSound);
   }
   %other.safeDelete();
   showScore();
}

function showScore()
{
   $Demo::scoreText = "Score:" SPC $Demo::score;
   %left = mCeil(($Demo::ticks - $Demo::tick) * $Demo::tickTime / 1000);
   $Demo::timeText = "Time:" SPC %left;
}

// Arrow keys: each held key steers; both held cancel out.
function steer(%side, %down)
{
   if (%side $= "left")
      $Demo::steerLeft = %down;
   else
      $Demo::steerRight = %down;
   applySteering();
}

function applySteering()
{
   if (!$Demo::playing || $Demo::paused || !isObject(DemoPlayer))
      return;
   DemoPlayer.setLinearVelocityX(($Demo::steerRight - $Demo::steerLeft) * $Demo::playerSpeed);
}

function scheduleTick()
{
   $Demo::tickEvent = schedule($Demo::tickTime, 0, "gameTick");
}

function gameTick()
{
   $Demo::tick++;
   if ($Demo::tick % $Demo::spawnTicks == 1)
      dropThing();
   if ($Demo::autoSteer)
      autoSteer();
   if ($Demo::tick % 100 == 0)
      echo("tick" SPC $Demo::tick @ ": score" SPC $Demo::score);
   showScore();
   if ($Demo::tick >= $Demo::ticks)
      finishGame();
   else
      scheduleTick();
}

function finishGame()
{
   $Demo::playing = false;
   DemoScene.setScenePause(true);
   stopMusic();
   echo("Game over after" SPC $Demo::tick SPC "ticks: score" SPC $Demo::score SPC "(" @ $Demo::caught SPC
        "stars caught," SPC $Demo::hits SPC "rocks hit).");
   %status = "Game over! Score" SPC $Demo::score @ ".";
   if (submitScore($Demo::length, $Demo::score)) {
      echo("New best score for the" SPC $Demo::length @ "-second game:" SPC $Demo::score @ ".");
      %status = %status SPC "A new best!";
   } else
      echo("The best score stands:" SPC getBestScore($Demo::length) @ ".");
   $Demo::status = %status;
   if (!$Demo::window) {
      quit();
      return;
   }
   DemoMap.pop();
   // The final score stays up a moment so that it can be seen.
   $Demo::tickEvent = schedule($Demo::finishTime, 0, "showTitleScreen");
}

// Leaves a game before its end (the pause dialog's quit).
function abandonGame()
{
   cancel($Demo::tickEvent);
   $Demo::playing = false;
   stopMusic();
   DemoMap.pop();
   echo("Game abandoned at tick" SPC $Demo::tick @ ".");
   showTitleScreen();
}

function endScene()
{
   if (isObject(DemoScene)) {
      if (isObject(DemoView))
         DemoView.setSceneGraph();
      DemoScene.delete();
   }
   if (isObject(FallingSet))
      FallingSet.delete();
}

function buildGameScreen()
{
   if (isObject(DemoGameScreen))
      DemoGameScreen.delete();
   new GuiControl(DemoGameScreen) {
      profile = DemoBackdropProfile;
      horizSizing = "width";
      vertSizing = "height";
      extent = "800 600";
      new plxSceneWindow(DemoView) {
         profile = DemoSceneProfile;
         horizSizing = "width";
         vertSizing = "height";
         extent = "800 600";
      };
      new GuiTextCtrl(ScoreText) {
         profile = DemoScoreProfile;
         position = "16 10";
         extent = "240 32";
         variable = "$Demo::scoreText";
      };
      new GuiTextCtrl(TimeText) {
         profile = DemoScoreProfile;
         horizSizing = "left";
         position = "620 10";
         extent = "164 32";
         variable = "$Demo::timeText";
      };
      new GuiTextCtrl(DemoStatus) {
         profile = DemoTitleProfile;
         horizSizing = "width";
         position = "0 260";
         extent = "800 48";
         variable = "$Demo::status";
      };
      new GuiTextCtrl() {
         profile = DemoStatusProfile;
         horizSizing = "width";
         position = "0 574";
         extent = "800 20";
         text = "Arrow keys move the basket. Escape pauses.";
      };
   };
   $Demo::status = "";
   DemoView.setSceneGraph(DemoScene);
   DemoView.setCurrentCameraPosition(0, 0, 100, 75);
}
