// The script methods of scene objects: the vector rule and the other
// argument forms, the refusals and their messages, and the text formats of
// the results.
exec("plx/support/plxCheck.cs");

new plxSceneGraph(MethodScene);
%o = new plxSceneObject() { scenegraph = MethodScene; };

// The vector rule: one argument of two numbers, or two numbers.
%o.setPosition("3 4");
checkEq("position from a vector", %o.getPosition(), "3.000000 4.000000");
%o.setPosition(5, 6);
checkNear("position from two numbers", %o.getPositionX() SPC %o.getPositionY(), "5 6");
checkPrints("a vector and a number", %o @ ".setPosition(\"3 4\", 5);", "plxSceneObject::setPosition() - Invalid number of parameters!");
checkPrints("one number", %o @ ".setPosition(3);", "plxSceneObject::setPosition() - Invalid number of parameters!");
checkPrints("three numbers in one", %o @ ".setPosition(\"1 2 3\");", "plxSceneObject::setPosition() - Invalid number of parameters!");
checkNear("unchanged by refusals", %o.getPosition(), "5 6");
%o.setPositionY(-1);
checkNear("one component", %o.getPosition(), "5 -1");

// Size: a single number is used for both.
%o.setSize(5);
checkNear("square", %o.getSize(), "5 5");
%o.setSize("8 2");
checkNear("size", %o.getWidth() SPC %o.getHeight(), "8 2");
checkNear("area", %o.getArea(), "1 -2 9 0");
%o.setSizeX(7);
checkNear("width without a refresh", %o.getSizeX() SPC getWord(%o.getArea(), 2), "7 9");
%o.setWidth(7);
checkNear("width with a refresh", getWord(%o.getArea(), 2), "8.5");

// Area: four numbers, two corners, or four arguments.
%o.setArea("0 0 10 20");
checkNear("area from one text", %o.getPosition() SPC %o.getSize(), "5 10 10 20");
%o.setArea("10 20", "0 0");
checkNear("area from corners", %o.getAreaMin() SPC %o.getAreaMax(), "0 0 10 20");
%o.setArea(-1, -1, 1, 1);
checkNear("area from four numbers", %o.getSize(), "2 2");
checkPrints("a bad area", %o @ ".setArea(1, 2, 3);", "plxSceneObject::setArea() - Invalid number of parameters!");

// Rotation and flips.
%o.setRotation(-90);
checkNear("rotation wraps", %o.getRotation(), 270);
%o.setMountRotation(-370);
checkNear("mount rotation keeps its sign", %o.getMountRotation(), -10);
%o.setFlip(true, false);
checkEq("flips", %o.getFlip(), "1 0");
checkEq("flipX", %o.getFlipX(), "1");

// Velocity in polar form: 0 degrees points up, 90 to the right.
%o.setLinearVelocityPolar(90, 2);
checkNear("polar 90", %o.getLinearVelocity(), "2 0");
%o.setLinearVelocityPolar(0, 2);
checkNear("polar 0", %o.getLinearVelocity(), "0 -2");
checkNear("read back as polar", %o.getLinearVelocityPolar(), "0 2");
%o.setLinearVelocity(-3, 0);
checkNear("left is -90", %o.getLinearVelocityPolar(), "-90 3");
checkPrints("velocity needs a vector", %o @ ".setLinearVelocity(1);", "plxSceneObject::setLinearVelocity - Invalid number of parameters!");
%o.setMaxLinearVelocity(2);
%o.setLinearVelocityX(10);
checkNear("clamped to the limit", %o.getLinearVelocity(), "2 0");
%o.setMaxLinearVelocity(10000);
%o.setAtRest();
checkEq("at rest", %o.getAtRest(), "1");

// Rotating to a target turns the short way; a zero speed is reported.
%o.setRotation(350);
%o.rotateTo(10, 45);
checkNear("short way from 350 to 10", %o.getAngularVelocity(), 45);
%o.setRotation(10);
%o.rotateTo(350, -45);
checkNear("short way from 10 to 350", %o.getAngularVelocity(), -45);
checkPrints("no speed", %o @ ".rotateTo(10, 0);", "plxSceneObject::rotateTo() - 'angularSpeed' must be greater than zero!");
checkNear("no speed leaves it still", %o.getAngularVelocity(), 0);
checkPrints("move-to needs a speed", %o @ ".moveTo(1, 2);", "plxSceneObject::moveTo() - Invalid number of parameters!");
checkPrints("target form", %o @ ".setPositionTarget(\"1 2\", 1, 1, 1, 0.1, 5);", "plxSceneObject::setPositionTarget() - Invalid number of parameters!");
checkPrints("forward speed", %o @ ".setForwardSpeed(-1);", "plxSceneObject::setForwardSpeed() - Negative speed is not allowed!");

// Collision masks and lists of bits.
checkPrints("a group out of range", %o @ ".setCollisionGroups(\"0 3 40\");",
            "plxSceneObject::setCollisionGroups() - Invalid group specified (40); skipped!");
checkEq("groups from one list", %o.getCollisionGroups(), "0 3");
%o.setCollisionGroups(0, 3);
checkEq("groups as numbers", getWord(%o.getCollisionMasks(), 0), "9");
checkPrints("a negative layer", %o @ ".setCollisionLayers(-1, 31);",
            "plxSceneObject::setCollisionLayers() - Invalid layer specified (-1); skipped!");
checkEq("layers", %o.getCollisionLayers(), "31");
%o.setCollisionMasks(5);
checkEq("layer mask defaults to every bit", %o.getCollisionMasks(), "5 -1");
%p = new plxSceneObject() { Layer = 2; GraphGroup = 4; };
%o.setCollisionAgainst(%p, true);
checkEq("against one object", %o.getCollisionMasks(), "16 4");
checkPrints("against nothing", %o @ ".setCollisionAgainst(NoSuchThing);",
            "plxSceneObject::setCollisionAgainst() - Couldn't find/Invalid object 'NoSuchThing'.");
%o.setCollisionActive(true, true);
%o.setCollisionSuppress(true);
checkEq("suppressed collisions read as off", %o.getCollisionActive(), "0 0");
%o.setCollisionSuppress(false);
checkEq("active", %o.getCollisionActive(), "1 1");
%o.setPhysicsSuppress(true);
checkEq("suppressed physics reads as off", %o.getCollisionPhysics(), "0 0");
%o.setPhysicsSuppress(false);
%o.setCollisionPhysicsSend(false);
checkEq("physics directions", %o.getCollisionPhysics(), "0 1");
checkPrints("a layer out of range", %o @ ".setLayer(32);", "plxSceneObject::setLayer() - Invalid Layer '32' (0-31).");
checkPrints("a group out of range", %o @ ".setGraphGroup(-1);", "plxSceneObject::setGroup() - Invalid Group '-1' (0-31).");

// Collision shapes: three forms of one polygon, and the refusals.
%o.setCollisionPolyCustom(3, "-1 -1 1 -1 0 1");
%first = %o.getCollisionPoly();
%o.setCollisionPolyCustom(3, "-1 -1", "1 -1", "0 1");
checkEq("pairs as arguments", %o.getCollisionPoly(), %first);
%o.setCollisionPolyCustom(3, -1, -1, 1, -1, 0, 1);
checkEq("numbers as arguments", %o.getCollisionPoly(), %first);
checkEq("polygon text", %first, "-1.00000 -1.00000 1.00000 -1.00000 0.00000 1.00000 ");
checkPrints("out of range", %o @ ".setCollisionPolyCustom(3, \"-1 -1 1.5 0 0 1\");",
            "plxSceneObject::setCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! '(1.500000,0.000000)'");
checkPrints("too few items", %o @ ".setCollisionPolyCustom(3, \"-1 -1 1 -1\");",
            "plxSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '4'; expected '6'!");
checkPrints("a bad vertex", %o @ ".setCollisionPolyCustom(2, \"-1 -1\", \"1\");",
            "plxSceneObject::setCollisionPolyCustom() - Invalid vertex found at vertex '1'");
checkPrints("too many edges", %o @ ".setCollisionPolyCustom(65, 1, 1);",
            "plxSceneObject::setCollisionPolyCustom() - Cannot generate a 65 edged collision polygon.  Maximum is 64!");
checkPrints("not convex", %o @ ".setCollisionPolyCustom(4, \"-1 -1 0 -0.2 1 -1 0 1\");",
            "plxPhysics::setCollisionPolyCustom() - Polygon is not convex!  Defaulting to Quad! ((-1, -1) (0, -0.2) (1, -1) (0, 1))");
checkEq("the quad", %o.getCollisionPoly(), "-1.00000 -1.00000 1.00000 -1.00000 1.00000 1.00000 -1.00000 1.00000 ");
checkEq("vertex count", %o.getCollisionPolyCount(), "4");
checkPrints("no edges", %o @ ".setCollisionPolyPrimitive(0);", "plxSceneObject::setCollisionPolyPrimitive() - Invalid Polygon Edge Count '0' (>1).");
checkPrints("too many primitive edges", %o @ ".setCollisionPolyPrimitive(100);",
            "plxSceneObject::setCollisionPolyPrimitive() - Cannot generate a 100 edged collision polygon.  Maximum is 64!");
%o.setCollisionPolyPrimitive(6);
checkEq("a hexagon", %o.getCollisionPolyCount(), "6");
%o.setCollisionDetection("circle");
checkEq("detection by label", %o.getCollisionDetection(), "CIRCLE");
checkPrints("an unknown detection", %o @ ".setCollisionDetection(square);",
            "plxPhysics::setCollisionDetection() - Invalid collision-detection mode!");
%o.setCollisionResponse(bounce);
checkEq("response by label", %o.getCollisionResponse(), "BOUNCE");
%o.setCollisionPolyScale(0.5);
checkNear("poly scale from one number", %o.getCollisionPolyScale(), "0.5 0.5");
checkPrints("poly scale too big", %o @ ".setCollisionPolyScale(2, 1);",
            "plxSceneObject::setCollisionPolyScale() - Collision Scales cannot be greater than one! '2.000000,1.000000'.");
checkPrints("circle scale", %o @ ".setCollisionCircleScale(0);",
            "plxSceneObject::setCollisionCircleScale() - Collision scale must be greater than zero! '0.000000'.");

// Material, with its checks.
checkPrints("negative friction", %o @ ".setFriction(-1);", "plxSceneObject::setDynamicFriction() - Cannot have negative friction! (-1.000000)");
checkPrints("restitution", %o @ ".setRestitution(1.5);", "plxSceneObject::setRestitution() - Restitution must be in the range (0->1)! (1.500000)");
checkPrints("negative density", %o @ ".setDensity(-2);", "plxSceneObject::setDensity() - Cannot have negative density! (-2.000000)");
checkPrints("negative damping", %o @ ".setDamping(-2);", "plxSceneObject::setDamping - Invalid Damping! (-2.000000)");
checkNear("friction kept", %o.getFriction(), 0.3);
%o.setImmovable();
checkEq("immovable", %o.getImmovable(), "1");
%o.setImmovable(false);
%o.setDensity(0);
checkEq("zero mass is immovable", %o.getImmovable(), "1");
%o.setDensity(0.01);

// Forces.
%o.setConstantForce("1 2", true);
checkNear("constant force", %o.getConstantForce(), "1 2");
checkEq("gravitic", %o.getGraviticConstantForce(), "1");
%o.setConstantForceX(5);
checkNear("one component", %o.getConstantForceX() SPC %o.getConstantForceY(), "5 2");
%o.stopConstantForce();
checkNear("stopped", %o.getConstantForce(), "0 0");
checkPrints("force form", %o @ ".setConstantForce(1);", "plxSceneObject::setConstantForce() - Invalid number of parameters!");
%o.setMass(2);
%o.setAutoMassInertia(false);
%o.setMass(2);
%o.setImpulseForce("3 0", true);
checkNear("impulse times the mass", %o.getLinearVelocity(), "6 0");
%o.setAtRest();
%o.setImpulseForcePolar(180, 1);
checkNear("polar impulse", %o.getLinearVelocity(), "0 1");
checkPrints("impulse form", %o @ ".setImpulseForce(\"1 2\", 1, 1);", "plxSceneObject::setImpulseForce() - Invalid number of parameters!");

// Blending.
%o.setBlending(true, "DST_COLOR", "nonsense");
checkEq("blending", %o.getBlending(), "1 DST_COLOR ONE_MINUS_SRC_ALPHA");
checkPrints("an unknown source factor", %o @ ".setBlending(true, nonsense);",
            "plxSceneObject::setBlending() - Invalid srcBlendFactor 'nonsense', defaulting to SRC_ALPHA!");
%o.setSrcBlendFactor("nonsense");
checkEq("unknown factors read back empty", %o.getSrcBlendFactor(), "");
%o.setBlendColour("1 0.5 0.25");
checkNear("colour with alpha 1", %o.getBlendColour(), "1 0.5 0.25 1");
%o.setBlendColor(0.1, 0.2, 0.3, 0.4);
checkNear("colour from numbers", %o.getBlendColor(), "0.1 0.2 0.3 0.4");
checkPrints("two numbers", %o @ ".setBlendColour(1, 0.5);", "plxSceneObject::setBlendColour() - Invalid Number of parameters!");
%o.setBlendAlpha(0.75);
checkNear("alpha", %o.getBlendAlpha(), 0.75);

// Points in and out of the object.
%o.setRotation(0);
%o.setArea(0, 0, 10, 4);
checkNear("local to world", %o.getWorldPoint(1, 1), "10 4");
checkNear("world to local", %o.getLocalPoint("5 0"), "0 -1");
checkEq("inside", %o.getIsPointInObject(9, 3), "1");
checkEq("outside", %o.getIsPointInObject(11, 3), "0");
checkEq("a bad point", %o.getWorldPoint(1), "");

// Debug modes and the world limit.
checkPrints("a debug mode out of range", %o @ ".setDebugOn(1, 9);", "plxSceneObject::setDebugOn() - Invalid debug mode specified (9); skipped!");
checkPrints("a negative debug mode", %o @ ".setDebugOff(-1);", "plxSceneObject::setDebugOff() - Invalid debug mode specified (-1); skipped!");
checkPrints("too many modes", %o @ ".setDebugOn(\"0 1 2 3 4 5 6 7 0\");", "plxSceneObject::setDebugOn() - Invalid number of parameters!");
checkEq("a fresh world limit", %p.getWorldLimit(), "OFF 0.000000 0.000000 0.000000 0.000000 false");
%o.setWorldLimit(bounce, "-50 -50 50 50", true);
checkEq("world limit", %o.getWorldLimit(), "BOUNCE -50.000000 -50.000000 50.000000 50.000000 true");
checkPrints("bounds needed", %o @ ".setWorldLimit(clamp);", "plxSceneObject::setWorldLimit() - Must specify bounds with this limit mode!");
checkPrints("too large", %o @ ".setWorldLimit(rigid, 0, 0, 10001, 10);",
            "plxSceneObject::setWorldLimit - World Limit Area is too large!  Maximum width/height is 10000.000000!");
%p.setSize("10 4");
%p.setDefaultWorldLimit();
checkEq("default world limit", %p.getWorldLimit(), "OFF -125.000000 -50.000000 125.000000 50.000000 false");

// Lifetime, scene membership and namespaces.
%o.setLifetime(-3);
checkEq("no lifetime", %o.getLifetime(), "0");
checkEq("scene", %o.getSceneGraph(), MethodScene.getId());
%o.setClassNamespace("Ship");
checkEq("class namespace", %o.getClassNamespace(), "Ship");
checkEq("no configuration", %o.getConfigDatablock(), "");
checkEq("not a child", %o.getIsChild(), "0");
%o.setEnabled(false);
checkEq("disabled", %o.getEnabled(), "0");

// Safe deletion outside a scene deletes at once.
%q = new plxSceneObject();
%q.safeDelete();
check("deleted at once", !isObject(%q));

checkDone();
