// The readers of the dialog manager's resources. Each takes the resource's bytes and never reads past them.
#pragma once

#include "Support/ByteStream.h"

#include <Platform/Base.h>

#include <optional>

/// The auto-position word of a template, or 0 when it is absent or its check field is not the one expected.
UInt16 AutoPositionOf(ByteSpan inResource, size_t inWordOffset, const Rect& inBounds);

struct DialogTemplateRecord {
    Rect boundsRect;
    SInt16 procID;
    bool visible;
    bool goAwayFlag;
    SInt32 refCon;
    SInt16 itemsID;
    Str255 title;
    UInt16 autoPosition;
};
std::optional<DialogTemplateRecord> ReadDialogTemplate(ByteSpan inResource);

struct AlertTemplateRecord {
    Rect boundsRect;
    SInt16 itemsID;
    UInt16 stages;
    UInt16 autoPosition;
};
std::optional<AlertTemplateRecord> ReadAlertTemplate(ByteSpan inResource);

/// The dialog features of a 'dlgx'.
std::optional<UInt32> ReadExtendedDialogFlags(ByteSpan inResource);

struct ExtendedAlertRecord {
    UInt32 flags = 0;
    UInt32 refCon = 0;
    bool useThemeWindow = false;
    Str255 title {};
};
/// An 'alrx' of a version that contributes nothing gives an empty record; one that ends early gives 0 for the fields
/// it lacks.
ExtendedAlertRecord ReadExtendedAlert(ByteSpan inResource);

/// The colour a colour table gives a dialog's content: that of the last entry of value 0, else entry 0's.
/// Nothing for a table without entries (a size of -1) or one that is too short.
std::optional<RGBColor> ReadContentColor(ByteSpan inTable);

constexpr SInt16 kAutoPositionTop = 0x7FFC;
