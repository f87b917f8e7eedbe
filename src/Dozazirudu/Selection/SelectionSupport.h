// What the two halves of the selection share: the display's drawing environment held for one scope, and the empty
// range at an offset.
#pragma once

#include "Dozazirudu/Display/Display.h"

/// The display's drawing environment for one scope; nothing without a display.
class DrawEnvScope {
public:
    DrawEnvScope(CDozaziruduDisplay* inDisplay, Boolean inAllowNesting, Boolean inCheckUpdate = true)
        : fDisplay(inDisplay)
    {
        fEnv.allowNesting = static_cast<char>(inAllowNesting);
        if (fDisplay != nullptr)
            fDisplay->SetDrawEnv(&fEnv, inCheckUpdate);
    }
    ~DrawEnvScope()
    {
        if (fDisplay != nullptr)
            fDisplay->RestoreDrawEnv(fEnv);
    }
    DrawEnvScope(const DrawEnvScope&) = delete;
    DrawEnvScope& operator=(const DrawEnvScope&) = delete;

private:
    CDozaziruduDisplay* fDisplay;
    TDrawEnv fEnv { 0, { 0, nullptr, 0, 0 }, nullptr };
};

inline TCharOffsetRange Caret(TCharOffset inOffset)
{
    return { inOffset, inOffset };
}
