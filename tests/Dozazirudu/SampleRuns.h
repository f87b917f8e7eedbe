// A run for the tests of the tables and the storage: a text run, or an object that is never shared, of a given
// height, script and direction, whose characters all have one width (none unless one is given).
#pragma once

#include "Dozazirudu/Attributes/RunObject.h"

#include <Platform/Memory.h>

class SampleRun : public CRunObject {
public:
    /// The height is an attribute, so that runs of different heights are not equal.
    static constexpr UInt32 kHeight = 'hght';

    static SampleRun* Make(SInt16 inAscent = 10, bool inText = true, SInt16 inScript = 0, char inDirection = 0)
    {
        auto* run = new SampleRun;
        run->IRunObject(nullptr);
        run->SetDefaults(0, nullptr);
        run->fText = inText;
        run->SetAttributeValue(kHeight, &inAscent);
        run->fScript = inScript;
        run->fDirection = inDirection;
        return run;
    }
    static SampleRun* MakeWide(Fixed inCharWidth, char inDirection = 0)
    {
        SampleRun* run = Make(10, true, 0, inDirection);
        run->fCharWidth = inCharWidth;
        return run;
    }
    CAttrObject* CreateNew() const override
    {
        SampleRun* run = Make(fHeight, fText, fScript, fDirection);
        run->fCharWidth = fCharWidth;
        return run;
    }
    OSType GetClassId() const override { return 'smrn'; }
    UInt32 GetObjFlags() const override { return fText ? 0 : kObjFlagNotShared; }
    bool IsTextRun() const override { return fText; }
    bool IsUnicodeTextRun() const override { return false; }
    SInt16 GetRunScript() const override { return fScript; }
    char GetRunDir() const override { return fDirection; }
    void GetAttributes(CObjAttributes* ioAttributes) const override
    {
        CRunObject::GetAttributes(ioAttributes);
        ioAttributes->Add(kHeight);
    }
    bool EqualAttribute(UInt32 inTag, const void* inValue) const override
    {
        return inTag == kHeight ? AttrBufferValue<SInt16>(inValue) == fHeight
                                : CRunObject::EqualAttribute(inTag, inValue);
    }
    void AttributeToBuffer(UInt32 inTag, void* outBuffer) const override
    {
        inTag == kHeight ? SetAttrBufferValue(outBuffer, fHeight) : CRunObject::AttributeToBuffer(inTag, outBuffer);
    }
    void BufferToAttribute(UInt32 inTag, const void* inBuffer) override
    {
        if (inTag == kHeight)
            fHeight = AttrBufferValue<SInt16>(inBuffer);
        else
            CRunObject::BufferToAttribute(inTag, inBuffer);
    }
    void SetDefaults(SInt32 inMessage, void* inExtra) override
    {
        CRunObject::SetDefaults(inMessage, inExtra);
        fDefaultsMessage = inMessage;
    }
    void PixelToCharacter(const LineRunDisplayInfo&, Fixed, TCharOffsetRange*) override { }
    Fixed CharacterToPixel(const LineRunDisplayInfo&, SInt32 inOffset, void*) override { return inOffset * fCharWidth; }
    void Draw(const LineRunDisplayInfo&, Fixed, const Rect&, SInt16) override { }
    Fixed MeasureWidth(const LineRunDisplayInfo& inInfo) override { return inInfo.runLen * fCharWidth; }
    Fixed FullJustifPortion(const LineRunDisplayInfo& inInfo) override { return inInfo.runLen * 0x10000; }
    SInt16 BreakLine(const UniChar*, SInt32, SInt32, Fixed*, Boolean, SInt32*) override { return kBreakAtBoundary; }
    void CalcHeightInfo(SInt16* outAscent, SInt16* outDescent, SInt16* outLeading) override
    {
        *outAscent = fHeight;
        *outDescent = fHeight / 4;
        *outLeading = 0;
    }

    SInt16 fHeight = 0;
    bool fText = true;
    SInt16 fScript = 0;
    char fDirection = 0;
    Fixed fCharWidth = 0;
    SInt32 fDefaultsMessage = 0;
};

/// An embedded picture: a run that is not text, whose public type is a picture's and which exports a few bytes.
class PictureRun : public SampleRun {
public:
    static PictureRun* Make()
    {
        auto* run = new PictureRun;
        run->IRunObject(nullptr);
        run->SetDefaults(0, nullptr);
        run->fText = false;
        return run;
    }
    CAttrObject* CreateNew() const override { return Make(); }
    OSType GetPublicType() const override { return 'PICT'; }
    OSStatus ExportPublicData(Handle* outData) override
    {
        const UInt8 picture[] = { 7, 8, 9 };
        return PtrToHand(picture, outData, sizeof(picture));
    }
    /// Takes the block it is given, and keeps nothing of it.
    OSStatus ImportPublicData(Handle inData) override
    {
        DisposeHandle(inData);
        return noErr;
    }
};
