// Documents of the engine's own format.

#include "Dozazirudu/IO/DocumentStream.h"

#include "Dozazirudu/Attributes/RunObject.h"

#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <algorithm>

namespace {

OSStatus WriteSelection(CStream* ioStream, const TCharOffsetRange& inSelection)
{
    for (const TCharOffset& edge : { inSelection.rangeStart, inSelection.rangeEnd }) {
        PX_PROPAGATE(ioStream->WriteLong(edge.offset));
        const UInt8 record[4] = { static_cast<UInt8>(edge.trailEdge ? 1 : 0), 0, 0, 0 };
        PX_PROPAGATE(ioStream->WriteBytes(record, sizeof(record)));
    }
    return noErr;
}

/// An empty range leaves the suite empty; a document still has its text chunk, empty, by which a reader that goes by
/// the content knows the own format, and its attributes.
OSStatus PutEmptyText(CDozaziruduIOSuite& ioSuite, UInt32 inEncoding, bool inHasAttributes)
{
    const bool classic = inEncoding == kPermanentEncodingClassic;
    OSStatus status = ioSuite.NewIOSuiteType(classic ? kIOClassicTextType : kIOUnicodeTextType, 0);
    if (status == noErr && inHasAttributes && !classic)
        status = ioSuite.PutDocAttributes();
    ioSuite.SizeChanged();
    return status;
}

OSStatus ReadSelection(CStream* ioStream, TCharOffsetRange* outSelection)
{
    for (TCharOffset* edge : { &outSelection->rangeStart, &outSelection->rangeEnd }) {
        UInt8 record[4] = {};
        PX_PROPAGATE(ioStream->ReadLong(&edge->offset));
        PX_PROPAGATE(ioStream->ReadBytes(record, sizeof(record), true));
        edge->trailEdge = record[0] != 0;
    }
    return noErr;
}

/// Reads the link record of a range of the text read. A run that gets a link is a copy for that range alone: the run
/// read there may stand for other text as well, which keeps its own link or none.
OSStatus ReadRangeLink(CStream* ioStream, CObjectsRanges* ioRuns, CRunObject* inRun, SInt32 inOffset, SInt32 inLength)
{
    auto* copy = static_cast<CRunObject*>(inRun->CreateNew());
    if (copy == nullptr)
        return memFullErr;
    copy->Assign(inRun, true);
    const CHyperLink* before = copy->GetHyperLink();
    const OSStatus status = copy->RanShort() ? OSStatus { memFullErr } : copy->ReadLink(ioStream);
    if (status != noErr || copy->GetHyperLink() == before) {
        copy->Free();
        return status;
    }
    ioRuns->ReplaceRangeObj(inOffset, inLength, copy, false);
    return noErr;
}

}

OSStatus WriteDocumentStream(CStream* ioStream, SInt32 inOffset, SInt32 inLength, CObjectsRanges* inRuns,
    CObjectsRanges* inRulers, CArray* inChars, const TCharOffsetRange& inSelection, UInt32 inEncoding,
    KyDictionaryRef inAttributes)
{
    CDozaziruduIOSuite suite;
    const ScopeExit freed([&suite] { suite.Free(); });
    OSStatus status = suite.IDozaziruduIOSuite(false, ioStream, false, kIOClassicTextType, inEncoding);
    if (status == noErr && inAttributes != nullptr)
        status = suite.SetIODocAttributes(inAttributes);
    if (status == noErr)
        status = suite.Output(inOffset, inLength, inRuns, inRulers, inChars, kIOFlagsAll);
    if (status == noErr && inLength == 0)
        status = PutEmptyText(suite, inEncoding, inAttributes != nullptr);
    if (status == noErr) {
        ioStream->SetPosition(suite.GetSize() + 4);
        status = WriteSelection(ioStream, inSelection);
    }
    // A document without a link in its text keeps nothing after its selection. Otherwise each range of the written
    // runs chunk has its record, so that a reader that takes one a run finds each link on its own run.
    std::vector<CRunObject*> written;
    bool linked = false;
    for (SInt32 offset = inOffset; status == noErr && inRuns != nullptr && offset < inOffset + inLength;) {
        CAttrObject* object = nullptr;
        SInt32 length = 0;
        if (inRuns->GetNextObjectRange(offset, &object, &length) < 0 || object == nullptr)
            break;
        auto* run = static_cast<CRunObject*>(object);
        written.push_back(run);
        linked = linked || run->GetHyperLink() != nullptr;
        offset += length;
    }
    for (CRunObject* run : written)
        if (status == noErr && linked)
            status = run->WriteLink(ioStream);
    return status;
}

OSStatus ReadDocumentTrailer(CStream* ioStream, const CDozaziruduIOSuite& inSuite, CObjectsRanges* ioRuns,
    SInt32 inTextLength, const KyRange& inRead, TCharOffsetRange* outSelection)
{
    ioStream->SetPosition(inSuite.GetSize() + 4);
    const bool readable = ReadSelection(ioStream, outSelection) == noErr;
    if (!readable || outSelection->Start() < 0 || outSelection->End() > inTextLength
        || outSelection->Start() > outSelection->End())
        *outSelection = TCharOffsetRange(inTextLength, inTextLength);
    if (!readable || ioStream->GetRemainingBytes() == 0 || ioRuns == nullptr)
        return noErr;
    // The records are those of the document's runs, which begin where the document was read: the runs of text
    // before it have none.
    const auto readStart = static_cast<SInt32>(inRead.location);
    const auto readEnd = static_cast<SInt32>(inRead.location + inRead.length);
    for (SInt32 offset = readStart; offset < readEnd && ioStream->GetRemainingBytes() > 0;) {
        CAttrObject* object = nullptr;
        SInt32 length = 0;
        if (ioRuns->GetNextObjectRange(offset, &object, &length) < 0 || object == nullptr)
            break;
        length = std::min(length, readEnd - offset);
        if (const OSStatus status = ReadRangeLink(ioStream, ioRuns, static_cast<CRunObject*>(object), offset, length);
            status != noErr) {
            PX_REPORT("err == 0 ", "ReadHyperLinks", status);
            return status;
        }
        offset += length;
    }
    return noErr;
}
