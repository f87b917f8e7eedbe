// What an IO suite asks of the engine it reads into, and of that engine's formatter.
#pragma once

#include <Platform/Base.h>

class CDozazirudu;
class CFormatter;

/// Whether the engine keeps one style for its whole text; false without an engine.
bool IsMonostyledClient(const CDozazirudu* inClient);
/// Whether the engine takes runs of the public type; true without an engine.
bool ClientAllowsType(const CDozazirudu* inClient, OSType inPublicType);
void ReserveFormatterLines(CFormatter* ioFormatter, SInt32 inCount);
void CompactFormatterLines(CFormatter* ioFormatter);
