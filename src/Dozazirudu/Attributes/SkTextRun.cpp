// The classic text run: its attributes and their updates, the port's text state, heights, and its stream data.

#include "Dozazirudu/Attributes/SkTextRun.h"

#include "Dozazirudu/Engine/EngineGlobals.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Support/Report.h"

#include <Platform/Fonts.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaText.h>

#include <new>

namespace {

constexpr UInt32 kFontAttributeFlags = kAttrAltersLineLayout | kAttrAltersLineHeights;
constexpr UInt16 kScriptFlagsMeasureMask = 0x8000;

bool IsTwoByteScript(ScriptCode inScript)
{
    return inScript == smJapanese || inScript == smTradChinese || inScript == smKorean || inScript == smSimpChinese;
}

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

void CSkTextRun::SetDefaults(SInt32 inMessage, void* inExtra)
{
    CRunObject::SetDefaults(inMessage, inExtra);
    const auto script = static_cast<ScriptCode>(static_cast<SInt16>(inMessage & 0xFFFF));
    // The per-script font map is the caller's; without one the script's own preferred font and size serve.
    const SInt32 fondSize = GetScriptVariable(script, smScriptPrefFondSize);
    const auto font = static_cast<SInt16>(fondSize >> 16);
    const auto size = static_cast<SInt16>(fondSize & 0xFFFF);
    SetAttributeValue(kAttrFont, &font);
    SetAttributeValue(kAttrSize, &size);
    if ((inMessage & kDefaultsKeepRunAttributes) != 0)
        return;
    const bool keep = (inMessage & kDefaultsKeepFaceAndColor) != 0;
    const SInt32 face = keep ? fFace : 0;
    const RGBColor color = keep ? fForeColor : RGBColor { 0, 0, 0 };
    SetAttributeValue(kAttrFace, &face);
    SetAttributeValue(kAttrColor, &color);
}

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
    const UInt32 flags = CRunObject::GetAttributeFlags(inTag);
    if (inTag == kAttrFont || inTag == kAttrSize || inTag == kAttrFace)
        return flags | kFontAttributeFlags;
    return flags;
}

void CSkTextRun::AddFace(SInt32 inFace, SInt32* ioFace) const
{
    *ioFace |= inFace;
    if ((*ioFace & kFaceCondense) != 0 && (*ioFace & kFaceExtend) != 0)
        *ioFace &= ~((inFace & kFaceExtend) != 0 ? kFaceCondense : kFaceExtend);
}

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
        if ((inMessage & kUpdateAddSize) != 0) {
            const SInt16 size = static_cast<SInt16>(std::max(1, fFontSize + AttrBufferValue<SInt16>(inValue)));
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
            RemoveFace(source, &face);
        } else if ((inMessage & kUpdateToggleFace) != 0 && source != 0 && fFace != 0) {
            if (inContinuous != nullptr && (AttrBufferValue<SInt32>(inContinuous) & source) != 0)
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
    return IsAttributeON(kAttrFont) ? fScript : kNoRunScript;
}

void CSkTextRun::SetKeyScript() const
{
    if (gHasManyScripts && IsAttributeON(kAttrFont))
        MyKeyScript(fScript);
}

void CSkTextRun::SetRunEnv(Boolean inForDrawing) const
{
    CRunObject::SetRunEnv(inForDrawing);
    TextFont(fFont);
    TextSize(fFontSize);
    TextFace(static_cast<SInt16>(fFace & 0xFF));
    if (inForDrawing && gHasColor)
        RGBForeColor(&fForeColor);
}

void CSkTextRun::SaveRunEnv(Boolean inForDrawing)
{
    CRunObject::SaveRunEnv(inForDrawing);
    GrafPtr port = CurrentPort();
    if (port == nullptr)
        return;
    fFont = GetPortTextFont(port);
    fFontSize = GetPortTextSize(port);
    fFace = GetPortTextFace(port);
    if (inForDrawing && IsColorPort())
        ::GetForeColor(&fForeColor);
}

bool CSkTextRun::SetCursor(Point /*inWhere*/) const
{
    SetCursorIBeam();
    return true;
}

bool CSkTextRun::FilterControlChar(UInt8 inChar) const
{
    constexpr UInt8 kBackspace = 8, kFirstArrow = 28, kLastArrow = 31, kFirstPrintable = 32;
    PX_CHECK(inChar < kFirstPrintable);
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
    const SInt16 font = GetPortTextFont(port), size = GetPortTextSize(port);
    const Style face = GetPortTextFace(port);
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

OSStatus CSkTextRun::WriteToStream(CStream* ioStream)
{
    PX_PROPAGATE(CRunObject::WriteToStream(ioStream));
    Str255 name {};
    GetFontName(fFont, name);
    PX_PROPAGATE(ioStream->WriteBytes(name, name[0] + 1));
    PX_PROPAGATE(ioStream->WriteShort(fFontSize));
    PX_PROPAGATE(ioStream->WriteLong(fFace));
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
    name[0] = static_cast<UInt8>(length);
    PX_PROPAGATE(ioStream->ReadBytes(name + 1, name[0], true));
    SInt16 font = 0;
    GetFNum(name, &font);
    if (font == 0) {
        Str255 systemName {};
        GetFontName(0, systemName);
        if (!EqualString(name, systemName, false, true))
            font = ScriptToDefaultFont(-1);
    }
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

void CSkTextRun::SavePreLinkStyleSettings()
{
    if (fPreLinkStyleSettings == nullptr)
        fPreLinkStyleSettings = new (std::nothrow) SkTextAttributes {};
    if (fPreLinkStyleSettings == nullptr)
        return;
    *fPreLinkStyleSettings = { fFont, fFontSize, static_cast<SInt16>(fFace & 0xFF), 1, fForeColor };
}

void CSkTextRun::RestorePreLinkRunStyleSettings()
{
    if (fPreLinkStyleSettings == nullptr)
        return;
    fFont = fPreLinkStyleSettings->font;
    fFontSize = fPreLinkStyleSettings->size;
    fFace = fPreLinkStyleSettings->style;
    fForeColor = fPreLinkStyleSettings->foreColor;
}

OSStatus CSkTextRun::WritePreLinkStyle(CStream* ioStream)
{
    if (fPreLinkStyleSettings == nullptr)
        return ioStream->WriteLong(0);
    const SkTextAttributes& style = *fPreLinkStyleSettings;
    PX_PROPAGATE(ioStream->WriteLong(kStoredPreLinkStyleSize));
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
    if (length <= 0)
        return noErr;
    // Only the record of its own size is known; a longer block is skipped past what the stream holds.
    PX_REQUIRE(length <= ioStream->GetRemainingBytes(), "ReadPreLinkStyle_PastTheData", paramErr);
    if (length != kStoredPreLinkStyleSize) {
        ioStream->SetPosition(ioStream->GetPosition() + length);
        return noErr;
    }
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
