// The classes that a design file can name, and the objects that keep its books.

#include "FwTalvinRuntime/FwObject.h"
#include "FwTalvinRuntime/FwTalvinClasses.h"
#include "FwTalvinRuntime/FwTalvinMenu.h"
#include "Support/ScopeGuard.h"

#include <algorithm>

namespace {

/// An object of the application's own. Nothing is made from it.
class FwTalvinBzCustomObject : public FwObject {
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        fCustomClass = DecodeString(inDecoder, KYSTR("customClass"));
    }

    Ref<KyStringRef> fCustomClass;
};

class FwTalvinBzBrevControlConnector : public FwObject {
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        fSource = DecodeObject(inDecoder, KYSTR("source"));
        fDestination = DecodeObject(inDecoder, KYSTR("destination"));
        fLabel = DecodeString(inDecoder, KYSTR("label"), KYSTR(""));
    }

    void DropReferences() override
    {
        fSource = nullptr;
        fDestination = nullptr;
    }

    Ref<FwObject> fSource;
    Ref<FwObject> fDestination;
    Ref<KyStringRef> fLabel;
};

constexpr FwMakeFunction makeFwTalvinMenu = MakeFwObject<FwTalvinMenu>;
constexpr FwMakeFunction makeFwTalvinMenuItem = MakeFwObject<FwTalvinMenuItem>;
constexpr FwMakeFunction makeFwTalvinBrev = MakeFwObject<FwTalvinBrev>;
constexpr FwMakeFunction makeFwTalvinBzCustomObject = MakeFwObject<FwTalvinBzCustomObject>;
constexpr FwMakeFunction makeFwTalvinBzBrevControlConnector = MakeFwObject<FwTalvinBzBrevControlConnector>;

/// The class names that a file may give, in the order of the toolbox's own table.
constexpr std::pair<std::string_view, const FwMakeFunction*> kObjectRegistry[] = {
    { "FwTalvinWindow", &makeFwTalvinWindow },
    { "FwTalvinRootControl", &makeFwTalvinRootControl },
    { "FwTalvinButton", &makeFwTalvinButton },
    { "FwTalvinCheckBox", &makeFwTalvinCheckBox },
    { "FwTalvinRadioButton", &makeFwTalvinRadioButton },
    { "FwTalvinScrollBar", &makeFwTalvinScrollBar },
    { "FwTalvinEditText", &makeFwTalvinEditText },
    { "FwTalvinStaticText", &makeFwTalvinStaticText },
    { "FwTalvinRadioGroup", &makeFwTalvinRadioGroup },
    { "FwTalvinClockDate", &makeFwTalvinClock },
    { "FwTalvinSeparator", &makeFwTalvinSeparator },
    { "FwTalvinSlider", &makeFwTalvinSlider },
    { "FwTalvinMenu", &makeFwTalvinMenu },
    { "FwTalvinMenuItem", &makeFwTalvinMenuItem },
    { "BzFwObjectData", &makeFwTalvinBrev },
    { "BzCustomObject", &makeFwTalvinBzCustomObject },
    { "BzBrevControlConnector", &makeFwTalvinBzBrevControlConnector },
    { "FwTalvinProgressBar", &makeFwTalvinProgressBar },
    { "FwTalvinRelevanceBar", &makeFwTalvinRelevanceBar },
    { "FwTalvinChasingArrows", &makeFwTalvinChasingArrows },
    { "FwTalvinLittleArrows", &makeFwTalvinLittleArrows },
    { "FwTalvinTriangle", &makeFwTalvinTriangle },
    { "FwTalvinDisclosureButton", &makeFwTalvinDisclosureButton },
    { "FwTalvinPopupButton", &makeFwTalvinPopupButton },
    { "FwTalvinPopupArrow", &makeFwTalvinPopupArrow },
    { "FwTalvinIcon", &makeFwTalvinIcon },
    { "FwTalvinPicture", &makeFwTalvinPicture },
    { "FwTalvinImageWell", &makeFwTalvinImageWell },
    { "FwTalvinGroupBox", &makeFwTalvinGroupBox },
    { "FwTalvinCustom", &makeFwTalvinCustom },
    { "FwTalvinBevelButton", &makeFwTalvinBevelButton },
    { "FwTalvinUserPane", &makeFwTalvinUserPane },
    { "FwTalvinTab", &makeFwTalvinTab },
    { "FwTalvinDBListView", &makeFwTalvinDBListView },
    { "FwTalvinDBListViewColumn", &makeFwTalvinDBListViewColumn },
    { "FwTalvinDBColumnView", &makeFwTalvinDBColumnView },
    { "FwTalvinRoundButton", &makeFwTalvinRoundButton },
    { "FwTalvinImageView", &makeFwTalvinImageView },
    { "FwTalvinScrollView", &makeFwTalvinScrollView },
    { "FwTalvinSearchField", &makeFwTalvinSearchField },
    { "FwTalvinTextView", &makeFwTalvinTextView },
    { "FwTalvinComboBox", &makeFwTalvinComboBox },
    { "FwTalvinSegmentView", &makeFwTalvinSegmentView },
    { "FwTalvinSegment", &makeFwTalvinSegment },
    { "FwTalvinPxMovieView", &makeFwTalvinPxMovieView },
    { "FwTalvinPlacard", &makeFwTalvinPlacard },
    { "FwTalvinWindowHeader", &makeFwTalvinWindowHeader },
    { "FwTalvinPxView", &makeFwTalvinPxView },
    { "FwTalvinPxLayoutInfo", &makeFwTalvinPxLayoutInfo },
    { "BzMenu", &makeFwTalvinMenu },
};

FwMakeFunction getCreateFunction(KyStringRef inClassName)
{
    const std::string className = ToStdString(inClassName);
    for (const auto& [name, make] : kObjectRegistry) {
        if (name == className)
            return *make;
    }
    return nullptr;
}

/// The decoder's context: the objects that have an id, and every object that the load made. It keeps them: the
/// callbacks hand them out borrowed, and what takes one over retains it, so that a load that memory cuts short
/// frees them all whatever it held at the time.
struct LoadedObjects {
    FwDictionary byID;
    std::vector<Ref<FwObject>> all;
};

/// A new object, which goes at once where memory runs short.
template<typename Object>
Object* Kept(void* ioContext, Object* inObject)
{
    if (inObject != nullptr)
        static_cast<LoadedObjects*>(ioContext)->all.push_back(Adopted(static_cast<FwObject*>(inObject)));
    return inObject;
}

void SetObjectForID(void* ioContext, void* inObject, KyStringRef inObjectID)
{
    if (inObjectID != nullptr)
        static_cast<LoadedObjects*>(ioContext)->byID.values[ToStdString(inObjectID)] =
            Retained(static_cast<FwObject*>(inObject));
}

void* ObjectForID(void* inContext, KyStringRef inObjectID)
{
    return static_cast<LoadedObjects*>(inContext)->byID.getValue(inObjectID);
}

void* InstantiateArray(void* ioContext, void** inObjects, SInt32 inCount)
{
    auto* array = Kept(ioContext, new FwArray);
    for (SInt32 i = 0; i < inCount; ++i)
        array->objects.push_back(TakenFwObject<FwObject>(inObjects[i]));
    return array;
}

void* InstantiateDictionary(void* ioContext, KyStringRef* inKeys, void** inObjects, SInt32 inCount)
{
    // The keys are this call's to release, also where memory runs short on the way.
    const ScopeExit releaseKeys([=] { std::for_each(inKeys, inKeys + inCount, KyRelease); });
    auto* dictionary = Kept(ioContext, new FwDictionary);
    for (SInt32 i = 0; i < inCount; ++i)
        dictionary->values[ToStdString(inKeys[i])] = TakenFwObject<FwObject>(inObjects[i]);
    return dictionary;
}

void* InstantiateString(void* ioContext, KyStringRef inString)
{
    auto* string = Kept(ioContext, new FwString);
    string->string = Retained(inString);
    return static_cast<FwObject*>(string);
}

FwObject* MakeObjectOfClass(KyStringRef inClassName)
{
    if (const FwMakeFunction make = getCreateFunction(inClassName))
        return make();
    FwLog(KYSTR("Using a UserPane for unregistered class: "));
    FwLog(inClassName);
    return makeFwTalvinUserPane();
}

void* NewFwObject(void* ioContext, KyStringRef inClassName)
{
    return Kept(ioContext, MakeObjectOfClass(inClassName));
}

void DropReferencesOfAll(std::vector<Ref<FwObject>> inObjects)
{
    for (const Ref<FwObject>& object : inObjects)
        object->DropReferences();
}

void InitObjectWithDecoder(void*, void* ioObject, FwXDecoderRef inDecoder)
{
    static_cast<FwObject*>(ioObject)->initWithDecoder(inDecoder);
}

constexpr FwXDecoderCallBacks kDecoderCallBacks { 0, SetObjectForID, ObjectForID, InstantiateArray,
    InstantiateDictionary, InstantiateString, NewFwObject, InitObjectWithDecoder };

}

OSStatus FwTalvinBrev::Load(KyURLRef inURL, bool inSimulator, Ref<FwTalvinBrev>& outRoot)
{
    LoadedObjects loaded;
    const Owned<FwXDecoderRef, FwXDecoderDelete> decoder(FwXDecoderCreate(&loaded, &kDecoderCallBacks));
    if (decoder == nullptr)
        return memFullErr;
    FwXDecoderSetIsRunningInSimulator(decoder, inSimulator);
    void* root = nullptr;
    const OSStatus status = FwXDecoderLoad(decoder, inURL, &root);
    // A load that memory cut short keeps nothing, so that the next one reads the file again.
    Ref<FwTalvinBrev> made;
    if (status == noErr)
        made = TakenFwObject<FwTalvinBrev>(root);
    if (made != nullptr)
        made->fLoadedObjects = std::move(loaded.all);
    else
        DropReferencesOfAll(std::move(loaded.all));
    outRoot = std::move(made);
    return status;
}

void FwTalvinBrev::Unload()
{
    DropReferencesOfAll(std::move(fLoadedObjects));
    DropReferences();
}

void FwTalvinBrev::DropReferences()
{
    fRootObject = nullptr;
    fAllObjects = nullptr;
    fAllParents = nullptr;
    fNameTable = nullptr;
}

void FwTalvinBrev::initWithDecoder(FwXDecoderRef inDecoder)
{
    fPlatform = DecodeString(inDecoder, KYSTR("platform"), KYSTR(""));
    fVersion = DecodeString(inDecoder, KYSTR("version"), KYSTR("1.0"));
    fAllObjects = DecodeObject<FwArray>(inDecoder, KYSTR("allObjects"));
    if (FwXDecoderIsRunningInSimulator(inDecoder)) {
        fRootObject = DecodeObject(inDecoder, KYSTR("rootObject"));
        fAllParents = DecodeObject<FwArray>(inDecoder, KYSTR("allParents"));
    }
    fNameTable = DecodeObject<FwDictionary>(inDecoder, KYSTR("nameTable"));
}

FwObject* FwTalvinBrev::getObjectNamed(KyStringRef inName) const
{
    if (fNameTable == nullptr) {
        FwLog(KYSTR("nameTable is nil???"));
        return nullptr;
    }
    FwObject* object = fNameTable->getValue(inName);
    if (object == nullptr) {
        FwLog(KYSTR("No object with name: "));
        FwLog(inName);
    }
    return object;
}

Ref<KyMutableArrayRef> FwTalvinBrev::getRootObjects() const
{
    if (fNameTable == nullptr || fAllObjects == nullptr || fAllParents == nullptr)
        return nullptr;
    const auto names = MakeMutableArray();
    const size_t count = std::min(fAllObjects->objects.size(), fAllParents->objects.size());
    for (const auto& [name, object] : fNameTable->values) {
        for (size_t i = 0; i < count; ++i) {
            const bool isRoot = fAllObjects->objects[i].Get() == object && fAllParents->objects[i].Get() == fRootObject;
            if (isRoot && !AppendValue(names, MakeString(name)))
                return nullptr;
        }
    }
    return KyArrayGetCount(names) != 0 ? names : nullptr;
}
