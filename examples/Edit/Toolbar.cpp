// The toolbar that every document window shares: its items, their pictures drawn here, and their help tags. The user
// may customise it, and it keeps its configuration in the editor's preferences.

#include "Editor.h"

#include <cmath>

namespace {

// Points and pixels are equal in number, so the bitmap needs no scaling beyond the flip in
// Picture. That flip moves the origin by kIconSize while the bitmap is sized by kIconPixels, so a
// change to one alone would cut the pictures off or leave part of the bitmap empty.
constexpr float kIconSize = 32;
constexpr size_t kIconPixels = 32;
constexpr size_t kBitsPerComponent = 8;
// Single letters are drawn at twice the theme's size. The two-character pictures use the smaller
// kPairScale, which leaves them a box 32 / 1.5, about 21 units wide, instead of 16.
constexpr float kLetterScale = 2;
constexpr float kPairScale = 1.5f;
constexpr float kItalicSlant = 0.25f;
constexpr float kPi = 3.14159265f;

/// How an item's picture is drawn, in a context of kIconSize points with its origin at the top left.
using Painter = void (*)(DwContextRef);

// One row holds all that CreateItem needs to build an item. The identifier is the key it searches
// by, and the command is what the finished item carries. The strings are literals, so nothing here
// is owned or freed.
struct ItemKind {
    const char* identifier;
    const char* label;
    const char* help;
    const char* longHelp;
    UInt32 command;
    Painter paint;
};

// Sets fill, stroke and line width together, so a painter that wants another width or colour has
// to set it after this call, as Page, Tray and Magnifier do.
void Ink(DwContextRef inContext)
{
    DwContextSetRGBFillColor(inContext, 0.2f, 0.22f, 0.26f, 1);
    DwContextSetRGBStrokeColor(inContext, 0.2f, 0.22f, 0.26f, 1);
    DwContextSetLineWidth(inContext, 2);
}

void Page(DwContextRef inContext)
{
    DwContextSetRGBFillColor(inContext, 1, 1, 1, 1);
    // The first point is repeated at the end, so the stroked outline closes without a call to
    // close the path. The step from (19, 3) to (26, 10) is the cut corner that the fold then fills
    // in.
    const DwPoint outline[] = { { 7, 3 }, { 19, 3 }, { 26, 10 }, { 26, 29 }, { 7, 29 }, { 7, 3 } };
    DwContextBeginPath(inContext);
    DwContextAddLines(inContext, outline, std::size(outline));
    DwContextFillPath(inContext);
    Ink(inContext);
    DwContextSetLineWidth(inContext, 1.5f);
    // The path is begun anew for the stroke, so the outline is added a second time. The fold joins
    // the same path, and one stroke draws both.
    DwContextBeginPath(inContext);
    DwContextAddLines(inContext, outline, std::size(outline));
    const DwPoint fold[] = { { 19, 3 }, { 19, 10 }, { 26, 10 } };
    DwContextAddLines(inContext, fold, std::size(fold));
    DwContextStrokePath(inContext);
}

void Folder(DwContextRef inContext)
{
    DwContextSetRGBFillColor(inContext, 0.45f, 0.65f, 0.9f, 1);
    const DwPoint shape[] = { { 3, 8 }, { 12, 8 }, { 15, 11 }, { 29, 11 }, { 29, 27 }, { 3, 27 } };
    DwContextBeginPath(inContext);
    DwContextAddLines(inContext, shape, std::size(shape));
    DwContextClosePath(inContext);
    DwContextFillPath(inContext);
    DwContextSetRGBFillColor(inContext, 0.6f, 0.78f, 0.98f, 1);
    DwContextFillRect(inContext, DwRectMake(3, 14, 26, 13));
}

void Tray(DwContextRef inContext)
{
    Ink(inContext);
    // Four points and no closing call leave the top open, where the arrow comes in.
    const DwPoint tray[] = { { 5, 18 }, { 5, 27 }, { 27, 27 }, { 27, 18 } };
    DwContextBeginPath(inContext);
    DwContextAddLines(inContext, tray, std::size(tray));
    DwContextStrokePath(inContext);
    DwContextSetRGBFillColor(inContext, 0.15f, 0.45f, 0.85f, 1);
    const DwPoint arrow[] = { { 13, 3 }, { 19, 3 }, { 19, 13 }, { 24, 13 }, { 16, 22 }, { 8, 13 }, { 13, 13 } };
    DwContextBeginPath(inContext);
    DwContextAddLines(inContext, arrow, std::size(arrow));
    DwContextClosePath(inContext);
    DwContextFillPath(inContext);
}

void Magnifier(DwContextRef inContext)
{
    Ink(inContext);
    DwContextSetLineWidth(inContext, 3);
    DwContextBeginPath(inContext);
    // A full circle about (13, 13) with radius 8. Its edge at 45 degrees lies near 13 + 5.7 =
    // 18.7, which is why the handle starts at (19, 19).
    DwContextAddArc(inContext, 13, 13, 8, 0, 2 * kPi, 0);
    DwContextStrokePath(inContext);
    DwContextSetLineWidth(inContext, 4);
    DwContextBeginPath(inContext);
    DwContextMoveToPoint(inContext, 19, 19);
    DwContextAddLineToPoint(inContext, 28, 28);
    DwContextStrokePath(inContext);
}

/// Letters in the theme's font, larger by the scale, centred.
void Letters(DwContextRef inContext, KyStringRef inLetters, ThemeFontID inFont, float inScale = kLetterScale)
{
    Ink(inContext);
    // The scale stays in force for whatever is drawn in this context afterwards, so anything
    // placed in plain picture points has to be drawn before Letters is called.
    DwContextScaleCTM(inContext, inScale, inScale);
    PxThemeTextInfo info {};
    info.state = kThemeStateActive;
    info.fontID = inFont;
    info.horizontalFlushness = kPxThemeTextHorizontalFlushCenter;
    info.verticalFlushness = kPxThemeTextVerticalFlushCenter;
    // The box is given in scaled units: at a scale of 2 it is 16 by 16, which covers the full 32
    // points once enlarged. Without the division the text would be centred outside the picture.
    const PxRect box { { 0, 0 }, { kIconSize / inScale, kIconSize / inScale } };
    PxThemeDrawTextBox(inLetters, &box, &info, inContext, kPxThemeOrientationNormal);
}

void BoldLetter(DwContextRef inContext)
{
    Letters(inContext, KYSTR("B"), kThemeEmphasizedSystemFont);
}

// The transform gives x' = x - 0.25y + 4. With y growing downwards, the top edge moves 4 points
// right, the middle at y = 16 stays where it is, and the bottom edge moves 4 points left. It has
// to be in place before the letter is drawn.
void ItalicLetter(DwContextRef inContext)
{
    // A slant to the right about the middle of the picture.
    DwContextConcatCTM(inContext, DwAffineTransformMake(1, 0, -kItalicSlant, 1, kItalicSlant * kIconSize / 2, 0));
    Letters(inContext, KYSTR("I"), kThemeSystemFont);
}

void UnderlinedLetter(DwContextRef inContext)
{
    Ink(inContext);
    // The bar comes before the letter because Letters leaves its scale behind: at a scale of 2, y
    // = 27 would land at 54, below the 32-point picture.
    DwContextFillRect(inContext, DwRectMake(8, 27, 16, 2));
    Letters(inContext, KYSTR("U"), kThemeSystemFont);
}

void LargerLetter(DwContextRef inContext)
{
    Letters(inContext, KYSTR("A+"), kThemeSystemFont, kPairScale);
}

void SmallerLetter(DwContextRef inContext)
{
    Letters(inContext, KYSTR("A−"), kThemeSmallSystemFont, kPairScale);
}

// The table that CreateItem searches. An item added here also needs its identifier in
// kAllowedItems to be offered to the user, and in kDefaultItems to appear from the start. The
// style items combine kStyleCommand with a face constant, so one command family covers all three.
constexpr ItemKind kItems[] = {
    { "orvel.plexa.edit.new", "New", "Open a new, empty document",
        "Opens a new, empty document in a window of its own.", kNewCommand, Page },
    { "orvel.plexa.edit.open", "Open", "Open a text file", "Opens a plain, Unicode or rich text file in a new window.",
        kOpenCommand, Folder },
    { "orvel.plexa.edit.save", "Save", "Save the document", "Saves the document into its file, or asks for one.",
        kSaveCommand, Tray },
    { "orvel.plexa.edit.bold", "Bold", "Make the selection bold", "Makes the selection bold, or bold text plain again.",
        kStyleCommand | kFaceBold, BoldLetter },
    { "orvel.plexa.edit.italic", "Italic", "Slant the selection",
        "Slants the selection, or sets slanted text upright again.", kStyleCommand | kFaceItalic, ItalicLetter },
    { "orvel.plexa.edit.underline", "Underline", "Underline the selection",
        "Underlines the selection, or takes the line away.", kStyleCommand | kFaceUnderline, UnderlinedLetter },
    { "orvel.plexa.edit.bigger", "Bigger", "Make the selection larger", "Makes the selection one size larger.", 'bigr',
        LargerLetter },
    { "orvel.plexa.edit.smaller", "Smaller", "Make the selection smaller", "Makes the selection one size smaller.",
        'smlr', SmallerLetter },
    { "orvel.plexa.edit.find", "Find", "Find and replace text", "Finds text in the document and replaces it.",
        kFindCommand, Magnifier },
};

// The order here is the order in the bar. Each entry is also in kAllowedItems; Bigger and Smaller
// are left for the user to add.
const char* const kDefaultItems[] = { "orvel.plexa.edit.new", "orvel.plexa.edit.open", "orvel.plexa.edit.save",
    "orvel.plexa.toolbar.separator", "orvel.plexa.edit.bold", "orvel.plexa.edit.italic", "orvel.plexa.edit.underline",
    "orvel.plexa.toolbar.flexiblespace", "orvel.plexa.edit.find" };
// The entries that begin with "orvel.plexa.toolbar." have no row in kItems, so CreateItem declines
// them and leaves them to the toolbar.
const char* const kAllowedItems[] = { "orvel.plexa.edit.new", "orvel.plexa.edit.open", "orvel.plexa.edit.save",
    "orvel.plexa.edit.bold", "orvel.plexa.edit.italic", "orvel.plexa.edit.underline", "orvel.plexa.edit.bigger",
    "orvel.plexa.edit.smaller", "orvel.plexa.edit.find", "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts",
    "orvel.plexa.toolbar.separator", "orvel.plexa.toolbar.space", "orvel.plexa.toolbar.flexiblespace",
    "orvel.plexa.toolbar.customize" };

// Draws one picture into a fresh bitmap. The caller owns the image and must release it; null comes
// back when the bitmap context can't be made.
DwImageRef Picture(Painter inPaint)
{
    DwColorSpaceRef space = DwColorSpaceCreateDeviceRGB();
    DwContextRef context = DwBitmapContextCreate(
        nullptr, kIconPixels, kIconPixels, kBitsPerComponent, 0, space, kDwImageAlphaPremultipliedFirst);
    // Released before the null test, so the early return doesn't leak it.
    DwColorSpaceRelease(space);
    if (context == nullptr)
        return nullptr;
    // The pictures are drawn with the origin at the top left, as views draw.
    DwContextTranslateCTM(context, 0, kIconSize);
    // Together with the move above, this maps a painter's y to 32 - y: the page's corner at (7, 3)
    // lands at (7, 29) in the bitmap. The move must come first, or the flipped drawing would fall
    // outside the bitmap.
    DwContextScaleCTM(context, 1, -1);
    inPaint(context);
    DwImageRef image = DwBitmapContextCreateImage(context);
    DwContextRelease(context);
    return image;
}

// Appends the half-open range from inBegin up to inEnd. Each Text is a temporary that ends with
// its statement, so the array has to keep its own hold on the string.
void Append(KyMutableArrayRef ioList, const char* const* inBegin, const char* const* inEnd)
{
    for (const char* const* identifier = inBegin; identifier != inEnd; ++identifier)
        KyArrayAppendValue(ioList, Text(*identifier).Get());
}

// Answers both identifier events by adding to the array that the toolbar passes in the event;
// nothing is returned through a parameter of its own.
OSStatus AnswerIdentifiers(EventHandlerCallRef, EventRef inEvent, void*)
{
    KyMutableArrayRef list = nullptr;
    GetEventParameter(inEvent, kEventParamMutableArray, typeKyMutableArrayRef, nullptr, sizeof(list), nullptr, &list);
    // The handler is installed for just two kinds, so whatever isn't the allowed list is the
    // default one. A third kind in kIdentifiers would need its own branch.
    if (GetEventKind(inEvent) == kPxToolbarEventAllowedIdentifiers)
        Append(list, std::begin(kAllowedItems), std::end(kAllowedItems));
    else
        Append(list, std::begin(kDefaultItems), std::end(kDefaultItems));
    return noErr;
}

// Builds an item when the toolbar asks for one by identifier. An identifier without a row in
// kItems gets eventNotHandledErr, which lets the toolbar supply its own separators, spaces and the
// like.
OSStatus CreateItem(EventHandlerCallRef, EventRef inEvent, void*)
{
    KyStringRef identifier = nullptr;
    GetEventParameter(
        inEvent, kEventParamToolbarItemIdentifier, typeKyStringRef, nullptr, sizeof(identifier), nullptr, &identifier);
    // Converted to a std::string so that the comparison below is by content and not by pointer.
    const std::string name = Utf8(identifier);
    for (const ItemKind& kind : kItems) {
        if (name != kind.identifier)
            continue;
        PxToolbarItemRef item = nullptr;
        if (PxToolbarItemCreate(identifier, 0, &item) != noErr)
            return eventNotHandledErr;
        PxToolbarItemSetLabel(item, Text(kind.label).Get());
        PxToolbarItemSetHelpText(item, Text(kind.help).Get(), Text(kind.longHelp).Get());
        // The command is the item's only link to the editor: no click handler is installed here,
        // so the windows have to answer the same IDs.
        PxToolbarItemSetCommandID(item, kind.command);
        // An item whose picture can't be made is still handed over with its label and help. The
        // image is owned here, so it is released once it has been set on the item.
        if (DwImageRef image = Picture(kind.paint); image != nullptr) {
            PxToolbarItemSetImage(item, image);
            DwImageRelease(image);
        }
        return SetEventParameter(inEvent, kEventParamToolbarItem, typePxToolbarItemRef, sizeof(item), &item);
    }
    return eventNotHandledErr;
}

}

// Makes the toolbar on the first call and hands the same one to later callers, which is how the
// windows come to share it. The reference is kept in the static and isn't retained for the caller.
// Null means that it couldn't be created.
PxToolbarRef EditorToolbar()
{
    static PxToolbarRef sToolbar = nullptr;
    if (sToolbar != nullptr)
        return sToolbar;
    if (PxToolbarCreate(
            KYSTR("orvel.plexa.edit.toolbar"), kPxToolbarAttrConfigurable | kPxToolbarAttrAutoSavesConfig, &sToolbar)
        != noErr)
        return nullptr;
    // The lengths of these two arrays are written out as 2 and 1 in the install calls below, and
    // have to change along with them.
    static const EventTypeSpec kIdentifiers[] = { { kEventClassToolbar, kPxToolbarEventDefaultIdentifiers },
        { kEventClassToolbar, kPxToolbarEventAllowedIdentifiers } };
    static const EventTypeSpec kCreate[] = { { kEventClassToolbar, kPxToolbarEventCreateItem } };
    const EventTargetRef target = PxObjectGetEventTarget(sToolbar);
    // Both handlers are in place before the toolbar is first returned, so no window can hold it
    // while it is still unable to name or build its items.
    InstallEventHandler(target, AnswerIdentifiers, 2, kIdentifiers, nullptr, nullptr);
    InstallEventHandler(target, CreateItem, 1, kCreate, nullptr, nullptr);
    return sToolbar;
}
