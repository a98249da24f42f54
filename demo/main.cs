// Demo game entry script.
echo("Quessa demo");
