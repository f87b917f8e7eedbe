// Unicode text drawn wrapped into a box, without a text object: for any application with a string and a rectangle.
#pragma once

#include <Platform/KyBase.h>
#include <Platform/Runa.h>
#include <Platform/SketchaTypes.h>

PX_BEGIN_C

/// Which fields of the options apply, and how the box is drawn.
typedef OptionBits RUVTextBoxOptions;
enum PX_TYPED(RUVTextBoxOptions) {
    kRUVTextBoxOptionsFlush = 0x0001,            ///< lines are flushed by flushness
    kRUVTextBoxOptionsJustification = 0x0002,    ///< lines are justified by justification
    kRUVTextBoxOptionsFontSubstitution = 0x0004, ///< characters the font lacks come from fallback fonts
    kRUVTextBoxOptionsRotation = 0x0008,         ///< the text turns by rotation degrees
    kRUVTextBoxOptionsVertical = 0x0010,         ///< the text is set vertically, in columns right to left
    kRUVTextBoxOptionsKeepBox = 0x0020,          ///< the box is neither moved nor resized to the text
    kRUVTextBoxOptionsMeasureOnly = 0x0040,      ///< nothing is drawn; the box is measured
    kRUVTextBoxOptionsContext = 0x0080,          ///< the text is drawn into the context in options
    kRUVTextBoxOptionsNone = 0x0100,
    kRUVTextBoxOptionsNoWrap = 0x0200, ///< the text is one line however wide
};

typedef struct RUVTextBoxOptionsData {
    RUVTextBoxOptions optionTags;
    Fract flushness;     ///< 0 left, 0x20000000 centre, 0x40000000 right
    Fract justification; ///< the justification factor of the lines
    Fixed rotation;      ///< degrees, counter-clockwise
    void* options;       ///< the DwContextRef of kRUVTextBoxOptionsContext
} RUVTextBoxOptionsData;

/// The option tags of a text box.
typedef FourCharCode RUVTextBoxOptionTag;
enum PX_TYPED(RUVTextBoxOptionTag) {
    kRUVTextBoxFlushTag = 'flus',
    kRUVTextBoxJustificationTag = 'just',
    kRUVTextBoxFontSubstitutionTag = 'fsub',
    kRUVTextBoxRotationTag = 'rota',
    kRUVTextBoxVerticalTag = 'vert',
    kRUVTextBoxUpdateBoundsTag = 'upbd',
    kRUVTextBoxDrawTag = 'draw',
    kRUVTextBoxContextTag = 'dwcx',
    kRUVTextBoxWrapTag = 'wrap',
    kRUVTextBoxFallbacksTag = 'fall',
    kRUVTextBoxStyleTag = 'styl',
};

/// Raw option tags, applied in order, each with its word: a value, or a style, fallbacks or context reference.
typedef struct RUVTextBoxParams {
    ItemCount optionTagCount;
    RUVTextBoxOptionTag* optionTags;
    intptr_t* optionTagData;
} RUVTextBoxParams;

/// Draws, or measures, the characters wrapped into the box in the style (none: the current port's font). Unless
/// the options keep it, the box becomes the rectangle that the text covers. paramErr for no box or no text.
PLEXA_EXPORT OSStatus RUVDrawUnicodeTextBox(const UniChar* iText, UniCharCount iTextLength, Rect* ioBox,
    RunaStyle iStyle, const RUVTextBoxOptionsData* iOptions);
/// The same for a string; paramErr for none, and nothing drawn for an empty one.
PLEXA_EXPORT OSStatus RUVDrawKyStringTextBox(
    KyStringRef iText, Rect* ioBox, RunaStyle iStyle, const RUVTextBoxOptionsData* iOptions);
/// Draws the string, or a caller's layout when the string is empty, with raw option tags. paramErr for no string,
/// no box, or an empty string without a layout; memFullErr when a long string finds no room.
PLEXA_EXPORT OSStatus RUVTextBox(
    KyStringRef iText, Rect* ioBoundingBox, RunaTextLayout ioTextLayout, const RUVTextBoxParams* iParams);

PX_END_C
