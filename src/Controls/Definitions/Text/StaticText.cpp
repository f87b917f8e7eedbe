// Static text: a text that cannot be edited, wrapped or kept to one line in its bounds and drawn through the
// theme, with its citations replaced by the dialog parameter texts.

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Definitions/StandardControl.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "Dialogs/Source/ParamText.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Data/FileHelpers.h"
#include "ToolboxUtils/Data/StringUtilities.h"

#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/TextControls.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Draws and measures a text through the theme and answers for it as a control, to accessibility
// and in archives. The text lives as a string, and beside it stands a handle of legacy bytes that
// an application can get hold of and change in place; a checksum tells when the string has to be
// made anew from the handle. Drawing and measuring work on a copy in which the citations are
// replaced, so the stored string keeps its markers. Both build a short-lived theme request from
// the style, size, truncation and line mode. The two ways to initialize the view meet in one
// common step that needs the text to be read first.
constexpr UInt32 kStaticTextBehaviors = 0x00040200;
// Matches neither truncEnd nor truncMiddle, so a request made with it asks the theme for no
// truncation. It is also the default that Encode leaves out.
constexpr SInt16 kNoTruncation = -1;
/// The number of citations that a replacement expands, and so how deep it goes into the texts that it puts in.
constexpr size_t kCitationCount = kParamTextCount;

// InitializeFromArchive and Encode share these keys, so a renamed key would leave the value in an
// archive written earlier unread.
constexpr ArchiveKey<KyStringRef> kTextKey { "PxTextString", PX_KEY_LABELS("PxStaticTextView", "TextString") };
constexpr ArchiveKey<bool> kMultilineKey { "PxMultiline", PX_KEY_LABELS("PxStaticTextView", "Multiline") };
constexpr ArchiveKey<SInt16> kTruncationKey { "PxTruncationStyle",
    PX_KEY_LABELS("PxStaticTextView", "TruncationStyle") };
constexpr ArchiveKey<SInt16> kSizeKey { "PxStaticTextSize", PX_KEY_LABELS("PxStaticTextView", "StaticTextSize") };

// Reads the bytes in the application's text encoding. The result is null when no string can be
// made of them, which each caller has to check.
Ref<KyStringRef> StringFromBytes(const UInt8* inBytes, Size inLength)
{
    return Adopted(
        TBStringCreateWithBytes(inBytes, static_cast<ByteCount>(inLength), GetApplicationTextEncoding(), true));
}

/// The markers "^0" to "^3", and the parameter text that each stands for.
struct Citations {
    // The arrays run in parallel: the marker at an index is replaced by the text at the same
    // index.
    std::array<Ref<KyStringRef>, kCitationCount> markers;
    std::array<Ref<KyStringRef>, kCitationCount> replacements;
};

// Gives all the strings or none: one that cannot be made ends the function with an empty optional,
// so ReplaceCitationsInRange never has to test an entry for null.
std::optional<Citations> MakeCitations()
{
    Citations citations;
    for (size_t index = 0; index < kCitationCount; ++index) {
        // The digit is counted up from '0', so index 2 gives the two bytes "^2". This holds for
        // one digit only, that is for at most ten citations.
        const std::array<UInt8, 2> marker { '^', static_cast<UInt8>('0' + index) };
        citations.markers[index] = StringFromBytes(marker.data(), marker.size());
        PX_REQUIRE(citations.markers[index] != nullptr, "CantCreateCaretStrings", std::optional<Citations> {});
    }
    for (size_t index = 0; index < kCitationCount; ++index) {
        // The handle is only read here and is not disposed of, since it belongs to the store of
        // parameter texts.
        const StringHandle stored = GetParamTextString(static_cast<SInt16>(index));
        if (stored == nullptr) {
            citations.replacements[index] = MakeString("");
        } else {
            // The block is locked because making the string allocates memory, which could move it
            // while *stored points into it. The earlier state is put back instead of a plain
            // unlock, as the handle may have been locked already.
            const SInt8 state = HGetState(reinterpret_cast<Handle>(stored));
            HLock(reinterpret_cast<Handle>(stored));
            citations.replacements[index] =
                Adopted(TBStringCreateWithPascalString(*stored, GetApplicationTextEncoding(), true));
            HSetState(reinterpret_cast<Handle>(stored), state);
        }
        PX_REQUIRE(citations.replacements[index] != nullptr, "CantCreateReplaceStrings", std::optional<Citations> {});
    }
    return citations;
}

/// Replaces the markers from one index on within a range, each text that goes in with the markers from the next
/// index on, and returns the range's new length. A search goes on after the text that it put in.
KyIndex ReplaceCitationsInRange(
    KyMutableStringRef ioText, const Citations& inCitations, KyIndex inStart, KyIndex inEnd, size_t inFirst)
{
    // The end moves with each replacement, while inStart stays, so that their difference is the
    // new length at the return.
    KyIndex end = inEnd;
    for (size_t index = inFirst; index < kCitationCount; ++index) {
        // Every marker is searched from the start of the range again, so texts put in for a lower
        // index are also searched for the higher ones.
        KyIndex position = inStart;
        KyRange found {};
        while (position < end
            && KyStringFindWithOptions(
                ioText, inCitations.markers[index], KyRangeMake(position, end - position), 0, &found)) {
            KyStringReplace(ioText, found, inCitations.replacements[index]);
            KyIndex inserted = KyStringGetLength(inCitations.replacements[index]);
            // The depth counts up from inFirst, not from index: a text put in for "^2" at the top
            // level is searched for "^1" to "^3". Because inFirst grows with each level and the
            // loop is empty at kCitationCount, a text that cites itself still comes to an end.
            inserted =
                ReplaceCitationsInRange(ioText, inCitations, found.location, found.location + inserted, inFirst + 1);
            // With "Copy ^0?" and the text "Notes", the marker is found at 5 and the end goes from
            // 8 to 8 + 5 - 2 = 11. The search goes on at 10, before the question mark, so "Notes"
            // is not searched again for this marker.
            end += inserted - found.length;
            position = found.location + inserted;
        }
    }
    return end - inStart;
}

/// A copy of the text with its citations replaced; the text as it is when the citations cannot be had.
Ref<KyMutableStringRef> CopyWithCitationsReplaced(KyStringRef inText)
{
    // The replacement works in place and so needs a mutable copy. The result is null only when
    // this copy cannot be made; a null text is copied as a string like any other.
    auto copy = Adopted(KyStringCreateMutableCopy(nullptr, 0, inText != nullptr ? inText : KYSTR("")));
    if (copy == nullptr)
        return copy;
    // Without the citations the copy is returned with its markers still in it, so there is
    // something to draw even then.
    if (const auto citations = MakeCitations())
        ReplaceCitationsInRange(copy, *citations, 0, KyStringGetLength(copy), 0);
    return copy;
}

// Looks for each marker in turn and stops at the first one found. A null text has none.
bool HasCitations(KyStringRef inText)
{
    if (inText == nullptr)
        return false;
    for (size_t index = 0; index < kCitationCount; ++index) {
        const char marker[] = { '^', static_cast<char>('0' + index), '\0' };
        if (KyStringFind(inText, MakeString(marker), 0).location != kKyNotFound)
            return true;
    }
    return false;
}

/// The theme font of a size variant, for a style that names no font of its own.
ThemeFontID ThemeFontForSize(UInt16 inSize)
{
    // The automatic size does not get here, as StaticText returns before it asks. A value without
    // a case is reported and then treated like the normal size.
    switch (inSize) {
    case kControlSizeNormal:
    case kControlSizeLarge: return kThemeSystemFont;
    case kControlSizeSmall: return kThemeSmallSystemFont;
    case kControlSizeMini: return kThemeMiniSystemFont;
    }
    PX_REPORT("size is a known control size", "UnknownControlSize", noErr);
    return kThemeSystemFont;
}

class PxStaticTextView : public PxView {
public:
    explicit PxStaticTextView(PxObjectRef inRef)
        : PxView(inRef)
    {
        ChangeAutoInvalidateFlags(kOnActivation | kOnEnabling, 0);
    }
    // The view owns the handle even after AnswerTextHandle has given it out, so an application
    // must neither dispose of it nor use it once the view is gone.
    ~PxStaticTextView() override { DisposeHandle(fText); }
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxStaticTextView, PxView>(KYSTR("orvel.PxStaticTextView"), "PxStaticTextView");
    }

    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;

    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    OSStatus IsNamedAccessibleAttributeSettableSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable) override;
    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override;

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindStaticText }; }
    UInt32 GetBehaviors() override { return PxView::GetBehaviors() | kStaticTextBehaviors; }
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;

private:
    /// The request of the theme for the text: the control's font, heeding the size variant, the truncation and
    /// whether the text wraps.
    class [[nodiscard]] StaticText : public ControlText {
    public:
        StaticText(const PxStaticTextView& inView, Purpose inPurpose);
    };

    OSStatus InitializeCommon();
    void SetText(KyStringRef inText);
    void TakeOverChangedHandle();
    OSStatus GetLegacyText(Size inSize, Size* outSize, void* outBuffer) const;
    OSStatus SetLegacyText(Size inSize, const void* inData);
    OSStatus AnswerTextHandle(Size inSize, Size* outSize, void* outBuffer);
    OSStatus SetSize(Size inSize, const void* inData);
    SInt16 TextHeight();

    // The text as legacy bytes. It starts with a length of zero, is resized by SetLegacyText and
    // can be changed by an application that asked for it.
    Handle fText = nullptr;
    // The string that is drawn, measured and archived. SetText can leave it null, so code that
    // reads it has to allow for that.
    Ref<KyStringRef> fTextKyString;
    // The checksum of the handle's bytes when they were last given out or taken over; it has a
    // meaning only once fHasAccessedTextHandle is true.
    UInt32 fTextChecksum = 0;
    SInt16 fTruncStyle = kNoTruncation;
    ControlFontStyleRec fStyle {};
    // With kControlSizeAuto the font style alone decides the font; any other value can change the
    // font or size of a request.
    UInt16 fSize = kControlSizeAuto;
    // Set when the handle is first given out and never cleared, because the application may keep
    // the handle for as long as the view exists.
    bool fHasAccessedTextHandle = false;
    bool fIsMultiline = true;
    bool fHasCitations = false;
};

PxStaticTextView::StaticText::StaticText(const PxStaticTextView& inView, Purpose inPurpose)
    : ControlText(inView, inView.fStyle, kControlNoPart, inPurpose)
{
    if (!inView.fIsMultiline)
        info.options |= kPxThemeTextBoxOptionDontWrap;
    // Any value other than truncEnd and truncMiddle means no truncation, so a style that is not
    // known here does no harm to the request.
    info.truncationPosition = inView.fTruncStyle == truncEnd ? kPxThemeTextTruncationEnd
        : inView.fTruncStyle == truncMiddle                  ? kPxThemeTextTruncationMiddle
                                                             : kPxThemeTextTruncationNone;
    if (inView.fSize == kControlSizeAuto)
        return;
    const ThemeFontID sizeFont = ThemeFontForSize(inView.fSize);
    const ControlFontStyleRec& style = inView.fStyle;
    // A style can name the system font in two ways, by a theme font ID or by a font number. Both
    // count as an explicit choice, which the size variant must not override.
    const bool namesSystemFont = ((style.flags & kControlUseThemeFontIDMask) != 0 && style.font == kThemeSystemFont)
        || ((style.flags & kControlUseFontMask) != 0 && style.font == kControlFontBigSystemFont);
    // Here the system font was only the fallback, so the variant takes its place: a small control
    // whose style names no font gets kThemeSmallSystemFont.
    if (info.fontID == kThemeSystemFont && !namesSystemFont)
        info.fontID = sizeFont;
    // The theme will use the font of the current port, so only its size is set to that of the
    // variant's theme font, and the typeface stays. A size given in the style goes first.
    if (info.fontID == kThemeCurrentPortFont && (style.flags & kControlUseSizeMask) == 0) {
        SInt16 size = 0;
        if (PX_VERIFY(GetThemeFont(sizeFont, smSystemScript, nullptr, &size, nullptr)) == noErr)
            TextSize(size);
    }
}

void PxStaticTextView::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        const PxDebugLog::Section section(ioLog, "PxStaticTextView");
        DisplayDebugInfoForControlFontStyleRec(fStyle, UsesWindowFont(*this), ioLog);
        // Printing takes over a changed handle too, so the string shown is up to date; the call
        // can therefore change the view's text.
        TakeOverChangedHandle();
        const char* source = fHasAccessedTextHandle ? "TextHandle" : "KyString";
        if (fTextKyString == nullptr) {
            ioLog.WriteProperty(source, "the string is null");
        } else {
            ioLog.WriteProperty(source, "\"%s\" (%ld characters)", ToStdString(fTextKyString).c_str(),
                static_cast<long>(KyStringGetLength(fTextKyString)));
        }
    }
    PxView::PrintDebugInfo(ioLog);
}

OSStatus PxStaticTextView::Initialize(EventRef inEvent)
{
    PX_PROPAGATE(PxView::Initialize(inEvent));
    ReadParam(inEvent, kEventParamControlFontStyle, typeControlFontStyleRec, fStyle);
    if (const auto text = GetParam<KyStringRef>(inEvent, kEventParamText)) {
        // The copy keeps the view's text apart from the caller's string, which could be mutable
        // and change later.
        fTextKyString = Adopted(KyStringCreateCopy(nullptr, *text != nullptr ? *text : KYSTR("")));
        PX_REQUIRE(fTextKyString != nullptr, "cantAllocateKyString", OSStatus { memFullErr });
    }
    return InitializeCommon();
}

// Ends both ways to initialize the view. It has to run after the text was read, since it puts in a
// string only where none has been set.
OSStatus PxStaticTextView::InitializeCommon()
{
    SetArchivingIgnored(false);
    // The handle is made now, with no bytes, so that SetLegacyText only has to resize it and
    // AnswerTextHandle has one to give out.
    fText = NewHandle(0);
    PX_REQUIRE(fText != nullptr, "cantAllocateText", OSStatus { memFullErr });
    if (fTextKyString == nullptr) {
        fTextKyString = MakeString("");
        if (fTextKyString == nullptr) {
            // The field is set to null along with the disposal, as the destructor would otherwise
            // dispose of the same handle a second time.
            DisposeHandle(std::exchange(fText, nullptr));
            PX_REPORT("fTextKyString != NULL", "cantAllocateKyString", memFullErr);
            return memFullErr;
        }
    }
    return noErr;
}

OSStatus PxStaticTextView::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxStaticTextView_CantInitializePxView");
    ArchiveReader reader(inArchive);
    // The calls are chained without a check of each; the status is looked at once, after the font
    // style has been read as well.
    reader.Get(kTextKey, fTextKyString)
        .Get(kMultilineKey, fIsMultiline)
        .Get(kTruncationKey, fTruncStyle)
        .Get(kSizeKey, fSize);
    GetFontStyle(reader, fStyle, "PxStaticTextView_CantDecodeFontStyle");
    PX_PROPAGATE(reader.Status());
    return InitializeCommon();
}

OSStatus PxStaticTextView::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "PxStaticTextView_CantEncodeSuperClass");
    ArchiveWriter writer(inArchive);
    // Values equal to the field defaults are left out: a text that is null or empty, multiline
    // true, no truncation and the automatic size. A changed default would therefore alter the
    // meaning of archives that lack the key.
    writer.PutIf(!IsNullOrEmpty(fTextKyString), kTextKey, fTextKyString.Get())
        .PutUnless(kMultilineKey, fIsMultiline, true)
        .PutUnless(kTruncationKey, fTruncStyle, kNoTruncation)
        .PutIf(fSize != kControlSizeAuto, kSizeKey, static_cast<SInt16>(fSize));
    PutFontStyle(writer, fStyle, "PxStaticTextView_CantEncodeFontStyleData");
    return writer.Status();
}

// The text

void PxStaticTextView::SetText(KyStringRef inText)
{
    // Compares the objects, not the characters: the view's own string handed back is ignored,
    // while another string with equal characters is copied and drawn again.
    if (inText == fTextKyString.Get())
        return;
    fTextKyString = inText != nullptr ? Adopted(KyStringCreateCopy(nullptr, inText)) : nullptr;
    fHasCitations = HasCitations(fTextKyString);
    // Without compositing no redraw is asked for here, and the new text shows at the next draw.
    if (IsCompositingEnabled())
        Invalidate();
}

// The application changes the bytes of the handle without telling the view, so the change is found
// by comparing checksums when the text is next needed. Until the handle has been given out there
// is nothing to compare.
void PxStaticTextView::TakeOverChangedHandle()
{
    if (!fHasAccessedTextHandle)
        return;
    const UInt32 checksum = CheckSumDataHandle(fText);
    if (checksum == fTextChecksum)
        return;
    const Size length = GetHandleSize(fText);
    const SInt8 state = HGetState(fText);
    // The string is made from a pointer into the block, which must not move meanwhile. The
    // application's own lock state is put back afterwards.
    HLock(fText);
    // When the bytes give no string, the earlier text stays.
    if (auto text = StringFromBytes(reinterpret_cast<const UInt8*>(*fText), length))
        fTextKyString = std::move(text);
    HSetState(fText, state);
    fTextChecksum = checksum;
}

OSStatus PxStaticTextView::GetLegacyText(Size inSize, Size* outSize, void* outBuffer) const
{
    // A null text and one without characters are answered alike: size 0, no error, and the buffer
    // is left untouched.
    const KyIndex length = fTextKyString != nullptr ? KyStringGetLength(fTextKyString) : 0;
    if (length == 0) {
        StoreIfWanted(outSize, Size { 0 });
        return noErr;
    }
    // A character of a legacy encoding takes at most two bytes.
    const ByteCount capacity = static_cast<ByteCount>(length) * 2;
    const std::unique_ptr<UInt8[]> converted(new (std::nothrow) UInt8[capacity]);
    PX_REQUIRE(converted != nullptr, "CantAllocateTempBuffer", OSStatus { memFullErr });
    ByteCount convertedLength = 0;
    if (GetTextAndEncodingFromKyString(fTextKyString, converted.get(), capacity, &convertedLength, nullptr) != noErr)
        return kybaseUnknownErr;
    // The size stored is that of the whole converted text, even if the buffer is shorter. For 12
    // bytes and a buffer of 8, the caller gets 8 bytes, the size 12 and noErr, and can tell that
    // the text was cut.
    StoreIfWanted(outSize, static_cast<Size>(convertedLength));
    // The test for a positive size comes before the cast to an unsigned count, where a negative
    // size would turn into a huge one.
    if (outBuffer != nullptr && inSize > 0)
        std::memcpy(outBuffer, converted.get(), std::min<ByteCount>(convertedLength, static_cast<ByteCount>(inSize)));
    return noErr;
}

OSStatus PxStaticTextView::SetLegacyText(Size inSize, const void* inData)
{
    // Null data is allowed only for a length of zero, which sets a text without characters.
    PX_REQUIRE(inSize >= 0 && (inData != nullptr || inSize == 0), nullptr, OSStatus { paramErr });
    // Resizing can move the block, so *fText is read only afterwards. MemError tells of the latest
    // memory call and has to be asked before any other.
    SetHandleSize(fText, inSize);
    if (MemError() != noErr)
        return memFullErr;
    if (inSize > 0)
        std::memcpy(*fText, inData, static_cast<size_t>(inSize));
    const auto text = StringFromBytes(static_cast<const UInt8*>(inData), inSize);
    if (text == nullptr)
        return memFullErr;
    SetText(text);
    return noErr;
}

OSStatus PxStaticTextView::AnswerTextHandle(Size inSize, Size* outSize, void* outBuffer)
{
    PX_PROPAGATE(AnswerData(fText, inSize, outSize, outBuffer));
    // A call without a buffer only asks for the size. The watch on the handle starts when the
    // caller really receives it.
    if (outBuffer != nullptr) {
        fHasAccessedTextHandle = true;
        fTextChecksum = CheckSumDataHandle(fText);
    }
    return noErr;
}

// Control data

OSStatus PxStaticTextView::GetDataSelf(
    OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    switch (inTag) {
    case kControlStaticTextKyStringTag: {
        // A question for the size is answered with a null reference, as a copy made for it would
        // have no one to release it.
        if (outBuffer == nullptr)
            return AnswerData(KyStringRef {}, inSize, outSize, outBuffer);
        // The size is checked before the copy is made: once leaked, the copy belongs to the
        // caller, and a refusal after that would lose it.
        if (inSize != sizeof(KyStringRef))
            return kDataSizeMismatchErr;
        auto copy = Adopted(KyStringCreateCopy(nullptr, fTextKyString != nullptr ? fTextKyString.Get() : KYSTR("")));
        PX_REQUIRE(copy != nullptr, "cantAllocateKyString", OSStatus { memFullErr });
        return AnswerData(static_cast<KyStringRef>(copy.Leak()), inSize, outSize, outBuffer);
    }
    case kControlStaticTextTextTag: return GetLegacyText(inSize, outSize, outBuffer);
    case kControlStaticTextTextHandleTag: return AnswerTextHandle(inSize, outSize, outBuffer);
    case kControlStaticTextStyleTag: return AnswerData(fStyle, inSize, outSize, outBuffer);
    case kControlSizeTag: return AnswerData(fSize, inSize, outSize, outBuffer);
    case kControlStaticTextTruncTag: return AnswerDataLeniently(fTruncStyle, inSize, outSize, outBuffer);
    case kControlStaticTextIsMultilineTag:
        return AnswerData(static_cast<Boolean>(fIsMultiline), inSize, outSize, outBuffer);
    case kControlStaticTextTextHeightTag:
        // The size is answered without measuring, and a buffer too small for the height is refused
        // before that work is done.
        if (outBuffer == nullptr)
            return AnswerData(SInt16 {}, inSize, outSize, outBuffer);
        if (inSize < Size { sizeof(SInt16) })
            return kDataSizeMismatchErr;
        return AnswerDataLeniently(TextHeight(), inSize, outSize, outBuffer);
    }
    return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
}

OSStatus PxStaticTextView::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    switch (inTag) {
    case kControlStaticTextKyStringTag:
        return TakeAndSet<KyStringRef>(inSize, inData, [this](KyStringRef inText) { SetText(inText); });
    case kControlStaticTextTextTag: return SetLegacyText(inSize, inData);
    // The style, the truncation and the line mode are just stored. StaticText reads them anew for
    // each request, so they take effect when the text is next measured or drawn.
    case kControlStaticTextStyleTag: return TakeData(fStyle, inSize, inData);
    case kControlSizeTag: return SetSize(inSize, inData);
    case kControlStaticTextTruncTag: return TakeDataLeniently(fTruncStyle, inSize, inData);
    case kControlStaticTextIsMultilineTag: return TakeData(fIsMultiline, inSize, inData);
    }
    // The tags of the text handle and the text height have no case above, so setting them is left
    // to the base class.
    return PxView::SetDataSelf(inTag, inPart, inSize, inData);
}

OSStatus PxStaticTextView::SetSize(Size inSize, const void* inData)
{
    // The data goes into a local first, so a failure leaves fSize as it was.
    UInt16 size = fSize;
    PX_PROPAGATE(TakeData(size, inSize, inData));
    // The exchange stores the new size and yields the old one; setting the size that is already
    // there causes no redraw.
    if (std::exchange(fSize, size) != size)
        Invalidate();
    return noErr;
}

SInt16 PxStaticTextView::TextHeight()
{
    PxSize size {};
    float baseline = 0;
    GetOptimalSizeSelf(&size, &baseline);
    // Rounded up so that the last line keeps its full height: 31.2 becomes 32, where a plain cast
    // would give 31.
    return static_cast<SInt16>(std::ceil(size.height));
}

// Measuring and drawing

bool PxStaticTextView::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    // The bounds are the answer whenever measuring fails, with a baseline of 0. A multiline text
    // keeps this width in any case, since its height results from wrapping at it; a single line
    // reports the width it measured.
    PxSize size = GetBounds().size;
    float baseline = 0;
    const auto text = CopyWithCitationsReplaced(fTextKyString);
    if (text == nullptr) {
        PX_REPORT("text != NULL", "Calc_CantAllocateKyString", memFullErr);
    } else if (StaticText request(*this, ControlText::kMeasuring); request.Status() != noErr) {
        PX_REPORT("err == noErr", "CantPrepareTheFont", request.Status());
    } else {
        // Measured into locals, so that a failed call cannot leave half of its results in the
        // answer.
        PxSize measured {};
        float measuredBaseline = 0;
        if (PX_VERIFY(PxThemeGetTextDimensions(
                          text, size.width, &request.info, &measured.width, &measured.height, &measuredBaseline),
                "CantGetThemeTextBounds")
            == noErr) {
            size.height = measured.height;
            // The baseline given out is the theme's less the text height: 28 at a height of 32
            // gives -4.
            baseline = measuredBaseline - measured.height;
            if (!fIsMultiline)
                size.width = measured.width;
        }
    }
    StoreIfWanted(outSize, size);
    StoreIfWanted(outBaseline, baseline);
    return true;
}

void PxStaticTextView::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    // Comes before the text is read, or a change made through the handle would be missing from
    // this draw.
    TakeOverChangedHandle();
    Ref<KyStringRef> text = fTextKyString;
    if (fHasCitations) {
        auto replaced = CopyWithCitationsReplaced(fTextKyString);
        PX_REQUIRE(replaced != nullptr, "CantAllocateKyString");
        text = Ref<KyStringRef>(std::move(replaced));
    }
    const PxRect bounds = GetBounds();
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE(context.Get() != nullptr, "CantCreateContext");

    // Keeps the port's colours and pen state and restores them on every way out, so it has to be
    // declared before the changes that follow.
    const StSaveColorPenState saved;
    if (!IsCompositingEnabled())
        SetUpControlBackground(GetControlRef(), kViewDrawingDepth, true);
    TextMode(srcOr);
    SetUpTextColorForAnything(context, true);
    StaticText request(*this, ControlText::kDrawing);
    PX_REQUIRE(request.Status() == noErr, "CantPrepareTheFont");
    // The theme draws into the context, not the port, so a colour from the style must be carried
    // over. This comes after the request has been prepared and after the general text colour,
    // which it replaces.
    if ((fStyle.flags & kControlUseForeColorMask) != 0)
        ApplyCurrentPortForeColorToContext(context);
    // Without compositing the former text is still in the window, and the new one would be drawn
    // over it. The erasing uses the background set up above.
    if (!IsCompositingEnabled()) {
        const Rect area = ToSkRect(bounds);
        EraseRect(&area);
    }
    PX_VERIFY(PxThemeDrawTextBox(text, &bounds, &request.info, context, kPxThemeOrientationNormal));
}

// Accessibility

KyStringRef PxStaticTextView::GetAccessibleRoleSelf(UInt64 inIdentifier)
{
    // Identifier 0 stands for the view itself; any other is passed to the base class.
    return inIdentifier == 0 ? KYSTR("AXStaticText") : PxView::GetAccessibleRoleSelf(inIdentifier);
}

OSStatus PxStaticTextView::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    if (inIdentifier != 0)
        return eventNotHandledErr;
    // The value is added to the list here, and the base class then appends to the same array.
    KyArrayAppendValue(ioNames, KYSTR("AXValue"));
    return PxView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames);
}

OSStatus PxStaticTextView::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    if (inIdentifier != 0 || inAttributeID != kAXAttributeValue)
        return PxView::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
    return SetParam(
        ioEvent, kEventParamAccessibleAttributeValue, fTextKyString != nullptr ? fTextKyString.Get() : KYSTR(""));
}

OSStatus PxStaticTextView::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    // Only the value of the view itself is decided here, and it is read-only because the text
    // cannot be edited.
    if (inIdentifier != 0 || inAttributeID != kAXAttributeValue)
        return PxView::IsNamedAccessibleAttributeSettableSelf(inIdentifier, inName, inAttributeID, outSettable);
    *outSettable = false;
    return noErr;
}

}

PX_BUILT_IN_CLASS(_PxStaticTextViewRegisterClass, PxStaticTextView)

OSStatus CreateStaticTextControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inText,
    const ControlFontStyleRec* inStyle, ControlRef* outControl)
try {
    ControlBuilder builder(inWindow, inBounds);
    // A null text is left out of the parameters; the view then finds none and InitializeCommon
    // supplies its string.
    if (inText != nullptr)
        builder.With(kEventParamText, inText);
    return builder.WithRecord(kEventParamControlFontStyle, inStyle).Create(PxStaticTextView::GetClassID(), outControl);
}
// An exception thrown while the control is built is turned into this error code instead of
// reaching the application.
PX_CATCH(memFullErr)
