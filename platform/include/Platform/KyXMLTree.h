// Reading an XML document into a tree of nodes, with attributes as written and the places of errors.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

typedef const struct OpaqueKyXMLNode* KyXMLNodeRef;

typedef SInt32 KyXMLNodeTypeCode;
enum PX_TYPED(KyXMLNodeTypeCode) {
    kKyXMLNodeTypeDocument = 1,
    kKyXMLNodeTypeElement = 2,
    kKyXMLNodeTypeText = 3,
    kKyXMLNodeTypeWhitespace = 4,
    kKyXMLNodeTypeCDATASection = 5,
    kKyXMLNodeTypeComment = 6,
    kKyXMLNodeTypeProcessingInstruction = 7,
    kKyXMLNodeTypeDocumentType = 8
};

/// What an element node holds besides its tag name. The values are borrowed from the node.
typedef struct KyXMLElementInfo {
    KyDictionaryRef attributes; ///< Name to value, each value as written: character references are kept.
    KyArrayRef attributeOrder;  ///< The names, in the order written.
    Boolean isEmpty;            ///< Written as an empty-element tag, closed by a slash inside it.
} KyXMLElementInfo;

typedef SInt32 KyXMLErrorCode;
enum PX_TYPED(KyXMLErrorCode) {
    kKyXMLErrorNone = 0,
    kKyXMLErrorUnexpectedEnd = 1,
    kKyXMLErrorMalformedName = 2,
    kKyXMLErrorMalformedTag = 3,
    kKyXMLErrorMismatchedTag = 4,
    kKyXMLErrorMalformedAttribute = 5,
    kKyXMLErrorMalformedReference = 6,
    kKyXMLErrorMalformedComment = 7,
    kKyXMLErrorMalformedDocument = 8,
    kKyXMLErrorNestingTooDeep = 9,
    kKyXMLErrorEncoding = 10,
    kKyXMLErrorTooLarge = 11
};

typedef struct KyXMLParseError {
    KyXMLErrorCode code;
    char description[80];
    SInt32 line;     ///< From 1.
    SInt32 location; ///< Characters from the start of the document to the error.
} KyXMLParseError;

typedef OptionBits KyXMLTreeOptions;
enum PX_TYPED(KyXMLTreeOptions) {
    kKyXMLTreeNoOptions = 0,
    kKyXMLTreeSkipWhitespace = 1 << 0 ///< Leaves out text that is only white space.
};

/// Reads a UTF-8 document into a tree whose root is a document node; the caller releases it with KyXMLTreeRelease.
/// Null, with the error described when asked, for a document that is not well-formed, nested too deep or too
/// large. A document type declaration is kept as a node and never read: no DTD, external entity or other file is
/// opened. Text nodes hold their text with references replaced; a named entity other than the five predefined ones
/// is an error there.
PLEXA_EXPORT KyXMLNodeRef KyXMLTreeCreateWithData(
    KyDataRef inData, KyXMLTreeOptions inOptions, KyXMLParseError* outError);
PLEXA_EXPORT void KyXMLTreeRelease(KyXMLNodeRef inTree);

PLEXA_EXPORT KyXMLNodeTypeCode KyXMLNodeGetTypeCode(KyXMLNodeRef inNode);
/// An element's tag, a text's text, a comment's or an instruction's content; borrowed.
PLEXA_EXPORT KyStringRef KyXMLNodeGetString(KyXMLNodeRef inNode);
/// Null for a node that is not an element.
PLEXA_EXPORT const KyXMLElementInfo* KyXMLNodeGetElementInfo(KyXMLNodeRef inNode);
PLEXA_EXPORT KyIndex KyXMLNodeGetChildCount(KyXMLNodeRef inNode);
/// Null outside 0 to the count less one.
PLEXA_EXPORT KyXMLNodeRef KyXMLNodeGetChildAtIndex(KyXMLNodeRef inNode, KyIndex inIndex);

PX_END_C
