// Units that take hits: a hit reads the unit's armour, takes what gets
// through off its health and asks the unit whether it still stands; a fallen
// unit gets up again.
function Unit::hit(%this, %damage)
{
   %taken = %damage - %this.armour;
   if (%taken > 0)
      %this.health = %this.health - %taken;
   if (%this.isAlive())
      return 1;
   %this.health = %this.maxHealth;
   %this.falls = %this.falls + 1;
   return 0;
}

function Unit::isAlive(%this)
{
   return %this.health > 0;
}

function fight(%n)
{
   %a = new ScriptObject() { class = Unit; health = 500; maxHealth = 500; armour = 2; falls = 0; };
   %b = new ScriptObject() { class = Unit; health = 800; maxHealth = 800; armour = 4; falls = 0; };
   %standing = 0;
   for (%i = 0; %i < %n; %i++)
   {
      %standing += %a.hit(%i % 9);
      %standing += %b.hit(%i % 13);
   }
   return %standing SPC %a.falls SPC %b.falls SPC %a.health SPC %b.health;
}
echo(fight(250000));
quit();
