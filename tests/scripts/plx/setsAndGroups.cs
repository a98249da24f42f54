// Sets move, turn, flip, resize and re-layer their members as one; groups
// nest, bring their members into a scene and take them out again.
exec("plx/support/plxCheck.cs");

new plxSceneGraph(SetScene);
plxBeginScene(SetScene);
$left = new plxSceneObject() { Size = "2 2"; Position = "0 0"; };
$right = new plxSceneObject() { Size = "2 2"; Position = "4 0"; };
plxEndScene();

$set = new plxSceneObjectSet();
checkNear("an empty set has no size", $set.getSize(), "0 0");
$set.add($left);
$set.add($right);
checkNear("bounds", $set.getSize(), "6 2");
$set.setPositionX(10);
checkNear("moved left member", $left.getPosition(), "8 0");
checkNear("moved right member", $right.getPosition(), "12 0");
checkNear("centre", $set.getPosition(), "10 0");
$set.setPositionY(-3);
checkNear("moved down", $left.getPosition(), "8 -3");

$set.setRotation(90);
checkNear("turned about the centre", $left.getPosition(), "10 -5");
checkNear("member turned", $left.getRotation(), 90);
checkNear("set rotation", $set.getRotation(), 90);
$set.setRotation(0);
checkNear("turned back", $left.getPosition(), "8 -3");

$set.setFlipX(false);
checkEq("flip toggles", $left.getFlipX() SPC $set.getFlipX(), "1 1");
checkNear("mirrored", $left.getPosition(), "12 -3");
$set.setFlipX(false);
checkEq("and toggles back", $left.getFlipX(), 0);

$set.setWidth(12);
checkNear("wider members", $left.getSize(), "4 2");
checkNear("wider set", $set.getSize(), "12 2");
$set.setHeight(4);
checkNear("taller members", $left.getSize(), "4 4");

$set.setLayer(3);
checkEq("one layer", $set.getLayer(), 3);
$right.setLayer(4);
checkEq("different layers", $set.getLayer(), 0);
$set.setGraphGroup(5);
checkEq("one graph group", $left.getGraphGroup() SPC $right.getGraphGroup() SPC $set.getGraphGroup(), "5 5 5");
checkEq("one member's rotation", (new plxSceneObjectSet() { }).getRotation(), 0);

// Groups.
function PlxTestGroup::onAdd(%this) { $groupAdded = %this.getName(); }
$outer = new plxSceneObjectGroup(OuterGroup) { class = PlxTestGroup; };
checkEq("group onAdd through its class", $groupAdded, "OuterGroup");
$inner = new plxSceneObjectGroup();
$member = new plxSceneObject();
$outer.add($inner);
$inner.add($member);
checkPrints("a group cannot hold itself", "$outer.add($outer);",
            "plxSceneObjectGroup::addObject - (" @ $outer.getId() @ ") can't add self!");
checkPrints("nor its parent", "$inner.add($outer);",
            "plxSceneObjectGroup::addObject - (" @ $outer.getId() @ ") can't add parent!");

SetScene.addToScene($outer);
checkEq("the member joined with its group", $member.getSceneGraph(), SetScene.getId());
checkEq("scene objects beside its tile map", SetScene.getSceneObjectCount(), 4);
checkEq("only the group is a direct member", SetScene.isMember($member) SPC SetScene.isMember($outer), "0 1");
$inner.add($left);
checkEq("an object joining a group leaves the scene's own set", SetScene.isMember($left), 0);
checkEq("but stays in the scene", $left.getSceneGraph(), SetScene.getId());
SetScene.add($left);
checkEq("added back to the scene, it leaves the group", $inner.isMember($left), 0);

SetScene.removeFromScene($outer);
checkEq("the member left with its group", $member.getSceneGraph(), 0);
checkEq("and is still its member", $inner.isMember($member), 1);
checkPrints("a group in no scene", "SetScene.removeFromScene($outer);",
            "plxSceneGraph::removeFromScene() - Object '" @ $outer.getId() @ "' is not in a SceneGraph!.");

checkDone();
