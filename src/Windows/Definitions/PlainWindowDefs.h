// The definitions of windows that do not composite and have at most a line for a frame.
#pragma once

#include "Windows/Definitions/OrvelWindowDef.h"

/// A line one pixel wide.
class PlainDialogDef : public OrvelWindowDef {
public:
    using OrvelWindowDef::OrvelWindowDef;
    static KyStringRef GetClassID();

protected:
    UInt32 GetFeatures() override { return OrvelWindowDef::GetFeatures() | kWindowIsOpaque; }
    OSStatus GetRegion(WindowRegionCode inCode, RgnHandle outRegion, const Rect* inGlobalPortRect) override;
    void DrawFrame() override;
};

/// The same with a hard shadow.
class AltPlainDialogDef : public PlainDialogDef {
public:
    using PlainDialogDef::PlainDialogDef;
    static KyStringRef GetClassID();

protected:
    OSStatus GetRegion(WindowRegionCode inCode, RgnHandle outRegion, const Rect* inGlobalPortRect) override;
    void DrawFrame() override;
};

/// A window that is transparent until something is drawn in it.
class OverlayWindowDef : public OrvelWindowDef {
public:
    using OrvelWindowDef::OrvelWindowDef;
    static KyStringRef GetClassID();

protected:
    bool Paint() override;
    OSStatus GetRegion(WindowRegionCode inCode, RgnHandle outRegion, const Rect* inGlobalPortRect) override;
};

/// A transparent window that shows the rectangle of a selection.
class SelectionWindowDef : public OrvelWindowDef {
public:
    using OrvelWindowDef::OrvelWindowDef;
    static KyStringRef GetClassID();

protected:
    OSStatus InitWithEvent(EventRef inEvent) override;
    bool Paint() override;
    OSStatus GetRegion(WindowRegionCode inCode, RgnHandle outRegion, const Rect* inGlobalPortRect) override;
};

/// No frame at all.
class SimpleFrameDef : public OrvelWindowDef {
public:
    using OrvelWindowDef::OrvelWindowDef;
    static KyStringRef GetClassID();

protected:
    UInt32 GetFeatures() override { return kWindowIsOpaque; }
};
