// The decoder of XML object files: it reads a file into a tree of elements, and makes objects of those on request.

#include "FwTalvinRuntime/FwXParser/FwXDecoder.h"

#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyURL.h>
#include <Platform/KyXML.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
#include <map>

namespace {

/// References can chain far deeper than elements nest.
constexpr int kDeepestInstantiation = 512;

// One node of the tree that the parser callbacks build and Instantiate later turns into objects.
// The decoder's deque owns the nodes, and they point at each other with bare pointers. Named
// children of an object go into properties, those of a collection into entries. Making objects
// uses the tree up: entries are moved out of a collection, and a property is taken out of its
// object when it is decoded as an object.
struct FwXElement {
    enum Kind {
        kUnknown,
        kObject,
        kArray,
        kDictionary,
        kReference,
        kNull,
        kScalar
    };

    Kind kind = kUnknown;
    Ref<KyStringRef> objectID;
    Ref<KyStringRef> text; ///< A scalar's text, an object's class, or the id that a reference means.
    // From the count attribute: entries for an array, pairs for a dictionary. Without the
    // attribute it stays 0, and the collection then takes no entries.
    SInt32 capacity = 0;
    std::map<std::string, FwXElement*> properties;
    std::vector<FwXElement*> entries; ///< In a dictionary, keys and values by turns.
    // Set while Instantiate works on this element, so that a path leading back to it ends in null
    // and not in endless recursion.
    bool isInstantiating = false;
    FwXElement* previous = nullptr; ///< The object below this one on the decoder's stack, while it reads itself.
};

// Names must match exactly, letter case included. The scalar tags share one kind, because their
// text is kept as it is and converted by whichever typed read asks for it.
FwXElement::Kind KindOfElement(std::string_view inName)
{
    static constexpr std::pair<std::string_view, FwXElement::Kind> kKinds[] = { { "object", FwXElement::kObject },
        { "array", FwXElement::kArray }, { "dictionary", FwXElement::kDictionary },
        { "reference", FwXElement::kReference }, { "null", FwXElement::kNull } };
    static constexpr std::string_view kScalars[] = { "boolean", "float", "double", "int", "ostype", "unsigned_int",
        "char", "unsigned_char", "short", "unsigned_short", "long", "unsigned_long", "string" };
    for (const auto& [name, kind] : kKinds) {
        if (name == inName)
            return kind;
    }
    return std::ranges::count(kScalars, inName) != 0 ? FwXElement::kScalar : FwXElement::kUnknown;
}

// The order of the tests matters: a named child of an object is stored even if it is a null
// element, while an array leaves null elements out. Of two children of an object with the same
// name, the later one replaces the earlier.
void AddChild(FwXElement& ioParent, FwXElement& inChild, KyStringRef inName)
{
    // Dictionary entries alternate, so half of this number is the count of full pairs. With a
    // capacity of 2, children are taken while 0 to 3 are held; the fifth finds 4 / 2 = 2 and is
    // refused.
    const auto held = static_cast<SInt64>(ioParent.entries.size());
    if (ioParent.kind == FwXElement::kObject && inName != nullptr)
        ioParent.properties[ToStdString(inName)] = &inChild;
    else if (inChild.kind == FwXElement::kNull)
        return;
    else if (ioParent.kind == FwXElement::kArray && held >= ioParent.capacity)
        FwLog(KYSTR("Too many element added to FwXArrayElement"));
    else if (ioParent.kind == FwXElement::kDictionary && held / 2 >= ioParent.capacity)
        PX_DEBUG_MESSAGE("Too many key/value pair added to FwXDictionaryElement");
    else if (ioParent.kind == FwXElement::kArray || ioParent.kind == FwXElement::kDictionary)
        ioParent.entries.push_back(&inChild);
}

/// The object whose properties the typed reads see is the top of the stack: an object pushes itself while it
/// makes and reads itself, and pops itself after.
void FwXDecoderPush(FwXDecoderRef inDecoder, FwXElement& ioElement);
void FwXDecoderPop(FwXDecoderRef inDecoder);

}

// Works in two passes. The parser first drives BeginElement and EndElement, which build the whole
// tree; then Instantiate starts at the document element and makes objects through the callbacks.
// Each object reads its own properties from initObjectWithDecoder by the FwXDecoderDecode calls,
// which come back to Instantiate for nested objects. A property that neither a read nor a
// reference asks for is not made.
struct FwXDecoder {
    static void BeginElement(KyStringRef inName, KyDictionaryRef inAttributes, void* ioDecoder)
    {
        auto& decoder = *static_cast<FwXDecoder*>(ioDecoder);
        const auto attribute = [=](KyStringRef inKey) { return DictionaryValue<KyStringRef>(inAttributes, inKey); };
        // A deque keeps its elements where they are when it grows at the end. The pointers in
        // open, elementsByID, properties and entries rely on that; a vector would move the
        // elements away from under them.
        FwXElement& element = decoder.elements.emplace_back();
        FwXElement* const parent = decoder.open.empty() ? nullptr : decoder.open.back();
        // Pushed whatever its kind turns out to be, as EndElement pops once for each element and
        // children look here for their parent.
        decoder.open.push_back(&element);

        // An element from outside the format is skipped with its content.
        if (parent == nullptr || parent->kind != FwXElement::kUnknown)
            element.kind = KindOfElement(ToStdString(inName));
        if (element.kind == FwXElement::kUnknown)
            return;
        // The attributes belong to the parser's call, so a string that must outlast it is
        // retained.
        element.objectID = Retained(attribute(KYSTR("id")));
        element.text = Retained(attribute(element.kind == FwXElement::kObject ? KYSTR("class") : KYSTR("idRef")));
        if (const KyStringRef count = attribute(KYSTR("count")))
            element.capacity = KyStringGetIntValue(count);
        // If an id occurs twice, the later element takes the entry, and references lead to that
        // one.
        if (element.objectID != nullptr)
            decoder.elementsByID[ToStdString(element.objectID)] = &element;
        // The document element has no parent; the load finds it as the first in the deque.
        if (parent != nullptr)
            AddChild(*parent, element, attribute(KYSTR("name")));
    }

    static void EndElement(KyStringRef inText, void* ioDecoder)
    {
        auto& open = static_cast<FwXDecoder*>(ioDecoder)->open;
        // A scalar's text is complete only at its end. Text that comes with other kinds, such as
        // the indentation between children, is ignored.
        if (open.back()->kind == FwXElement::kScalar)
            open.back()->text = Retained(inText);
        open.pop_back();
    }

    // Returns null for a null or unknown element as well as for one that cannot be made, so
    // callers treat these alike.
    void* Instantiate(FwXElement& ioElement)
    {
        // An array that holds a reference to its own id comes back here through Resolve while it
        // is still marked, gets null for that entry and leaves it out. The depth limit stops long
        // chains of different elements before they use up the call stack.
        if (ioElement.isInstantiating || depth >= kDeepestInstantiation)
            return nullptr;
        const ScopedValue busy(ioElement.isInstantiating, true);
        const ScopedValue deeper(depth, depth + 1);
        switch (ioElement.kind) {
        case FwXElement::kObject: return InstantiateObject(ioElement);
        // The entries leave the element here, so they are turned into objects at most once. A
        // second request for the same collection gets an empty one.
        case FwXElement::kArray: return InstantiateArray(std::exchange(ioElement.entries, {}));
        case FwXElement::kDictionary: return InstantiateDictionary(std::exchange(ioElement.entries, {}));
        case FwXElement::kReference: return Resolve(ioElement.text);
        case FwXElement::kScalar: return callBacks->instantiateString(context, ioElement.text);
        default: return nullptr;
        }
    }

    void* InstantiateObject(FwXElement& ioElement)
    {
        // Comes before allocObject, so that typed reads made from that callback already see this
        // object's properties.
        FwXDecoderPush(this, ioElement);
        // Covers the early return for a failed allocation too; without it the reads of the
        // enclosing object would go on looking at this one.
        const ScopeExit pop([this] { FwXDecoderPop(this); });
        void* object = callBacks->allocObject(context, ioElement.text != nullptr ? ioElement.text.Get() : KYSTR(""));
        if (object == nullptr)
            return nullptr;
        // Known by its id first, as its own properties may refer to it.
        callBacks->setObjectForID(context, object, ioElement.objectID);
        // The callback reads the properties through this same decoder, which may nest further
        // Instantiate calls before it returns.
        callBacks->initObjectWithDecoder(context, object, this);
        return object;
    }

    // Keeps the order of the entries but leaves out those that give no object, so the result can
    // be shorter than the count in the file.
    void* InstantiateArray(const std::vector<FwXElement*>& inEntries)
    {
        std::vector<void*> objects;
        for (FwXElement* entry : inEntries) {
            if (void* object = Instantiate(*entry))
                objects.push_back(object);
        }
        // The pointer range belongs to the local vector and is gone after the call, so the
        // callback must take what it needs from it.
        return callBacks->instantiateArray(context, objects.data(), static_cast<SInt32>(objects.size()));
    }

    void* InstantiateDictionary(const std::vector<FwXElement*>& inEntries)
    {
        std::vector<Ref<KyStringRef>> keys;
        std::vector<void*> objects;
        // Stops before a key that has no value after it: of five entries, the pairs 0-1 and 2-3
        // are read and entry 4 is left.
        for (size_t i = 0; i + 1 < inEntries.size(); i += 2) {
            // The value is made first, and its key is added only if that succeeds, which keeps
            // keys and objects equally long.
            if (void* object = Instantiate(*inEntries[i + 1])) {
                const KyStringRef key = TextOf(inEntries[i]);
                keys.push_back(Retained(key != nullptr ? key : KYSTR("")));
                objects.push_back(object);
            }
        }
        // The keys are held here until the callback takes them over.
        std::vector<KyStringRef> handed;
        // Reserved before the first Leak, so that no push_back has to allocate and throw once a
        // key has given up its owner.
        handed.reserve(keys.size());
        for (Ref<KyStringRef>& key : keys)
            handed.push_back(key.Leak());
        return callBacks->instantiateDictionary(
            context, handed.data(), objects.data(), static_cast<SInt32>(handed.size()));
    }

    void* Resolve(KyStringRef inObjectID)
    {
        if (inObjectID == nullptr)
            return nullptr;
        // Asked first, so that a reference shares the object that setObjectForID made known and
        // does not make a second one.
        if (void* object = callBacks->objectForID(context, inObjectID))
            return object;
        const auto found = elementsByID.find(ToStdString(inObjectID));
        // The whole tree is read before objects are made, so a reference may stand earlier in the
        // file than the element it means. An id that no element has gives null.
        return found != elementsByID.end() ? Instantiate(*found->second) : nullptr;
    }

    // Checks the kind because text holds a class name or an id in other elements, and those must
    // not pass for a value. The string stays the element's.
    static KyStringRef TextOf(const FwXElement* inElement)
    {
        return inElement->kind == FwXElement::kScalar ? inElement->text.Get() : nullptr;
    }

    // Null covers a missing property, one that is not a scalar, and a read made while no object is
    // being instantiated; typed reads answer all three with their default.
    KyStringRef TextOfProperty(KyStringRef inName) const
    {
        if (currentElement == nullptr)
            return nullptr;
        const auto found = currentElement->properties.find(ToStdString(inName));
        return found != currentElement->properties.end() ? TextOf(found->second) : nullptr;
    }

    void* context;
    // Not copied, so the table must stay in place as long as the decoder is used.
    const FwXDecoderCallBacks* callBacks;
    bool isRunningInSimulator = false;
    std::deque<FwXElement> elements {}; ///< The document element is the first.
    std::vector<FwXElement*> open {};
    std::map<std::string, FwXElement*> elementsByID {};
    FwXElement* currentElement = nullptr;
    // How many Instantiate calls are nested at the moment, references included.
    int depth = 0;
    bool ranShort = false; ///< Whether memory ran short in a read, which left an object without the property.
};

namespace {

// The stack is linked through the elements themselves, so a push needs no memory. An element has a
// single link and can be on the stack only once, which the isInstantiating check ensures.
void FwXDecoderPush(FwXDecoderRef inDecoder, FwXElement& ioElement)
{
    ioElement.previous = inDecoder->currentElement;
    inDecoder->currentElement = &ioElement;
}

void FwXDecoderPop(FwXDecoderRef inDecoder)
{
    FwXElement* const top = inDecoder->currentElement;
    inDecoder->currentElement = top->previous;
    top->previous = nullptr;
}

/// A read of a property: where memory runs short it answers inFailure, and the load that it belongs to fails.
template<typename T, typename Read>
T ReadOrMarkShort(FwXDecoderRef inDecoder, T inFailure, Read inRead)
{
    try {
        return inRead();
    } catch (const std::bad_alloc&) {
        // Stays set until the next load clears it. FwXDecoderLoadFromData looks at it after the
        // objects are made and then returns memFullErr.
        inDecoder->ranShort = true;
        return inFailure;
    }
}

// The shared path of the typed reads. The default serves for missing text; text that is there
// counts as whatever inConvert makes of it. The element's tag is not compared with the type asked
// for, so an int element with 12 can be read as a double, 12.0.
template<typename T, typename Convert>
T DecodeScalar(FwXDecoderRef inDecoder, KyStringRef inName, T inDefault, Convert inConvert)
{
    return ReadOrMarkShort(inDecoder, inDefault, [&] {
        const KyStringRef text = inDecoder->TextOfProperty(inName);
        return text != nullptr ? static_cast<T>(inConvert(text)) : inDefault;
    });
}

std::array<SInt16, 4> FwXParseStringForShorts(KyStringRef inString)
{
    std::array<SInt16, 4> numbers {};
    const auto pieces = Adopted(KyStringCreateArrayBySeparatingStrings(nullptr, inString, KYSTR(" ")));
    // Thrown so that ReadOrMarkShort records the shortage and the load fails, instead of passing
    // zeros off as read values.
    if (pieces == nullptr)
        throw std::bad_alloc();
    // Reads four pieces at most: 1 2 3 4 5 gives 1, 2, 3 and 4.
    for (KyIndex i = 0; i < std::min<KyIndex>(KyArrayGetCount(pieces), numbers.size()); ++i)
        numbers[i] = static_cast<SInt16>(KyStringGetIntValue(KyCast<KyStringRef>(KyArrayGetValueAtIndex(pieces, i))));
    return numbers;
}

// The four numbers are spread out as arguments, so inMake must accept four even where it uses
// fewer.
template<typename T, typename Make>
T DecodeShorts(FwXDecoderRef inDecoder, KyStringRef inName, T inDefault, Make inMake)
{
    return DecodeScalar(inDecoder, inName, inDefault,
        [&](KyStringRef inText) { return std::apply(inMake, FwXParseStringForShorts(inText)); });
}

}

FwXDecoderRef FwXDecoderCreate(void* inContext, const FwXDecoderCallBacks* inCallBacks)
try {
    // The first two members are set by position and the others by their own initialisers, so
    // context and callBacks must remain the first two.
    return new FwXDecoder { inContext, inCallBacks };
}
PX_CATCH(nullptr)

void FwXDecoderDelete(FwXDecoderRef inDecoder)
{
    delete inDecoder;
}

void* FwXDecoderContext(FwXDecoderRef inDecoder)
{
    return inDecoder->context;
}

void FwXDecoderSetIsRunningInSimulator(FwXDecoderRef inDecoder, Boolean inValue)
{
    // Nothing in the decoding depends on this flag; it is kept for whoever asks through
    // FwXDecoderIsRunningInSimulator.
    inDecoder->isRunningInSimulator = inValue;
}

Boolean FwXDecoderIsRunningInSimulator(FwXDecoderRef inDecoder)
{
    return inDecoder->isRunningInSimulator;
}

OSErr FwXDecoderLoad(FwXDecoderRef inDecoder, KyURLRef inURL, void** outRootObject)
try {
    *outRootObject = nullptr;
    Ref<KyDataRef> data;
    // A failed read returns its own error, narrowed to OSErr, and leaves the root object null.
    if (SInt32 error = noErr;
        !KyURLCreateDataAndPropertiesFromResource(nullptr, inURL, data.Out(), nullptr, nullptr, &error))
        return static_cast<OSErr>(error);
    return FwXDecoderLoadFromData(inDecoder, data, inURL, outRootObject);
}
PX_CATCH(memFullErr)

OSErr FwXDecoderLoadFromData(FwXDecoderRef inDecoder, KyDataRef inXMLData, KyURLRef, void** outRootObject)
try {
    static constexpr KyXMLCallBacks kCallBacks { FwXDecoder::BeginElement, FwXDecoder::EndElement };
    *outRootObject = nullptr;
    inDecoder->elementsByID.clear();
    inDecoder->elements.clear();
    // A shortage in an earlier load must not make this one fail.
    inDecoder->ranShort = false;
    // What was read before a syntax error is used; what memory cut short is not.
    errno = 0;
    // errno is set to 0 just before, so ENOMEM here cannot be left over from an earlier call.
    if (!KyXMLParseData(inXMLData, &kCallBacks, inDecoder) && errno == ENOMEM)
        return memFullErr;
    *outRootObject = inDecoder->elements.empty() ? nullptr : inDecoder->Instantiate(inDecoder->elements.front());
    // The flag is looked at after the root object is stored, so outRootObject can hold an object
    // even when memFullErr is returned.
    return inDecoder->ranShort ? memFullErr : noErr;
}
PX_CATCH(memFullErr)

Boolean FwXDecoderDecodeBoolean(FwXDecoderRef inDecoder, KyStringRef inName, Boolean inDefault)
try {
    // Text other than TRUE, in whatever letter case, reads as false. The default applies to a
    // missing property, not to odd text.
    return DecodeScalar(inDecoder, inName, inDefault, [](KyStringRef inText) {
        return KyStringCompare(inText, KYSTR("TRUE"), kKyCompareCaseInsensitive) == kKyCompareEqualTo;
    });
}
PX_CATCH(false)

SInt32 FwXDecoderDecodeInt(FwXDecoderRef inDecoder, KyStringRef inName, SInt32 inDefault)
try {
    return DecodeScalar(inDecoder, inName, inDefault, KyStringGetIntValue);
}
PX_CATCH(SInt32 {})

SInt32 FwXDecoderDecodeLong(FwXDecoderRef inDecoder, KyStringRef inName, SInt32 inDefault)
try {
    return FwXDecoderDecodeInt(inDecoder, inName, inDefault);
}
PX_CATCH(SInt32 {})

UInt32 FwXDecoderDecodeUnsignedInt(FwXDecoderRef inDecoder, KyStringRef inName, UInt32 inDefault)
try {
    return DecodeScalar(inDecoder, inName, inDefault, KyStringGetIntValue);
}
PX_CATCH(UInt32 {})

SInt16 FwXDecoderDecodeShort(FwXDecoderRef inDecoder, KyStringRef inName, SInt16 inDefault)
try {
    // DecodeScalar casts the number down to 16 bits, so 70000 comes back as 4464.
    return DecodeScalar(inDecoder, inName, inDefault, KyStringGetIntValue);
}
PX_CATCH(SInt16 {})

UInt16 FwXDecoderDecodeUnsignedShort(FwXDecoderRef inDecoder, KyStringRef inName, UInt16 inDefault)
try {
    return DecodeScalar(inDecoder, inName, inDefault, KyStringGetIntValue);
}
PX_CATCH(UInt16 {})

float FwXDecoderDecodeFloat(FwXDecoderRef inDecoder, KyStringRef inName, float inDefault)
try {
    return DecodeScalar(inDecoder, inName, inDefault, KyStringGetDoubleValue);
}
PX_CATCH(float {})

double FwXDecoderDecodeDouble(FwXDecoderRef inDecoder, KyStringRef inName, double inDefault)
try {
    return DecodeScalar(inDecoder, inName, inDefault, KyStringGetDoubleValue);
}
PX_CATCH(double {})

OSType FwXDecoderDecodeOSType(FwXDecoderRef inDecoder, KyStringRef inName, OSType inDefault)
try {
    return DecodeScalar(inDecoder, inName, inDefault, FwOSTypeFromString);
}
PX_CATCH(OSType {})

KyStringRef FwXDecoderDecodeString(FwXDecoderRef inDecoder, KyStringRef inName, KyStringRef inDefault)
try {
    // The result is the caller's to release, also when it comes from inDefault, because the
    // default is copied as well.
    return ReadOrMarkShort(inDecoder, KyStringRef {}, [&]() -> KyStringRef {
        const KyStringRef text = DecodeScalar(inDecoder, inName, inDefault, std::identity {});
        if (text == nullptr)
            return nullptr;
        if (KyStringRef copy = KyStringCreateCopy(nullptr, text))
            return copy;
        // Turns a failed copy into the shortage that ReadOrMarkShort records; a plain null would
        // look like a missing string.
        throw std::bad_alloc();
    });
}
PX_CATCH(nullptr)

void* FwXDecoderDecodeObject(FwXDecoderRef inDecoder, KyStringRef inName)
try {
    if (inDecoder->currentElement == nullptr)
        return nullptr;
    return ReadOrMarkShort(inDecoder, static_cast<void*>(nullptr), [&]() -> void* {
        // Takes the property out of the object, so a second read of the same name gives null. The
        // element stays in the deque, where a reference can still reach it by its id.
        const auto property = inDecoder->currentElement->properties.extract(ToStdString(inName));
        return property ? inDecoder->Instantiate(*property.mapped()) : nullptr;
    });
}
PX_CATCH(nullptr)

Rect FwXDecoderDecodeRectangle(FwXDecoderRef inDecoder, KyStringRef inName, Rect inDefault)
{
    return DecodeShorts(inDecoder, inName, inDefault, [](auto... inEdges) { return Rect { inEdges... }; });
}

PxRect FwXDecoderDecodePxRect(FwXDecoderRef inDecoder, KyStringRef inName, PxRect inDefault)
{
    return DecodeShorts(inDecoder, inName, inDefault, DwRectMake);
}

Point FwXDecoderDecodePoint(FwXDecoderRef inDecoder, KyStringRef inName, Point inDefault)
{
    // The vertical coordinate comes first: 30 40 gives v 30 and h 40. The two numbers left over
    // are ignored.
    return DecodeShorts(inDecoder, inName, inDefault, [](SInt16 inV, SInt16 inH, auto...) {
        return Point { inV, inH };
    });
}

RGBColor FwXDecoderDecodeRGBColor(FwXDecoderRef inDecoder, KyStringRef inName, RGBColor inDefault)
{
    // The unsigned parameters undo the detour through SInt16: 65535 is held as -1 in the array and
    // becomes 65535 again here.
    return DecodeShorts(inDecoder, inName, inDefault, [](UInt16 inRed, UInt16 inGreen, UInt16 inBlue, auto) {
        return RGBColor { inRed, inGreen, inBlue };
    });
}

OSType FwOSTypeFromString(KyStringRef inString)
try {
    // The counterpart of FwCreateStringFromOSType, which gives null for 0.
    if (IsNullOrEmpty(inString))
        return 0;
    constexpr KyIndex kCodeLength = sizeof(OSType);
    constexpr UInt8 kPadding = ' ';
    // Without a loss byte the conversion stops at the first character that the Roman encoding lacks, and the rest
    // of the code stays 0; a shorter text that converts whole is padded with spaces. Nothing here needs memory.
    std::array<UInt8, sizeof(OSType)> bytes {};
    // A longer text is cut to its first four characters.
    const KyIndex length = std::min(KyStringGetLength(inString), kCodeLength);
    const KyIndex converted =
        KyStringGetBytes(inString, { 0, length }, kKyStringEncodingRoman, 0, false, bytes.data(), kCodeLength, nullptr);
    // The text ab converts whole, 2 of 2, and gets two spaces after it. A text that stopped early
    // keeps its zeros, so it differs from a short one.
    if (converted == length)
        std::fill(bytes.begin() + length, bytes.end(), kPadding);
    // The first character goes into the highest byte on a machine of either byte order, so ab
    // gives 0x61622020.
    return BigEndianReader(bytes.data(), bytes.size()).Read<OSType>();
}
PX_CATCH(OSType {})

void FwLog(KyStringRef inMessage)
{
    // A null message is replaced by visible text, so KyShow is not handed a null.
    KyShow(inMessage != nullptr ? inMessage : KYSTR("<NULL>"));
}
