// Reading an XML document element by element, keeping only the elements that are open.
#pragma once

#include <Platform/Base.h>

#include <span>
#include <string>

namespace Kybase {

/// Elements and property lists may be nested this deep.
constexpr size_t kDeepestNesting = 256;

/// What a reader of a document's elements is told, in the document's order. Each call answers false to refuse the
/// document.
class XMLElementReader {
public:
    virtual ~XMLElementReader() = default;
    /// An element opens; the attributes are pairs of name and value, ending with a null name.
    virtual bool Open(const char* inName, const char** inAttributes) = 0;
    /// Character data that lies directly in the innermost open element, as UTF-8.
    virtual void AddText(std::string_view inText) = 0;
    /// The innermost open element closes.
    virtual bool Close() = 0;
};

/// Reads a document into the reader; false when it is not well formed, with a reason, or when the reader refused it,
/// with none. A document that declares an entity is refused, and so is UTF-16 with a surrogate that is not one of a
/// pair; nothing outside the document is ever read. Running out of memory, in expat or in the reader, throws.
bool ReadXMLElements(std::span<const UInt8> inBytes, XMLElementReader& ioReader, std::string& outError);

/// Whether the document is UTF-16 (by its byte-order mark, or by its first character taking two bytes) and holds a
/// surrogate that is not one of a pair. Some versions of expat join a high surrogate with whatever unit follows it, so
/// the readers look for themselves before parsing.
bool IsUTF16WithUnpairedSurrogate(std::span<const UInt8> inBytes);

}
