// Rich text and its flattened form from outside, as a flavour or a file would bring them, read through the
// rich-text bundle into text, run descriptions and document information.

#include "FuzzTarget.h"

#include "Dozazirudu/IO/RichTextBundle.h"
#include "Support/Ref.h"

#include <string>

namespace {

void Read(ByteSpan inBytes, bool inFlattened)
{
    const auto data = Adopted(KyDataCreate(nullptr, inBytes.data(), KyIndex(inBytes.size())));
    KyStringRef text = nullptr;
    KyArrayRef runs = nullptr;
    KyDictionaryRef attributes = nullptr;
    const OSStatus status = inFlattened ? CallReadRTFDData(data.Get(), &text, &runs, &attributes)
                                        : CallReadRTFData(data.Get(), &text, &runs, &attributes);
    const auto ownedText = Adopted(text);
    const auto ownedRuns = Adopted(runs);
    const auto ownedAttributes = Adopted(attributes);
    // What was read is written back, plain and flattened.
    if (status == noErr) {
        KyDataRef flattened = nullptr;
        CallFlattenRTFDoc(text, runs, attributes, &flattened);
        const auto ownedFlattened = Adopted(flattened);
    }
}

void Run(ByteSpan inInput)
{
    Read(inInput, false);
    Read(inInput, true);
}

std::vector<std::vector<UInt8>> Seeds()
{
    const std::string plain = "{\\rtf1\\ansi{\\fonttbl{\\f0 Sans;}}{\\colortbl;\\red255\\green0\\blue0;}"
                              "{\\info{\\title T}}\\f0\\fs24 a \\b b\\b0 \\cf1\\ul c\\par\\pard\\qc \\u8364? "
                              "{\\*\\pxattachment image1.png}\\tab d}";
    std::vector<UInt8> flattened { 'P', 'X', 'R', 'D', 0, 1, 0, 2, 0, 8 };
    flattened.insert(flattened.end(), { 't', 'e', 'x', 't', '.', 'r', 't', 'f' });
    const auto size = static_cast<UInt32>(plain.size());
    flattened.insert(flattened.end(),
        {
            UInt8(size >> 24),
            UInt8(size >> 16),
            UInt8(size >> 8),
            UInt8(size),
        });
    flattened.insert(flattened.end(), plain.begin(), plain.end());
    flattened.insert(
        flattened.end(), { 0, 10, 'i', 'm', 'a', 'g', 'e', '1', '.', 'p', 'n', 'g', 0, 0, 0, 3, 'p', 'n', 'g' });
    return { std::vector<UInt8>(plain.begin(), plain.end()), flattened };
}

}

PLEXA_FUZZ_TARGET(RichText, Run, Seeds);
