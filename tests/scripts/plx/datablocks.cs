// 2D datablocks: the set of all of them, the datablock methods, datablock
// fields, and configuration datablocks applied to scene objects.
exec("plx/support/plxCheck.cs");

checkEq("no set before the first 2D datablock", getPLXDatablockSet(), "0");

datablock plxSceneObjectDatablock(ShipConfig)
{
   Layer = 3;
   Size = "20 10";
   CollisionPolyList = "-1 -1 1 -1 0 1";
   Class = "Ship";
   hullColour = "red";
};

%set = getPLXDatablockSet();
check("the set exists now", %set > 0);
checkEq("the set holds the datablock", %set.getCount() SPC %set.getObject(0).getName(), "1 ShipConfig");
checkEq("class name", ShipConfig.getDatablockClassName(), "plxSceneObjectDatablock");
ShipConfig.setDefaultConfigDatablock("EditorShip");
checkEq("default configuration", ShipConfig.getDefaultConfigDatablock(), "EditorShip");
checkEq("object defaults", ShipConfig.Inertia SPC ShipConfig.Visible SPC ShipConfig.WorldLimitMode, "16.6 1 OFF");
checkEq("a point list field", ShipConfig.CollisionPolyList, "-1.000 -1.000 1.000 -1.000 0.000 1.000");

function Ship::onAdd(%this) { $shipAdded = %this; }

%ship = new plxSceneObject() { config = ShipConfig; };
checkEq("configured layer", %ship.getLayer(), "3");
checkNear("configured size", %ship.getSize(), "20 10");
checkEq("configured polygon", %ship.getCollisionPolyCount(), "3");
checkEq("dynamic fields come along", %ship.hullColour, "red");
checkEq("the class namespace came with it", $shipAdded, %ship);
checkEq("configuration name", %ship.getConfigDatablock(), "ShipConfig");

// Datablock changes reach the objects that applied it.
ShipConfig.Visible = false;
checkEq("visibility follows the datablock", %ship.getVisible(), "0");
%ship.setConfigDatablock("NONE");
checkEq("no configuration", %ship.getConfigDatablock(), "");
ShipConfig.Visible = true;
checkEq("no longer followed", %ship.getVisible(), "0");
checkEq("but the old values stay", %ship.getLayer(), "3");
%ship.setConfigDatablock(ShipConfig);
checkEq("applied again", %ship.getVisible(), "1");

// The default configuration is one value, whether a declaration, a field
// assignment or the methods set it.
%kinds = "plxSceneGraphDatablock plxSceneObjectDatablock plxCollisionMaterialDatablock";
for (%i = 0; %i < getWordCount(%kinds); %i++)
{
   %kind = getWord(%kinds, %i);
   eval("datablock " @ %kind @ "(Configured" @ %i @ ") { defaultConfig = \"Editor" @ %i @ "\"; };");
   %block = "Configured" @ %i;
   checkEq(%kind @ ": declared value read back", %block.getDefaultConfigDatablock(), "Editor" @ %i);
   %block.setDefaultConfigDatablock("Other" @ %i);
   checkEq(%kind @ ": set value in the field", %block.defaultConfig, "Other" @ %i);
   %block.defaultConfig = "Third";
   checkEq(%kind @ ": assigned value read back", %block.getDefaultConfigDatablock(), "Third");
   %block.delete();
}

// A pointer field takes 2D datablocks only.
new ScriptObject(NotADatablock);
new plxSceneGraph(ConfiguredScene);
checkPrints("not a 2D datablock", "ConfiguredScene.config = NotADatablock;",
            "Object 'NotADatablock' is not a member of the 'plxBaseDatablock' data block class");
checkEq("left empty", ConfiguredScene.config, "");
ConfiguredScene.config = ShipConfig;
checkEq("holds the id", ConfiguredScene.config, ShipConfig.getId());
ConfiguredScene.config = "";
checkEq("cleared", ConfiguredScene.config, "");

// The default datablock: fields it holds with the same value are skipped.
datablock plxSceneObjectDatablock(Defaults) { Size = "20 10"; };
setDefaultSceneObjectDatablock(Defaults);
%other = new plxSceneObject() { Size = "4 4"; };
%other.setConfigDatablock(ShipConfig);
checkNear("size left alone", %other.getSize(), "4 4");
checkEq("layer applied", %other.getLayer(), "3");

// Deleting every 2D datablock takes the set out of the Sim.
ShipConfig.delete();
Defaults.delete();
checkEq("forgotten by its objects", %ship.getConfigDatablock(), "");
checkEq("no set after the last one", getPLXDatablockSet(), "0");
datablock plxSceneObjectDatablock(Later) { Layer = 1; };
check("a new set id later", getPLXDatablockSet() > 0);

checkDone();
