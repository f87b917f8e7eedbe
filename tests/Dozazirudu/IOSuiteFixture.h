// What the tests of the IO suites share: a Unicode run that measures nothing, registries holding it and the basic
// ruler as their defaults, and helpers that build an engine's text and tables and look at the bytes of a stream.
#pragma once

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Attributes/SkTextRun.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "Support/ScopeGuard.h"

#include <gtest/gtest.h>

#include <string>

class PlainUnicodeRun : public CUnicodeTextRun {
public:
    static PlainUnicodeRun* Make()
    {
        auto* run = new PlainUnicodeRun;
        // A run that memory ran short for while it was made goes, whether it was counted yet or not.
        ScopeExit unmade([run] { run->GetCountReferences() > 0 ? run->Free() : delete run; });
        run->IUnicodeTextRun(nullptr);
        run->SetDefaults(0, nullptr);
        unmade.Dismiss();
        return run;
    }
    CAttrObject* CreateNew() const override { return Make(); }
    OSType GetPublicType() const override { return 'utxt'; }
    void PixelToCharacter(const LineRunDisplayInfo&, Fixed, TCharOffsetRange*) override { }
    Fixed CharacterToPixel(const LineRunDisplayInfo&, SInt32, void*) override { return 0; }
    void Draw(const LineRunDisplayInfo&, Fixed, const Rect&, SInt16) override { }
    Fixed MeasureWidth(const LineRunDisplayInfo&) override { return 0; }
    SInt16 BreakLine(const UniChar*, SInt32, SInt32, Fixed*, Boolean, SInt32*) override { return kBreakAtBoundary; }
};

template<typename T>
T AttributeOf(const CAttrObject* inObject, UInt32 inTag)
{
    TAttrValueBuffer buffer {};
    inObject->GetAttributeValue(inTag, buffer.data());
    return AttrBufferValue<T>(buffer.data());
}

template<typename T>
void SetAttribute(CAttrObject* ioObject, UInt32 inTag, T inValue)
{
    TAttrValueBuffer buffer {};
    SetAttrBufferValue(buffer.data(), inValue);
    ioObject->SetAttributeValue(inTag, buffer.data());
}

/// An engine's characters and tables, and the registries of one test.
struct IOSuiteFixture : ::testing::Test {
    void SetUp() override
    {
        // The registries are the process's: what the engine registered comes back after the test.
        fSavedRuns = gRegisteredRuns;
        fSavedRulers = gRegisteredRulers;
        gRegisteredRuns.IRegisteredObjects();
        gRegisteredRuns.Add(PlainUnicodeRun::Make());
        gRegisteredRulers.IRegisteredObjects();
        gRegisteredRulers.Add(CBasicRuler::Make());
        fChars.IArray(sizeof(UniChar), 8);
        fRuns.IObjectsRanges(nullptr, 1);
        fRulers.IObjectsRanges(nullptr, 1);
    }
    void TearDown() override
    {
        fRuns.Free();
        fRulers.Free();
        fChars.Free();
        gRegisteredRuns.Free();
        gRegisteredRulers.Free();
        gRegisteredRuns = fSavedRuns;
        gRegisteredRulers = fSavedRulers;
    }

    /// Text of runs of the given lengths, sizes 10, 11, ... and one ruler.
    void MakeText(const std::u16string& inText, std::initializer_list<SInt32> inRunLengths)
    {
        fChars.ReplaceElements(0, static_cast<SInt32>(inText.size()), 0, inText.data());
        SInt32 end = 0;
        SInt16 size = 10;
        for (const SInt32 length : inRunLengths) {
            PlainUnicodeRun* run = PlainUnicodeRun::Make();
            SetAttribute<SInt16>(run, kAttrSize, size++);
            run->MapSkAttributesToRunoAttributes(nullptr);
            fRuns.InsertObjectRange(fRuns.CountRanges(), end += length, run, false);
        }
        CBasicRuler* ruler = CBasicRuler::Make();
        ruler->SetDefaults(0, nullptr);
        fRulers.InsertObjectRange(0, static_cast<SInt32>(inText.size()), ruler, false);
    }
    std::u16string Text(const CArray& inChars) const
    {
        std::u16string text(static_cast<size_t>(inChars.CountElements()), u'\0');
        inChars.GetElementsVal(0, text.data(), inChars.CountElements());
        return text;
    }

    CArray fChars;
    CObjectsRanges fRuns;
    CObjectsRanges fRulers;
    CRegisteredObjects fSavedRuns;
    CRegisteredObjects fSavedRulers;
};

/// All the bytes of a stream.
inline std::vector<UInt8> StreamBytes(CStream* inStream)
{
    const SInt32 position = inStream->GetPosition();
    std::vector<UInt8> bytes(static_cast<size_t>(inStream->GetSize()));
    inStream->SetPosition(0);
    inStream->ReadBytes(bytes.data(), inStream->GetSize(), true);
    inStream->SetPosition(position);
    return bytes;
}

inline SInt32 BigEndianLong(const std::vector<UInt8>& inBytes, size_t inOffset)
{
    return static_cast<SInt32>(static_cast<UInt32>(inBytes[inOffset]) << 24 | inBytes[inOffset + 1] << 16
        | inBytes[inOffset + 2] << 8 | inBytes[inOffset + 3]);
}

/// Builds stream bytes field by field, big-endian.
class StreamBuilder {
public:
    StreamBuilder& Long(SInt32 inValue)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            fBytes.push_back(static_cast<UInt8>(static_cast<UInt32>(inValue) >> shift));
        return *this;
    }
    StreamBuilder& Short(SInt16 inValue)
    {
        fBytes.push_back(static_cast<UInt8>(static_cast<UInt16>(inValue) >> 8));
        fBytes.push_back(static_cast<UInt8>(inValue));
        return *this;
    }
    StreamBuilder& Byte(UInt8 inValue)
    {
        fBytes.push_back(inValue);
        return *this;
    }
    StreamBuilder& Units(const std::u16string& inText)
    {
        for (const char16_t unit : inText)
            Short(static_cast<SInt16>(unit));
        return *this;
    }
    StreamBuilder& Bytes(const std::vector<UInt8>& inBytes)
    {
        fBytes.insert(fBytes.end(), inBytes.begin(), inBytes.end());
        return *this;
    }
    /// A document attribute's chunk: the key's and the value's byte lengths, each before its units.
    StreamBuilder& Attribute(const std::u16string& inKey, const std::u16string& inValue)
    {
        const auto bytes = [](const std::u16string& inText) {
            return static_cast<SInt32>(inText.size() * sizeof(char16_t));
        };
        return Long('info')
            .Long(2 * sizeof(SInt32) + bytes(inKey) + bytes(inValue))
            .Long(bytes(inKey))
            .Units(inKey)
            .Long(bytes(inValue))
            .Units(inValue);
    }
    /// Puts the size of everything after the first four bytes there.
    std::vector<UInt8> Suite()
    {
        std::vector<UInt8> bytes = fBytes;
        const auto size = static_cast<UInt32>(bytes.size() - 4);
        for (int index = 0; index < 4; ++index)
            bytes[static_cast<size_t>(index)] = static_cast<UInt8>(size >> (24 - 8 * index));
        return bytes;
    }
    const std::vector<UInt8>& Get() const { return fBytes; }

private:
    std::vector<UInt8> fBytes;
};

/// A memory stream holding the bytes, at position 0.
class BytesStream : public CHandleStream {
public:
    explicit BytesStream(const std::vector<UInt8>& inBytes = {})
    {
        IHandleStream();
        WriteBytes(inBytes.data(), static_cast<SInt32>(inBytes.size()));
        SetPosition(0);
    }
    ~BytesStream() override { Free(); }
};
