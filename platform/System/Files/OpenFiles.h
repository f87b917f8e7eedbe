// The numbers of open files, which data files and resource files share.
#pragma once

#include <Platform/Files.h>

/// Opens a regular file; FSClose closes it.
OSErr OpenFileRef(const FSRef* inFile, SInt8 inPermission, SInt16& outRefNum);
