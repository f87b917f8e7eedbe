// What clients add to an object's accessibility: extra attributes, and a place under another parent.

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Source/PxViewInternal.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "TBObjects/PxObjectInternal.h"

#include <map>

struct PxObject::AccessibilityData {
    struct Containment {
        Ref<AXUIElementRef> parent; ///< Null while there is no override.
        Ref<AXUIElementRef> window;
        Ref<AXUIElementRef> topLevelElement;
    };

    std::map<UInt64, Ref<KyMutableDictionaryRef>> auxiliaryAttributes;
    Containment containment;
    std::vector<PxObject*> extraChildren;
};

namespace {

/// The object that an element stands for as a whole, or null.
PxObject* WholeObjectOf(AXUIElementRef inElement)
{
    PxObject* const object = inElement != nullptr ? PxObject::Find(AXUIElementGetPxObject(inElement)) : nullptr;
    return object != nullptr && IdentifierOfElement(inElement) == 0 ? object : nullptr;
}

bool IsHiddenView(PxObject* inObject, bool inVisibleViewsOnly)
{
    const auto* view = dynamic_cast<PxView*>(inObject);
    return view != nullptr && !view->IsVisible() && (inVisibleViewsOnly || !view->IsPendingVisible());
}

}

void PxObject::AccessibilityDataDeleter::operator()(AccessibilityData* inData) const
{
    delete inData;
}

PxObject::AccessibilityData& PxObject::NeedAccessibilityData()
{
    if (fAccessibility == nullptr)
        fAccessibility.reset(new AccessibilityData);
    return *fAccessibility;
}

OSStatus PxObject::SetAuxiliaryAccessibilityAttribute(
    UInt64 inIdentifier, KyStringRef inName, KyTypeRef inAttributeData)
{
    PX_REQUIRE(inAttributeData != NULL, nullptr, paramErr);
    auto& auxAttrs = NeedAccessibilityData().auxiliaryAttributes[inIdentifier];
    if (auxAttrs == nullptr) {
        auxAttrs = Adopted(KyDictionaryCreateMutable(
            nullptr, 0, &kKyCopyStringDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    }
    PX_REQUIRE(auxAttrs != NULL, "CantCreateInnerDictionary", memFullErr);
    return StoreValue(auxAttrs, inName, inAttributeData);
}

void PxObject::RemoveAuxiliaryAccessibilityAttribute(UInt64 inIdentifier, KyStringRef inName)
{
    if (GetAuxiliaryAccessibilityAttributesForIdentifier(inIdentifier) != nullptr)
        KyDictionaryRemoveValue(fAccessibility->auxiliaryAttributes[inIdentifier], inName);
}

KyDictionaryRef PxObject::GetAuxiliaryAccessibilityAttributesForIdentifier(UInt64 inIdentifier) const
{
    if (fAccessibility == nullptr)
        return nullptr;
    const auto found = fAccessibility->auxiliaryAttributes.find(inIdentifier);
    return found != fAccessibility->auxiliaryAttributes.end() ? found->second.Get() : nullptr;
}

void PxObject::GetAccessibilityContainmentOverride(AXUIElementRef* outParent, PxObject** outParentObject,
    AXUIElementRef* outWindow, AXUIElementRef* outTopLevelElement) const
{
    const AccessibilityData::Containment none;
    const auto& containment = fAccessibility != nullptr ? fAccessibility->containment : none;
    StoreIfWanted(outParent, containment.parent);
    StoreIfWanted(outParentObject, WholeObjectOf(containment.parent));
    StoreIfWanted(outWindow, containment.window);
    StoreIfWanted(outTopLevelElement, containment.topLevelElement);
}

bool PxObject::HasAccessibilityContainmentOverride() const
{
    return fAccessibility != nullptr && fAccessibility->containment.parent != nullptr;
}

void PxObject::AddAccessibilityContainmentOverride(
    AXUIElementRef inParent, AXUIElementRef inWindow, AXUIElementRef inTopLevelElement)
{
    PX_CHECK_AS(!HasAccessibilityContainmentOverride(),
        "KyDictionaryGetValue( sContainmentOverrides, GetEncodedRef() ) == NULL");
    NeedAccessibilityData().containment = { Retained(inParent), Retained(inWindow), Retained(inTopLevelElement) };
}

void PxObject::RemoveAccessibilityContainmentOverride()
{
    if (fAccessibility != nullptr)
        fAccessibility->containment = {};
}

void PxObject::OverrideAccessibilityContainment(
    AXUIElementRef inParent, AXUIElementRef inWindow, AXUIElementRef inTopLevelElement)
{
    // The new elements may be borrowed from the override that they replace.
    const AccessibilityData::Containment held = { Retained(inParent), Retained(inWindow), Retained(inTopLevelElement) };

    PxObject* oldParent = nullptr;
    GetAccessibilityContainmentOverride(nullptr, &oldParent, nullptr, nullptr);
    if (oldParent != nullptr)
        oldParent->RemoveExtraAccessibleChild(this);
    RemoveAccessibilityContainmentOverride();

    if (inParent == nullptr)
        return;
    AddAccessibilityContainmentOverride(inParent, inWindow, inTopLevelElement);
    if (PxObject* newParent = WholeObjectOf(inParent))
        newParent->AddExtraAccessibleChild(this);
}

std::span<PxObject* const> PxObject::GetExtraAccessibleChildren() const
{
    return fAccessibility != nullptr ? fAccessibility->extraChildren : std::span<PxObject* const>();
}

void PxObject::AddExtraAccessibleChild(PxObject* inChild)
{
    auto& children = NeedAccessibilityData().extraChildren;
    PX_REQUIRE_AS(std::ranges::count(children, inChild) == 0,
        "false == KyArrayContainsValue( additionalChildren, KyRangeMake( 0, KyArrayGetCount( additionalChildren ) ), "
        "inChild->GetEncodedRef() )",
        nullptr);
    children.push_back(inChild);
}

void PxObject::RemoveExtraAccessibleChild(PxObject* inChild)
{
    PX_REQUIRE(!GetExtraAccessibleChildren().empty(), "AdditionalChildrenArrayDoesntExist");
    const bool wasChild = std::erase(fAccessibility->extraChildren, inChild) > 0;
    PX_CHECK(wasChild, "AdditionalChildDoesntExist");
}

OSStatus PxObject::AddExtraAccessibleChildren(KyMutableArrayRef ioChildren, bool inVisibleViewsOnly)
{
    for (PxObject* child : GetExtraAccessibleChildren()) {
        if (IsHiddenView(child, inVisibleViewsOnly))
            continue;
        const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(child->GetEncodedRef(), 0));
        if (element == nullptr)
            return memFullErr;
        AppendOrThrow(ioChildren, element);
    }
    return noErr;
}

void PxObject::RemoveAssociatedAccessibilityData()
{
    if (fAccessibility == nullptr)
        return;
    OverrideAccessibilityContainment(nullptr, nullptr, nullptr);
    for (PxObject* child : GetExtraAccessibleChildren())
        child->RemoveAccessibilityContainmentOverride();
    fAccessibility.reset();
}
