// The engine's answers to an IO suite.

#include "Dozazirudu/IO/IOClient.h"

#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/Media/SoundRun.h"

bool IsMonostyledClient(const CDozazirudu* inClient)
{
    return inClient != nullptr && inClient->GetMonostyledTextState();
}

bool ClientAllowsType(const CDozazirudu* inClient, OSType inPublicType)
{
    // Sounds are embedded without a movie service here: a document keeps the sounds it was saved with.
    return inClient == nullptr || inPublicType == CResourceSoundRun::kSoundDataType
        || inClient->AllowType(inPublicType);
}

void ReserveFormatterLines(CFormatter* ioFormatter, SInt32 inCount)
{
    if (ioFormatter != nullptr && inCount > 0)
        ioFormatter->ReserveLines(inCount);
}

void CompactFormatterLines(CFormatter* ioFormatter)
{
    if (ioFormatter != nullptr)
        ioFormatter->Compact();
}
