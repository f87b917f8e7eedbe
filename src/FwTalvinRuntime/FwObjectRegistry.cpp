// The classes that a design file can name, and the objects that keep its books.

#include "FwTalvinRuntime/FwObject.h"
#include "FwTalvinRuntime/FwTalvinClasses.h"
#include "FwTalvinRuntime/FwTalvinMenu.h"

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

/// The decoder's context: the objects that have an id, and every object that can hold others.
struct LoadedObjects {
    FwDictionary byID;
    std::vector<Ref<FwObject>> all;
};

void* Kept(void* ioContext, FwObject* inObject)
{
    if (inObject != nullptr)
        static_cast<LoadedObjects*>(ioContext)->all.push_back(Retained(inObject));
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
    return Retained(static_cast<LoadedObjects*>(inContext)->byID.getValue(inObjectID)).Leak();
}

void* InstantiateArray(void* ioContext, void** inObjects, SInt32 inCount)
{
    auto* array = new FwArray;
    for (SInt32 i = 0; i < inCount; ++i)
        array->objects.push_back(AdoptedFwObject<FwObject>(inObjects[i]));
    return Kept(ioContext, array);
}

void* InstantiateDictionary(void* ioContext, KyStringRef* inKeys, void** inObjects, SInt32 inCount)
{
    auto* dictionary = new FwDictionary;
    for (SInt32 i = 0; i < inCount; ++i)
        dictionary->values[ToStdString(Adopted(inKeys[i]))] = AdoptedFwObject<FwObject>(inObjects[i]);
    return Kept(ioContext, dictionary);
}

void* InstantiateString(void*, KyStringRef inString)
{
    auto* string = new FwString;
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
    FwXDecoderSetIsRunningInSimulator(decoder, inSimulator);
    void* root = nullptr;
    const OSStatus status = FwXDecoderLoad(decoder, inURL, &root);
    outRoot = AdoptedFwObject<FwTalvinBrev>(root);
    if (outRoot != nullptr)
        outRoot->fLoadedObjects = std::move(loaded.all);
    else
        DropReferencesOfAll(std::move(loaded.all));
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
            if (fAllObjects->objects[i].Get() == object && fAllParents->objects[i].Get() == fRootObject)
                KyArrayAppendValue(names, MakeString(name));
        }
    }
    return KyArrayGetCount(names) != 0 ? names : nullptr;
}
