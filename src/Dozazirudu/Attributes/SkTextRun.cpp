// The classic text run: its attributes and their updates, the port's text state, heights, and its stream data.

#include "Dozazirudu/Attributes/SkTextRun.h"

#include "Dozazirudu/Common/DrawingRoutines.h"

#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Dozazirudu/Engine/EngineGlobals.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Dozazirudu/Unicode/ScriptFontMapping.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Platform/Fonts.h>
#include <Platform/Memory.h>
#include <Platform/ScriptLayout.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaText.h>
#include <Platform/TextEncodings.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr UInt32 kFontAttributeFlags = kAttrAltersLineLayout | kAttrAltersLineHeights;
constexpr UInt16 kScriptFlagsMeasureMask = 0x8000;

// These are the scripts whose encodings mix one-byte and two-byte characters, which is why
// LegacyText keeps a table of character starts.
bool IsTwoByteScript(ScriptCode inScript)
{
    return inScript == smJapanese || inScript == smTradChinese || inScript == smKorean || inScript == smSimpChinese;
}

// The result is null when there is no port, and both SaveRunEnv and CalcHeightInfo return early on
// that.
GrafPtr CurrentPort()
{
    GrafPtr port = nullptr;
    GetPort(&port);
    return port;
}

/// The application font of a script, or of the current script for -1.
SInt16 ScriptToDefaultFont(ScriptCode inScript)
{
    const ScriptCode script = inScript < 0 ? GetCurrentPortScript() : inScript;
    return static_cast<SInt16>(GetScriptVariable(script, smScriptAppFond));
}

}

void CSkTextRun::ISkTextRun(CDozazirudu* inOwner)
{
    IRunObject(inOwner);
    fKeyBoardScriptWhenLastInvalidated = -1;
}

// The run owns its pre-link style. The pointer is cleared after the delete, so that a second call
// finds nothing to free.
void CSkTextRun::FreeData()
{
    CRunObject::FreeData();
    delete fPreLinkStyleSettings;
    fPreLinkStyleSettings = nullptr;
}

void CSkTextRun::GetAttributes(CObjAttributes* ioAttributes) const
{
    CRunObject::GetAttributes(ioAttributes);
    for (const UInt32 tag : { kAttrFont, kAttrSize, kAttrFace, kAttrColor, kAttrBackColor })
        ioAttributes->Add(tag);
}

// The pre-link style is copied into a record of the run's own, because each run deletes the one it
// holds.
void CSkTextRun::Assign(const CAttrObject* inSource, Boolean inDuplicate)
{
    CRunObject::Assign(inSource, inDuplicate);
    const auto* run = dynamic_cast<const CSkTextRun*>(inSource);
    if (run == nullptr || run == this)
        return;
    // The old record goes even when the source has none, so that the copy cannot later take back a
    // style that belonged to its earlier contents.
    delete std::exchange(fPreLinkStyleSettings, nullptr);
    if (run->fPreLinkStyleSettings == nullptr)
        return;
    fPreLinkStyleSettings = new (std::nothrow) SkTextAttributes { *run->fPreLinkStyleSettings };
    // Without its look from before the link, the copy would keep the link's look once the link is removed.
    fRanShort = fPreLinkStyleSettings == nullptr || fRanShort;
}

// The message carries the script in its low 16 bits and flags above them;
// kDefaultsKeepRunAttributes, 0x10000, is the first bit past the script.
void CSkTextRun::SetDefaults(SInt32 inMessage, void* inExtra)
{
    CRunObject::SetDefaults(inMessage, inExtra);
    const ScriptCode script = LowHalf(static_cast<UInt32>(inMessage));
    // The per-script font map is the caller's; without one the script's own preferred font and size serve.
    SInt16 font = 0, size = 0;
    if (auto* mapping = static_cast<CScriptFontMappingArray*>(inExtra); mapping != nullptr) {
        font = mapping->FindSkFontForScript(script);
        size = mapping->FindSkFontSizeForScript(script);
    } else {
        // The Script Manager packs the font number into the high half and the size into the low
        // half: 0x0003000C is font 3 at 12 points.
        const SInt32 fondSize = GetScriptVariable(script, smScriptPrefFondSize);
        font = HighHalf(static_cast<UInt32>(fondSize));
        size = LowHalf(static_cast<UInt32>(fondSize));
    }
    // Font and size are set before the flag is tested, so they get their defaults even when the
    // message keeps the other run attributes unset.
    SetAttributeValue(kAttrFont, &font);
    SetAttributeValue(kAttrSize, &size);
    if ((inMessage & kDefaultsKeepRunAttributes) != 0)
        return;
    // When face and color are kept, their present values are stored again instead of being
    // skipped, so both attributes are set on either path.
    const bool keep = (inMessage & kDefaultsKeepFaceAndColor) != 0;
    const SInt32 face = keep ? fFace : 0;
    const RGBColor color = keep ? fForeColor : RGBColor { 0, 0, 0 };
    SetAttributeValue(kAttrFace, &face);
    SetAttributeValue(kAttrColor, &color);
}

// Besides dropping the cached height, this notes the keyboard script and the font of the moment.
// SaveCurrentKeyboardScript refreshes the script alone.
void CSkTextRun::Invalid()
{
    CRunObject::Invalid();
    fKeyBoardScriptWhenLastInvalidated = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
    fLastFontWhenScriptInvalidated = fFont;
}

void CSkTextRun::SaveCurrentKeyboardScript()
{
    fKeyBoardScriptWhenLastInvalidated = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
}

// The width of each value is part of the contract with callers: 16 bits for font and size, 32 for
// the face, and a whole RGBColor. BufferToAttribute and EqualAttribute read the same types.
void CSkTextRun::AttributeToBuffer(UInt32 inTag, void* outBuffer) const
{
    switch (inTag) {
    case kAttrFont: SetAttrBufferValue(outBuffer, fFont); break;
    case kAttrSize: SetAttrBufferValue(outBuffer, fFontSize); break;
    case kAttrFace: SetAttrBufferValue(outBuffer, fFace); break;
    case kAttrColor: SetAttrBufferValue(outBuffer, fForeColor); break;
    default: CRunObject::AttributeToBuffer(inTag, outBuffer);
    }
}

void CSkTextRun::BufferToAttribute(UInt32 inTag, const void* inBuffer)
{
    switch (inTag) {
    case kAttrFont:
        fFont = AttrBufferValue<SInt16>(inBuffer);
        // Script, direction and the two-byte flag follow from the font, so they are worked out
        // anew whenever a font is stored here. The conversions to legacy text depend on fScript
        // matching the font.
        fScript = static_cast<char>(GetScriptFromFont(fFont));
        fDirection = 0;
        f2Bytes = g2Bytes && IsTwoByteScript(fScript);
        break;
    case kAttrSize: fFontSize = AttrBufferValue<SInt16>(inBuffer); break;
    case kAttrFace: fFace = AttrBufferValue<SInt32>(inBuffer); break;
    case kAttrColor: fForeColor = AttrBufferValue<RGBColor>(inBuffer); break;
    default: CRunObject::BufferToAttribute(inTag, inBuffer);
    }
}

bool CSkTextRun::EqualAttribute(UInt32 inTag, const void* inValue) const
{
    switch (inTag) {
    case kAttrFont: return AttrBufferValue<SInt16>(inValue) == fFont;
    case kAttrSize: return AttrBufferValue<SInt16>(inValue) == fFontSize;
    case kAttrFace: return AttrBufferValue<SInt32>(inValue) == fFace;
    case kAttrColor: return EqualRGB(AttrBufferValue<RGBColor>(inValue), fForeColor);
    default: return CRunObject::EqualAttribute(inTag, inValue);
    }
}

// Narrows this run's face to what it shares with another value, and answers whether anything is
// still common. Faces 3 and 1 leave 1 and true; 1 and 2 leave 0 and false. Two plain faces agree,
// although no bit is left.
bool CSkTextRun::SetCommonAttribute(UInt32 inTag, const void* inValue)
{
    if (inTag != kAttrFace)
        return CRunObject::SetCommonAttribute(inTag, inValue);
    const SInt32 other = AttrBufferValue<SInt32>(inValue);
    if (other == 0 && fFace == 0)
        return true;
    fFace &= other;
    return fFace != 0;
}

UInt32 CSkTextRun::GetAttributeFlags(UInt32 inTag) const
{
    // The base's flags are kept and added to, so anything it reports for these tags still counts.
    const UInt32 flags = CRunObject::GetAttributeFlags(inTag);
    if (inTag == kAttrFont || inTag == kAttrSize || inTag == kAttrFace)
        return flags | kFontAttributeFlags;
    return flags;
}

void CSkTextRun::AddFace(SInt32 inFace, SInt32* ioFace) const
{
    *ioFace |= inFace;
    // Condensed and extended exclude each other, and the face being added wins: extending a
    // condensed run clears the condensed bit. If the added face has both bits, extended stays.
    if ((*ioFace & kFaceCondense) != 0 && (*ioFace & kFaceExtend) != 0)
        *ioFace &= ~((inFace & kFaceExtend) != 0 ? kFaceCondense : kFaceExtend);
}

// Relative changes are worked out here against the run's own value, stored, and end the call.
// Absolute ones leave the switch and go to the base with the value as given, which is also the way
// a link update reaches TakeBackPreLinkStyle.
void CSkTextRun::UpdateAttribute(UInt32 inTag, const void* inValue, SInt32 inMessage, const void* inContinuous)
{
    switch (inTag) {
    case kAttrFont:
        // Without the message's consent a font of another script leaves the run's as it is.
        if ((inMessage & kUpdateAnyScriptFont) == 0
            && GetScriptFromFont(AttrBufferValue<SInt16>(inValue)) != static_cast<ScriptCode>(fScript))
            return;
        break;
    case kAttrSize:
        // The value is a step, not a size: 12 with a step of -2 becomes 10, and 3 with a step of
        // -5 stops at 1.
        if ((inMessage & kUpdateAddSize) != 0) {
            // Held to the sizes a run holds, as an absolute size is: a step past the largest would wrap round.
            const SInt16 size =
                static_cast<SInt16>(std::clamp(fFontSize + AttrBufferValue<SInt16>(inValue), 1, INT16_MAX));
            SetAttributeValue(kAttrSize, &size);
            return;
        }
        break;
    case kAttrFace: {
        const SInt32 source = AttrBufferValue<SInt32>(inValue);
        SInt32 face = fFace;
        if ((inMessage & kUpdateAddFace) != 0) {
            AddFace(source, &face);
        } else if ((inMessage & kUpdateRemoveFace) != 0) {
            // A toggle with a plain source, or on a plain run, is not handled here: there is
            // nothing to switch off, so the value goes to the base as an absolute face.
            RemoveFace(source, &face);
        } else if ((inMessage & kUpdateToggleFace) != 0 && source != 0 && fFace != 0) {
            // The decision rests on the face passed in inContinuous and not on this run's own, so
            // runs updated with the same values all go the same way. Without that face the toggle
            // only adds.
            if (inContinuous != nullptr && ToggledFaceComesOff(source, AttrBufferValue<SInt32>(inContinuous)))
                RemoveFace(source, &face);
            else
                AddFace(source, &face);
        } else {
            break;
        }
        SetAttributeValue(kAttrFace, &face);
        return;
    }
    default: break;
    }
    CRunObject::UpdateAttribute(inTag, inValue, inMessage, inContinuous);
}

SInt16 CSkTextRun::GetRunScript() const
{
    // fScript says something only once a font has been set; until then the run answers that it has
    // no script.
    return IsAttributeON(kAttrFont) ? fScript : kNoRunScript;
}

void CSkTextRun::SetKeyScript() const
{
    if (gHasManyScripts && IsAttributeON(kAttrFont))
        MyKeyScript(fScript);
}

// Puts the run's style into the current port, where the measuring and drawing methods below expect
// it, since they call the text routines without setting a font themselves.
void CSkTextRun::SetRunEnv(Boolean inForDrawing) const
{
    CRunObject::SetRunEnv(inForDrawing);
    TextFont(fFont);
    TextSize(fFontSize);
    // A port's face is one byte, so only the low eight bits of the 32-bit face are handed over.
    TextFace(static_cast<SInt16>(fFace & 0xFF));
    if (inForDrawing && gHasColor)
        RGBForeColor(&fForeColor);
}

// The reverse of SetRunEnv: it takes the port's style into the run. The fields are written
// directly and not through SetAttributeValue, so the cached height is not dropped here. Without a
// port the run stays as it was.
void CSkTextRun::SaveRunEnv(Boolean inForDrawing)
{
    CRunObject::SaveRunEnv(inForDrawing);
    GrafPtr port = CurrentPort();
    if (port == nullptr)
        return;
    fFont = GetThisPortFontFamily(port);
    fFontSize = GetThisPortFontSize(port);
    fFace = GetThisPortFontFace(port);
    if (inForDrawing && IsColorPort())
        ::GetForeColor(&fForeColor);
}

bool CSkTextRun::SetCursor(Point /*inWhere*/) const
{
    SetCursorIBeam();
    return true;
}

// Answers false for backspace, the two line ends and the arrow codes 28 to 31, and true for any
// other control character, such as a tab (9).
bool CSkTextRun::FilterControlChar(UInt8 inChar) const
{
    constexpr UInt8 kBackspace = 8, kFirstArrow = 28, kLastArrow = 31;
    PX_CHECK(IsCtrlChar(inChar));
    if (inChar == kBackspace || inChar == kCarriageReturnChar || inChar == kLineFeedChar)
        return false;
    return !(inChar >= kFirstArrow && inChar <= kLastArrow);
}

void CSkTextRun::CalcHeightInfo(SInt16* outAscent, SInt16* outDescent, SInt16* outLeading)
{
    PX_CHECK(IsAttributeON(kAttrFont) && IsAttributeON(kAttrSize) && IsAttributeON(kAttrFace));
    *outAscent = *outDescent = *outLeading = 0;
    GrafPtr port = CurrentPort();
    if (port == nullptr)
        return;
    // The port's font, size and face are kept here and put back after measuring, so that asking
    // for heights does not change how the caller's next text is drawn.
    const SInt16 font = GetThisPortFontFamily(port), size = GetThisPortFontSize(port);
    const Style face = GetThisPortFontFace(port);
    // Set up without drawing, so the port's color is not touched and need not be restored.
    SetRunEnv(false);
    FontInfo info {};
    GetFontInfo(&info);
    TextFont(font);
    TextSize(size);
    TextFace(face);
    *outAscent = info.ascent;
    *outDescent = info.descent;
    *outLeading = info.leading;
}

// The order of the fields is the format: the scales, the font's name, size, face, then red, green
// and blue. ReadFromStream takes them in the same order, and a change on one side needs the same
// change on the other.
OSStatus CSkTextRun::WriteToStream(CStream* ioStream)
{
    PX_PROPAGATE(CRunObject::WriteToStream(ioStream));
    // The font's name comes back empty when memory runs short for it: the run would be read back in the system font.
    const MemoryShortageWatch shortage;
    Str255 name {};
    GetFontName(fFont, name);
    PX_REQUIRE_AS(
        !shortage.Happened(), "CountMemoryShortages() == shortages", "WriteToStream_Failed", OSStatus { memFullErr });
    // The name is a Pascal string whose first byte is its length, so one byte more than the length
    // is written. A name is stored because font numbers are not the same on every system.
    PX_PROPAGATE(ioStream->WriteBytes(name, name[0] + 1));
    PX_PROPAGATE(ioStream->WriteShort(fFontSize));
    PX_PROPAGATE(ioStream->WriteLong(fFace));
    // The cast keeps the bits: a component of 65535 is written as -1, and reading casts it back to
    // 65535.
    PX_PROPAGATE(ioStream->WriteShort(static_cast<SInt16>(fForeColor.red)));
    PX_PROPAGATE(ioStream->WriteShort(static_cast<SInt16>(fForeColor.green)));
    return ioStream->WriteShort(static_cast<SInt16>(fForeColor.blue));
}

OSStatus CSkTextRun::ReadFromStream(CStream* ioStream)
{
    PX_PROPAGATE(CRunObject::ReadFromStream(ioStream));
    Str255 name {};
    char length = 0;
    PX_PROPAGATE(ioStream->ReadChar(&length));
    // Made unsigned first, or a length above 127 could turn negative. The largest, 255, just fits
    // the 255 bytes after the length byte.
    name[0] = static_cast<UInt8>(length);
    PX_PROPAGATE(ioStream->ReadBytes(name + 1, name[0], true));
    SInt16 font = 0;
    GetFNum(name, &font);
    // GetFNum answers 0 both for the system font and for a name it does not know. Comparing with
    // the name of font 0 tells them apart: the system font is kept, and an unknown one becomes the
    // application font of the current script.
    if (font == 0) {
        Str255 systemName {};
        GetFontName(0, systemName);
        if (!EqualString(name, systemName, false, true))
            font = ScriptToDefaultFont(-1);
    }
    // Each value is stored as soon as it is read, so a stream that fails midway leaves the run
    // with the new font but its old color. Going through SetAttributeValue also sets the script
    // that belongs to the font.
    SetAttributeValue(kAttrFont, &font);
    SInt16 size = 0;
    PX_PROPAGATE(ioStream->ReadShort(&size));
    SetAttributeValue(kAttrSize, &size);
    SInt32 face = 0;
    PX_PROPAGATE(ioStream->ReadLong(&face));
    SetAttributeValue(kAttrFace, &face);
    SInt16 components[3] = {};
    for (SInt16& component : components)
        PX_PROPAGATE(ioStream->ReadShort(&component));
    const RGBColor color { static_cast<UInt16>(components[0]), static_cast<UInt16>(components[1]),
        static_cast<UInt16>(components[2]) };
    SetAttributeValue(kAttrColor, &color);
    return noErr;
}

// Keeps the style as it is now, so it has to be called before the link's look is applied. A second
// call overwrites the record. When memory is short the run itself is unchanged.
OSStatus CSkTextRun::SavePreLinkStyleSettings()
{
    if (fPreLinkStyleSettings == nullptr)
        fPreLinkStyleSettings = new (std::nothrow) SkTextAttributes {};
    if (fPreLinkStyleSettings == nullptr)
        return memFullErr;
    *fPreLinkStyleSettings = { fFont, fFontSize, static_cast<SInt16>(fFace & 0xFF), 1, fForeColor };
    return noErr;
}

// Copies the kept style back but leaves the record in place; TakeBackPreLinkStyle is the one that
// also discards it. With no record the run keeps its look, and that counts as success.
OSStatus CSkTextRun::RestorePreLinkRunStyleSettings()
{
    if (fPreLinkStyleSettings == nullptr)
        return noErr;
    fFont = fPreLinkStyleSettings->font;
    fFontSize = fPreLinkStyleSettings->size;
    fFace = fPreLinkStyleSettings->style;
    fForeColor = fPreLinkStyleSettings->foreColor;
    return noErr;
}

// Reached from CRunObject::UpdateAttribute once the link has gone. The record is dropped so that a
// later link starts without an outdated style.
void CSkTextRun::TakeBackPreLinkStyle(const void* /*inValue*/)
{
    RestorePreLinkRunStyleSettings();
    delete std::exchange(fPreLinkStyleSettings, nullptr);
}

OSStatus CSkTextRun::WritePreLinkStyle(CStream* ioStream)
{
    if (fPreLinkStyleSettings == nullptr)
        return ioStream->WriteLong(0);
    const SkTextAttributes& style = *fPreLinkStyleSettings;
    PX_PROPAGATE(ioStream->WriteLong(kStoredPreLinkStyleSize));
    // Seven 16-bit values follow the length, in the order in which ReadPreLinkStyle fills
    // values[0] to values[6].
    for (const SInt16 value :
        { style.font, style.size, style.style, style.useColor, static_cast<SInt16>(style.foreColor.red),
            static_cast<SInt16>(style.foreColor.green), static_cast<SInt16>(style.foreColor.blue) })
        PX_PROPAGATE(ioStream->WriteShort(value));
    return noErr;
}

OSStatus CSkTextRun::ReadPreLinkStyle(CStream* ioStream)
{
    SInt32 length = 0;
    PX_TRY(ioStream->ReadLong(&length), "ReadPreLinkStyle_NoLength");
    // The 0 that a run without a kept style writes ends here, with the style of this run
    // unchanged.
    if (length <= 0)
        return noErr;
    // Only the record of its own size is known; a longer block is skipped past what the stream holds.
    PX_REQUIRE(length <= ioStream->GetRemainingBytes(), "ReadPreLinkStyle_PastTheData", paramErr);
    // The skip leaves the stream just after the block, so that whatever follows is still read from
    // its right place.
    if (length != kStoredPreLinkStyleSize) {
        ioStream->SetPosition(ioStream->GetPosition() + length);
        return noErr;
    }
    // All seven values are read before the record is touched, so a read that fails leaves an
    // earlier pre-link style whole.
    SInt16 values[7] = {};
    for (SInt16& value : values)
        PX_PROPAGATE(ioStream->ReadShort(&value));
    if (fPreLinkStyleSettings == nullptr)
        fPreLinkStyleSettings = new (std::nothrow) SkTextAttributes {};
    PX_REQUIRE(fPreLinkStyleSettings != NULL, "ReadPreLinkStyle_NoMemory", memFullErr);
    *fPreLinkStyleSettings = { values[0], values[1], values[2], values[3],
        { static_cast<UInt16>(values[4]), static_cast<UInt16>(values[5]), static_cast<UInt16>(values[6]) } };
    return noErr;
}

namespace {

constexpr int kFixedShift = 16;
// One pixel as a Fixed, which has 16 fraction bits: 65536.
constexpr Fixed kOnePixel = 1 << kFixedShift;
constexpr Point kUnity { 1, 1 };
/// The break table of line wrapping: what is not blank makes words.
const BreakTablePtr kLineBreakTable = kLineWrapBreaks;

/// Characters as the bytes of a script's encoding, with the byte at which each character begins.
struct LegacyText {
    std::string bytes;
    /// One entry per character and one for the end.
    std::vector<SInt32> starts;

    // Offsets outside the text are held to its ends. With a one-byte and a two-byte character
    // starts is {0, 1, 3}, so character 1 begins at byte 1, and both 2 and 9 give 3, the end.
    SInt32 ByteOffset(SInt32 inCharOffset) const
    {
        return starts[static_cast<size_t>(std::clamp<SInt32>(inCharOffset, 0, SInt32(starts.size()) - 1))];
    }
    /// The first character that begins at or after the byte.
    SInt32 CharOffset(SInt32 inByteOffset) const
    {
        // A byte inside a character goes on to the next one: with starts of {0, 1, 3}, byte 2
        // gives character 2.
        return static_cast<SInt32>(std::ranges::lower_bound(starts, inByteOffset) - starts.begin());
    }
    const char* Data(SInt32 inByteOffset = 0) const { return bytes.data() + inByteOffset; }
    SInt32 Size() const { return static_cast<SInt32>(bytes.size()); }
};

/// The characters in the encoding of a script; those it lacks become look-alikes or question marks.
LegacyText ToLegacyText(const UniChar* inChars, SInt32 inLength, ScriptCode inScript)
{
    LegacyText text;
    const auto length = static_cast<size_t>(std::max<SInt32>(inLength, 0));
    // The table gets its full size before anything can fail, so that a text that could not be
    // converted is empty, yet ByteOffset still works on it and answers 0.
    text.starts.assign(length + 1, 0);
    TextEncoding encoding = kTextEncodingKivRoman;
    UpgradeScriptInfoToTextEncoding(inScript, kTextLanguageDontCare, kTextRegionDontCare, nullptr, &encoding);
    UnicodeToTextInfo converter = nullptr;
    if (length == 0 || CreateUnicodeToTextInfoByEncoding(encoding, &converter) != noErr)
        return text;
    std::vector<ByteOffset> offsets(length + 1);
    // The converter takes byte positions in the source and reports where each landed in the
    // output. One entry per UniChar, two bytes apart, gives the start of each character.
    for (size_t index = 0; index <= length; ++index)
        offsets[index] = static_cast<ByteOffset>(index * sizeof(UniChar));
    constexpr size_t kLongestCharacter = 4;
    // Room for the longest result at four bytes a character, cut back below to what was really
    // written.
    text.bytes.resize(length * kLongestCharacter);
    std::vector<ByteOffset> mapped(length + 1);
    ItemCount mappedCount = 0;
    ByteCount written = 0;
    ConvertFromUnicodeToText(converter, static_cast<ByteCount>(length * sizeof(UniChar)), inChars,
        kUnicodeUseFallbacksMask | kUnicodeLooseMappingsMask, offsets.size(), offsets.data(), &mappedCount,
        mapped.data(), static_cast<ByteCount>(text.bytes.size()), nullptr, &written, text.bytes.data());
    DisposeUnicodeToTextInfo(&converter);
    text.bytes.resize(written);
    // Characters for which the converter reported no position are placed at the end of the output,
    // so the table never points past the bytes.
    for (size_t index = 0; index <= length; ++index)
        text.starts[index] = index < mappedCount ? static_cast<SInt32>(mapped[index]) : static_cast<SInt32>(written);
    return text;
}

/// A width or a position scaled by a zoom.
Fixed Scaled(Fixed inValue, Point inNumer, Point inDenom)
{
    return inDenom.h == 0 ? inValue : static_cast<Fixed>(static_cast<SInt64>(inValue) * inNumer.h / inDenom.h);
}

// The inverse of Scaled, with which BreakLine turns the room on the line into the unscaled widths
// that the text is measured in.
Fixed Unscaled(Fixed inValue, Point inNumer, Point inDenom)
{
    return inNumer.h == 0 ? inValue : static_cast<Fixed>(static_cast<SInt64>(inValue) * inDenom.h / inNumer.h);
}

// Every control character counts as blank along with the space, and so does whatever Unicode puts
// in its space category. If the property cannot be read, the character is no blank.
bool IsBlank(UniChar inChar)
{
    UInt32 category = 0;
    return inChar <= ' '
        || (UCGetCharProperty(&inChar, 1, kCharPropertyCategory, &category) == noErr && category == kCharCategorySpace);
}

}

Rect RunDrawingBounds(const CDozazirudu& inOwner)
{
    Rect bounds {};
    // The port's own bounds are preferred; the view rectangle serves an owner that has no text
    // port.
    if (GrafPtr port = inOwner.GetTextPort(); port != nullptr)
        GetPortBounds(port, &bounds);
    else
        inOwner.GetViewRect(&bounds);
    return bounds;
}

// Answers null when memory is short. The new run has no owner yet.
CSkTextRun* CSkTextRun::Make()
{
    auto* run = new (std::nothrow) CSkTextRun;
    if (run != nullptr)
        run->ISkTextRun(nullptr);
    return run;
}

CAttrObject* CSkTextRun::CreateNew() const
{
    return Make();
}

// TextWidth measures in the port's present font, so SetRunEnv has to come first. The justification
// extra is not part of the result.
Fixed CSkTextRun::MeasureWidth(const LineRunDisplayInfo& inInfo)
{
    Point numer = inInfo.zoomNumer, denom = inInfo.zoomDenom;
    AdjustScaleVals(&numer, &denom);
    const LegacyText text = ToLegacyText(inInfo.runChars, inInfo.runLen, fScript);
    // Text advances whole pixels, as the pen and CharToPixel do, so the whole width is the exact one.
    const SInt16 width = text.Size() > 0 ? TextWidth(text.Data(), 0, static_cast<SInt16>(text.Size())) : 0;
    // Zoom and scale are applied to the finished width: 30 pixels at a zoom of 2/1 are 60.
    return Scaled(width * kOnePixel, numer, denom);
}

Fixed CSkTextRun::CharacterToPixel(const LineRunDisplayInfo& inInfo, SInt32 inOffset, void* /*ioCaretInfo*/)
{
    Point numer = inInfo.zoomNumer, denom = inInfo.zoomDenom;
    AdjustScaleVals(&numer, &denom);
    const LegacyText text = ToLegacyText(inInfo.runChars, inInfo.runLen, fScript);
    // CharToPixel counts bytes, so the character offset is translated first; in a two-byte script
    // the two drift apart.
    const SInt16 pixel = CharToPixel(
        text.Data(), text.Size(), inInfo.runExtraWidth, text.ByteOffset(inOffset), fDirection, 0, numer, denom);
    return pixel * kOnePixel;
}

void CSkTextRun::PixelToCharacter(const LineRunDisplayInfo& inInfo, Fixed inPixel, TCharOffsetRange* outRange)
{
    Point numer = inInfo.zoomNumer, denom = inInfo.zoomDenom;
    AdjustScaleVals(&numer, &denom);
    // A position at or left of the run's edge is treated as one pixel inside, so the hit falls on
    // the first character.
    const Fixed pixel = std::max(inPixel, kOnePixel);
    const LegacyText text = ToLegacyText(inInfo.runChars, inInfo.runLen, fScript);
    Boolean leadingEdge = false;
    Fixed remaining = 0;
    const SInt16 byteOffset =
        PixelToChar(text.Data(), text.Size(), inInfo.runExtraWidth, pixel, &leadingEdge, &remaining, 0, numer, denom);
    // The answer comes back in bytes and is turned into a character offset before it is compared
    // with runLen.
    const SInt32 offset = text.CharOffset(byteOffset);
    // The start of the run never trails and its end always does; in between, the edge follows the
    // half of the character that was hit.
    const Boolean trailing = offset == 0 ? false : offset >= inInfo.runLen ? true : !leadingEdge;
    outRange->Set(offset, offset, trailing, trailing);
}

// Draws at the pen's position, which is why the left edge, line rectangle and ascent go unused.
// The caller places the pen and sets the port's style beforehand.
void CSkTextRun::Draw(
    const LineRunDisplayInfo& inInfo, Fixed /*inLeftEdge*/, const Rect& /*inLineRect*/, SInt16 /*inAscent*/)
{
    Point numer = inInfo.zoomNumer, denom = inInfo.zoomDenom;
    AdjustScaleVals(&numer, &denom);
    const LegacyText text = ToLegacyText(inInfo.runChars, inInfo.runLen, fScript);
    if (text.Size() > 0)
        DrawJustified(text.Data(), text.Size(), inInfo.runExtraWidth, 0, numer, denom);
}

// The run's share in justifying a line is one unit for each blank: three blanks give 3.0 as a
// Fixed, and a run without any takes no share.
Fixed CSkTextRun::FullJustifPortion(const LineRunDisplayInfo& inInfo)
{
    const auto blanks =
        std::ranges::count_if(inInfo.runChars, inInfo.runChars + std::max<SInt32>(inInfo.runLen, 0), IsBlank);
    return static_cast<Fixed>(blanks) * kOnePixel;
}

// Finds how much of the text from inOffset fits into the width, then moves the break to a word
// boundary. inLength and the break positions are counted from inChars; only the answer is relative
// to inOffset.
SInt16 CSkTextRun::BreakLine(const UniChar* inChars, SInt32 inLength, SInt32 inOffset, Fixed* ioWidth,
    Boolean inForceBreak, SInt32* outBreakLength)
{
    Point numer = kUnity, denom = kUnity;
    AdjustScaleVals(&numer, &denom);
    // The whole text is converted, not just the part from inOffset, so that byte and character
    // offsets share one origin.
    const LegacyText text = ToLegacyText(inChars, inLength, fScript);
    const SInt32 runStart = text.ByteOffset(inOffset);

    // Non-Roman scripts measure here without the flag that would make them measure differently.
    const bool roman = fScript == smRoman;
    // The flags are a setting of the script and not of this run, so they are read here and written
    // back right after the measuring.
    const SInt32 flags = roman ? 0 : GetScriptVariable(fScript, smScriptFlags);
    if (!roman)
        SetScriptVariable(fScript, smScriptFlags, flags & ~SInt32(kScriptFlagsMeasureMask));
    Boolean leadingEdge = false;
    Fixed remaining = 0;
    // The text is measured at its natural size against a width divided by the scale: at 150
    // percent, 300 pixels of room become 200. What is left over is scaled up again below.
    const SInt16 fits = PixelToChar(text.Data(runStart), text.Size() - runStart, 0, Unscaled(*ioWidth, numer, denom),
        &leadingEdge, &remaining, 0, kUnity, kUnity);
    if (!roman)
        SetScriptVariable(fScript, smScriptFlags, flags);
    // The width left is negative while the position falls inside the text.
    const bool allFits = remaining >= 0;
    *ioWidth = allFits ? Scaled(remaining, numer, denom) : remaining;

    // PixelToChar counted from runStart, so that is added back before the byte is looked up in the
    // table.
    SInt32 breakOffset = text.CharOffset(runStart + fits);
    SInt16 result = kBreakFitsAndContinues;
    if (allFits) {
        breakOffset = inLength;
    } else {
        OffsetTable words {};
        // The search runs over the Unicode characters and not the converted bytes, so its offsets
        // are characters already. It takes 16-bit lengths, hence the limit. It sees the text
        // before inOffset too, so a word that began there is found whole.
        FindWordBreaks(inChars, static_cast<SInt16>(std::min<SInt32>(inLength, INT16_MAX)),
            static_cast<SInt16>(breakOffset), leadingEdge, kLineBreakTable, words, smUnicodeScript);
        const SInt32 wordStart = words[0].offFirst, wordEnd = words[0].offSecond;
        result = kBreakAtBoundary;
        // When the line ends among blanks, the break goes after them, so that the next line starts
        // with a word. The length is tested first because the word start is used as an index.
        if (wordStart < inLength && IsBlank(inChars[wordStart])) {
            breakOffset = wordEnd;
        } else if (!(wordStart == 0 && inForceBreak)) {
            // The word that does not fit moves on whole: in "one two", running out of room inside
            // "two" breaks at 4. With a word that began before inOffset, the length answered is
            // negative.
            breakOffset = wordStart;
        } else {
            // A word that starts the text and must be broken is cut at the last character that
            // fits: position 5 gives 5 on a leading edge and 4 otherwise. At least one character
            // is taken, or a very narrow line would take none and the text would never advance.
            breakOffset = std::max<SInt32>(leadingEdge ? breakOffset : breakOffset - 1, 1);
            result = kBreakForced;
        }
    }
    *outBreakLength = breakOffset - inOffset;
    return result;
}
