// Drags with any toolbar flavour data, of this application or with no record here, as a toolbar that is being
// customised receives them: entered, moved over, dropped on and left.

#include "FuzzTarget.h"
#include "Toolbar/PxToolbarView.h"

#include <Platform/Vantor.h>
#include <Plexa/Private/ToolbarPrivate.h>

#include <algorithm>

namespace {

// Sends the same flavour bytes to one configuring toolbar view twice, first in a drag made by
// NewDrag and then in a foreign Vantor. Run splits the input into control bytes and flavour data:
// Fill turns the control bytes into one or two items, and Receive plays the drag's steps on the
// view. The view from ToolbarView outlives each run, so Receive ends by restoring the default
// items.
constexpr DragItemRef kItem = 1;
constexpr FlavorType kTypes[] = { kPxToolbarItemViewFlavor, kPxToolbarItemFlavor, kPxToolbarDefaultItemsFlavor,
    'TEXT' };
constexpr UInt8 kDrop = 1u << 0;
constexpr UInt8 kSecondItem = 1u << 1;

// Answers the request for default identifiers by appending to the list that the event carries; the
// reset in Receive goes back to these items.
OSStatus Defaults(EventHandlerCallRef, EventRef inEvent, void*)
{
    KyMutableArrayRef list = nullptr;
    GetEventParameter(inEvent, kEventParamMutableArray, typeKyMutableArrayRef, nullptr, sizeof(list), nullptr, &list);
    KyArrayAppendValue(list, kPxToolbarPrintItemIdentifier);
    KyArrayAppendValue(list, kPxToolbarSpaceIdentifier);
    KyArrayAppendValue(list, kPxToolbarFontsItemIdentifier);
    return noErr;
}

/// One window whose customisable toolbar is in configuration mode, made on first use and kept.
PxToolbarView* ToolbarView()
{
    static PxToolbarView* sView = nullptr;
    if (sView != nullptr)
        return sView;
    const Rect bounds { 100, 100, 300, 600 };
    WindowRef window = nullptr;
    CreateNewWindow(
        kDocumentWindowClass, kWindowStandardHandlerAttribute | kWindowCompositingAttribute, &bounds, &window);
    PxToolbarRef toolbar = nullptr;
    PxToolbarCreate(KYSTR("fuzz.flavors"), kPxToolbarAttrConfigurable, &toolbar);
    const EventTypeSpec defaults { kEventClassToolbar, kPxToolbarEventDefaultIdentifiers };
    // Installed before the view is created, so that the handler is in place when the default items
    // are first asked for.
    InstallEventHandler(PxObjectGetEventTarget(toolbar), Defaults, 1, &defaults, nullptr, nullptr);
    ControlRef view = nullptr;
    _PxToolbarViewCreate(window, toolbar, &view);
    sView = PxToolbarView::FromRef(view);
    if (sView != nullptr) {
        sView->SetFrame(PxRect { { 0, 0 }, { 500, 60 } });
        sView->SetConfiguring(true);
    }
    return sView;
}

// Moves and drops only if the view accepts the drag on entry, but leaves in every case. The reset
// undoes what a drop changed, so that one drag does not affect the next.
void Receive(PxToolbarView* inView, DragRef inDrag, UInt8 inOptions)
{
    if (inView->DragEnterSelf(inDrag)) {
        inView->DragWithinSelf(inDrag);
        if ((inOptions & kDrop) != 0)
            inView->DragReceiveSelf(inDrag);
    }
    inView->DragLeaveSelf(inDrag);
    _PxToolbarResetToDefaultItems(inView->GetToolbar());
}

void Fill(DragRef inDrag, ByteSpan inControl, ByteSpan inData)
{
    // A control byte that is not there counts as 0, so an empty first part gives one item of type
    // kTypes[0] with no flags.
    const UInt8 type = !inControl.empty() ? inControl[0] : 0;
    const UInt8 flags = inControl.size() > 1 ? inControl[1] : 0;
    const UInt8 options = inControl.size() > 2 ? inControl[2] : 0;
    AddDragItemFlavor(inDrag, kItem, kTypes[type % std::size(kTypes)], inData.data(), Size(inData.size()), flags);
    // The one type byte chooses both flavours, by its remainder and its quotient by 4. Type 6
    // gives kTypes[2] for the first item and kTypes[1] for the second.
    if ((options & kSecondItem) != 0)
        AddDragItemFlavor(
            inDrag, kItem + 1, kTypes[(type / 4) % std::size(kTypes)], inData.data(), Size(inData.size()), flags);
}

void Run(ByteSpan inInput)
{
    PxToolbarView* const view = ToolbarView();
    if (view == nullptr)
        return;
    const std::vector<ByteSpan> parts = SplitInput(inInput, 2);
    // The same third byte that Fill reads: Fill looks at kSecondItem, Receive at kDrop.
    const UInt8 options = parts[0].size() > 2 ? parts[0][2] : 0;
    DragRef drag = nullptr;
    if (NewDrag(&drag) == noErr) {
        Fill(drag, parts[0], parts[1]);
        Receive(view, drag, options);
        DisposeDrag(drag);
    }
    // A drag without a record of this application carries the same bytes, which name nothing here.
    VantorRef foreign = nullptr;
    if (VantorCreate(&foreign) == noErr) {
        Fill(foreign, parts[0], parts[1]);
        Receive(view, foreign, options);
        VantorDispose(foreign);
    }
}

std::vector<UInt8> Seed(UInt8 inType, UInt8 inFlags, UInt8 inOptions, std::vector<UInt8> inData)
{
    return JoinParts({ { inType, inFlags, inOptions }, std::move(inData) });
}

std::vector<std::vector<UInt8>> Seeds()
{
    const std::vector<UInt8> pointer(sizeof(void*), 0x41);
    return {
        Seed(0, flavorSenderOnly, kDrop, pointer),
        Seed(1, flavorSenderOnly, kDrop | kSecondItem, pointer),
        Seed(2, flavorSenderOnly, kDrop, { 1 }),
        Seed(3, 0, kDrop, { 't', 'e', 'x', 't' }),
    };
}

}

PLEXA_FUZZ_TARGET(ToolbarFlavors, Run, Seeds);
