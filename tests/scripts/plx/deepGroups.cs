// A nest of scene groups far deeper than the native stack could follow one
// level per call is built, joins a scene, moves as one and leaves again.
exec("plx/support/plxCheck.cs");

new plxSceneGraph(DeepScene);
$top = new plxSceneObjectGroup();
%group = $top;
for (%i = 0; %i < 50000; %i++) {
   %inner = new plxSceneObjectGroup();
   %group.add(%inner);
   %group = %inner;
}
$bottom = new plxSceneObject() { Size = "2 2"; Position = "0 0"; };
%group.add($bottom);

DeepScene.addToScene($top);
checkEq("the object at the bottom joins the scene with the top group", $bottom.getSceneGraph(), DeepScene.getId());
checkEq("the top alone is the scene's member", DeepScene.isMember($top) SPC DeepScene.isMember(%group), "1 0");

$top.setPositionX(10);
checkNear("moving the top moves the object at the bottom", $bottom.getPosition(), "10 0");
checkNear("which the top measures", $top.getSize(), "2 2");
$top.setLayer(5);
checkEq("and re-layers it", $bottom.getLayer(), 5);

DeepScene.removeFromScene($top);
checkEq("it leaves the scene with the top group", $bottom.getSceneGraph() SPC DeepScene.isMember($top), "0 0");
checkEq("and stays in its group", %group.isMember($bottom), 1);

checkPrints("the top cannot go inside its bottom group", %group @ ".add($top);",
            "plxSceneObjectGroup::addObject - (" @ $top.getId() @ ") can't add parent!");

checkDone();
