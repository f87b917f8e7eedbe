// A small attribute class for the tests of the tables: a colour and a size, and a flag that keeps it unshared.
#pragma once

#include "Dozazirudu/Attributes/AttrObject.h"

// Gives the attribute tables a style whose state is set, compared and copied by tag. Make passes
// the attributes it is given through SetAttributeValue and leaves the others at zero, so Make({},
// 12) differs from a blank style in size alone. Values cross the base class as untyped buffers,
// the colour as 32 bits and the size as 16.
class SampleStyle : public CAttrObject {
public:
    static constexpr UInt32 kColor = 'colr', kSize = 'size';

    static SampleStyle* Make(std::optional<SInt32> inColor, std::optional<SInt16> inSize = {}, bool inUnshared = false)
    {
        auto* style = new SampleStyle;
        style->IAttrObject();
        style->fUnshared = inUnshared;
        if (inColor)
            style->SetAttributeValue(kColor, &*inColor);
        if (inSize)
            style->SetAttributeValue(kSize, &*inSize);
        return style;
    }

    // The copy starts blank but keeps the flag, so an unshared style gives unshared copies.
    CAttrObject* CreateNew() const override { return Make({}, {}, fUnshared); }
    OSType GetClassId() const override { return 'smpl'; }
    UInt32 GetObjFlags() const override { return fUnshared ? kObjFlagNotShared : 0; }
    void GetAttributes(CObjAttributes* ioAttributes) const override
    {
        ioAttributes->Add(kColor);
        ioAttributes->Add(kSize);
    }
    bool EqualAttribute(UInt32 inTag, const void* inValue) const override
    {
        // The count is shared by all the styles and not reset here, so a test compares two
        // readings.
        ++sComparisons;
        return inTag == kColor ? AttrBufferValue<SInt32>(inValue) == fColor : AttrBufferValue<SInt16>(inValue) == fSize;
    }
    UInt32 GetAttributeFlags(UInt32 inTag) const override
    {
        return inTag == kSize ? kAttrAltersLineHeights : kAttrAltersLineLayout;
    }
    void AttributeToBuffer(UInt32 inTag, void* outBuffer) const override
    {
        inTag == kColor ? SetAttrBufferValue(outBuffer, fColor) : SetAttrBufferValue(outBuffer, fSize);
    }
    void BufferToAttribute(UInt32 inTag, const void* inBuffer) override
    {
        if (inTag == kColor)
            fColor = AttrBufferValue<SInt32>(inBuffer);
        else if (inTag == kSize)
            fSize = AttrBufferValue<SInt16>(inBuffer);
    }

    SInt32 Color() const { return fColor; }
    SInt16 Size() const { return fSize; }

    /// How many attributes have been compared, by every style.
    static inline SInt64 sComparisons = 0;

private:
    SInt32 fColor = 0;
    SInt16 fSize = 0;
    bool fUnshared = false;
};
