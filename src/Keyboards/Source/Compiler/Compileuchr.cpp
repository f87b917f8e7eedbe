// The keyboard-layout compiler's driver: reads the document, builds and checks the element tree, generates the data
// and hands it over.

#include "Keyboards/Source/Compileuchr.h"

#include "Keyboards/Source/Compiler/UchrElements.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"

#include <Platform/KyData.h>
#include <Platform/KyURL.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace Uchr {

namespace {

struct TreeRelease {
    void operator()(KyXMLNodeRef inTree) const { KyXMLTreeRelease(inTree); }
};
using Tree = std::unique_ptr<const OpaqueKyXMLNode, TreeRelease>;

Tree UchrXMLTreeCreateWithData(KyDataRef inData)
{
    KyXMLParseError error;
    Tree tree(KyXMLTreeCreateWithData(inData, kKyXMLTreeSkipWhitespace, &error));
    if (tree == nullptr) {
        std::fprintf(stderr, "uchr XML compiler: XML parse error (%d) %s on line %d, character %d\n",
            static_cast<int>(error.code), error.description, static_cast<int>(error.line),
            static_cast<int>(error.location));
    }
    return tree;
}

std::optional<std::vector<UInt8>> ReadFile(KyURLRef inFile);

/// The tree of a file's document; none, with the reason printed, when it cannot be read or parsed.
Tree UchrXMLTreeCreateWithDataFromURL(KyURLRef inFile)
{
    const std::optional<std::vector<UInt8>> bytes = ReadFile(inFile);
    if (!bytes) {
        UchrLog("Cannot read the file, or it is larger than %d bytes\n", SInt64 { kLargestKeyLayoutFile });
        return nullptr;
    }
    return UchrXMLTreeCreateWithData(MakeData(bytes->data(), bytes->size()).Get());
}

std::optional<std::vector<UInt8>> ReadFile(KyURLRef inFile)
{
    char path[PATH_MAX];
    if (inFile == nullptr
        || !KyURLGetFileSystemRepresentation(inFile, true, reinterpret_cast<UInt8*>(path), sizeof path))
        return std::nullopt;
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::vector<UInt8> bytes;
    bytes.resize(kLargestKeyLayoutFile + 1);
    stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (stream.bad() || static_cast<size_t>(stream.gcount()) > kLargestKeyLayoutFile)
        return std::nullopt;
    bytes.resize(static_cast<size_t>(stream.gcount()));
    return bytes;
}

void DumpNode(KyXMLNodeRef inNode, size_t inDepth)
{
    std::fprintf(stderr, "%s", std::string(inDepth, ' ').c_str());
    std::fprintf(stderr, "Node type %d: %s", static_cast<int>(KyXMLNodeGetTypeCode(inNode)),
        ToStdString(KyXMLNodeGetString(inNode)).c_str());
    if (const KyXMLElementInfo* info = KyXMLNodeGetElementInfo(inNode)) {
        const Ref<KyStringRef> attributes = Adopted(KyCopyDescription(info->attributes));
        std::fprintf(stderr, " %s", ToStdString(attributes.Get()).c_str());
    }
    std::fprintf(stderr, "\n");
    for (KyIndex i = 0; i < KyXMLNodeGetChildCount(inNode); ++i)
        DumpNode(KyXMLNodeGetChildAtIndex(inNode, i), inDepth + 1);
}

}

void DumpTree(KyXMLNodeRef inTree)
{
    if (inTree != nullptr)
        DumpNode(inTree, 0);
}

Root::Root() = default;
Root::~Root() = default;

OSStatus Root::Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo)
{
    if (const OSStatus status = XMLElement::Parse(inTree, inInfo); status != noErr)
        return status;
    if (keyboard == nullptr)
        return UchrLog("No keyboard defined in XML file\n"), kFailed;
    return noErr;
}

OSStatus Root::ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo)
{
    if (inTag != "keyboard")
        return UchrLog("Unexpected tag \"%@\" in XML file\n", inTag), kFailed;
    if (keyboard != nullptr)
        return UchrLog("More than one keyboard defined in XML file\n"), kFailed;
    keyboard = std::make_unique<XMLKeyboard>(*this);
    return keyboard->Parse(inTree, inInfo);
}

OSStatus Root::CodeGen(GeneratedData& ioData)
{
    return keyboard->CodeGen(ioData);
}

}

namespace {

/// Builds the element tree of a document, generates its data and hands the results over.
SInt32 CompileTree(const Uchr::Tree& inTree, KyDataRef* outUchr, SInt32* outGroup, SInt32* outID, KyStringRef* outName)
{
    using namespace Uchr;
    if (inTree == nullptr)
        return kFailed;
    const Tree& tree = inTree;
    Root root;
    OSStatus status = root.Parse(tree.get(), nullptr);
    if (status == noErr)
        status = root.CodeGen(root.data);
    if (status != noErr)
        return kFailed;
    Ref<KyStringRef> name = MakeString(*root.name);
    const std::vector<UInt8>& bytes = root.data.Bytes();
    Ref<KyDataRef> uchr = MakeData(bytes.data(), bytes.size());
    // A layout comes with its data and its name, or the compilation fails and hands over nothing.
    if (name == nullptr || uchr == nullptr)
        return kFailed;
    if (outUchr != nullptr)
        *outUchr = uchr.Leak();
    if (outName != nullptr)
        *outName = name.Leak();
    if (outGroup != nullptr)
        *outGroup = root.group;
    if (outID != nullptr)
        *outID = root.id;
    return noErr;
}

}

// Memory too short for the tree, the elements or the data fails the compilation like any other fault: the walk over
// the layout files goes on with the next one.
SInt32 CompileuchrData(KyDataRef inXML, KyDataRef* outUchr, SInt32* outGroup, SInt32* outID, KyStringRef* outName)
{
    using namespace Uchr;
    return CallGuarded(
        "CompileuchrData",
        [&] {
            if (inXML == nullptr || static_cast<size_t>(KyDataGetLength(inXML)) > kLargestKeyLayoutFile) {
                UchrLog("The file is missing or larger than %d bytes\n", SInt64 { kLargestKeyLayoutFile });
                return kFailed;
            }
            return CompileTree(UchrXMLTreeCreateWithData(inXML), outUchr, outGroup, outID, outName);
        },
        kFailed);
}

SInt32 Compileuchr(KyURLRef inXMLFile, KyDataRef* outUchr, SInt32* outGroup, SInt32* outID, KyStringRef* outName)
{
    return CallGuarded(
        "Compileuchr",
        [&] {
            return CompileTree(Uchr::UchrXMLTreeCreateWithDataFromURL(inXMLFile), outUchr, outGroup, outID, outName);
        },
        Uchr::kFailed);
}
