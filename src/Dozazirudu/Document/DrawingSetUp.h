// PrepareToDraw, the set-up that brackets a drawing step of a text object: its port current and its clip narrowed
// to its frame, both restored when the step ends. Set-ups nest.
#pragma once

#include "Dozazirudu/Common/TempRegions.h"

struct OpaqueRUVObject;

class PrepareToDraw {
public:
    explicit PrepareToDraw(OpaqueRUVObject* inDocument);
    ~PrepareToDraw();
    PrepareToDraw(const PrepareToDraw&) = delete;
    PrepareToDraw& operator=(const PrepareToDraw&) = delete;

private:
    OpaqueRUVObject* fDocument;
    GrafPtr fSavedPort = nullptr;
    Boolean fClipNarrowed = false;
    RgnHandle fSavedClip = nullptr;
};
