// The engine's answers to an IO suite.

#include "Dozazirudu/IO/IOClient.h"

#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/IO/IOSuite.h"

bool IsMonostyledClient(const CDozazirudu* inClient)
{
    return inClient != nullptr && inClient->GetMonostyledTextState();
}

bool ClientAllowsType(const CDozazirudu* /*inClient*/, OSType /*inPublicType*/)
{
    // Text is always allowed, and no run class of an embedded type is registered yet: every run that a suite can
    // make is one that the engine takes.
    return true;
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
