// The engine's process-wide flags.

#include "Dozazirudu/Engine/EngineGlobals.h"

// Holds the single definitions, with the values that stand until start-up.
Boolean gHasManyScripts = false;
Boolean g2Bytes = false;
Boolean gHasColor = true;
Boolean gDozaziruduImaging = false;
CRunObject* gDefaultRun = nullptr;
