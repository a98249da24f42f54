// The audio datablocks: clamps when added, and fields that name datablocks.

datablock AudioDescription(Clamped) { volume = 3; is3D = true; referenceDistance = 5; maxDistance = 1;
   coneOutsideAngle = 400; type = 40; };
checkEq("volume is at most 1", Clamped.volume, 1);
checkEq("the maximum distance lies beyond the reference", Clamped.maxDistance, 5.01);
checkEq("the outer cone is at most 360", Clamped.coneOutsideAngle, 360);
checkEq("a channel beyond 31 becomes 0", Clamped.type, 0);
datablock AudioDescription(Flat) { referenceDistance = 5; maxDistance = 1; };
checkEq("a flat sound keeps its distances", Flat.maxDistance, 1);

datablock AudioEnvironment(Cave) { room = "CAVE"; };
checkEq("rooms are named presets", Cave.room, "CAVE");
checkEq("environments use a room by default", Cave.useRoom, 1);
datablock AudioSampleEnvironment(Muffled) { occlusion = 0.5; };
checkEq("sample environment fields", Muffled.occlusion, 0.5);

%out = captureOutput("datablock AudioProfile(Mixed) { description = Muffled; environment = Muffled; };");
check("a description field takes only descriptions",
   strstr(%out, "Object 'Muffled' is not a member of the 'AudioDescription' data block class") >= 0);
checkEq("the wrong kind leaves the field empty", Mixed.description, "");
checkEq("the right kind is kept", Mixed.environment, Muffled.getId());

new AudioDescription(LocalOnly) { volume = 0.5; };
%out = captureOutput("datablock AudioProfile(Networked) { description = LocalOnly; };");
check("a networked profile needs a networked description",
   strstr(%out, "AudioProfile: data dataBlock not networkable (use datablock to create).") >= 0);
check("the profile was not made", !isObject(Networked));
checkDone();
