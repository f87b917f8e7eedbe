// The text engine's own format from outside: a document (its suite of text, runs, rulers and attributes, its
// selection record and link records) as a file or a flavour would bring it, always read as public.

#include "FuzzTarget.h"
#include "TextEngineRuns.h"

#include <algorithm>
#include <string_view>

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/IO/DocumentStream.h"

#include <Platform/Memory.h>

namespace {

/// The classes that a document names: the default run, then the two rulers.
/// The library's own classes, or another reader's, may be registered already: they are freed before these replace them.
void RegisterClasses()
{
    static const bool registered = [] {
        gRegisteredRuns.Free();
        gRegisteredRuns.Add(StoredRun::Make());
        gRegisteredRulers.Free();
        gRegisteredRulers.Add(CBasicRuler::Make());
        gRegisteredRulers.Add(CAdvancedRuler::Make());
        return true;
    }();
    (void)registered;
}

/// A memory stream holding the bytes, at position 0.
class InputStream : public CHandleStream {
public:
    explicit InputStream(ByteSpan inBytes)
    {
        IHandleStream();
        WriteBytes(inBytes.data(), static_cast<SInt32>(inBytes.size()));
        SetPosition(0);
    }
    ~InputStream() override { Free(); }
};

/// An engine's text and tables, with some text already in them so that a read replaces a range inside.
struct Tables {
    Tables()
    {
        chars.IArray(sizeof(UniChar), 8);
        runs.IObjectsRanges(nullptr, 1);
        rulers.IObjectsRanges(nullptr, 1);
        const UniChar text[] = { 'a', 'b', 'c', 'd' };
        chars.ReplaceElements(0, 4, 0, text);
        runs.InsertObjectRange(0, 4, StoredRun::Make(), false);
        CBasicRuler* ruler = CBasicRuler::Make();
        ruler->SetDefaults(0, nullptr);
        rulers.InsertObjectRange(0, 4, ruler, false);
    }
    ~Tables()
    {
        runs.Free();
        rulers.Free();
        chars.Free();
    }
    CArray chars;
    CObjectsRanges runs;
    CObjectsRanges rulers;
};

void Run(ByteSpan inInput)
{
    RegisterClasses();
    InputStream stream(inInput);
    CDozaziruduIOSuite suite;
    suite.IDozaziruduIOSuite(false, &stream, false, 'TEXT', 0);
    Tables tables;
    UInt8 flags = 0;
    SInt32 count = 0;
    if (suite.Input(1, 2, &tables.runs, &tables.rulers, &tables.chars, nullptr, &flags, &count, nullptr) == noErr) {
        TCharOffsetRange selection;
        // The document's text went in at offset 1, in place of two characters.
        ReadDocumentTrailer(
            &stream, suite, &tables.runs, tables.chars.CountElements(), KyRange { 1, count }, &selection);
    }
    // The suite's text handed out in both encodings.
    for (const UInt32 encoding : { kPermanentEncodingClassic, kPermanentEncodingUnicode }) {
        Handle text = nullptr;
        suite.GetSuiteText(&text, encoding);
        DisposeHandle(text);
        suite.TranslateCharacters(&text, encoding);
        DisposeHandle(text);
    }
    suite.Free();
}

std::vector<std::vector<UInt8>> Seeds()
{
    RegisterClasses();
    std::vector<std::vector<UInt8>> seeds;
    for (const UInt32 encoding : { kPermanentEncodingUnicode, kPermanentEncodingClassic }) {
        Tables tables;
        tables.runs.InsertObjectRange(1, 6, StoredRun::Make(), false);
        const UniChar more[] = { 'x', 'y' };
        tables.chars.ReplaceElements(0, 2, 4, more);
        tables.rulers.SetRangeEnd(0, 6);
        CHandleStream stream;
        stream.IHandleStream();
        WriteDocumentStream(&stream, 0, 6, &tables.runs, &tables.rulers, &tables.chars, { 1, 2 }, encoding, nullptr);
        std::vector<UInt8> bytes(static_cast<size_t>(stream.GetSize()));
        stream.SetPosition(0);
        stream.ReadBytes(bytes.data(), stream.GetSize(), true);
        stream.Free();
        seeds.push_back(std::move(bytes));
    }
    // The first document with its first run as long as a run can be, and with a negative end mark.
    const auto wordAt = [](std::vector<UInt8> inBytes, std::string_view inTag, ptrdiff_t inFromTag, UInt32 inWord) {
        const auto tag = std::ranges::search(inBytes, inTag).begin();
        if (tag != inBytes.end() && tag - inBytes.begin() + inFromTag >= 0
            && tag + inFromTag + sizeof(inWord) <= inBytes.end()) {
            for (size_t byte = 0; byte < sizeof(inWord); ++byte)
                tag[inFromTag + byte] = static_cast<UInt8>(inWord >> (24 - 8 * byte));
        }
        return inBytes;
    };
    constexpr ptrdiff_t kFirstRunLength = 8, kEndMark = -4;
    seeds.push_back(wordAt(seeds.front(), "runs", kFirstRunLength, 0x7FFFFFFF));
    seeds.push_back(wordAt(seeds.front(), "utxt", kEndMark, UInt32(-100)));
    return seeds;
}

}

PLEXA_FUZZ_TARGET(TextEngineDocuments, Run, Seeds);
