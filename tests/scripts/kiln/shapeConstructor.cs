// Shape constructor datablocks: a shape file gets the sequences of the
// sequence files listed in its datablock, once per shape; a datablock whose
// files cannot all be imported is refused.

datablock KilnShapeConstructor(HandsShape)
{
   baseShape = "kiln/shapes/hands.kln";
   sequence0 = "kiln/shapes/wave.dsq   Sprint";
};
check("a shape with its sequence file preloads", isObject(HandsShape));
checkEq("the shape field", HandsShape.baseShape, "kiln/shapes/hands.kln");
checkEq("the sequence field keeps its new name", HandsShape.sequence0, "kiln/shapes/wave.dsq   Sprint");

// The shape has its sequences already: a second datablock for it has nothing to do.
datablock KilnShapeConstructor(HandsAgain)
{
   baseShape = "kiln/shapes/hands.kln";
   sequence0 = "kiln/shapes/bad.dsq";
};
check("a second datablock for the same shape preloads", isObject(HandsAgain));

datablock KilnShapeConstructor(BadSequence)
{
   baseShape = "kiln/shapes/other.kln";
   sequence0 = "kiln/shapes/wave.dsq";
   sequence1 = "kiln/shapes/bad.dsq";
};
check("a sequence for a node the shape lacks refuses the datablock", !isObject(BadSequence));

datablock KilnShapeConstructor(MissingSequence)
{
   baseShape = "kiln/shapes/other.kln";
   sequence0 = "kiln/shapes/gone.dsq";
};
check("a missing sequence file refuses the datablock", !isObject(MissingSequence));

// Nothing of the refused attempts stayed in the shape: it still takes its files.
datablock KilnShapeConstructor(OtherShape)
{
   baseShape = "kiln/shapes/other.kln";
   sequence0 = "kiln/shapes/wave.dsq";
};
check("the shape takes its sequences after the refusals", isObject(OtherShape));

datablock KilnShapeConstructor(NoShape)
{
   baseShape = "kiln/shapes/none.kln";
};
check("a missing shape file refuses the datablock", !isObject(NoShape));

datablock KilnShapeConstructor(GapFirst)
{
   baseShape = "kiln/shapes/other.kln";
   sequence1 = "kiln/shapes/gone.dsq";
};
check("the sequence list ends at its first empty field", isObject(GapFirst));

checkDone();
