// Text objects and shape vectors as a game sees them: fonts by size, the
// text growing its object, the fields and their warnings; shape vectors'
// polygons, colours and their warnings; a scene of both saved and loaded.
exec("plx/support/plxCheck.cs");

$pref::backgroundSleepTime = 1;
check("createCanvas", createCanvas("Text and shapes"));
new plxSceneGraph(TextScene);

// --------------------------------------------------------------------------
// Text objects.
// --------------------------------------------------------------------------
$label = new plxTextObject() { scenegraph = TextScene; Position = "0 0"; Size = "10 10"; };
checkPrints("a size before a font", "$label.addFontSize(16);",
            "plxTextObject::addFontSize - Unable to create font at size 16. The font name hasn't been set yet.");
$label.font = "Arial";
checkEq("the font name", $label.font, "Arial");
check("addFontSize", $label.addFontSize(16));
checkPrints("a size twice", "$label.addFontSize(16);",
            "plxTextObject::addFontSize - Unable to create font at size 16. The font size already exists.");
check("a second size", $label.addFontSize(32));
checkEq("fontSizes reads the list", $label.fontSizes, "16 32");
checkPrints("removing a size not there", "$label.removeFontSize(99);",
            "plxTextObject::removeFontSize - Unable to remove font size 99. This size doesn't exist.");
$label.removeFontSize(16);
checkEq("one removed", $label.fontSizes, "32");
$label.fontSizes = "8 16  32";
checkEq("fontSizes writes the list", $label.fontSizes, "8 16 32");
check("an automatic size", $label.addAutoFontSize(600, 75, 3));
checkEq("characterHeight / cameraHeight x screenHeight", getWord($label.fontSizes, 3), 24);
$label.removeAllFontSizes();
checkEq("none left", $label.fontSizes, "");
$label.fontSizes = "16";

// Setting text fits the object to it and keeps its top-left corner.
$label.text = "Hello";
checkEq("the text reads back", $label.text, "Hello");
%size = $label.getSize();
check("wider for the text", getWord(%size, 0) > 10);
checkNear("one line high", getWord(%size, 1), 12);
checkNear("the top-left corner stays", getWord($label.getPosition(), 0) - getWord(%size, 0) / 2 SPC
          getWord($label.getPosition(), 1) - getWord(%size, 1) / 2, "-5 -5");
$label.text = "Hello\nworld, again";
checkNear("two lines high", getWord($label.getSize(), 1), 24);
check("as wide as the widest line", getWord($label.getSize(), 0) > getWord(%size, 0));
$label.lineSpacing = 2;
$label.text = "a\nb\nc";
checkNear("lines and spacing", getWord($label.getSize(), 1), 42);
$label.wordWrap = true;
checkEq("word wrap turns auto size off", $label.autoSize, 0);
$label.textAlign = "center";
checkEq("alignment names", $label.textAlign, "Center");
$label.textColor = "1 0 0 1";
checkNear("the text colour is the blend colour", $label.getBlendColor(), "1 0 0 1");
$label.text = "Grüße";
checkEq("text beyond ASCII", $label.text, "Grüße");

// --------------------------------------------------------------------------
// Shape vectors.
// --------------------------------------------------------------------------
$shape = new plxShapeVector() { scenegraph = TextScene; Position = "5 5"; Size = "20 10"; };
checkPrints("no corners", "$shape.setPolyPrimitive(0);",
            "plxShapeVector::setPolyPrimitive() - Vertex count must be greater than zero!");
checkPrints("no custom corners", "$shape.setPolyCustom(0, \"\");",
            "plxShapeVector::setPolyCustom() - Vertex count must be greater than zero!");
checkPrints("a short definition", "$shape.setPolyCustom(2, \"0 0 1\");",
            "plxShapeVector::setPolyCustom() - Invalid Custom Polygon Items '3'; expected '4'!");
checkPrints("a point outside", "$shape.setPolyCustom(2, \"0 0 1.5 0\");",
            "plxShapeVector::setPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! '(1.500000,0.000000)'");
checkPrints("scale above one", "$shape.setPolyScale(2);",
            "plxShapeVector::setPolyScale() - Polygon Scales cannot be greater than one! '2.000000,2.000000'.");
checkPrints("scale of zero", "$shape.setPolyScale(\"0.5 0\");",
            "plxShapeVector::setPolyScale() - Polygon Scales must be greater than zero! '0.500000,0.000000'.");
checkPrints("scale of nothing", "$shape.setPolyScale(\"\");",
            "plxShapeVector::setPolyScale() - Invalid number of parameters!");
checkPrints("two colour elements", "$shape.setLineColour(\"1 0\");",
            "plxShapeVector::setLineColourString() - Invalid Number of Elements! (1 0)");
checkPrints("the fill spelled the other way", "$shape.setFillColor(\"1\");",
            "plxShapeVector::setFillColourString() - Invalid Number of Elements! (1)");
%quiet = captureOutput("$shape.setPolyCustom(3, \"-1 -1 1 -1 0 1\"); $shape.setPolyScale(0.5);" @
                       "$shape.setLineColour(\"1 0 0\"); $shape.setFillColour(\"0 0 1 0.5\"); $shape.setFillMode(true);" @
                       "$shape.setLineAlpha(0.25); $shape.setFillAlpha(1);");
checkEq("good settings print nothing", %quiet, "");

// A scene of both saved and loaded again.
%file = checkPath("textAndShapes.scn");
check("scene saved", TextScene.saveScene(%file));
new plxSceneGraph(TextLoaded);
check("scene loaded", TextLoaded.loadScene(%file));
// The scene's own tile map comes first.
checkEq("both kinds back", TextLoaded.getSceneObject(1).getClassName() SPC TextLoaded.getSceneObject(2).getClassName(),
        "plxTextObject plxShapeVector");
checkNear("the shape's place", TextLoaded.getSceneObject(2).getPosition() SPC TextLoaded.getSceneObject(2).getSize(),
          "5 5 20 10");
checkDone();
