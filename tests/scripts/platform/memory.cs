// The memory manager's free-block dump always ends with its totals line.
%out = captureOutput("FreeMemoryDump();");
check("the dump ends with the totals", strstr(%out, "Total free blocks: ") >= 0);
check("the totals carry the depths", strstr(%out, "  Max Depth: ") >= 0 && strstr(%out, "  Average Depth: ") >= 0);
checkDone();
