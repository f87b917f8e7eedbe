// The colour well's calls, which have no view class behind them: each answers unimpErr and changes nothing.
#pragma once

#include <Platform/DwGeometry.h>
#include <Plexa/ControlTypes.h>

OSStatus PxColorWellCreate(DwColorRef inColor, ControlRef* outView);
OSStatus PxColorWellGetColor(ControlRef inView, DwColorRef* outColor);
OSStatus PxColorWellSetColor(ControlRef inView, DwColorRef inColor);
