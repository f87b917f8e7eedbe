#include "Dozazirudu/Display/Display.h"

#include "Dozazirudu/Selection/Selection.h"

void CDozaziruduDisplay::Free()
{
    if (fOwnsFrames && fFrames != nullptr) {
        fFrames->Free();
        delete fFrames;
    }
    fFrames = nullptr;
}

void CDozaziruduDisplay::SetHandlers(TDisplayHandlers* ioHandlers, SInt16 /*inSizeInfo*/)
{
    fSelection = ioHandlers->selectionHandler;
    fDozazirudu = ioHandlers->styledTextHandler;
    fFormatter = ioHandlers->formatHandler;
    if (ioHandlers->framesHandler == nullptr) {
        auto* frames = new CMonoFrame;
        frames->IMonoFrame();
        ioHandlers->framesHandler = frames;
        fOwnsFrames = true;
    }
    fFrames = ioHandlers->framesHandler;
}

void CDozaziruduDisplay::BeginEdit(TEditInfo* ioEditInfo)
{
    ioEditInfo->editSuccess = true;
}

void CDozaziruduDisplay::EndEdit(
    const TEditInfo& /*inEditInfo*/, SInt32 /*firstFormatLine*/, SInt32 /*lastFormatLine*/, TCharOffset* inSelOffset)
{
    if (inSelOffset != nullptr && fSelection != nullptr)
        fSelection->SetSelectionRange({ *inSelOffset, *inSelOffset }, true, false);
    fLastEditAction = kLastEditAdjustScrollBars | kLastEditShowSelection;
}
