// The built-in benchmark of live resizing, as its hot key reaches it.
#pragma once

/// Tests the active window and prints the report, if that window resizes live.
void TestLiveResizePerformance();
