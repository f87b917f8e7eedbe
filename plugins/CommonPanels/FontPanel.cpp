// The font panel, made of the toolbox's own window, list boxes, field and labels.

#include "FontPanel.h"

#include "Shared/ListBoxCells.h"

#include <Plexa/ControlEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/FontPanel.h>
#include <Plexa/Lists.h>
#include <Plexa/TextControls.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/UserFocus.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/Windows.h>

#include <Platform/KyString.h>
#include <Platform/OvDescriptors.h>
#include <Platform/Runa.h>

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {

using PanelCells::ListOf;
using PanelCells::SetRows;
using PanelCells::StringOfUtf8;
using PanelCells::Utf8TextDefinition;

// The panel's place on the screen and the places of its parts in its window.
constexpr Rect kPanelBounds = { 80, 640, 330, 1110 };
constexpr Rect kFamilyLabelBounds = { 8, 12, 24, 212 };
constexpr Rect kFaceLabelBounds = { 8, 224, 24, 384 };
constexpr Rect kSizeLabelBounds = { 8, 396, 24, 458 };
constexpr Rect kFamilyListBounds = { 28, 12, 238, 212 };
constexpr Rect kFaceListBounds = { 28, 224, 238, 384 };
constexpr Rect kSizeFieldBounds = { 28, 396, 50, 458 };
constexpr Rect kSizeListBounds = { 58, 396, 238, 458 };
constexpr SInt16 kRowHeight = 16;
constexpr KyIndex kLongestCell = 255;
// The rows of the size list, in order: ListClicked turns a row into a size by its index here, and
// ShowSize turns a size back into a row.
constexpr SInt16 kSizes[] = { 9, 10, 11, 12, 13, 14, 18, 24, 36, 48, 64, 72, 96, 144 };
constexpr SInt16 kSmallestSize = 1;
constexpr SInt16 kLargestSize = 999;
// Sizes arrive as 16.16 fixed-point numbers, whose upper half is the whole part.
constexpr int kFixedShift = 16;
constexpr char kBlanks[] = " \t\r\n";
/// What the size field shows for a selection of several sizes, or of none.
constexpr char kNoSize[] = "–";

constexpr EventTypeSpec kWindowEvents[] = { { kEventClassWindow, kEventWindowClose } };
constexpr EventTypeSpec kListEvents[] = { { kEventClassControl, kEventControlHit } };
constexpr EventTypeSpec kFieldEvents[] = { { kEventClassTextField, kEventTextAccepted } };

/// Fills the list with one row for each text, the row of the index selected and scrolled into view.
void FillList(ControlRef inListBox, const std::vector<std::string>& inRows, std::optional<size_t> inSelected)
{
    ListHandle list = ListOf(inListBox);
    if (list == nullptr)
        return;
    // Drawing is off while the rows change, so the list is painted once by Draw1Control at the end
    // and not row by row.
    LSetDrawingMode(false, list);
    SetRows(list, inRows);
    if (inSelected && *inSelected < inRows.size()) {
        LSetSelect(true, Cell { SInt16(*inSelected), 0 }, list);
        LAutoScroll(list);
    }
    LSetDrawingMode(true, list);
    Draw1Control(inListBox);
}

// The first selected row, searched from the top; none when the list is missing or nothing is
// selected. A negative row is refused before the cast, which would turn it into a huge index.
std::optional<size_t> SelectedRow(ControlRef inListBox)
{
    ListHandle list = ListOf(inListBox);
    Cell cell { 0, 0 };
    if (list == nullptr || !LGetSelect(true, &cell, list) || cell.v < 0)
        return std::nullopt;
    return size_t(cell.v);
}

/// The value of an attribute that is set in every style and the same in all; none otherwise.
template<typename Value>
std::optional<Value> SharedAttribute(const RunaStyle* inStyles, UInt32 inCount, RunaAttributeTag inTag)
{
    // Stays empty until the first style has been read, and later styles are compared with it.
    // Sizes of 12, 12 and 14 give none at the third style, and a count of zero gives none because
    // the loop does not run.
    std::optional<Value> shared;
    for (UInt32 index = 0; index < inCount; ++index) {
        Value value {};
        if (inStyles[index] == nullptr
            || RunaGetAttribute(inStyles[index], inTag, sizeof(value), &value, nullptr) != noErr
            || (shared && *shared != value))
            return std::nullopt;
        shared = value;
    }
    return shared;
}

}

// Made on the first call and never deleted, so the pointer that the event handlers were installed
// with stays good for as long as the application runs.
FontPanel& FontPanel::Shared()
{
    static auto* const sPanel = new FontPanel;
    return *sPanel;
}

// The window is built on the first showing and only hidden afterwards, so later calls reuse it
// with its controls and handlers. A window that could not be made is reported as memFullErr, and
// the next call tries again.
OSStatus FontPanel::ShowHide()
{
    if (IsVisible()) {
        Hide();
        return noErr;
    }
    if (fWindow == nullptr && !Make())
        return memFullErr;
    ShowWindow(fWindow);
    return noErr;
}

bool FontPanel::IsVisible() const
{
    return fWindow != nullptr && IsWindowVisible(fWindow);
}

// Works whether or not the window exists: the choice is recorded in the fields, and the Show
// methods return early without a window. Make later displays what was recorded here. Nothing is
// sent to the target, since this is the application telling the panel and not the user choosing.
OSStatus FontPanel::SetSelection(OSType inStyleType, UInt32 inCount, void* inStyles, EventTargetRef inTarget)
{
    if (inStyleType != kFontPanelRunaStyleType || (inCount > 0 && inStyles == nullptr))
        return paramErr;
    // Set only after the arguments have been checked, so a refused call leaves the earlier target
    // and choice in place.
    fTarget = inTarget;

    if (fFamilies.empty())
        fFamilies = ListFontFamilies();
    const auto* styles = static_cast<const RunaStyle*>(inStyles);
    const auto font = inCount > 0 ? SharedAttribute<RunaFontID>(styles, inCount, kRunaFontTag) : std::nullopt;
    const auto size = inCount > 0 ? SharedAttribute<Fixed>(styles, inCount, kRunaSizeTag) : std::nullopt;
    fFamily.reset();
    fFace.reset();
    // The first family that holds the font wins. Family and face are set together, so either both
    // are known or neither is; a font that is not in the catalog leaves both empty and no row
    // selected.
    for (size_t family = 0; font && family < fFamilies.size() && !fFamily; ++family) {
        const auto& faces = fFamilies[family].faces;
        if (const auto face = std::ranges::find(faces, *font, &FontFace::font); face != faces.end()) {
            fFamily = family;
            fFace = size_t(face - faces.begin());
        }
    }
    // The fraction is dropped: 12.5 is 819200 in fixed point, and shifting it right by 16 gives
    // 12.
    fSize = size ? std::optional<SInt16>(SInt16(*size >> kFixedShift)) : std::nullopt;
    ShowFamilies();
    ShowSize();
    return noErr;
}

// Builds the window, its labels, lists and size field, then fills them from the recorded choice.
// Only a failure to make the window itself counts as failure.
bool FontPanel::Make()
{
    if (CreateNewWindow(
            kFloatingWindowClass, kWindowCloseBoxAttribute | kWindowStandardHandlerAttribute, &kPanelBounds, &fWindow)
        != noErr)
        return false;
    SetWindowTitleWithKyString(fWindow, KYSTR("Fonts"));
    const std::pair<Rect, KyStringRef> labels[] = { { kFamilyLabelBounds, KYSTR("Family") },
        { kFaceLabelBounds, KYSTR("Typeface") }, { kSizeLabelBounds, KYSTR("Size") } };
    for (const auto& [bounds, text] : labels) {
        ControlRef label = nullptr;
        CreateStaticTextControl(fWindow, &bounds, text, nullptr, &label);
    }
    fFamilyList = AddList(kFamilyListBounds, kFamilyListID);
    fFaceList = AddList(kFaceListBounds, kFaceListID);
    fSizeList = AddList(kSizeListBounds, kSizeListID);
    if (CreateEditUnicodeTextControl(fWindow, &kSizeFieldBounds, KYSTR(""), false, nullptr, &fSizeField) == noErr) {
        SetControlID(fSizeField, &kSizeFieldID);
        const Boolean singleLine = true;
        SetControlData(
            fSizeField, kControlEditTextPart, kControlEditTextSingleLineTag, sizeof(singleLine), &singleLine);
        // The callback wrapper is static and so made once, while the panel is passed to it as the
        // handler's user data.
        static const EventHandlerUPP fieldHandler = NewEventHandlerUPP(FieldHandler);
        InstallEventHandler(
            GetControlEventTarget(fSizeField), fieldHandler, std::size(kFieldEvents), kFieldEvents, this, nullptr);
    }
    static const EventHandlerUPP windowHandler = NewEventHandlerUPP(WindowHandler);
    InstallEventHandler(
        GetWindowEventTarget(fWindow), windowHandler, std::size(kWindowEvents), kWindowEvents, this, nullptr);
    // SetSelection may have loaded the catalog already. It is not read again once it has families,
    // because fFamily and fFace are indexes into it.
    if (fFamilies.empty())
        fFamilies = ListFontFamilies();
    std::vector<std::string> sizes;
    for (const SInt16 size : kSizes)
        sizes.push_back(std::to_string(size));
    // The size rows never change, so they are filled here once and ShowSize only moves the
    // selection among them. They must be there before ShowSize runs below.
    FillList(fSizeList, sizes, std::nullopt);
    ShowFamilies();
    ShowSize();
    return true;
}

// Makes a list of one column and no rows, with a vertical scroll bar only; FillList supplies the
// rows. All three lists share ListHandler, and ListClicked tells them apart by their control
// reference.
ControlRef FontPanel::AddList(const Rect& inBounds, const ControlID& inID)
{
    ControlRef list = nullptr;
    if (CreateListBoxControl(
            fWindow, &inBounds, false, 0, 1, false, true, kRowHeight, 0, false, Utf8TextDefinition(), &list)
        != noErr)
        return nullptr;
    SetControlID(list, &inID);
    static const EventHandlerUPP listHandler = NewEventHandlerUPP(ListHandler);
    InstallEventHandler(GetControlEventTarget(list), listHandler, std::size(kListEvents), kListEvents, this, nullptr);
    return list;
}

// The closing is announced only when a visible panel is hidden, so a second call sends nothing.
// The window is hidden first, so a target that asks during the event finds the panel no longer
// visible.
void FontPanel::Hide()
{
    if (!IsVisible())
        return;
    HideWindow(fWindow);
    SendClosed();
}

// The close box hides the panel just as ShowHide does. Returning noErr marks the close as handled,
// so the window is kept for the next showing.
OSStatus FontPanel::WindowHandler(EventHandlerCallRef /*inCallRef*/, EventRef /*inEvent*/, void* inPanel)
{
    static_cast<FontPanel*>(inPanel)->Hide();
    return noErr;
}

// The click is only observed: eventNotHandledErr lets it go on to the handlers behind this one.
OSStatus FontPanel::ListHandler(EventHandlerCallRef /*inCallRef*/, EventRef inEvent, void* inPanel)
{
    ControlRef list = nullptr;
    GetEventParameter(inEvent, kEventParamDirectObject, typeControlRef, nullptr, sizeof(list), nullptr, &list);
    static_cast<FontPanel*>(inPanel)->ListClicked(list);
    return eventNotHandledErr;
}

OSStatus FontPanel::FieldHandler(EventHandlerCallRef /*inCallRef*/, EventRef /*inEvent*/, void* inPanel)
{
    static_cast<FontPanel*>(inPanel)->SizeTyped();
    return noErr;
}

// Reads the row from the list itself, not from the event. A click that leaves nothing selected
// changes nothing and sends nothing.
void FontPanel::ListClicked(ControlRef inList)
{
    const auto row = SelectedRow(inList);
    if (!row)
        return;
    // A click on the family already shown is ignored. Otherwise FamilyChosen would jump to that
    // family's first face of the same style, losing the user's choice among faces with equal style
    // bits.
    if (inList == fFamilyList && row != fFamily)
        FamilyChosen(*row);
    else if (inList == fFaceList)
        FaceChosen(*row);
    else if (inList == fSizeList && *row < std::size(kSizes))
        SizeChosen(kSizes[*row]);
}

// Choosing a family also chooses a face, since the target is sent a font and not a family.
void FontPanel::FamilyChosen(size_t inFamily)
{
    if (inFamily >= fFamilies.size())
        return;
    // The new family's face of the style shown before, when it has one, else its first.
    const FMFontStyle style = fFamily && fFace ? fFamilies[*fFamily].faces[*fFace].style : FMFontStyle(0);
    const auto& faces = fFamilies[inFamily].faces;
    const auto face = std::ranges::find(faces, style, &FontFace::style);
    // The old style was read above through the old fFamily and fFace, so these are replaced only
    // now. Index 0 exists in every family, because the catalog makes a family only when it has a
    // face to add.
    fFamily = inFamily;
    fFace = face != faces.end() ? size_t(face - faces.begin()) : 0;
    ShowFaces();
    SendSelection(faces[*fFace].font, std::nullopt);
}

// Needs a chosen family, as the row counts within that family's faces. The list is not refilled,
// because the click has already selected the row.
void FontPanel::FaceChosen(size_t inFace)
{
    if (!fFamily || inFace >= fFamilies[*fFamily].faces.size())
        return;
    fFace = inFace;
    SendSelection(fFamilies[*fFamily].faces[inFace].font, std::nullopt);
}

// Both the size list and the size field end here, so ShowSize brings the two into agreement before
// the target is told.
void FontPanel::SizeChosen(SInt16 inSize)
{

    fSize = inSize;
    ShowSize();
    SendSelection(std::nullopt, inSize);
}

// Takes the field's text as a size only when all of it is a whole number from 1 to 999; anything
// else puts the recorded size back into the field and sends nothing.
void FontPanel::SizeTyped()
{

    KyStringRef text = nullptr;
    GetControlData(fSizeField, kControlEditTextPart, kControlEditTextKyStringTag, sizeof(text), &text, nullptr);
    char bytes[kLongestCell] = {};
    const bool read = text != nullptr && KyStringGetCString(text, bytes, sizeof(bytes), kKyStringEncodingUTF8);
    if (text != nullptr)
        KyRelease(text);
    // Spaces around the number are no part of it.
    std::string_view typed(bytes);
    // Text that is all blanks has no first or last character to find. The minimum then removes
    // everything, and npos + 1 wraps to 0 for the second cut, leaving an empty view that fails to
    // parse.
    typed.remove_prefix(std::min(typed.find_first_not_of(kBlanks), typed.size()));
    typed = typed.substr(0, typed.find_last_not_of(kBlanks) + 1);
    int size = 0;
    // The parse must also end at the end of the text: " 12 " is accepted once trimmed, while "12
    // pt" stops at the blank and "12.5" at the point, and both are refused.
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), size);
    if (read && error == std::errc() && end == typed.data() + typed.size() && size >= kSmallestSize
        && size <= kLargestSize)
        SizeChosen(SInt16(size));
    else
        ShowSize();
}

// Refills the faces as well, since they depend on the family. ShowSize is separate because the
// size does not.
void FontPanel::ShowFamilies()
{
    if (fWindow == nullptr)
        return;
    std::vector<std::string> names;
    for (const FontFamily& family : fFamilies)
        names.push_back(family.name);
    FillList(fFamilyList, names, fFamily);
    ShowFaces();
}

void FontPanel::ShowFaces()
{
    if (fWindow == nullptr)
        return;
    // Without a chosen family the face list is emptied.
    std::vector<std::string> names;
    if (fFamily)
        for (const FontFace& face : fFamilies[*fFamily].faces)
            names.push_back(face.name);
    FillList(fFaceList, names, fFace);
}

void FontPanel::ShowSize()
{
    if (fWindow == nullptr)
        return;
    // A size that is not in the table, such as 15, selects no row and appears in the field alone.
    const auto row = fSize ? std::ranges::find(kSizes, *fSize) : std::end(kSizes);
    ListHandle list = ListOf(fSizeList);
    if (list != nullptr) {
        Cell cell { 0, 0 };
        // Clears every selected row, going on from the row after the last one found, so that the
        // new row is the only one selected.
        while (LGetSelect(true, &cell, list)) {
            LSetSelect(false, cell, list);
            cell = Cell { SInt16(cell.v + 1), 0 };
        }
        if (row != std::end(kSizes)) {
            LSetSelect(true, Cell { SInt16(row - std::begin(kSizes)), 0 }, list);
            LAutoScroll(list);
        }
    }
    KyStringRef text = StringOfUtf8(fSize ? std::to_string(*fSize) : kNoSize);
    // The control is given an empty string when the text could not be made, never a null
    // reference.
    KyStringRef shown = text != nullptr ? text : KYSTR("");
    SetControlData(fSizeField, kControlEditTextPart, kControlEditTextKyStringTag, sizeof(shown), &shown);
    if (text != nullptr)
        KyRelease(text);
    Draw1Control(fSizeField);
}

// The event carries only what the user changed: a family or face choice sends the font alone, a
// size choice the size alone. When the event cannot be made, the panel still shows the choice but
// the target is not told.
void FontPanel::SendSelection(std::optional<RunaFontID> inFont, std::optional<SInt16> inSize) const
{
    EventRef event = nullptr;
    if (CreateEvent(
            nullptr, kEventClassFont, kEventFontSelection, GetCurrentEventTime(), kEventAttributeUserEvent, &event)
        != noErr)
        return;
    if (inFont)
        SetEventParameter(event, kEventParamFontPanelFont, typeUInt32, sizeof(*inFont), &*inFont);
    if (inSize)
        SetEventParameter(event, kEventParamFontPanelSize, typeSInt16, sizeof(*inSize), &*inSize);
    SendEventToEventTarget(event, Target());
    ReleaseEvent(event);
}

void FontPanel::SendClosed() const
{
    EventRef event = nullptr;
    if (CreateEvent(
            nullptr, kEventClassFont, kEventFontPanelClosed, GetCurrentEventTime(), kEventAttributeUserEvent, &event)
        != noErr)
        return;
    SendEventToEventTarget(event, Target());
    ReleaseEvent(event);
}

EventTargetRef FontPanel::Target() const
{
    // Before any selection has named its target, the panel speaks to whatever has the keyboard focus.
    return fTarget != nullptr ? fTarget : GetUserFocusEventTarget();
}
