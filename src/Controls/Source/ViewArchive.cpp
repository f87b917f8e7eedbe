// Writing a view into a keyed archive and reading it back, with the records that classes of views share.
#include "Controls/Source/Classic/ControlRegistry.h"
#include "Controls/Source/PxViewInternal.h"
#include "Events/EventParameters.h"
#include "Support/Numeric.h"
#include "TBObjects/ArchiveKeys.h"

#include <Platform/Collections.h>
#include <Platform/SketchaGeometry.h>
#include <Plexa/HelpTags.h>

#include <algorithm>

namespace {

// Turns a view's state into keyed archive entries and back, each key carrying the labels for a
// failed write or read. Values equal to their defaults are mostly left out, so reading has to
// accept absent keys. Encode writes the superclass, the plain fields, help, properties and layout
// in turn; InitializeFromArchive reads the view's share in the same order and then runs the common
// initialisation, which depends on the fields being filled. Embedded subviews, help content and
// font styles have encoding and decoding methods of their own, which keep to the same keys in both
// directions.
#define KEY_WITH_LABELS(Type, name, encodePrefix, decodePrefix)                                                        \
    ArchiveKey<Type>                                                                                                   \
    {                                                                                                                  \
        "Px" #name, encodePrefix "_CantEncode" #name, decodePrefix "_CantDecode" #name                                 \
    }
// VIEW_KEY(PxRect, Frame) gives the key "PxFrame" with the labels "PxViewEncode_CantEncodeFrame"
// and "PxViewInitialize_CantDecodeFrame".
#define VIEW_KEY(Type, name) KEY_WITH_LABELS(Type, name, "PxViewEncode", "PxViewInitialize")
#define DEFINE_VIEW_KEY(Type, name) constexpr auto k##name##Key = VIEW_KEY(Type, name)
// The record's name goes into the labels only: HelpText is stored as "PxHelpText", and its label
// for writing is "PxViewEncodeHelpContent_CantEncodeHelpText". Names therefore have to differ
// between records that share an archive.
#define DEFINE_RECORD_KEY(record, Type, name)                                                                          \
    constexpr auto k##name##Key = KEY_WITH_LABELS(Type, name, "PxViewEncode" #record, "PxViewDecode" #record)

// The names below are spelled into the stored keys. Renaming one changes what is written, and its
// value in archives made before would no longer be found.
DEFINE_VIEW_KEY(PxRect, Frame);
DEFINE_VIEW_KEY(PxRect, Bounds);
DEFINE_VIEW_KEY(SInt16, Enabled);
DEFINE_VIEW_KEY(SInt16, Visible);
DEFINE_VIEW_KEY(SInt32, Value);
DEFINE_VIEW_KEY(SInt32, Minimum);
DEFINE_VIEW_KEY(SInt32, Maximum);
DEFINE_VIEW_KEY(SInt32, ViewSize);
DEFINE_VIEW_KEY(SInt16, ControlSize);
DEFINE_VIEW_KEY(KyStringRef, Title);
DEFINE_VIEW_KEY(SInt32, Features);
DEFINE_VIEW_KEY(SInt32, ClassicFeatures);
DEFINE_VIEW_KEY(SInt32, Attributes);
DEFINE_VIEW_KEY(SInt32, CommandID);
DEFINE_VIEW_KEY(SInt32, Signature);
DEFINE_VIEW_KEY(SInt32, ID);
DEFINE_VIEW_KEY(KyArrayRef, PropertyCreators);
DEFINE_VIEW_KEY(KyArrayRef, PropertyTags);
DEFINE_VIEW_KEY(KyArrayRef, PropertyValues);
DEFINE_VIEW_KEY(SInt32, LayoutActive); // The state is its high half.
DEFINE_VIEW_KEY(SInt32, LayoutVersion);

DEFINE_RECORD_KEY(HelpContent, KyStringRef, HelpText);
DEFINE_RECORD_KEY(HelpContent, KyStringRef, ExtendedHelp);
DEFINE_RECORD_KEY(HelpContent, SInt16, HelpDisplaySide);
DEFINE_RECORD_KEY(HelpContent, Rect, HelpHotRect);

DEFINE_RECORD_KEY(FontStyle, SInt16, FontStyleFlags);
DEFINE_RECORD_KEY(FontStyle, SInt16, FontStyleFont);
DEFINE_RECORD_KEY(FontStyle, SInt16, FontStyleSize);
DEFINE_RECORD_KEY(FontStyle, SInt16, FontStyleStyle);
DEFINE_RECORD_KEY(FontStyle, SInt16, FontStyleMode);
DEFINE_RECORD_KEY(FontStyle, SInt16, FontStyleJust);
DEFINE_RECORD_KEY(FontStyle, RGBColor, FontStyleForeColor);
DEFINE_RECORD_KEY(FontStyle, RGBColor, FontStyleBackColor);

constexpr ArchiveKey<KyArrayRef> kSubViewsKey { "PxSubViews", "PxViewEncodeSubViews_CantEncodeSubViews",
    "PxView_CantDecodeSubViews" };

/// Calls a function with the key and the field of each rule of a layout, in the order in which they are written.
template<typename Function>
void ForEachLayoutField(PxLayoutInfo& ioInfo, Function inFunction)
{
// Visits a rule's other view and its kind: BindingTop gives the keys "PxBindingTopView" and
// "PxBindingTopKind". It expands to two statements, so it cannot stand alone under an if without
// braces.
#define LAYOUT_RULE(name, rule)                                                                                        \
    inFunction(VIEW_KEY(ControlRef, name##View), rule.toView);                                                         \
    inFunction(VIEW_KEY(SInt16, name##Kind), rule.kind)

    // Writing and reading both go through this one list, which keeps each key with the same field
    // in both directions.
    inFunction(kLayoutVersionKey, ioInfo.version);
    LAYOUT_RULE(BindingTop, ioInfo.binding.top);
    LAYOUT_RULE(BindingLeft, ioInfo.binding.left);
    LAYOUT_RULE(BindingBottom, ioInfo.binding.bottom);
    LAYOUT_RULE(BindingRight, ioInfo.binding.right);
    LAYOUT_RULE(ScaleX, ioInfo.scale.x);
    // Only scales have a ratio and only positions have an offset, so these are visited apart from
    // the macro.
    inFunction(VIEW_KEY(float, ScaleXRatio), ioInfo.scale.x.ratio);
    LAYOUT_RULE(ScaleY, ioInfo.scale.y);
    inFunction(VIEW_KEY(float, ScaleYRatio), ioInfo.scale.y.ratio);
    LAYOUT_RULE(PositionX, ioInfo.position.x);
    inFunction(VIEW_KEY(float, PositionXOffset), ioInfo.position.x.offset);
    LAYOUT_RULE(PositionY, ioInfo.position.y);
    inFunction(VIEW_KEY(float, PositionYOffset), ioInfo.position.y.offset);
#undef LAYOUT_RULE
}

bool HasArea(const PxRect& inRect)
{
    // One side of zero is enough: a rectangle of 0 by 50 has no area, and Encode then leaves it
    // out, origin and all.
    return inRect.size.width != 0 && inRect.size.height != 0;
}

OSStatus EncodeLayoutBindings(const PxView& inView, ViewState inActiveState, PxArchiveRef inArchive)
{
    // Without a pertinent layout nothing is written, not even the active state.
    if (!inView.IsLayoutPertinent())
        return noErr;
    PxLayoutInfo info { kPxLayoutInfoVersionZero };
    PX_PROPAGATE(inView.GetLayoutInfo(&info));

    ArchiveWriter writer(inArchive);
    // The state goes into the upper 16 bits: a state of value 2 is stored as 0x00020000, and
    // HighHalf gives 2 again on reading.
    writer.PutIf(inActiveState != ViewState::kOn, kLayoutActiveKey, PackHalves(static_cast<SInt16>(inActiveState), 0));
    // The empty braces are the zero value of each field's type, so a rule that is not set takes no
    // room in the archive.
    ForEachLayoutField(info, [&](const auto& inKey, const auto& inField) { writer.PutUnless(inKey, inField, {}); });
    return writer.Status();
}

OSStatus DecodeLayoutBindings(PxView& ioView, ViewState& ioActiveState, PxArchiveRef inArchive)
{
    PxLayoutInfo info { kPxLayoutInfoVersionZero };
    // Starts from the view's present layout, because SetLayoutInfo at the end takes the whole
    // record and not just the rules that the archive holds.
    PX_TRY(ioView.GetLayoutInfo(&info), "PxViewDecode_CantGetLayoutInfo");

    ArchiveReader reader(inArchive);
    if (const auto active = reader.Find(kLayoutActiveKey))
        ioActiveState = static_cast<ViewState>(HighHalf(static_cast<UInt32>(*active)));
    // The record holds bare references to the related controls. This vector keeps them alive until
    // SetLayoutInfo has been called; otherwise each would be released as soon as its field had
    // been read.
    std::vector<Ref<ControlRef>> relatives;
    ForEachLayoutField(info, [&]<typename Stored>(const ArchiveKey<Stored>& inKey, auto& ioField) {
        // The choice is made by type at compile time: plain values are read straight into the
        // field, while a control needs its reference kept. A related view that is not in the
        // archive leaves the field as it was.
        if constexpr (!std::is_same_v<Stored, ControlRef>)
            reader.Get(inKey, ioField);
        else if (const Ref<ControlRef> relative = reader.Find(inKey))
            ioField = relatives.emplace_back(relative);
    });
    PX_PROPAGATE(reader.Status());
    return PX_VERIFY(ioView.SetLayoutInfo(&info), "PxViewDecode_CantSetLayoutInfo");
}

/// Whether a value could be made, and the array took it.
bool AppendMade(KyMutableArrayRef ioArray, const Ref<KyTypeRef>& inValue)
{
    return inValue != nullptr && AppendValue(ioArray, inValue);
}

OSStatus EncodeProperties(Collection inProperties, PxArchiveRef inArchive)
{
    // Three parallel arrays: the entries at one index are the creator, tag and bytes of one
    // property.
    const auto creators = MakeMutableArray(), tags = MakeMutableArray(), values = MakeMutableArray();
    PX_REQUIRE(creators != nullptr && tags != nullptr && values != nullptr, kPropertyCreatorsKey.encodeLabel,
        kybaseUnknownErr);
    // Collection items are counted from 1, not from 0.
    for (SInt32 index = 1; index <= CountCollectionItems(inProperties); ++index) {
        CollectionTag creator = 0;
        SInt32 tag = 0, size = 0, attributes = 0;
        PX_PROPAGATE(GetIndexedCollectionItemInfo(inProperties, index, &creator, &tag, &size, &attributes));
        // The library's own properties hold addresses, and would be refused on reading.
        if ((attributes & kCollectionPersistenceMask) == 0 || creator == kControlSystemCreator)
            continue;
        std::vector<UInt8> bytes(size);
        PX_PROPAGATE(GetIndexedCollectionItem(inProperties, index, &size, bytes.data()));
        // A property short of one of its three values would pair the others with the next property's: none is
        // written then.
        PX_REQUIRE(AppendMade(creators, MakeNumber(static_cast<SInt32>(creator))), kPropertyCreatorsKey.encodeLabel,
            kybaseUnknownErr);
        PX_REQUIRE(AppendMade(tags, MakeNumber(tag)), kPropertyTagsKey.encodeLabel, kybaseUnknownErr);
        PX_REQUIRE(
            AppendMade(values, MakeData(bytes.data(), bytes.size())), kPropertyValuesKey.encodeLabel, kybaseUnknownErr);
    }
    // With no property that qualifies, three empty arrays are written, and DecodeProperties then
    // has nothing to set.
    return ArchiveWriter(inArchive)
        .Put(kPropertyCreatorsKey, creators.Get())
        .Put(kPropertyTagsKey, tags.Get())
        .Put(kPropertyValuesKey, values.Get())
        .Status();
}

OSStatus DecodeProperties(ControlRef inControl, PxArchiveRef inArchive)
{
    ArchiveReader reader(inArchive);
    const Ref<KyArrayRef> creators = reader.Find(kPropertyCreatorsKey);
    // No creators means that no properties were stored, which is no error unless the reader itself
    // met one. Once the creators are there, the tags and values are required.
    if (creators == nullptr)
        return reader.Status();
    Ref<KyArrayRef> tags, values;
    PX_PROPAGATE(reader.Require(kPropertyTagsKey, tags).Require(kPropertyValuesKey, values).Status());

    // The shortest array sets the limit: with 3 creators, 3 tags and 2 values, only two properties
    // are read, and no index runs past an end.
    const KyIndex count = std::min({ KyArrayGetCount(creators), KyArrayGetCount(tags), KyArrayGetCount(values) });
    for (KyIndex index = 0; index < count; ++index) {
        const auto creator = NumberValue<SInt32>(KyArrayGetValueAtIndex(creators, index));
        const auto tag = NumberValue<SInt32>(KyArrayGetValueAtIndex(tags, index));
        const auto data = KyCast<KyDataRef>(KyArrayGetValueAtIndex(values, index));
        // An entry of the wrong type costs only its own property; the ones after it are still
        // read.
        if (!creator || !tag || data == nullptr)
            continue;
        SetControlProperty(
            inControl, *creator, *tag, static_cast<UInt32>(KyDataGetLength(data)), KyDataGetBytePtr(data));
        // EncodeProperties writes only persistent properties, so without this mark the property
        // would be missing the next time the view is archived.
        ChangeControlPropertyAttributes(inControl, *creator, *tag, kControlPropertyPersistent, 0);
    }
    return noErr;
}

OSStatus DecodeHelp(ControlRef inControl, PxArchiveRef inArchive)
{
    HMHelpContentRec help {};
    // A failure here leaves no string in the slots, so returning at once leaks nothing.
    PX_PROPAGATE(PxView::DecodeHelpContent(inArchive, &help));
    HMSetControlHelpContent(inControl, &help);
    // DecodeHelpContent leaves a reference of its own in each string slot. They are given back
    // here, only after the content has been handed over.
    for (const HMHelpContent& slot : help.content) {
        if (slot.contentType == kHMKyStringContent)
            KyRelease(slot.u.tagKyString);
    }
    return noErr;
}

/// What a registered classic definition would have been initialised from; null for any other view.
Owned<Collection, DisposeCollection> ClassicInitData(const PxView& inView, EventRef inEvent)
{
    Owned<Collection, DisposeCollection> data;
    const auto definition =
        GetParam<CustomControlDefinition>(inEvent, kEventParamCustomControlDefinition, typeCustomControlDefinition);
    if (!definition)
        return data;
    data.Reset(NewCollection());
    // A definition without a conversion function gets an empty collection, while a view without a
    // definition gets null.
    if (!PX_CHECK(data != nullptr, "PxViewInitialize_CantAllocateCollection") || definition->conversionProc == nullptr)
        return data;

    const Rect bounds = inView.GetSkBounds();
    Str255 title;
    inView.GetTitleAsPascalString(title);
    // Joins definition and variant into one number, the variant being added to the resource ID
    // times the number of variants for each definition.
    const auto procID = static_cast<SInt16>(definition->resID * kVariantsPerDefinition + inView.GetVariant());
    // A failed conversion is reported but not passed on: the collection is returned as it stands.
    PX_VERIFY(
        InvokeControlCNTLToCollectionUPP(&bounds, inView.Get16BitValue(), inView.IsVisible(), inView.Get16BitMaximum(),
            inView.Get16BitMinimum(), procID, 0, title, data, definition->conversionProc),
        "PxViewInitialize_CantConvertCNTLToCollection");
    return data;
}

// The string stays the slot's own and is not retained. Help of other kinds gives null, which
// EncodeHelpContent leaves out of the archive.
KyStringRef StringOfSlot(const HMHelpContent& inSlot)
{
    const bool isString = inSlot.contentType == kHMKyStringContent || inSlot.contentType == kHMKyStringLocalizedContent;
    return isString ? inSlot.u.tagKyString : nullptr;
}

HMHelpContent SlotOfString(Ref<KyStringRef> inString)
{
    // Braces evaluate their contents from left to right, so the test for null comes before Leak
    // empties the Ref. The slot then owns the reference.
    return { inString != nullptr ? kHMKyStringContent : kHMNoContent, { inString.Leak() } };
}

}

OSStatus PxView::Encode(PxArchiveRef inArchive)
{
    // The superclass writes first, and its failure ends the encoding before the view has added
    // anything.
    PX_TRY(PxObject::Encode(inArchive), "PxViewEncode_CantEncodeSuperClass");
    // The defaults are not all alike: Enabled is left out when on, but Visible when off, so a
    // shown view writes its state and a hidden one does not. Frame and bounds are left out when
    // they have no area, and the title when it is null or empty.
    PX_PROPAGATE(ArchiveWriter(inArchive)
                     .PutIf(HasArea(fFrame), kFrameKey, fFrame)
                     .PutIf(HasArea(fBounds), kBoundsKey, fBounds)
                     .PutUnless(kEnabledKey, fEnableState, ViewState::kOn)
                     .PutUnless(kVisibleKey, fVisibleState, ViewState::kOff)
                     .PutUnless(kValueKey, fValues.value, 0)
                     .PutUnless(kMinimumKey, fValues.minimum, 0)
                     .PutUnless(kMaximumKey, fValues.maximum, 0)
                     .PutUnless(kViewSizeKey, fValues.viewSize, 0)
                     .PutUnless(kControlSizeKey, fSize, kControlSizeNormal)
                     .PutIf(!IsNullOrEmpty(fTitle), kTitleKey, fTitle.Get())
                     .PutUnless(kFeaturesKey, fFeatures, 0)
                     .PutUnless(kClassicFeaturesKey, fNonPxViewFeatures, 0)
                     .PutUnless(kAttributesKey, fAttributes, 0)
                     .PutUnless(kCommandIDKey, fCommandID, 0)
                     .PutUnless(kSignatureKey, fID.signature, 0)
                     .PutUnless(kIDKey, fID.id, 0)
                     .Status());

    // A failure to get the help is taken as having none, and the encoding goes on.
    if (HMHelpContentRec help {}; HMGetControlHelpContent(GetControlRef(), &help) == noErr)
        PX_TRY(EncodeHelpContent(inArchive, help), "PxViewEncode_CantEncodeHelpContent");
    if (fProperties != nullptr)
        PX_PROPAGATE(EncodeProperties(fProperties, inArchive));
    return PX_VERIFY(
        EncodeLayoutBindings(*this, fLayoutActiveState, inArchive), "PxViewEncode_CantEncodeLayoutBindings");
}

OSStatus PxView::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    // These go straight into the fields, past any setter, which is why the structure has to be
    // invalidated by hand afterwards.
    PX_PROPAGATE(ArchiveReader(inArchive)
                     .Get(kFrameKey, fFrame)
                     .Get(kBoundsKey, fBounds)
                     .Get(kEnabledKey, fEnableState)
                     .Get(kVisibleKey, fVisibleState)
                     .Get(kValueKey, fValues.value)
                     .Get(kMinimumKey, fValues.minimum)
                     .Get(kMaximumKey, fValues.maximum)
                     .Get(kViewSizeKey, fValues.viewSize)
                     .Get(kControlSizeKey, fSize)
                     .Get(kTitleKey, fTitle)
                     .Get(kFeaturesKey, fFeatures)
                     .Get(kClassicFeaturesKey, fNonPxViewFeatures)
                     .Get(kAttributesKey, fAttributes)
                     .Get(kCommandIDKey, fCommandID)
                     .Get(kSignatureKey, fID.signature)
                     .Get(kIDKey, fID.id)
                     .Status());
    InvalidateStructure();

    PX_TRY(DecodeHelp(GetControlRef(), inArchive), "PxViewInitialize_CantDecodeHelpContent");
    PX_PROPAGATE(DecodeProperties(GetControlRef(), inArchive));
    PX_TRY(DecodeLayoutBindings(*this, fLayoutActiveState, inArchive), "PxViewInitialize_CantDecodeLayoutBindings");
    // Has to stay last: ClassicInitData builds its collection from the bounds, title, values and
    // visibility that were read above.
    return InitializeCommon(nullptr, ClassicInitData(*this, inEvent));
}

OSStatus PxView::EncodeFontStyle(PxArchiveRef inArchive, const ControlFontStyleRec& inStyle)
{
    // A field counts only when one of its flags is set. A style whose only flag is
    // kControlUseSizeMask writes the flags and the size and nothing else; font and size each have
    // two flags that bring them in.
    const auto uses = [&](SInt16 inAnyOf) { return (inStyle.flags & inAnyOf) != 0; };
    return ArchiveWriter(inArchive)
        .PutUnless(kFontStyleFlagsKey, inStyle.flags, 0)
        .PutIf(uses(kControlUseFontMask | kControlUseThemeFontIDMask), kFontStyleFontKey, inStyle.font)
        .PutIf(uses(kControlUseSizeMask | kControlAddFontSizeMask), kFontStyleSizeKey, inStyle.size)
        .PutIf(uses(kControlUseFaceMask), kFontStyleStyleKey, inStyle.style)
        .PutIf(uses(kControlUseModeMask), kFontStyleModeKey, inStyle.mode)
        .PutIf(uses(kControlUseJustMask), kFontStyleJustKey, inStyle.just)
        .PutIf(uses(kControlUseForeColorMask), kFontStyleForeColorKey, inStyle.foreColor)
        .PutIf(uses(kControlUseBackColorMask), kFontStyleBackColorKey, inStyle.backColor)
        .Status();
}

OSStatus PxView::DecodeFontStyle(PxArchiveRef inArchive, ControlFontStyleRec* ioStyle)
{
    ArchiveReader reader(inArchive);
    const auto flags = reader.Find(kFontStyleFlagsKey);
    // A failed read is returned as such, before a missing key is looked for.
    PX_PROPAGATE(reader.Status());
    // The flags stand for the whole style. EncodeFontStyle leaves out flags of 0, so such a style
    // reads back as not available, and ioStyle is not touched.
    if (!flags)
        return pxArchiveKeyNotAvailableErr;
    ioStyle->flags = *flags;
    return reader.Get(kFontStyleFontKey, ioStyle->font)
        .Get(kFontStyleSizeKey, ioStyle->size)
        .Get(kFontStyleStyleKey, ioStyle->style)
        .Get(kFontStyleModeKey, ioStyle->mode)
        .Get(kFontStyleJustKey, ioStyle->just)
        .Get(kFontStyleForeColorKey, ioStyle->foreColor)
        .Get(kFontStyleBackColorKey, ioStyle->backColor)
        .Status();
}

OSStatus PxView::EncodeEmbeddedSubviews(PxArchiveRef inArchive)
{
    // A view without subviews writes no key at all, not an empty array.
    if (fLastSubPane == nullptr)
        return noErr;
    // Back to front, since adding a subview puts it in front.
    const auto subviews = MakeMutableArray();
    PX_REQUIRE(subviews != nullptr, kSubViewsKey.encodeLabel, kybaseUnknownErr);
    // With A in front of B, the array holds B, then A; adding them in that order puts A in front
    // again.
    for (const PxView* subview = fLastSubPane; subview != nullptr; subview = subview->fPrevPane)
        PX_REQUIRE(AppendValue(subviews, subview->GetControlRef()), kSubViewsKey.encodeLabel, kybaseUnknownErr);
    return ArchiveWriter(inArchive).Put(kSubViewsKey, subviews.Get()).Status();
}

OSStatus PxView::DecodeEmbeddedSubviews(PxArchiveRef inArchive)
{
    ArchiveReader reader(inArchive);
    const Ref<KyArrayRef> subviews = reader.Find(kSubViewsKey);
    for (const KyTypeRef element : ValuesOfArray(subviews)) {
        PxView* const subview = FindObject<PxView>(element);
        // Has to be found out before the subview is added, since adding gives it a parent and the
        // answer would then be yes for each.
        const bool hasOwner = subview != nullptr && subview->fParentPane != nullptr;
        PX_TRY(PxViewAddSubview(GetControlRef(), RefOfView(subview)), "PxView_CantEmbedDecodedSubView");
        // Only a subview that had no parent before is retained here.
        if (!hasOwner)
            subview->Retain();
    }
    return reader.Status();
}

OSStatus PxView::EncodeHelpContent(PxArchiveRef inArchive, const HMHelpContentRec& inContent)
{
    // Only text is kept of the two slots. A localized string is written like a plain one and comes
    // back as kHMKyStringContent.
    return ArchiveWriter(inArchive)
        .PutUnless(kHelpTextKey, StringOfSlot(inContent.content[kHMMinimumContentIndex]), nullptr)
        .PutUnless(kExtendedHelpKey, StringOfSlot(inContent.content[kHMMaximumContentIndex]), nullptr)
        .PutUnless(kHelpDisplaySideKey, inContent.tagSide, 0)
        .PutIf(!EmptyRect(&inContent.absHotRect), kHelpHotRectKey, inContent.absHotRect)
        .Status();
}

// The record is first made complete and empty, so that it can be used even when the archive holds
// no help or the reading fails.
OSStatus PxView::DecodeHelpContent(PxArchiveRef inArchive, HMHelpContentRec* outContent)
{
    *outContent = { kHMHelpVersion, {}, 0, { SlotOfString(nullptr), SlotOfString(nullptr) } };
    // The strings stay in these Refs until everything has been read; a failure then releases them,
    // and the slots remain without content.
    Ref<KyStringRef> text, extendedText;
    PX_PROPAGATE(ArchiveReader(inArchive)
                     .Get(kHelpTextKey, text)
                     .Get(kExtendedHelpKey, extendedText)
                     .Get(kHelpDisplaySideKey, outContent->tagSide)
                     .Get(kHelpHotRectKey, outContent->absHotRect)
                     .Status());
    // Each slot gets a reference of its own from the copied Ref, which the caller has to release,
    // as DecodeHelp does.
    outContent->content[kHMMinimumContentIndex] = SlotOfString(text);
    outContent->content[kHMMaximumContentIndex] = SlotOfString(extendedText);
    return noErr;
}
