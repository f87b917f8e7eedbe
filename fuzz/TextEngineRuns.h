// The text engine's runs as the fuzz targets read them: a Unicode run that measures nothing.
#pragma once

#include "Dozazirudu/Unicode/UnicodeTextRun.h"

/// A Unicode run that reads and writes, and measures nothing.
class StoredRun : public CUnicodeTextRun {
public:
    static StoredRun* Make()
    {
        auto* run = new StoredRun;
        run->IUnicodeTextRun(nullptr);
        run->SetDefaults(0, nullptr);
        return run;
    }
    CAttrObject* CreateNew() const override { return Make(); }
    void PixelToCharacter(const LineRunDisplayInfo&, Fixed, TCharOffsetRange*) override { }
    Fixed CharacterToPixel(const LineRunDisplayInfo&, SInt32, void*) override { return 0; }
    void Draw(const LineRunDisplayInfo&, Fixed, const Rect&, SInt16) override { }
    Fixed MeasureWidth(const LineRunDisplayInfo&) override { return 0; }
    SInt16 BreakLine(const UniChar*, SInt32, SInt32, Fixed*, Boolean, SInt32*) override { return kBreakAtBoundary; }
};
