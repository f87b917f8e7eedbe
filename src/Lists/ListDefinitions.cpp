// List definitions: dispatch of the four messages, the registry by resource id, and the text and icon definitions.

#include "Lists/ListInternal.h"

#include "Dialogs/LibraryResources.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Data/DefinitionRegistry.h"
#include "ToolboxUtils/Data/StringUtilities.h"

#include <Plexa/International.h>
#include <Plexa/Private/ListsPrivate.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/ThemeText.h>
#include <Plexa/ThemeTypes.h>

#include <Platform/Icons.h>
#include <Platform/KyBase.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaText.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr ResType kListDefinitionType = 'LDEF';
constexpr ResType kIconListType = 'ICN#';
constexpr SInt16 kHighlightDepth = 32;
constexpr SInt16 kTextIndentH = 4;
constexpr SInt16 kIconSize = 32;
/// A handle larger than this is an icon list, not a suite.
constexpr Size kLargestIconSuiteSize = 127;
constexpr SInt16 kNameTruncationMargin = 2;
constexpr SInt16 kJustifyCentre = 1;

// The initialiser runs on first use, and lookup and registration then share the one registry.
DefRegistryRef GetListDefRegistry()
{
    static const DefRegistryRef sRegistry = [] {
        DefRegistryRef registry = nullptr;
        PX_VERIFY(TBCreateDefinitionRegistry(&registry));
        return registry;
    }();
    return sRegistry;
}

/// Locks the list's cell data for as long as it lives and points at a cell's bytes.
class LockedCells {
public:
    // The state is saved before locking, so the destructor restores what was there before, and a
    // handle that was already locked stays locked. fState is initialised from fCells, so the
    // members must keep their declared order.
    explicit LockedCells(ListHandle inList)
        : fCells((**inList).cells)
        , fState(HGetState(fCells))
    {
        HLock(fCells);
    }
    // A copy would restore the state a second time, perhaps while the other object still relies on
    // the lock.
    LockedCells(const LockedCells&) = delete;
    ~LockedCells() { HSetState(fCells, fState); }

    // The offset is not checked against the size of the data; callers pass offsets and lengths
    // belonging to the cell.
    const UInt8* At(SInt32 inOffset) const { return reinterpret_cast<const UInt8*>(*fCells) + inOffset; }

private:
    DataHandle fCells;
    SInt8 fState;
};

/// Saves the theme drawing state, erases the cell in the highlight colour when selected, and puts the state back.
void EraseCellBackground(const Rect& inRect, bool inSelected)
{
    ThemeDrawingState state = nullptr;
    GetThemeDrawingState(&state);
    if (inSelected)
        SetThemeBackground(kThemeBrushPrimaryHighlightColor, kHighlightDepth, true);
    EraseRect(&inRect);
    SetThemeDrawingState(state, true);
}

struct MeasuredText {
    SInt16 height = 0;
    SInt16 baseline = 0;
};

// Measures unwrapped text in the current port's font, so the result depends on any TextFont,
// TextFace or TextSize call made before. The baseline is counted from the bottom of the text and
// is normally negative.
MeasuredText MeasureText(KyStringRef inString)
{
    Point bounds {};
    MeasuredText size;
    PX_VERIFY_AS(
        GetThemeTextDimensions(inString, kThemeCurrentPortFont, kThemeStateActive, false, &bounds, &size.baseline),
        "GetThemeTextDimensions(string, kThemeCurrentPortFont, kThemeStateActive, false, &bounds, &baseline)");
    size.height = bounds.v;
    return size;
}

void TextListDrawItem(ListHandle inList, const Rect& inRect, SInt16 inOffset, SInt16 inLength, bool inSelected)
{
    PenNormal();
    ThemeDrawingState state = nullptr;
    GetThemeDrawingState(&state);
    if (inSelected)
        SetThemeBackground(kThemeBrushPrimaryHighlightColor, kHighlightDepth, true);
    EraseRect(&inRect);
    // Puts the normal colours back before the text is drawn but keeps the saved state, because
    // false means do not dispose of it. The call at the end passes true and releases it.
    SetThemeDrawingState(state, false);
    if (inLength > 0) {
        // The string is built from a raw pointer into the cells, so the block must not move
        // meanwhile. An empty cell skips this and is only erased.
        const LockedCells cells(inList);
        // Creation can fail when the bytes do not fit the encoding; the cell then stays erased,
        // without text.
        if (KyMutableStringRef text =
                TBStringCreateMutableWithBytes(cells.At(inOffset), inLength, GetApplicationTextEncoding())) {
            const bool rightToLeft = GetSysDirection() != 0;
            const Point indent = (**inList).indent;
            Rect box = inRect;
            // The vertical indent set by lInitMsg is height plus baseline. With height 16 and
            // baseline -4 it is 12, and taking away the text's own -4 gives a box 16 high.
            box.bottom = box.top + indent.v - MeasureText(text).baseline;
            // The wide margin goes on the side where reading starts. A cell from 10 to 110 with an
            // indent of 4 gives 14 to 109 left to right, and 11 to 106 right to left.
            box.left = rightToLeft ? box.left + 1 : box.left + indent.h;
            box.right = rightToLeft ? box.right - indent.h : box.right - 1;
            // Shortens the string in place, which is why it was made mutable, and must come before
            // drawing.
            TruncateThemeText(text, kThemeCurrentPortFont, kThemeStateActive, box.right - box.left, truncEnd, nullptr);
            DrawThemeTextBox(text, kThemeCurrentPortFont, kThemeStateActive, false, &box, GetSysDirection(), nullptr);
            KyRelease(text);
        }
    }
    SetThemeDrawingState(state, true);
}

// Highlighting repaints the whole cell just as drawing does, with the selected flag choosing the
// background. The close message needs no work, since this definition keeps nothing beyond the
// list's own indent.
void TextListCellDrawProc(SInt16 inMessage, Boolean inSelected, Rect* inRect, Cell, SInt16 inDataOffset,
    SInt16 inDataLength, ListHandle inList)
{
    switch (inMessage) {
    case lInitMsg: {
        SInt16 baseline = 0;
        const SInt16 height = MeasureSampleTextHeight(&baseline);
        (**inList).indent = Point { static_cast<SInt16>(height + baseline), kTextIndentH };
        break;
    }
    case lDrawMsg:
    case lHiliteMsg: TextListDrawItem(inList, *inRect, inDataOffset, inDataLength, inSelected); break;
    default: break;
    }
}

// Small handles are plotted as suites directly. Larger ones hold icon data, which is first wrapped
// in a temporary suite.
void PlotIconCell(Handle inIcon, const Rect& inIconRect, bool inSelected)
{
    const IconTransformType transform = inSelected ? kTransformSelected : kTransformNone;
    if (GetHandleSize(inIcon) <= kLargestIconSuiteSize) {
        PX_VERIFY_AS(PlotIconSuite(&inIconRect, kAlignNone, transform, inIcon), "err == noErr");
        return;
    }
    if (*inIcon == nullptr)
        LoadResource(inIcon);
    IconSuiteRef suite = nullptr;
    PX_REQUIRE_AS(NewIconSuite(&suite) == noErr, "err == noErr", "IconDrawNewIconSuiteFailed");
    if (PX_VERIFY_AS(AddIconToSuite(inIcon, suite, kIconListType), "err == noErr", "IconDrawAddIconSuiteFailed")
        == noErr)
        PX_VERIFY_AS(PlotIconSuite(&inIconRect, kAlignNone, transform, suite), "err == noErr");
    // False keeps the icon data, which belongs to the cell's handle; only the temporary suite is
    // released.
    DisposeIconSuite(suite, false);
}

void IconListDrawItem(ListHandle inList, const Rect& inRect, SInt16 inOffset, SInt16 inLength, bool inSelected)
{
    EraseCellBackground(inRect, inSelected);
    // A cell too short to hold a handle has no icon to show and is left as erased background.
    if (inLength < static_cast<SInt16>(sizeof(Handle)))
        return;
    // Starts at zero, so the fields a short cell does not reach read as zero.
    IconCellData data {};
    {
        const LockedCells cells(inList);
        // Copies no more than the structure holds, even if the cell is longer. Working from the
        // copy lets the lock end before any measuring or drawing.
        std::memcpy(&data, cells.At(inOffset), std::min<size_t>(inLength, sizeof(data)));
    }
    SInt16 contentHeight = kIconSize;
    KyMutableStringRef name = nullptr;
    GrafPtr port = nullptr;
    GetPort(&port);
    const SInt16 oldFont = GetPortTextFont(port), oldFace = GetPortTextFace(port), oldSize = GetPortTextSize(port);
    // The name starts with a length byte. For a length of 5 the cell must reach 6 bytes past the
    // start of the name field; if it stops short, the name is ignored and only the icon is drawn.
    const auto nameEnd = offsetof(IconCellData, name) + 1 + data.name[0];
    const bool hasName = inLength > static_cast<SInt16>(sizeof(Handle)) && static_cast<size_t>(inLength) >= nameEnd;
    if (hasName) {
        name = TBStringCreateMutableWithBytes(data.name + 1, data.name[0], GetApplicationTextEncoding());
        // The font has to be in the port before MeasureText, which measures with whatever the port
        // holds.
        TextFont(data.font);
        TextFace(data.face);
        TextSize(data.size);
        if (name != nullptr)
            contentHeight = static_cast<SInt16>(contentHeight + MeasureText(name).height);
    }
    const SInt16 width = inRect.right - inRect.left, height = inRect.bottom - inRect.top;
    Rect iconRect;
    iconRect.left = static_cast<SInt16>(inRect.left + (width - kIconSize) / 2);
    // Centres icon and name as one block. In a cell 60 high with a name 14 high, the content is
    // 46, so the icon runs from 7 to 39 and the name from 39 to 53. Without a name the icon alone
    // is centred.
    iconRect.top = static_cast<SInt16>(inRect.top + (height - contentHeight) / 2);
    iconRect.right = iconRect.left + kIconSize;
    iconRect.bottom = iconRect.top + kIconSize;
    if (name != nullptr) {
        const Rect box { iconRect.bottom, inRect.left, static_cast<SInt16>(contentHeight - kIconSize + iconRect.bottom),
            inRect.right };
        // Cutting in the middle keeps both the start and the end of a long name visible.
        TruncateThemeText(
            name, kThemeCurrentPortFont, kThemeStateActive, width - kNameTruncationMargin, truncMiddle, nullptr);
        DrawThemeTextBox(name, kThemeCurrentPortFont, kThemeStateActive, false, &box, kJustifyCentre, nullptr);
        KyRelease(name);
    }
    // Also when the name could not be made in the application's encoding: the port's font was set all the same.
    if (hasName) {
        TextFont(oldFont);
        TextFace(oldFace);
        TextSize(oldSize);
    }
    // The cell's bytes are the application's; only a live handle is plotted.
    if (data.iconHandle != nullptr && IsHandleValid(data.iconHandle))
        PlotIconCell(data.iconHandle, iconRect, inSelected);
}

// Needs no setup, so the initialise and close messages are ignored.
void IconListCellDrawProc(SInt16 inMessage, Boolean inSelected, Rect* inRect, Cell, SInt16 inDataOffset,
    SInt16 inDataLength, ListHandle inList)
{
    if (inMessage == lDrawMsg || inMessage == lHiliteMsg)
        IconListDrawItem(inList, *inRect, inDataOffset, inDataLength, inSelected);
}

ListDefUPP GetTextListUPP()
{
    return TextListCellDrawProc;
}

ListDefUPP GetIconListUPP()
{
    return IconListCellDrawProc;
}

// GetResource gives the same handle for a resource that is already loaded, so comparing handles is
// enough.
bool IsTextDefinitionResource(Handle inDefinition)
{
    return inDefinition == GetResource(kListDefinitionType, kTextLDEF);
}

// GetResInfo sets a resource error for a handle that is not a resource, and that error is the
// answer; the id and type are discarded.
bool IsResourceHandle(Handle inHandle)
{
    ResID id = 0;
    ResType type = 0;
    GetResInfo(inHandle, &id, &type, nullptr);
    return ResError() == noErr;
}

/// Calls the definition that the handle stands for. Its bytes are never run: the text definition's resource draws as
/// text, an application's own handle holds a procedure at its start, and any other resource counts as missing.
void CallLDEF(ListHandle inList, SInt16 inMessage, bool inSelected, const Rect& inRect, Cell inCell, SInt16 inOffset,
    SInt16 inLength)
{
    Rect rect = inRect;
    const Handle definition = (**inList).listDefProc;
    constexpr const char* kMissing = "Some evil person specified a non-existent LDEF.\rThis is your final warning!";
    if (!PX_CHECK_MESSAGE(definition != nullptr, "", kMissing))
        return;
    // A resource's master pointer is null while its data is not in memory. It is loaded on demand
    // and tested again, since loading can fail.
    if (*definition == nullptr)
        LoadResource(definition);
    if (*definition == nullptr) {
        PX_CHECK_MESSAGE(false, "", "Yak! LoadResource failed on the LDEF -- get a bigger hard disk and real VM!");
        return;
    }
    ListDefUPP procedure = nullptr;
    // The text resource is recognised first, before the test that turns resources away. For other
    // handles the size is checked before copying, so a block shorter than a pointer is not read
    // past its end.
    if (IsTextDefinitionResource(definition))
        procedure = GetTextListUPP();
    else if (!IsResourceHandle(definition) && GetHandleSize(definition) >= static_cast<Size>(sizeof(procedure)))
        std::memcpy(&procedure, *definition, sizeof(procedure));
    if (procedure == nullptr) {
        PX_CHECK_MESSAGE(false, "", kMissing);
        return;
    }
    // Locking the handle, and putting its state back after, leave the last memory error clear around the call.
    const SInt8 state = HGetState(definition);
    HLock(definition);
    procedure(inMessage, inSelected, &rect, inCell, inOffset, inLength, inList);
    HSetState(definition, state);
}

// Sends one message by the route chosen at creation. The procedure gets a copy of the rectangle,
// so its changes do not reach the caller. The result is noErr even when no procedure could be
// called.
OSStatus Dispatch(ListHandle inList, SInt16 inMessage, Cell inCell, const Rect& inRect, SInt16 inOffset,
    SInt16 inLength, bool inSelected)
{
    if (GetListHasNewDefProc(inList)) {
        Rect rect = inRect;
        if (const ListDefUPP procedure = GetListCellDrawingProc(inList))
            procedure(inMessage, inSelected, &rect, inCell, inOffset, inLength, inList);
    } else {
        CallLDEF(inList, inMessage, inSelected, inRect, inCell, inOffset, inLength);
    }
    return noErr;
}

// Guards both registration functions. LoadListDefinition tests the two built-in ids before it
// consults the registry, so an entry under either would be ignored there.
OSStatus RefuseSystemID(SInt16 inID, const char* inLabel)
{
    PX_REQUIRE_AS(inID != kTextLDEF && inID != kIconLDEF, "inResID != kTextLDEF && inResID != kIconLDEF", inLabel,
        OSStatus { paramErr });
    return noErr;
}

} // namespace

SInt16 MeasureSampleTextHeight(SInt16* outBaseline)
{
    // A fixed sample with capitals and descending letters gives a line height that does not depend
    // on any cell's contents.
    const MeasuredText size = MeasureText(KYSTR("ICWMgpy"));
    *outBaseline = size.baseline;
    return size.height;
}

// Built-in ids come first, then registered ones, and an unknown id falls back to the text
// definition instead of failing. Only the text id also yields a handle, which the list keeps in
// listDefProc although its messages go to the procedure.
OSStatus LoadListDefinition(SInt16 inID, ListDefUPP* outProc, Handle* outHandle)
{
    *outProc = nullptr;
    *outHandle = nullptr;
    ProcPtr registered = nullptr;
    if (inID == kTextLDEF) {
        *outProc = GetTextListUPP();
        // Must precede GetResource, which looks the definition up among the available resources.
        ProvideLibraryResources();
        *outHandle = GetResource(kListDefinitionType, kTextLDEF);
        PX_CHECK_AS(ResError() == noErr, "ResError() == 0 ");
    } else if (inID == kIconLDEF) {
        *outProc = GetIconListUPP();
    } else if (TBFindStdDefSpec(GetListDefRegistry(), inID, &registered)) {
        *outProc = reinterpret_cast<ListDefUPP>(registered);
    } else {
        *outProc = GetTextListUPP();
    }
    return noErr;
}

OSStatus ListDefinitionInitialize(ListHandle inList)
{
    // There is no cell yet, so the cell, rectangle, offset and length are all zero.
    return Dispatch(inList, lInitMsg, Cell {}, Rect {}, 0, 0, false);
}

OSStatus ListDefinitionDispose(ListHandle inList)
{
    return Dispatch(inList, lCloseMsg, Cell {}, Rect {}, 0, 0, false);
}

OSStatus ListDefinitionDrawItem(
    ListHandle inList, Cell inCell, const Rect& inRect, SInt16 inOffset, SInt16 inLength, bool inSelected)
{
    return Dispatch(inList, lDrawMsg, inCell, inRect, inOffset, inLength, inSelected);
}

OSStatus ListDefinitionHiliteItem(
    ListHandle inList, Cell inCell, const Rect& inRect, SInt16 inOffset, SInt16 inLength, bool inSelected)
{
    // Differs from drawing only in the message. The text and icon definitions treat both alike,
    // but a registered procedure can tell them apart.
    return Dispatch(inList, lHiliteMsg, inCell, inRect, inOffset, inLength, inSelected);
}

OSStatus GetListDefSpecFromLDEFID(SInt16 inID, ListDefSpec* outDefinition)
try {
    // Registered ids are answered with their procedure and built-in ones with a standard type and
    // no procedure. An unknown id gets paramErr here, unlike in LoadListDefinition, and a
    // specification with a null procedure.
    ProcPtr registered = nullptr;
    if (TBFindStdDefSpec(GetListDefRegistry(), inID, &registered)) {
        *outDefinition = ListDefSpec { kListDefUserProcType, { reinterpret_cast<ListDefUPP>(registered) } };
        return noErr;
    }
    if (inID == kTextLDEF || inID == kIconLDEF) {
        const UInt32 type = inID == kTextLDEF ? kListDefStandardTextType : kListDefStandardIconType;
        *outDefinition = ListDefSpec { type, { nullptr } };
        return noErr;
    }
    *outDefinition = ListDefSpec { kListDefUserProcType, { nullptr } };
    return paramErr;
}
PX_CATCH(memFullErr)

OSStatus RegisterListDefinition(SInt16 inID, const ListDefSpec* inDefinition)
try {
    PX_PROPAGATE(RefuseSystemID(inID, "exception_RegisterListDefinition_CantRegisterSystemID"));
    // For a null definition the empty value is only a placeholder: the registry is then handed a
    // null pointer, not this structure.
    const GenericDefSpec spec = inDefinition == nullptr
        ? GenericDefSpec {}
        : GenericDefSpec { inDefinition->defType, { reinterpret_cast<ProcPtr>(inDefinition->u.userProc) } };
    return TBRegisterStdDefSpec(
        GetListDefRegistry(), kListDefUserProcType, inID, inDefinition == nullptr ? nullptr : &spec);
}
PX_CATCH(memFullErr)

OSStatus SetListDefinitionProc(SInt16 inID, ListDefProcPtr inProc)
try {
    PX_PROPAGATE(RefuseSystemID(inID, "exception_SetListDefinitionProc_CantRegisterSystemID"));
    // Wraps a bare procedure as a user specification, so it lands in the same registry as
    // RegisterListDefinition's entries and is found by the same lookups.
    const GenericDefSpec spec { kListDefUserProcType, { reinterpret_cast<ProcPtr>(inProc) } };
    return TBRegisterStdDefSpec(GetListDefRegistry(), kListDefUserProcType, inID, &spec);
}
PX_CATCH(memFullErr)
