// Grazes the paddle with the ball in a step of the walkthrough's game
// (docs/firstGame/) and says how many hits it scored:
//    quessa graze.cs <step script>
// The ball falls just past the paddle's left end while the paddle moves into
// it, so the two touch through several steps of the scene: one touch, one hit.
// A game with a Play button is started first.
$pref::backgroundSleepTime = 1;
$timeAdvance = 25;
exec($Game::argv2);
if (isObject(PlayButton))
   startGame();
$score = 0;
Ball.setPosition(-10, 31);
Ball.setLinearVelocity(0, 35);
Paddle.setLinearVelocityX(-60);
schedule(500, 0, "grazed");

function grazed()
{
   echo("Graze: " @ $score @ " hit(s).");
   quit();
}
