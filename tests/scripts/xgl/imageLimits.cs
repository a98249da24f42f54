// A picture file's own claims never decide how much is allocated: a PNG
// chunk claiming 2 GB (damaged, says libpng), or a header claiming a
// million by a million pixels (over the size limit, which is no damage), is
// refused as unreadable at once, while a small sound one converts.

%cases = "hugeChunk" TAB "hugeSize";
for (%i = 0; %i < getFieldCount(%cases); %i++) {
   %name = "xgl/images/" @ getField(%cases, %i) @ ".png";
   %out = captureOutput("echo(png2jpg(\"" @ %name @ "\"));");
   check(%name @ " is refused: " @ expandEscape(%out),
         (strstr(%out, "Error reading PNG file:") >= 0) == (%i == 0) &&
         strstr(%out, "Error: unable to read " @ %name @ " as a .PNG") >= 0 && getRecord(%out, getRecordCount(%out) - 1) $= "-1");
   check("and nothing is written for " @ %name, !isFile("xgl/images/" @ getField(%cases, %i) @ ".jpg"));
}
checkEq("a sound picture converts", png2jpg("xgl/images/tiny.png"), 0);
check("beside itself", isFile("xgl/images/tiny.jpg"));
fileDelete("xgl/images/tiny.jpg");
checkDone();
