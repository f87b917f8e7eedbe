// The font panel, which lives in the common panels library. Without that library each call gives unimpErr, or false.
#pragma once

#include <Plexa/EventParameterNames.h>
#include <Plexa/Types.h>

PX_BEGIN_C

/// The events that the panel sends to the target it was last given.
enum PX_TYPED(OSType) {
    kEventClassFont = 'font',
};
enum PX_TYPED(UInt32) {
    kEventFontPanelClosed = 1, ///< The panel was closed; no parameters.
    kEventFontSelection = 2,   ///< The user chose a face or a size; either parameter may be missing.
};
enum PX_TYPED(EventParamName) {
    kEventParamFontPanelFont = 'auid',     ///< typeUInt32 ('magn'): the layout library's font of the chosen face.
    kEventParamFontPanelSize = 'fmsz',     ///< typeSInt16: the chosen size in points.
    kEventParamFontPanelFeatures = 'dict', ///< A dictionary of typographic features.
};
/// The style type of SetFontInfoForSelection: the styles are an array of RunaStyle.
enum PX_TYPED(OSType) {
    kFontPanelRunaStyleType = 'astl',
};

PLEXA_EXPORT OSStatus FPShowHideFontPanel(void);
PLEXA_EXPORT Boolean FPIsFontPanelVisible(void);
/// Tells the panel the styles of the selection, and the target that is to get its events. With no styles the panel
/// shows no face and no size; paramErr for another style type or a null array of styles.
PLEXA_EXPORT OSStatus SetFontInfoForSelection(
    OSType inStyleType, UInt32 inNumStyles, void* inStyles, EventTargetRef inEventTarget);

PX_END_C
