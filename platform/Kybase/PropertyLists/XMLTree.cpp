// Builds a tree of elements with expat.

#include "Kybase/PropertyLists/XMLTree.h"
#include "Support/Ref.h"

#include <expat.h>

#include <climits>

namespace Kybase {

namespace {

// Expat's callbacks build the tree on a stack of open elements: a start tag pushes an element,
// text goes to the top one, and an end tag moves the finished element into its parent's children.
// ParseXML feeds the parser the whole input in one call and returns the child of the bottom entry.
// A callback that objects stores its reason and stops the parser, which makes XML_Parse fail.
struct Builder {
    static Builder& From(void* inBuilder) { return *static_cast<Builder*>(inBuilder); }

    void Refuse(const char* inReason)
    {
        refusal = inReason;
        XML_StopParser(parser, XML_FALSE);
    }

    const Owned<XML_Parser, XML_ParserFree> parser { XML_ParserCreate(nullptr) };
    /// The open elements, under one that stands for the document.
    std::vector<XMLElement> open { 1 };
    const char* refusal = nullptr;
};

void OpenElement(void* ioBuilder, const char* inName, const char** inAttributes)
{
    Builder& builder = Builder::From(ioBuilder);
    XMLElement& element = builder.open.emplace_back(XMLElement { inName });
    // Expat ends the array of alternating names and values with a null name.
    for (; inAttributes[0] != nullptr; inAttributes += 2)
        element.attributes.emplace(inAttributes[0], inAttributes[1]);
    // The document and its root do not count.
    if (builder.open.size() > kDeepestNesting + 2)
        builder.Refuse("elements are nested too deeply");
}

void CloseElement(void* ioBuilder, const char*)
{
    auto& open = Builder::From(ioBuilder).open;
    // The element leaves the stack before its parent is looked up, since the parent is the last
    // entry only after the pop.
    XMLElement element = std::move(open.back());
    open.pop_back();
    open.back().children.push_back(std::move(element));
}

void AddText(void* ioBuilder, const char* inText, int inLength)
{
    // Expat may hand over one run of text in several calls, so each piece is appended.
    Builder::From(ioBuilder).open.back().text.append(inText, inLength);
}

void RefuseEntity(
    void* ioBuilder, const char*, int, const char*, int, const char*, const char*, const char*, const char*)
{
    Builder::From(ioBuilder).Refuse("entities may not be declared");
}

}

std::optional<XMLElement> ParseXML(std::span<const UInt8> inBytes, std::string& outError)
{
    Builder builder;
    if (builder.parser == nullptr || inBytes.size() > INT_MAX) {
        outError = "the document is too large";
        return std::nullopt;
    }
    XML_SetUserData(builder.parser, &builder);
    XML_SetElementHandler(builder.parser, OpenElement, CloseElement);
    XML_SetCharacterDataHandler(builder.parser, AddText);
    XML_SetEntityDeclHandler(builder.parser, RefuseEntity);
    // A document that parses has exactly one root, so the bottom entry has a first child here.
    if (XML_Parse(builder.parser, reinterpret_cast<const char*>(inBytes.data()), inBytes.size(), XML_TRUE)
        == XML_STATUS_OK)
        return std::move(builder.open.front().children.front());

    // After a refusal expat itself would only report that parsing was aborted, so the stored
    // reason goes first.
    const char* reason =
        builder.refusal != nullptr ? builder.refusal : XML_ErrorString(XML_GetErrorCode(builder.parser));
    outError = "line " + std::to_string(XML_GetCurrentLineNumber(builder.parser)) + ": " + reason;
    return std::nullopt;
}

}
