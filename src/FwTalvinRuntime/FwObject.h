// The base of every object that is read from a design file, and the classes that wrap its plain values.
#pragma once

#include "FwTalvinRuntime/FwXParser/FwXDecoder.h"
#include "Support/KyValues.h"

#include <map>

enum FwObjectType : SInt32 {
    FwTalvinWindowType,
    FwTalvinMenuType,
    FwUnknownObjectType
};

/// Counted; it is made with one reference.
class FwObject {
public:
    FwObject() = default;
    FwObject(const FwObject&) = delete;
    virtual ~FwObject() = default;

    void Retain() { ++fRefCount; }
    void Release()
    {
        if (--fRefCount == 0)
            delete this;
    }

    virtual void initWithDecoder(FwXDecoderRef) { }
    virtual FwObjectType getObjectType() const { return FwUnknownObjectType; }

    /// Lets go of the objects that this one holds. A file may have its objects refer to each other in a circle, which
    /// counting alone would never free.
    virtual void DropReferences() { }

private:
    SInt32 fRefCount = 1;
};

struct FwArray : FwObject {
    void DropReferences() override { objects.clear(); }

    std::vector<Ref<FwObject>> objects;
};

struct FwDictionary : FwObject {
    /// Borrowed, or null.
    FwObject* getValue(KyStringRef inKey) const
    {
        const auto found = values.find(ToStdString(inKey));
        return found != values.end() ? found->second.Get() : nullptr;
    }

    void DropReferences() override { values.clear(); }

    std::map<std::string, Ref<FwObject>> values;
};

struct FwString : FwObject {
    Ref<KyStringRef> string;
};

/// A reference to an object that the decoder has made, which the load keeps too. A file may put any class anywhere:
/// the wrong one gives null.
template<typename Class>
Ref<Class> TakenFwObject(void* inObject)
{
    return Retained(dynamic_cast<Class*>(static_cast<FwObject*>(inObject)));
}

template<typename Class = FwObject>
Ref<Class> DecodeObject(FwXDecoderRef inDecoder, KyStringRef inName)
{
    return TakenFwObject<Class>(FwXDecoderDecodeObject(inDecoder, inName));
}

inline Ref<KyStringRef> DecodeString(FwXDecoderRef inDecoder, KyStringRef inName, KyStringRef inDefault = nullptr)
{
    return Adopted(FwXDecoderDecodeString(inDecoder, inName, inDefault));
}

using FwMakeFunction = FwObject* (*)();

template<typename Class>
FwObject* MakeFwObject()
{
    return new Class;
}

/// The root object of a design file, which names the others.
class FwTalvinBrev : public FwObject {
public:
    /// The root is null for a file that holds no such object.
    static OSStatus Load(KyURLRef inURL, bool inSimulator, Ref<FwTalvinBrev>& outRoot);

    void initWithDecoder(FwXDecoderRef inDecoder) override;

    /// Borrowed. A name that is not there is logged, and gives null.
    FwObject* getObjectNamed(KyStringRef inName) const;

    /// The names of the objects that belong to the file's owner, or null. Only the simulator knows them.
    Ref<KyMutableArrayRef> getRootObjects() const;

    /// Has every object of the file drop its references, so that all of them are freed with the last reference to
    /// the root. Nothing of the file can be used afterwards.
    void Unload();

    void DropReferences() override;

private:
    Ref<KyStringRef> fPlatform;
    Ref<KyStringRef> fVersion;
    Ref<FwObject> fRootObject;
    Ref<FwArray> fAllObjects;
    Ref<FwArray> fAllParents; ///< Of each entry of fAllObjects.
    Ref<FwDictionary> fNameTable;
    std::vector<Ref<FwObject>> fLoadedObjects; ///< Every object that the file's load made, this one among them.
};
