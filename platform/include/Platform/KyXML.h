// Reading an XML document, element by element.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

/// The arguments are borrowed. The text is all that lies directly in the element outside CDATA sections, with its
/// references replaced; null when that is only white space as written.
typedef struct KyXMLCallBacks {
    void (*beginElement)(KyStringRef inName, KyDictionaryRef inAttributes, void* inInfo);
    void (*endElement)(KyStringRef inText, void* inInfo);
} KyXMLCallBacks;

/// False after a syntax error or too deep a nesting; the elements that were open are still ended. False too where
/// memory ran short, or where the entities that the document declares would make it many times its size, which sets
/// errno to ENOMEM. Declared entities are replaced; nothing outside the document is read.
PLEXA_EXPORT Boolean KyXMLParseData(KyDataRef inData, const KyXMLCallBacks* inCallBacks, void* inInfo);

PX_END_C
