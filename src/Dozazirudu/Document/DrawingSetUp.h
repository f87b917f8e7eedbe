// PrepareToDraw, the set-up that brackets a drawing step of a text object: its port current and its clip narrowed
// to its frame, both restored when the step ends. Set-ups nest.
#pragma once

#include "Dozazirudu/Common/TempRegions.h"

#include <Platform/SketchaPorts.h>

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
    bool fPortSwitched = false;
    Boolean fClipNarrowed = false;
    RgnHandle fSavedClip = nullptr;
};

/// Keeps the current port and makes another current (none: keeps it) for as long as it lives.
class CPortSwitch {
public:
    explicit CPortSwitch(GrafPtr inPort)
    {
        GetPort(&fSaved);
        if (inPort != nullptr)
            SetPort(inPort);
    }
    ~CPortSwitch() { SetPort(fSaved); }
    CPortSwitch(const CPortSwitch&) = delete;
    CPortSwitch& operator=(const CPortSwitch&) = delete;

private:
    GrafPtr fSaved = nullptr;
};
