// The movie run: stored movies kept, unopened, and written back as they came.

#include "Dozazirudu/Media/MovieRun.h"

#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Support/Report.h"

#include <new>

void CMovieRun::Initialize(OSType inAttrId, CDozazirudu* inOwner)
{
    fMyAttrId = inAttrId;
    IMovieRun(inOwner);
}

void CMovieRun::IMovieRun(CDozazirudu* inOwner)
{
    IFileBasedGraphicsRun(fMyAttrId, inOwner);
    fDozazirudu = inOwner;
}

CAttrObject* CMovieRun::CreateNew() const
{
    auto* run = new (std::nothrow) CMovieRun;
    if (run != nullptr)
        run->IMovieRun(fDozazirudu);
    return run;
}

OSStatus CMovieRun::ReadFromStream(CStream* ioStream)
{
    const SInt32 start = ioStream->GetPosition();
    PX_TRY_AS(CGraphicsRun::ReadFromStream(ioStream), "!(err)", "ReadFromStream");
    if (!fMovieToReadIsNOTFlattened) {
        ioStream->SetPosition(start);
        return CFileBasedGraphicsRun::ReadFromStream(ioStream);
    }
    SInt32 size = 0;
    PX_TRY_AS(ioStream->ReadLong(&size), "!(err)", "ReadSize");
    // The size comes from outside: the data must lie in the stream.
    PX_REQUIRE_AS(size >= 0 && size <= ioStream->GetRemainingBytes(), "!(err)", "ReadSize", OSStatus { paramErr });
    fPublicData.resize(static_cast<size_t>(size));
    PX_TRY_AS(ioStream->ReadBytes(fPublicData.data(), size, true), "!(err)", "ReadBytes");
    fHoldsPublicForm = true;
    return noErr;
}

OSStatus CMovieRun::WriteToStream(CStream* ioStream)
{
    // Without a media service the movie cannot be turned from one form into the other: it goes out as it came in.
    if (!fHoldsPublicForm)
        return CFileBasedGraphicsRun::WriteToStream(ioStream);
    PX_TRY_AS(CGraphicsRun::WriteToStream(ioStream), "!(err)", "WriteToStream");
    PX_TRY_AS(ioStream->WriteLong(static_cast<SInt32>(fPublicData.size())), "!(err)", "WriteLong");
    return ioStream->WriteBytes(fPublicData.data(), static_cast<SInt32>(fPublicData.size()));
}

OSStatus CMovieRun::ExportPublicData(Handle* outData)
{
    *outData = nullptr;
    return noErr;
}

void CMovieRun::GetDimensions(SInt16* outHeight, SInt16* outWidth)
{
    *outHeight = kMvCtrlHeight;
    *outWidth = kMvCtrlWidth;
}

void CMovieRun::DrawInRect(const Rect& inRect)
{
    // There is no movie to show, nor a picture of it: the area is framed, as while imaging without either.
    if (fDozazirudu != nullptr)
        FramePlaceholder(fDozazirudu->GetDwContextRef(), inRect, DrawingBoundsOf(fDozazirudu));
}

CMovieRun* NewKeptMovieRun(OSType inClassId, CDozazirudu* inOwner)
{
    auto* run = new (std::nothrow) CMovieRun;
    if (run == nullptr)
        return nullptr;
    run->Initialize(inClassId, inOwner);
    run->SetDefaults(0, nullptr);
    return run;
}
