// The keyboard-layout compiler: an XML keyboard-layout file ("keylayout") becomes Unicode key-translation data.
#pragma once

#include <Platform/KyBase.h>

/// Compiles the file. 0: the caller owns one reference to the data, in the host's byte order, and one to the name,
/// and has the keyboard's group and id. -1: nothing is stored, and the reasons are on standard error, each line
/// beginning "uchr XML compiler: ". No document type, external entity or other file is ever read.
SInt32 Compileuchr(KyURLRef inXMLFile, KyDataRef* outUchr, SInt32* outGroup, SInt32* outID, KyStringRef* outName);

/// As Compileuchr, for the bytes of a file.
SInt32 CompileuchrData(KyDataRef inXML, KyDataRef* outUchr, SInt32* outGroup, SInt32* outID, KyStringRef* outName);

/// Files larger than this are not compiled.
constexpr size_t kLargestKeyLayoutFile = 4 * 1024 * 1024;
