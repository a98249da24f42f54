// Material mappings through the real program: the map object must exist,
// a second mapping of a name warns, an unknown parameter is named.

function has(%text, %part)
{
   return strstr(%text, %part) >= 0;
}

%out = captureOutput("$result = addMaterialMapping(\"wood\");");
check("without the map object", !$result && has(%out, "Error, cannot find the global material map object"));

new MaterialPropertyMap(MaterialPropertyMap);
check("a mapping is made", addMaterialMapping("wood", "color: 1 0.5 0.25 1 0.8", "sound: 3", "environment: sky 0.5"));
%out = captureOutput("$result = addMaterialMapping(\"WOOD\", \"bogus\");");
check("a second mapping of the name", $result && has(%out, "Warning, overwriting material properties for: wood"));
check("an unknown parameter", has(%out, "Warning, misunderstood material parameter: bogus in materialEntry wood"));
%out = captureOutput("addMaterialMapping(\"stone\", \"detail: rock\", \"environment:plain\");");
check("known parameters pass quietly", !has(%out, "Warning"));

checkDone();
