// Opening the application's help: the help viewer's library.
#pragma once

/// A help viewer's library in place of the system's own, or the system's again for null. It counts only until
/// the viewer's entry has been found, which is then kept for the process.
void SetHelpViewerPath(const char* inPath);
