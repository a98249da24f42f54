// Mounts tick by tick: a rigid child on a moving, turning parent, a soft
// child pulled towards its link point, attributes copied from the parent,
// owned children dying with it; and the link-point and mount methods with
// their refusals.
exec("plx/support/plxCheck.cs");
$timeAdvance = 25;

new plxSceneGraph(MountScene);
plxBeginScene(MountScene);
$parent = new plxSceneObject() { Size = "10 10"; LinearVelocity = "40 0"; AngularVelocity = "90"; };
$rigid = new plxSceneObject() { Size = "2 2"; Rotation = "10"; };
$soft = new plxSceneObject() { Position = "-20 0"; };
$grandChild = new plxSceneObject();
plxEndScene();

checkEq("rigid mount on the right edge", $rigid.mount($parent, "1 0"), 1);
checkEq("grand child on the rigid child", $grandChild.mount($rigid, 0, -1, 0, false), 1);
checkEq("soft mount", $soft.mount($parent, "0 0", 10, false, false, false, false), 2);
checkEq("mounted", $rigid.getIsMounted(), 1);
checkEq("parent", $rigid.getMountedParent(), $parent.getId());
checkNear("sent to the link point", $rigid.getPosition(), "5 0");
checkEq("link points", $parent.getLinkCount(), 2);
checkNear("link point", $parent.getLinkPoint(1), "5 0");
checkNear("unknown link point", $parent.getLinkPoint(9), "0 0");
checkNear("mount force", $soft.getMountForce(), 10);
checkEq("not owned", $soft.getMountOwned(), 0);
// The children now stand directly behind their parents in the object list.
checkEq("list order", MountScene.getSceneObjectList(),
        MountScene.getGlobalTileMap() SPC $parent.getId() SPC $soft.getId() SPC $rigid.getId() SPC $grandChild.getId() @ " ");

$tick = 0;
function MountScene::onUpdateScene(%this)
{
   $tick++;
   $parentAt[$tick] = $parent.getPosition();
   $parentTurn[$tick] = $parent.getRotation();
   $rigidAt[$tick] = $rigid.getPosition();
   $rigidTurn[$tick] = $rigid.getRotation();
   $grandAt[$tick] = $grandChild.getPosition();
   $softAt[$tick] = $soft.getPosition();
   if ($tick == 6)
      checkTicks();
}

function checkTicks()
{
   %soft = -20;
   for (%t = 1; %t <= 6; %t++) {
      // The parent moves 1 unit and turns 2.25 degrees each step after its first.
      %x = %t - 1;
      %a = 2.25 * (%t - 1);
      checkNear("parent at tick " @ %t, $parentAt[%t], %x SPC 0);
      // The link point (1, 0) in half sizes sits 5 units out along the
      // parent's turned x axis (y points down: angle a turns x towards +y).
      %r = %a * 3.14159265 / 180;
      checkNear("rigid child at tick " @ %t, $rigidAt[%t], (%x + 5 * mCos(%r)) SPC (5 * mSin(%r)));
      checkNear("rigid child turns at tick " @ %t, $rigidTurn[%t], 10 + %a);
      // The grand child sits on its parent's top edge, one unit up in the
      // rigid child's own turned frame.
      %gr = (10 + %a) * 3.14159265 / 180;
      %rx = getWord($rigidAt[%t], 0);
      %ry = getWord($rigidAt[%t], 1);
      checkNear("grand child at tick " @ %t, $grandAt[%t], (%rx + mSin(%gr)) SPC (%ry - mCos(%gr)));
      // Force 10 over 25 ms closes a quarter of the gap to the parent's centre.
      %soft += (%x - %soft) * 0.25;
      checkNear("soft child at tick " @ %t, getWord($softAt[%t], 0), %soft);
   }
   nextStage();
}

function nextStage()
{
   // Link points by method.
   %o = new plxSceneObject() { Size = "10 4"; Position = "100 50"; };
   checkEq("first link point", %o.addLinkPoint(), 1);
   checkEq("second link point", %o.addLinkPoint(0.5, 0), 2);
   checkEq("same offset, same id", %o.addLinkPoint("0.5 0"), 2);
   checkNear("where it is", %o.getLinkPoint(2), "102.5 50");
   %o.setLinkPoint(2, "-1 1");
   checkNear("moved", %o.getLinkPoint(2), "95 52");
   checkPrints("a bad offset", %o @ ".addLinkPoint(\"1 2 3\");",
               "plxSceneObject::addLinkPoint() - Invalid number of parameters!");
   checkPrints("a bad link", %o @ ".setLinkPoint(2, 1);", "plxSceneObject::setLinkPoint() - Invalid number of parameters!");
   %o.removeLinkPoint(1);
   checkEq("one left", %o.getLinkCount(), 1);
   checkPrints("an unknown link", %o @ ".removeLinkPoint(7);", "plxSceneObject::removeMountNode() - Couldn't find mount-ID (7)");
   %o.removeAllLinkPoints();
   checkEq("none left", %o.getLinkCount(), 0);

   // Refusals: a loop leaves the old mount in place.
   checkPrints("mounting a stranger", $rigid @ ".mount(NoSuchThing);",
               "plxSceneObject::mount() - Couldn't find/Invalid object 'NoSuchThing'.");
   checkPrints("a bad offset", $rigid @ ".mount(" @ $parent @ ", 1);", "plxSceneObject::mount() - Invalid number of parameters!");
   checkPrints("a loop", $parent @ ".mount(" @ $grandChild @ ");",
               "plxSceneObject::mount() - Cannot mount to object that's mounted to me! ('" @ $parent.getId() @ "')");
   checkPrints("outside a scene", %o @ ".mount(" @ $parent @ ");",
               "plxSceneObject::mount() - Object '" @ %o.getId() @ "' is not in a SceneGraph!");
   checkEq("still mounted", $rigid.getMountedParent(), $parent.getId());
   checkEq("field getters of an unmounted object", %o.getMountForce() SPC %o.getMountOwned(), "0 0");
   %o.setMountForce(5);
   checkEq("field setters of an unmounted object", %o.getMountForce(), "0");
   %o.delete();

   // Inherited attributes and owned children.
   $parent.setVisible(false);
   $stage = 0;
}

function afterParentHidden()
{
   checkEq("the rigid child took the parent's visibility", $rigid.getVisible(), 0);
   checkEq("the grand child took it on", $grandChild.getVisible(), 0);
   checkEq("the soft child inherits nothing", $soft.getVisible(), 1);
   $soft.dismount();
   checkEq("dismounted", $soft.getIsMounted(), 0);
   %lonely = new plxSceneObject();
   checkPrints("dismount outside a scene", %lonely @ ".dismount();",
               "plxSceneObject::dismount - Object '" @ %lonely.getId() @ "' is not in a SceneGraph!.");
   %lonely.delete();
   // Deleting the parent safe-deletes its owned child, whose own owned child follows.
   $rigidId = $rigid.getId();
   $grandId = $grandChild.getId();
   $parent.delete();
   check("owned child waits for the next update", isObject($rigidId));
}

function MountScene::onSafeDelete(%this, %id)
{
   $safeDeletes = $safeDeletes SPC %id;
}

package MountStages
{
   function MountScene::onUpdateScene(%this)
   {
      if ($stage $= "") {
         Parent::onUpdateScene(%this);
         return;
      }
      $stage++;
      if ($stage == 1)
         afterParentHidden();
      else if ($stage == 4) {
         check("owned child deleted", !isObject($rigidId));
         check("its owned child deleted", !isObject($grandId));
         check("the free child stays", isObject($soft));
         checkDone();
      }
   }
};
activatePackage(MountStages);
