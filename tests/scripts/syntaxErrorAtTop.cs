function topBroken( {
$LoadFailures::topRan = 1;
