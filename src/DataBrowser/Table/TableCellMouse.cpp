// A cell under the mouse: what a point or a rectangle hits in it, a press that operates its check box, popup menu
// or slider in place, and the help tag that shows a truncated text whole.
#include "DataBrowser/Table/TableCell.h"

#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/Table/ButtonObj.h"
#include "DataBrowser/Table/DateTimeObj.h"
#include "DataBrowser/Table/IconObj.h"
#include "DataBrowser/Table/TrackObj.h"
#include "Support/Report.h"

#include <Platform/SketchaDrawing.h>

#include <type_traits>

namespace {

constexpr UInt32 kContentHit = kTrackingItemHit;
// Text adds the auto-edit bit to the content bit, so a test for kContentHit also passes for a text
// hit. The control hit has all bits set and passes it too, which GetHelpContent relies on.
constexpr UInt32 kTextHit = kTrackingItemHit | kTrackingMayAutoEdit;
constexpr UInt32 kOwnControlHit = kTrackingDone;
constexpr DataBrowserPropertyFlags kCheckboxHasMixedState = 0x100;
constexpr UInt16 kTwoStates = 2;
constexpr UInt16 kThreeStates = 3;

/// Hands a slider's value to the client at every step of a drag, and remembers whether it took the last one.
class SliderScroller : public TrackObj::Scroller {
public:
    // The track is kept as a pointer and the client as a reference, so both must outlive the
    // scroller. PressSlider keeps it on the stack for one drag.
    SliderScroller(TrackObj& inTrack, BrowserItemID inItem, BrowserPropertyID inProperty, const IClientProxy& inClient)
        : Scroller(TrackObj::kNoGhost)
        , track(&inTrack)
        , id(inItem)
        , client(inClient)
        , property(inProperty)
    {
        PX_CHECK_AS(track != nullptr, "track != NULL");
    }

    // Each step overwrites the previous answer, so a refusal in the middle of a drag is forgotten
    // once a later step is taken. The base class makes the call const, hence the mutable result.
    void operator()(SInt16, SInt32&) const override
    {
        successfull = client.GetClientData(id, property, track->TrackData(), true) == noErr;
    }

    bool Successful() const { return successfull; }

private:
    TrackObj* track;
    // Starts true so that a press which moves through no step counts as taken and PressSlider
    // restores nothing.
    mutable bool successfull = true;
    const BrowserItemID id;
    const IClientProxy& client;
    const BrowserPropertyID property;
};

// A tag sits on the side where the text is flush, so it covers the truncated text it spells out.
// For any other alignment the side passed in is kept.
HMTagDisplaySide TagSideFor(Alignment inAlignment, HMTagDisplaySide inSide)
{
    switch (NormalizeAlignment(inAlignment)) {
    case kFlushRight: return kHMInsideRightCenterAligned;
    case kCenter: return kHMAbsoluteCenterAligned;
    case kFlushLeft: return kHMInsideLeftCenterAligned;
    default: return inSide;
    }
}

/// Gives the whole string of a text shown truncated as a help content, with a reference for the receiver.
void OfferWholeText(const TextObj& inText, HMHelpContent* outHelp)
{
    // The strings are compared by reference, not by characters: while the text still shows its
    // original string object, nothing was cut and no help is offered.
    if (outHelp == nullptr || inText.TextData()._KyStringRef() == inText.OriginalString())
        return;
    outHelp->contentType = kHMKyStringContent;
    outHelp->u.tagKyString = static_cast<KyStringRef>(AcquireKyTypeRef(inText.OriginalString()));
}

} // namespace

Flags_UInt32 TTableCell::HitTest(Rect& outContentRect, Point inMousePt, HMHelpContent* outHelp) const
{
    // A point becomes an empty rectangle in top, left, bottom, right order: v 40, h 12 gives {40,
    // 12, 40, 12}. The objects' hit tests therefore have to cope with a rectangle of no size.
    return HitTest(outContentRect, Rect { inMousePt.v, inMousePt.h, inMousePt.v, inMousePt.h }, outHelp);
}

Flags_UInt32 TTableCell::HitTest(Rect& outContentRect, const Rect& inMouseRect, HMHelpContent* outHelp) const
{
    const UInt32 state = State();
    // Set before anything is tested, so the caller gets the whole content rectangle even when the
    // result is 0. Only a hit on an icon-and-text cell narrows it below.
    outContentRect = ContentRect();
    const DataBrowserPropertyType type = DataType();
    if (type == kDataBrowserCustomType) {
        const FontCache::FontStyle font = CellFontStyle(state);
        // The cell's font stays set in the port while the client runs, and goes back when this
        // object leaves scope.
        const SaveFontStateAsNeeded port(font);
        return Flags_UInt32(static_cast<UInt32>(Client().HitTest(ItemID(), Property(), outContentRect, inMouseRect)));
    }
    const Content content(*this, state);
    BrowserObj* object = content.Get();
    if (object == nullptr)
        return Flags_UInt32(0);
    UInt32 result = 0;
    switch (type) {
    case kDataBrowserTextType:
        if (object->HitTest(inMouseRect)) {
            result = kTextHit;
            OfferWholeText(*content.As<TextObj>(), outHelp);
        }
        break;
    case kDataBrowserIconType:
    case kDataBrowserDateTimeType:
    case kDataBrowserProgressBarType:
    case kDataBrowserRelevanceRankType: result = object->HitTest(inMouseRect) ? kContentHit : 0; break;
    case kDataBrowserCheckboxType: result = object->HitTest(inMouseRect) ? kOwnControlHit : 0; break;
    case kDataBrowserPopupMenuType:
        // A popup without a menu cannot be operated, so it reports no hit; PressPopup and
        // GetDragRgn make the same exception.
        if (content.As<PopupMenuButton>()->MenuData()._MenuRef() != nullptr && object->HitTest(inMouseRect))
            result = kOwnControlHit;
        break;
    case kDataBrowserSliderType:
        // Called for its side effect of turning the thumb as the column's option byte says; the
        // returned track is not needed. The hit is then reported without testing the mouse
        // rectangle.
        SliderOf(content);
        result = kOwnControlHit;
        break;
    case kDataBrowserIconAndTextType: {
        const auto* pair = content.As<IconAndTextObj>();
        // The icon is tested first and wins where the mouse rectangle touches both parts. The
        // rectangle handed back shrinks to the part hit, and GetHelpContent uses it as the hot
        // rectangle.
        if (pair->Icon().HitTest(inMouseRect)) {
            result = kContentHit;
            outContentRect = pair->Icon().const_Bounds();
        } else if (pair->Text().HitTest(inMouseRect)) {
            result = kTextHit;
            outContentRect = pair->Text().const_Bounds();
            OfferWholeText(pair->Text(), outHelp);
        }
        break;
    }
    default: break;
    }
    return Flags_UInt32(result);
}

Flags_UInt32 TTableCell::Track(
    Point inWhere, SInt32 inWhen, UInt16 inModifiers, const TDeviceRenderer::Context* inContext) const
{
    // A disabled cell or a contextual menu click must not change a value, so both skip the switch
    // and end in the plain hit test, as do types without a control of their own.
    if (enabled && !table->Browser().ContextualMenuClick()) {
        switch (DataType()) {
        case kDataBrowserCustomType: {
            const FontCache::FontStyle font = CellFontStyle(State());
            const SaveFontStateAsNeeded port(font);
            Rect contentRect = ContentRect();
            return Flags_UInt32(static_cast<UInt32>(
                Client().TrackItem(ItemID(), Property(), contentRect, inWhere, inWhen, inModifiers)));
        }
        // The press counts as handled whether or not the value changed, so the caller does not go
        // on to treat it as a click on the content.
        case kDataBrowserCheckboxType: PressCheckbox(inWhere, inContext); return Flags_UInt32(kOwnControlHit);
        case kDataBrowserPopupMenuType: PressPopup(inWhere); return Flags_UInt32(kOwnControlHit);
        case kDataBrowserSliderType: PressSlider(inWhere, inModifiers, inContext); return Flags_UInt32(kOwnControlHit);
        default: break;
        }
    }
    Rect contentRect;
    // Null is passed for the help, so no string is acquired that would have to be released here.
    return HitTest(contentRect, inWhere, nullptr);
}

void TTableCell::GetDragRgn(RgnHandle ioDragRgn) const
{
    const UInt32 state = State();
    const DataBrowserPropertyType type = DataType();
    if (type == kDataBrowserCustomType) {
        const FontCache::FontStyle font = CellFontStyle(state);
        const SaveFontStateAsNeeded port(font);
        Client().GetDragRgn(ItemID(), Property(), ContentRect(), ioDragRgn);
        return;
    }
    const Content content(*this, state);
    BrowserObj* object = content.Get();
    // Without an object, or for a popup without a menu, the caller's region is left as it was.
    if (object == nullptr
        || (type == kDataBrowserPopupMenuType && content.As<PopupMenuButton>()->MenuData()._MenuRef() == nullptr))
        return;
    object->GetDragRgn(ioDragRgn);
}

DataBrowserDragFlags TTableCell::AcceptDrag(DragRef inDrag) const
{
    const Rect content = ContentRect();
    return Client().AcceptDrag(ItemID(), Property(), inDrag, DataType() == kDataBrowserCustomType ? &content : nullptr);
}

bool TTableCell::ReceiveDrag(DragRef inDrag, DataBrowserDragFlags inFlags) const
{
    return Client().ReceiveDrag(ItemID(), Property(), inDrag, DataType() == kDataBrowserCustomType ? inFlags : 0);
}

OSStatus TTableCell::SetClientData(const BrowserObj& inObject) const
{
    // The final true makes this client call hand a value over instead of fetching one. It takes
    // the item data as non-const, hence the cast.
    return Client().GetClientData(ItemID(), Property(), const_cast<TItemData&>(inObject.Data()), true);
}

void TTableCell::PressCheckbox(Point inWhere, const TDeviceRenderer::Context* inContext) const
{
    const Content content(*this, State());
    auto* box = content.As<CheckboxButton>();
    if (box == nullptr)
        return;
    IBrowser& browser = table->Browser();
    ButtonObj::Tracker tracker(browser.CompositingEnabled(), browser.GetControlRef(), false, inContext);
    // A reference into the object's own record: assigning to it changes what SetClientData hands
    // to the client, and restoring it needs no further call.
    ThemeButtonValue& value = box->DrawInfoData()._ThemeButtonDrawInfo().value;
    const ThemeButtonValue old = value;
    if (!box->Track(inWhere, tracker))
        return;
    const UInt16 cycle = (PropertyFlags() & kCheckboxHasMixedState) != 0 ? kThreeStates : kTwoStates;
    // Steps to the next state and wraps around. With two states 0 goes to 1 and 1 to 0; with
    // three, 1 goes to 2 and 2 back to 0.
    value = static_cast<ThemeButtonValue>((old + 1) % cycle);
    // After a refusal the old value is put back, but the box is still redrawn below.
    if (SetClientData(*box) != noErr)
        value = old;
    if (browser.CompositingEnabled()) {
        browser.InvalidateRect(box->const_Bounds());
        return;
    }
    // Without compositing no later update is requested, so the box is erased and drawn at once.
    // The context comes from the tracker, since inContext may be null.
    EraseRect(&box->const_Bounds());
    PX_REQUIRE_AS(tracker.Context() != nullptr, "tracker.context != NULL", nullptr);
    box->Draw(*tracker.Context());
}

void TTableCell::PressPopup(Point inWhere) const
{
    const Content content(*this, State());
    auto* popup = content.As<PopupMenuButton>();
    if (popup == nullptr || popup->MenuData()._MenuRef() == nullptr)
        return;
    // Tracking changes the index in the menu data itself, so the old one must be read first to be
    // restorable.
    const MenuItemIndex old = popup->MenuData()._MenuItemIndex();
    if (!popup->Track(inWhere, table->Browser().GetControlRef()))
        return;
    if (SetClientData(*popup) != noErr) {
        popup->MenuData()._MenuItemIndex(old);
        return;
    }
    // The menu closes over a cell that still shows the old item: it is drawn again with the new one.
    popup->MarkCachedDataInvalid();
    table->RefreshCell(coordinates);
}

void TTableCell::PressSlider(Point inWhere, UInt16 inModifiers, const TDeviceRenderer::Context* inContext) const
{
    const Content content(*this, State());
    TrackObj* track = SliderOf(content);
    if (track == nullptr)
        return;
    ThemeTrackDrawInfo& info = track->Info();
    const SInt32 old = info.value;
    IBrowser& browser = table->Browser();
    const SliderScroller scroller(*track, ItemID(), Property(), Client());
    // The old value returns only when tracking succeeded and the client refused the last step: a
    // drag from 10 that ends on a refused 30 puts 10 back.
    if (!track->Track(inWhere, inModifiers, scroller, browser.CompositingEnabled(), browser.GetControlRef(), inContext)
        || scroller.Successful())
        return;
    info.value = old;
    if (browser.CompositingEnabled())
        browser.InvalidateRect(track->const_Bounds());
    else if (inContext != nullptr)
        track->Draw(kThemeStateActive, nullptr, *inContext);
}

void TTableCell::GetHelpContent(Point inWhere, HelpContentRequest& ioHelp) const
{
    HMHelpContentRec* record = ioHelp.contentData;
    PX_REQUIRE(record != nullptr, nullptr);
    const bool supply = ioHelp.request == kHMSupplyContent;
    // Only a supply request runs the hit test. For other requests the hit is presumed, and the
    // point is checked just against the hot rectangle already in the record.
    Flags_UInt32 hit(kContentHit);
    if (supply) {
        // The slots must come in empty, because a string found in one after the hit test is taken
        // for a reference acquired here and is released below.
        for (const HMHelpContent& content : record->content)
            PX_CHECK_AS(
                content.contentType == kHMNoContent, "help.contentData->content[i]. contentType == kHMNoContent");
        Rect hotRect;
        hit = HitTest(hotRect, inWhere, &record->content[kHMMinimumContentIndex]);
        record->absHotRect = hotRect;
    }
    const Rect hotRect = record->absHotRect;
    if (hit.IsFlagOff(kContentHit) || !PtInRect(inWhere, &hotRect)) {
        // A whole text offered for a point beside the hot rectangle goes unused: it is taken back.
        HMHelpContent& offered = record->content[kHMMinimumContentIndex];
        if (supply && offered.contentType == kHMKyStringContent) {
            ReleaseKyTypeRef(offered.u.tagKyString);
            offered.u.tagKyString = nullptr;
            offered.contentType = kHMNoContent;
        }
        return;
    }
    // Remembers the strings offered here apart from the record, since the client may overwrite the
    // record's slots. Unused entries stay null.
    KyStringRef defaults[std::extent_v<decltype(HMHelpContentRec::content)>] {};
    if (supply) {
        for (size_t index = 0; index < std::size(record->content); ++index) {
            HMHelpContent& content = record->content[index];
            if (content.contentType == kHMNoContent)
                continue;
            if (ioHelp.provided != nullptr)
                *ioHelp.provided = kHMContentProvided;
            if (content.contentType == kHMKyStringContent) {
                record->tagSide = TagSideFor(alignment, record->tagSide);
                defaults[index] = content.u.tagKyString;
            }
        }
    }
    Client().GetHelpContent(ItemID(), Property(), ioHelp);
    // Released only after the client has run, so the default strings stay valid during its call.
    // The saved pointers are used, so a string that the client put in the record is not released
    // by mistake.
    for (KyStringRef string : defaults) {
        if (string != nullptr)
            ReleaseKyTypeRef(string);
    }
}
