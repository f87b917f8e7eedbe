// CMovieRun, the run that embeds a movie (class id 'moov') or a sound that movies play ('AIFF'). This system has no
// media service for movies, so no movie is ever opened: a movie run read from a document keeps its data as it came,
// draws a framed placeholder the size of a controller bar, and writes the same data back in the same form, so that
// saving the document again loses nothing.
#pragma once

#include "Dozazirudu/Media/GraphicsRun.h"

#include <vector>

class CMovieRun : public CFileBasedGraphicsRun {
public:
    /// The class id first, then the run for its owner.
    void Initialize(OSType inAttrId, CDozazirudu* inOwner);
    void IMovieRun(CDozazirudu* inOwner);

    CAttrObject* CreateNew() const override;
    OSType GetClassId() const override { return fMyAttrId; }
    OSStatus WriteToStream(CStream* ioStream) override;
    OSStatus ReadFromStream(CStream* ioStream) override;
    /// 0: the media library is never entered, so nothing is handed out as a movie.
    OSType GetPublicType() const override { return 0; }
    /// No movie: success, and no data.
    OSStatus ExportPublicData(Handle* outData) override;
    void GetDimensions(SInt16* outHeight, SInt16* outWidth) override;
    void DrawInRect(const Rect& inRect) override;

    void SetClassId(OSType inClassId) { fMyAttrId = inClassId; }
    void SetOwner(CDozazirudu* inOwner) { fDozazirudu = inOwner; }
    void SetPublicType(OSType inType) { fType = inType; }
    /// The next read takes the movie's public form instead of flattened data.
    void SetMovieToReadIsNotFlattened(Boolean inNotFlattened) { fMovieToReadIsNOTFlattened = inNotFlattened; }
    /// Whether the run holds its movie in the public form, which its record names 'mooS'.
    Boolean HoldsPublicForm() const { return fHoldsPublicForm; }
    Boolean IsPlaying() const { return false; }

    static Boolean CanUseMovies() { return fHasMovella; }
    static void SetSystemClientMovieSupport(Boolean inSupport) { fSystemSupportsMovies = inSupport; }
    static void SetApplicationClientMovieSupport(Boolean inSupport) { fApplicationSupportsMovies = inSupport; }
    static Boolean DoesClientSupportMovies(Boolean inSystem)
    {
        return inSystem ? fSystemSupportsMovies : fApplicationSupportsMovies;
    }

    /// The controller bar's height, and the width of a movie without a picture.
    static constexpr SInt16 kMvCtrlHeight = 16;
    static constexpr SInt16 kMvCtrlWidth = 100;

protected:
    ~CMovieRun() override = default;

private:
    OSType fMyAttrId = 0;
    CDozazirudu* fDozazirudu = nullptr;
    OSType fType = 0;
    Boolean fMovieToReadIsNOTFlattened = false;
    Boolean fHoldsPublicForm = false;
    /// The movie's public form as it was read, kept unopened.
    std::vector<UInt8> fPublicData;

    static inline Boolean fHasMovella = false;
    static inline Boolean fSystemSupportsMovies = false;
    static inline Boolean fApplicationSupportsMovies = false;
};

/// A run that keeps a stored movie or movie sound of that class id, for the engine that reads it.
CMovieRun* NewKeptMovieRun(OSType inClassId, CDozazirudu* inOwner);
