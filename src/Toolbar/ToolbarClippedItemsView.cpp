// The chevron at the end of a toolbar's row whose items did not all fit: a click pops up a menu of those items,
// each of which makes its own entry.

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Definitions/General/PxFocusableView.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "TBObjects/PxDebugLog.h"
#include "Toolbar/PxToolbarItemView.h"
#include "Toolbar/ToolbarViewMaking.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/DwImage.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/MenuItems.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/MenusPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/Windows.h>

#include <cmath>
#include <optional>

namespace {

// Added to the picture's width and height before scaling. GetImageRect centres the picture, so at
// a scale of 1 this leaves 2 on either side across the width.
constexpr float kChevronRoom = 4;
constexpr IconTransformType kDarkenedTransform = static_cast<IconTransformType>(99);
constexpr ControlPartCode kFocusPart = 10;
constexpr EventTypeSpec kMenuCommands[] = { { kEventClassCommand, kEventCommandProcess } };

// Each look is loaded on first use and kept in its static for the life of the program. The result
// is lent: callers mustn't release it. A failed load leaves the static null, so the next call
// tries again.
DwImageRef LoadChevron(bool inMetal)
{
    static DwImageRef sImage = nullptr;
    static DwImageRef sMetalImage = nullptr;
    DwImageRef& image = inMetal ? sMetalImage : sImage;
    if (image == nullptr) {
        const auto picture = Adopted(PlexkitGetFrameworkImage(KYSTR("ToolbarChevron"), KYSTR("png")));
        image = picture != nullptr && inMetal ? CreateTransformedDwImageCopy(picture, kDarkenedTransform)
                                              : Retained(picture.Get()).Leak();
    }
    return image;
}

// The items arrive through SetDataSelf and are kept until a click, a simulated hit or an
// accessibility press leads to TrackCommon. The menu is built afresh there each time, and this
// view keeps no hold on it once tracking is over.
class PxToolbarClippedItemsView : public PxFocusableView {
public:
    explicit PxToolbarClippedItemsView(PxObjectRef inRef)
        : PxFocusableView(inRef)
    {
        // DrawSelf depends on the hilite, so without kOnHilite the pressed look wouldn't appear
        // when TrackCommon sets it.
        ChangeAutoInvalidateFlags(kOnActivation | kOnHilite | kOnEnabling, 0);
        SetAccessibilityFocusPart(kFocusPart);
    }

    static KyStringRef GetClassID()
    {
        return RegisteredClassID<PxToolbarClippedItemsView, PxView>(KYSTR("orvel.plexa.view.toolbar.moreitems"));
    }

    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        ioLog.Write("PxToolbarClippedItemsView\n");
        PxView::PrintDebugInfo(ioLog);
    }

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, 'tclp' }; }
    KyStringRef GetAccessibleRoleSelf(UInt64) override { return KYSTR("AXMenuButton"); }

    OSStatus GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override
    {
        // A base class that has no names to offer may answer eventNotHandledErr; that is no
        // failure here, as the press action is added anyway.
        const OSStatus status = PxView::GetAllAccessibleActionNamesSelf(inIdentifier, ioNames);
        if (status != noErr && status != eventNotHandledErr)
            return status;
        KyArrayAppendValue(ioNames, KYSTR("AXPress"));
        return noErr;
    }

    OSStatus PerformAccessibleActionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued) override
    {
        if (inActionID != kAXActionPress)
            return PxView::PerformAccessibleActionSelf(inIdentifier, inName, inActionID, inQueued);
        // Pressing opens a menu and doesn't return until it closes, which would keep the asking
        // process waiting. The request is therefore put off until it comes again from the queue.
        if (!inQueued)
            return eventDeferAccessibilityEventErr;
        SimulateClick(kPxToolbarViewPart, 0, nullptr);
        return noErr;
    }

    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override
    {
        if (inTag != kPxToolbarClippedItemsTag)
            return PxView::SetDataSelf(inTag, inPart, inSize, inData);
        KyArrayRef items = nullptr;
        PX_PROPAGATE(TakeData(items, inSize, inData));
        // The array is copied, so later changes to the sender's array don't reach the menu. Null
        // drops the list, after which a click finds nothing to show.
        fClippedItems = Adopted(items != nullptr ? KyArrayCreateCopy(nullptr, items) : nullptr);
        return noErr;
    }

    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override
    {
        const DwImageRef image = GetImage();
        PX_REQUIRE(image != nullptr, "NoChevronImage", false);
        // A picture 10 wide in a window with a scale factor of 1.5 gives 10 + 4 = 14 here, and
        // floor(14 * 1.5) = 21 below.
        float width = std::trunc(static_cast<float>(DwImageGetWidth(image)) + kChevronRoom);
        float height = std::max(
            std::trunc(GetFrame().size.height), std::trunc(static_cast<float>(DwImageGetHeight(image)) + kChevronRoom));
        const float factor = ToolbarScaleFactorOfWindow(GetWindowRef());
        width = std::floor(width * factor);
        height = std::floor(height * factor);
        *outSize = { width, height };
        StoreIfWanted(outBaseline, 0.0f);
        return true;
    }

    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override
    {
        // The picture alone takes clicks; the room around it reports no part.
        return DwRectContainsPoint(GetImageRect(), inPoint) ? kPxToolbarViewPart : kControlNoPart;
    }

    OSStatus TrackSelf(EventRef, ControlPartCode* outPart) override { return TrackCommon(outPart); }
    OSStatus SimulateHitSelf(ControlPartCode, UInt32, ControlPartCode* outPart) override
    {
        return TrackCommon(outPart);
    }

    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override
    {
        const ViewDrawContext context(*this, inContext);
        PX_REQUIRE(context.Get() != nullptr, "CantCreateDrawContext");
        Ref<DwImageRef> image = Retained(GetImage());
        if (image == nullptr)
            return;
        // The ring goes below the picture, so that it follows the chevron's shape.
        std::optional<SavedGState> ringed;
        if (GetFocusPart() != kControlNoPart) {
            // The saved state has to outlast the drawing at the end: it is restored when ringed
            // goes out of scope, taking the ring style with it.
            ringed.emplace(context);
            _SetFocusRingStyle(context, kWholeFocusClip, kDwFocusRingOrderingBelow, 0);
        }
        if (GetControlHilite(GetControlRef()) == kPxToolbarViewPart) {
            image = Adopted(CreateTransformedDwImageCopy(image, kTransformSelected));
            if (image == nullptr)
                return;
        }
        DrawDwImageFlipped(context, GetImageRect(), image);
    }

    bool SetFocusPartSelf(ControlFocusPart inPart, bool inFocusEverything, ControlPartCode* outActual) override
    {
        return SetFocusPartSimple(inPart, inFocusEverything, false, kFocusPart, kControlStructureMetaPart, outActual);
    }

    bool AcceptTextInputSelf(UniChar inChar, UInt32 inModifiers, EventRef) override
    {
        return AcceptTextInputSimple(inChar, inModifiers);
    }

private:
    DwImageRef GetImage() const
    {
        WindowAttributes attributes = 0;
        const bool metal = GetWindowRef() != nullptr && GetWindowAttributes(GetWindowRef(), &attributes) == noErr
            && (attributes & kWindowMetalAttribute) != 0;
        return LoadChevron(metal);
    }

    PxRect GetImageRect() const
    {
        const DwImageRef image = GetImage();
        PX_REQUIRE(image != nullptr, "NoChevronImage", PxRect {});
        const float factor = ToolbarScaleFactorOfWindow(GetWindowRef());
        const PxSize size { std::floor(static_cast<float>(DwImageGetWidth(image)) * factor),
            std::floor(static_cast<float>(DwImageGetHeight(image)) * factor) };
        const PxRect bounds = GetBounds();
        // Continuing the example in GetOptimalSizeSelf, the picture is floor(10 * 1.5) = 15 wide,
        // and in bounds 21 wide it starts floor((21 - 15) / 2) = 3 from the left.
        return { { bounds.origin.x + std::floor((bounds.size.width - size.width) / 2),
                     bounds.origin.y + std::floor((bounds.size.height - size.height) / 2) },
            size };
    }

    Ref<MenuRef> CreateMenu()
    {
        if (fClippedItems == nullptr || KyArrayGetCount(fClippedItems) == 0)
            return {};
        Ref<MenuRef> menu;
        PX_REQUIRE(CreateNewMenu(0, 0, menu.Out()) == noErr, "CantCreateMenu", Ref<MenuRef> {});
        PX_VERIFY(ChangeMenuAttributes(menu, kMenuAttrCondenseSeparators, 0));
        NewEvent request(kEventClassToolbarItem, kPxToolbarItemEventAddMenuItem);
        request.With(kEventParamMenuRef, typeMenuRef, menu.Get())
            .With(kEventParamWindowRef, typeWindowRef, GetWindowRef());
        PX_CHECK(request.Status() == noErr);
        // The same event is sent to each item in turn, so the entries follow the array's order.
        // The status is ignored: an item that adds nothing is simply left out.
        for (KyIndex i = 0; i < KyArrayGetCount(fClippedItems); ++i) {
            const auto item = static_cast<PxObjectRef>(const_cast<void*>(KyArrayGetValueAtIndex(fClippedItems, i)));
            request.Send(PxObjectGetEventTarget(item), kEventTargetDontPropagate);
        }
        // The items may all add nothing, and an empty menu is not popped up.
        if (CountMenuItems(menu) == 0)
            return {};
        return menu;
    }

    OSStatus TrackCommon(ControlPartCode* outPart)
    {
        // Menu tracking runs events, and one of them may release this view. The extra reference
        // keeps it alive for the lines after PopUpMenuSelect.
        const Ref<PxObject> alive = Retained(static_cast<PxObject*>(this));
        const Ref<MenuRef> menu = CreateMenu();
        if (menu == nullptr) {
            StoreIfWanted(outPart, kControlNoPart);
            return noErr;
        }
        const PxRect image = GetImageRect();
        // The menu opens at the picture's top right corner, taken from view to window to global
        // coordinates. Point lists v before h, so y comes first in where.
        PxPoint corner { DwRectGetMaxX(image), DwRectGetMinY(image) };
        ConvertPointToView(corner, nullptr);
        Point where { ToCoordinate(corner.y), ToCoordinate(corner.x) };
        PlexkitWindowToGlobalPoint(GetWindowRef(), &where);
        HiliteControl(GetControlRef(), kPxToolbarViewPart);
        // Declared after the menu, so the handler's holder is destroyed before the menu's.
        OwnedEventHandler handler;
        InstallToolboxHandler(GetMenuEventTarget(menu), MenuHandler, kMenuCommands, this, handler.Out());
        _SetNextMenuCommandTarget(menu, GetEncodedRef());
        PopUpMenuSelect(menu, where.v, where.h, 1);
        // The target was set for the tracking alone; clearing it keeps the menu from naming this
        // view afterwards.
        _SetNextMenuCommandTarget(menu, nullptr);
        HilitePane(this, kControlNoPart);
        StoreIfWanted(outPart, kPxToolbarViewPart);
        return noErr;
    }

    static OSStatus MenuHandler(EventHandlerCallRef, EventRef inEvent, void*)
    {
        const auto command = GetParam<PxCommand>(inEvent, kEventParamDirectObject, typePxCommand);
        // Other commands are left unhandled, so they can go on to other handlers.
        if (!command || command->commandID != kPxCommandToolbarItemPerformAction)
            return eventNotHandledErr;
        // The entry's reference constant is expected to hold the item that the entry stands for.
        // The status of the item's action is dropped and noErr returned, so the command counts as
        // handled.
        PxRefCon refCon = 0;
        GetMenuItemRefCon(command->menu.menuRef, command->menu.menuItemIndex, &refCon);
        _PxToolbarItemPerformAction(reinterpret_cast<PxToolbarItemRef>(refCon));
        return noErr;
    }

    Ref<KyArrayRef> fClippedItems;
};

}

OSStatus _PxToolbarClippedItemsViewCreate(ControlRef* outView)
try {
    // No creation data is passed: the items come later through SetDataSelf.
    return CreateToolbarView<void*>(PxToolbarClippedItemsView::GetClassID(), 0, 0, nullptr, outView);
}
PX_CATCH(memFullErr)
