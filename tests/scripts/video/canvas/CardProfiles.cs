// Every driver matches these profiles: vendor "" is in every vendor string.
addCardProfile("", "*", 0,1,0,0,0,0,1,1,1,0,0,0, "video/canvasProfile");
addOSCardProfile("", "*", true, false, true);
