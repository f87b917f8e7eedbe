// The group boxes, tabs, scroll views and user panes of a design file, which hold views, and its segmented views.

#include "FwTalvinRuntime/FwTalvinClasses.h"
#include "FwTalvinRuntime/FwTalvinControl.h"
#include "FwTalvinRuntime/FwTalvinDecoding.h"
#include "FwTalvinRuntime/FwTalvinMenu.h"
#include "Support/Numeric.h"

#include "Controls/Source/ViewClassSupport.h"
#include "ToolboxUtils/Drawing/IconReference.h"

#include <Platform/Files.h>
#include <Plexa/CheckBox.h>
#include <Plexa/Controls.h>
#include <Plexa/GroupBox.h>
#include <Plexa/MenuItems.h>
#include <Plexa/Menus.h>
#include <Plexa/PopupButton.h>
#include <Plexa/ScrollView.h>
#include <Plexa/SegmentedView.h>
#include <Plexa/Tabs.h>
#include <Plexa/UserPane.h>
#include <Plexa/ViewLayout.h>
#include <Plexa/Views.h>

namespace {

/// A pop-up menu id that names no menu: the menu is handed over afterwards.
constexpr MenuID kNoMenuResource = -12345;
// The pop-up group box is created with no title text, and this is passed as the title's width.
constexpr SInt16 kTitleWidthOfMenu = -1;
constexpr SInt16 kDefaultTitleJustification = 255;

/// The text of a string object, or "".
KyStringRef TextOf(const FwObject* inObject)
{
    // The cast gives null for a null object as well as for one of another class, so callers can
    // pass a lookup result unchecked. The returned string is borrowed from the object and must not
    // be used after the object is gone.
    const auto* string = dynamic_cast<const FwString*>(inObject);
    return string != nullptr && string->string != nullptr ? string->string.Get() : KYSTR("");
}

// The numbers are those stored under titleType, so their order is part of the file format: 0 for
// text, 1 for a check box and 2 for a pop-up button. Create treats any other number as text.
enum FwTalvinGroupBoxTitleType : SInt32 {
    kFwTalvinGroupBoxTextTitle,
    kFwTalvinGroupBoxCheckBoxTitle,
    kFwTalvinGroupBoxPopupButtonTitle
};

// A group box has one of three kinds of title, and the kind decides which keys are read, which
// creation call is used and how a smaller size is applied.
class FwTalvinGroupBox : public FwTalvinContainer {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinContainer::initWithDecoder(inDecoder);
        DecodeIntInto(inDecoder, "titleType", fGroupBoxTitleType);
        DecodeBooleanInto(inDecoder, "primary", fPrimary);
        // The title type must have been decoded by now, because it selects the keys to read.
        // Settings of another kind of title are not looked at and keep their defaults.
        if (fGroupBoxTitleType == kFwTalvinGroupBoxCheckBoxTitle) {
            DecodeBooleanInto(inDecoder, "autoToggle", fAutoToggle);
            DecodeIntInto(inDecoder, "initialValue", fInitialValue);
        } else if (fGroupBoxTitleType == kFwTalvinGroupBoxPopupButtonTitle) {
            DecodeBooleanInto(inDecoder, "variableWidth", fVariableWidth);
            DecodeIntInto(inDecoder, "selectedItem", fSelectedItem);
            fMenu = DecodeObject<FwTalvinMenu>(inDecoder, KYSTR("menu"));
        }
    }

    // Without its menu object, a box of the pop-up kind is built by Create as a plain one with a
    // text title.
    void DropReferences() override
    {
        FwTalvinContainer::DropReferences();
        fMenu = nullptr;
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlRef control = Create(inWindow);
        // A normal-sized box is finished once created. The steps below only serve the smaller
        // sizes.
        if (control == nullptr || isNormalSizeControl())
            return control;
        // A check box or pop-up button in the title is a control with a size of its own, so these
        // kinds are given the size tag. A text title needs only the font set below.
        if (fGroupBoxTitleType == kFwTalvinGroupBoxCheckBoxTitle
            || fGroupBoxTitleType == kFwTalvinGroupBoxPopupButtonTitle) {
            const ControlSize size = controlSize();
            PX_VERIFY_AS(SetViewData(control, kControlSizeTag, size),
                "::SetControlData(control, kControlEntireControl, kControlSizeTag, sizeof(ControlSize), &size) == 0 ");
        }
        setFontStyleForControlSize(control);
        return control;
    }

private:
    // Picks the creation call for the title. The text kind is also the fallback, so a box comes
    // out even for an unknown type or a pop-up title whose menu is absent.
    ControlRef Create(WindowRef inWindow)
    {
        ControlRef control = nullptr;
        if (fGroupBoxTitleType == kFwTalvinGroupBoxCheckBoxTitle) {
            return CreateCheckGroupBoxControl(
                       inWindow, &getBounds(), getTitle(), fInitialValue, fPrimary, fAutoToggle, &control)
                    == noErr
                ? control
                : nullptr;
        }
        if (fGroupBoxTitleType == kFwTalvinGroupBoxPopupButtonTitle && fMenu != nullptr) {
            // The title text is null because the pop-up button takes its place. The box is created
            // without a menu, which AttachMenu supplies next.
            if (CreatePopupGroupBoxControl(inWindow, &getBounds(), nullptr, fPrimary, kNoMenuResource, fVariableWidth,
                    kTitleWidthOfMenu, kDefaultTitleJustification, 0, &control)
                != noErr)
                return nullptr;
            AttachMenu(control);
            return control;
        }
        return CreateGroupBoxControl(inWindow, &getBounds(), getTitle(), fPrimary, &control) == noErr ? control
                                                                                                      : nullptr;
    }

    // Hands the menu to the title's pop-up button and selects an item. The caller has checked that
    // fMenu is not null. If the menu cannot be built, the box stays without one.
    void AttachMenu(ControlRef inControl) const
    {
        Ref<MenuRef> menu = fMenu->instantiate();
        if (menu == nullptr)
            return;
        // The plain handle serves the calls after the handover. Whether the box took the menu or
        // the Ref still holds it, the menu lives until this method returns.
        const MenuRef owned = menu;
        if (PX_VERIFY_AS(SetViewData(inControl, kControlPopupButtonOwnedMenuRefTag, owned),
                "::SetControlData(control, kControlEntireControl, kControlPopupButtonOwnedMenuRefTag, "
                "sizeof(MenuRef), (char*)&menuRef) == 0 ")
            == noErr)
            static_cast<void>(menu.Leak());
        SetControlVisibility(inControl, false, false);
        // The maximum goes in before the value, since the value is limited to the control's range.
        // Both change while the box is hidden, so nothing is drawn in between.
        SetControlMaximum(inControl, static_cast<SInt16>(CountMenuItems(owned)));
        SetControlValue(inControl, static_cast<SInt16>(fSelectedItem));
        SetControlVisibility(inControl, true, false);
        SetItemMark(owned, static_cast<MenuItemIndex>(fSelectedItem), 0);
    }

    SInt32 fGroupBoxTitleType = kFwTalvinGroupBoxTextTitle;
    Boolean fPrimary = true;
    SInt16 fInitialValue = 0;
    Boolean fAutoToggle = true;
    Boolean fVariableWidth = false;
    // Counted from 1, as menu items are, so the default is the first item.
    SInt32 fSelectedItem = 1;
    Ref<FwTalvinMenu> fMenu;
};

// A tab control is built in two stages: newControlRef makes the tabs themselves from tabItems, and
// createControlHierarchy then fits the panes, which are ordinary subviews, to the control.
class FwTalvinTab : public FwTalvinContainer {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinContainer::initWithDecoder(inDecoder);
        DecodeIntInto(inDecoder, "size", fControlTabSize);
        DecodeIntInto(inDecoder, "direction", fControlTabDirection);
        DecodeIntInto(inDecoder, "tabSelection", fInitialSelection);
        DecodeBooleanInto(inDecoder, "autoLayoutPanes", fAutoLayoutPanes);
        fTabItems = DecodeObject<FwArray>(inDecoder, KYSTR("tabItems"));
    }

    // With the items let go, the count in newControlRef is 0, so a later build gives a control
    // without tabs.
    void DropReferences() override
    {
        FwTalvinContainer::DropReferences();
        fTabItems = nullptr;
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        const size_t count = fTabItems != nullptr ? fTabItems->objects.size() : 0;
        ControlRef control = nullptr;
        // Only the number of tabs is given here. Their names and icons follow one by one, so no
        // array of descriptions has to be prepared.
        if (CreateTabsControl(inWindow, &getBounds(), fControlTabSize, fControlTabDirection, static_cast<UInt16>(count),
                nullptr, &control)
            != noErr)
            return nullptr;
        // The array counts from 0 and tabs count from 1, so the entry at index 0 describes tab 1.
        // An entry that is not a dictionary arrives as null and still keeps its place, so later
        // tabs do not shift.
        for (size_t i = 0; i < count; ++i)
            SetTab(control, static_cast<SInt16>(i + 1), dynamic_cast<const FwDictionary*>(fTabItems->objects[i].Get()));
        // The selection is set after the tabs have been described, with the control hidden so that
        // the change is not drawn.
        SetControlVisibility(control, false, false);
        SetControlValue(control, fInitialSelection);
        SetControlVisibility(control, true, false);
        return control;
    }

    ControlRef createControlHierarchy(WindowRef inWindow, ControlRef inParent) override
    {
        // The base call builds the subviews, so it has to come first: before it there are no panes
        // to walk through.
        const ControlRef view = FwTalvinContainer::createControlHierarchy(inWindow, inParent);
        if (!fAutoLayoutPanes || view == nullptr)
            return view;
        // The top and left edges are bound to the near edges of the parent and the others to the
        // far ones, so a pane keeps its margins as the control grows. In a control that widens
        // from 200 to 260, a pane 180 wide becomes 240. The rest of the record is zeroed.
        PxLayoutInfo layout {};
        layout.version = kPxLayoutInfoVersionZero;
        layout.binding.top.kind = layout.binding.left.kind = kPxLayoutBindMin;
        layout.binding.bottom.kind = layout.binding.right.kind = kPxLayoutBindMax;
        // Only direct subviews get this layout. Views inside a pane keep their own.
        for (PxViewRef pane = PxViewGetFirstSubview(view); pane != nullptr; pane = PxViewGetNextView(pane))
            PxViewSetLayoutInfo(pane, &layout);
        return view;
    }

private:
    /// A missing entry or text is a tab without a name or an icon.
    static void SetTab(ControlRef inControl, SInt16 inTab, const FwDictionary* inEntry)
    {
        // The entry holds its values as text, numbers included. One helper reads them all, so a
        // null entry or a missing key is dealt with in one place.
        const auto text = [&](const char* inKey) {
            return TextOf(inEntry != nullptr ? inEntry->getValue(MakeString(inKey)) : nullptr);
        };
        // The fields are filled by position: version, icon id and name. The id is text in the
        // file, so "128" becomes the number 128 and is then narrowed to 16 bits.
        const ControlTabInfoRecV1 info { kControlTabInfoVersionOne,
            static_cast<SInt16>(KyStringGetIntValue(text("contentResID"))), text("tabName") };
        // The tab number is passed as the part, which directs the record to this tab and not to
        // the whole control.
        PX_VERIFY_AS(SetViewData(inControl, kControlTabInfoTag, info, inTab),
            "::SetControlData(control, i + 1, kControlTabInfoTag, sizeof(ControlTabInfoRecV1), &tabInfo) == 0 ");
        SetTabEnabled(inControl, inTab, KyStringGetIntValue(text("tabEnabled")) != 0);
    }

    ControlTabSize fControlTabSize = 0;
    ControlTabDirection fControlTabDirection = 0;
    SInt16 fInitialSelection = 1;
    Ref<FwArray> fTabItems;
    Boolean fAutoLayoutPanes = false;
};

// The scroll view is created without a window or bounds, so its frame has to be set separately.
// The window joins in when the view is put into its parent.
class FwTalvinScrollView : public FwTalvinContainer {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinContainer::initWithDecoder(inDecoder);
        DecodeBooleanInto(inDecoder, "scrollVertically", fVertScroll);
        DecodeBooleanInto(inDecoder, "scrollHorizontally", fHorizScroll);
        DecodeBooleanInto(inDecoder, "allowGrowBox", fAllowGrow);
        DecodeBooleanInto(inDecoder, "autoHideScrollBars", fAutoHide);
    }

    ControlRef newControlRef(WindowRef) override
    {
        OptionBits options = 0;
        // Each flag adds its bits to the same word. With the defaults, the two scrolling options
        // are set and the grow box option is not.
        SetBits(options, kPxScrollViewOptionsVertScroll, fVertScroll);
        SetBits(options, kPxScrollViewOptionsHorizScroll, fHorizScroll);
        SetBits(options, kPxScrollViewOptionsAllowGrow, fAllowGrow);
        ControlRef control = nullptr;
        if (PxScrollViewCreate(options, &control) != noErr)
            return nullptr;
        PxViewSetFrame(control, &fViewFrame);
        // Hiding the scroll bars is not one of the creation options, so it needs a call on the
        // finished view.
        if (fAutoHide)
            PxScrollViewSetScrollBarAutoHide(control, true);
        return control;
    }

private:
    bool fVertScroll = true;
    bool fHorizScroll = true;
    bool fAllowGrow = false;
    bool fAutoHide = false;
};

// A user pane draws nothing of its own here: it is a container whose abilities come from the
// feature bits, passed on exactly as decoded.
class FwTalvinUserPane : public FwTalvinContainer {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinContainer::initWithDecoder(inDecoder);
        DecodeIntInto(inDecoder, "featureBits", fFeatureBits);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlRef control = nullptr;
        return CreateUserPaneControl(inWindow, &getBounds(), fFeatureBits, &control) == noErr ? control : nullptr;
    }

private:
    UInt32 fFeatureBits = 0;
};

// Holds the settings of one segment and makes no view. FwTalvinSegmentView creates the view, sets
// its number of segments and then has each object apply itself through setSegment.
class FwTalvinSegment : public FwObject {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwObject::initWithDecoder(inDecoder);
        DecodeIntInto(inDecoder, "behavior", fBehavior);
        DecodeBooleanInto(inDecoder, "sendCmdToUserFocus", fSendCmdToUserFocus);
        DecodeIntInto(inDecoder, "value", fValue);
        DecodeBooleanInto(inDecoder, "enabled", fEnabled);
        // The field's present value is passed as the default, so a file without the key leaves the
        // command at 0, which setSegment takes as none.
        fCommand = FwXDecoderDecodeOSType(inDecoder, KYSTR("command"), fCommand);
        fLabel = DecodeString(inDecoder, KYSTR("label"), fLabel);
        DecodeBooleanInto(inDecoder, "autoWidth", fAutoCalculateWidth);
        // The width is stored as a whole number and converted, so 76 in the file becomes 76.0 and
        // fractions cannot occur.
        fWidth = static_cast<float>(FwXDecoderDecodeInt(inDecoder, KYSTR("width"), static_cast<SInt32>(fWidth)));
        DecodeIntInto(inDecoder, "creatorCode", fImageCreatorCode);
        DecodeIntInto(inDecoder, "typeCode", fImageTypeCode);
        DecodeIntInto(inDecoder, "contentType", fImageContentType);
    }

    /// Segments count from 1. The status is that of the last call.
    OSStatus setSegment(ControlRef inView, UInt32 inIndex) const
    {
        // The behaviour is set first because it decides whether the segment has a value at all.
        OSStatus status = PxSegmentedViewSetSegmentBehavior(inView, inIndex, fBehavior);
        if (fSendCmdToUserFocus)
            status = PxSegmentedViewChangeSegmentAttributes(inView, inIndex, kPxSegmentSendCmdToUserFocus, 0);
        // A momentary segment springs back when released and keeps no value, so there is nothing
        // to set for it.
        if (fBehavior != kPxSegmentBehaviorMomentary)
            status = PxSegmentedViewSetSegmentValue(inView, inIndex, fValue);
        status = PxSegmentedViewSetSegmentEnabled(inView, inIndex, fEnabled);
        if (fCommand != 0)
            status = PxSegmentedViewSetSegmentCommand(inView, inIndex, fCommand);
        if (fLabel != nullptr)
            status = PxSegmentedViewSetSegmentLabel(inView, inIndex, fLabel);
        // The width counts only when the automatic width is off, so both are passed in one call.
        status = PxSegmentedViewSetSegmentContentWidth(inView, inIndex, fAutoCalculateWidth, fWidth);
        Ref<IconRef> icon;
        // The icon is looked up only if the file asks for content. When the lookup fails, the
        // segment goes without an image and the status stays that of the width call.
        if (fImageContentType != kControlNoContent
            && GetIconRef(kOnSystemDisk, fImageCreatorCode, fImageTypeCode, icon.Out()) == noErr) {
            // The Ref above holds the icon reference until the method returns, so it is valid
            // throughout the image call.
            ControlButtonContentInfo image { fImageContentType, {} };
            image.u.iconRef = icon;
            status = PxSegmentedViewSetSegmentImage(inView, inIndex, &image);
        }
        return status;
    }

private:
    PxSegmentBehavior fBehavior = kPxSegmentBehaviorMomentary;
    Boolean fSendCmdToUserFocus = false;
    SInt32 fValue = 0;
    Boolean fEnabled = true;
    UInt32 fCommand = 0;
    Ref<KyStringRef> fLabel;
    Boolean fAutoCalculateWidth = true;
    float fWidth = 0;
    // No content by default, so the creator and type below come into play only when the file gives
    // a contentType.
    ControlContentType fImageContentType = kControlNoContent;
    OSType fImageCreatorCode = kSystemIconsCreator;
    OSType fImageTypeCode = kAlertCautionIcon;
};

// This view is not a container: its segments are settings, not subviews, and are applied while the
// view is being made.
class FwTalvinSegmentView : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        fSegments = DecodeObject<FwArray>(inDecoder, KYSTR("segments"));
    }

    void DropReferences() override
    {
        FwTalvinControl::DropReferences();
        fSegments = nullptr;
    }

    /// The segments serve the first build alone.
    ControlRef newControlRef(WindowRef) override
    {
        // Entries that are not segments are filtered out before anything is created, so the count
        // and the numbering have no gaps. An array of a segment, a string and a segment gives two
        // segments, numbered 1 and 2.
        std::vector<FwTalvinSegment*> segments;
        for (size_t i = 0; fSegments != nullptr && i < fSegments->objects.size(); ++i) {
            if (auto* segment = dynamic_cast<FwTalvinSegment*>(fSegments->objects[i].Get()))
                segments.push_back(segment);
        }
        ControlRef control = nullptr;
        if (PxSegmentedViewCreate(&fViewFrame, &control) != noErr)
            return nullptr;
        // The number of segments must be set before the loop, which addresses them by index.
        PxSegmentedViewSetSegmentCount(control, static_cast<UInt32>(segments.size()));
        for (size_t i = 0; i < segments.size(); ++i)
            segments[i]->setSegment(control, static_cast<UInt32>(i + 1));
        // The vector holds plain pointers into this array, so the array may be let go only after
        // the loop has used them. When creation fails, the method returns earlier and the segments
        // are kept.
        fSegments = nullptr;
        return control;
    }

private:
    Ref<FwArray> fSegments;
};

}

// As in FwTalvinButtons.cpp, the header's extern declarations make these visible to other sources,
// while the classes themselves stay private to this one.
const FwMakeFunction makeFwTalvinGroupBox = MakeFwObject<FwTalvinGroupBox>;
const FwMakeFunction makeFwTalvinTab = MakeFwObject<FwTalvinTab>;
const FwMakeFunction makeFwTalvinScrollView = MakeFwObject<FwTalvinScrollView>;
const FwMakeFunction makeFwTalvinUserPane = MakeFwObject<FwTalvinUserPane>;
const FwMakeFunction makeFwTalvinSegmentView = MakeFwObject<FwTalvinSegmentView>;
const FwMakeFunction makeFwTalvinSegment = MakeFwObject<FwTalvinSegment>;
