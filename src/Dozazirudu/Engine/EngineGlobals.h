// The process-wide state that the engine sets once at start-up and every engine instance reads.
#pragma once

#include "Support/Report.h"

#include <Platform/Base.h>

class CRunObject;

/// More than one script system is enabled.
extern Boolean gHasManyScripts;
/// A script with two-byte characters is enabled.
extern Boolean g2Bytes;
/// Colour drawing is available.
extern Boolean gHasColor;
/// The engine is imaging (printing): the current port stands in for the text port, scrolling is ignored.
extern Boolean gDozaziruduImaging;
/// The run whose attributes new text of the default script takes; none until the text-object layer sets it.
extern CRunObject* gDefaultRun;
