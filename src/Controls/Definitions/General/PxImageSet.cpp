// Making the derived forms of an image once for all who show it.

#include "Controls/Definitions/General/PxImageSet.h"

#include "Support/Report.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <unordered_map>

// Keeps an image together with its selected and disabled forms, each made when first asked for.
// SetBaseImage finds or makes the record for an image, and GetImage fills in its forms. A map of
// weak pointers lets sets of one image meet in one record, which lives as long as the last set
// that holds it.
struct PxImageSet::Images {
    using Cache = std::unordered_map<DwImageRef, std::weak_ptr<Images>>;

    static Cache& Shared()
    {
        // Never destroyed, so records released while the program exits still find the map.
        static auto* const sCache = new Cache;
        return *sCache;
    }

    explicit Images(DwImageRef inBase)
        : base(Retained(inBase))
    {
    }

    ~Images()
    {
        // The strong count is already zero here, so the record's own entry reads as expired and
        // goes. A private record finds the entry of a live shared one unexpired and leaves it.
        if (const auto found = Shared().find(base); found != Shared().end() && found->second.expired())
            Shared().erase(found);
    }

    const Ref<DwImageRef> base;
    Ref<DwImageRef> selected;
    Ref<DwImageRef> disabled;
};

void PxImageSet::SetBaseImage(DwImageRef inImage)
{
    if (inImage == nullptr)
        return ReleaseImages();
    if (!fCanUsedSharedCache) {
        fImages = std::make_shared<Images>(inImage);
        return;
    }
    std::weak_ptr<Images>& shared = Images::Shared()[inImage];
    const auto images = shared.expired() ? std::make_shared<Images>(inImage) : shared.lock();
    shared = images;
    fImages = images;
}

DwImageRef PxImageSet::GetImage(IconTransformType inTransform) const
{
    if (!PX_CHECK_AS(HasImage(), "fImages[ 0 ] != NULL"))
        return nullptr;
    if (inTransform == kTransformNone)
        return fImages->base;
    if (!PX_CHECK_MESSAGE(inTransform == kTransformSelected || inTransform == kTransformDisabled, "",
            "PxImageSet is using an unexpected image transform!"))
        return nullptr;
    Ref<DwImageRef>& form = inTransform == kTransformSelected ? fImages->selected : fImages->disabled;
    if (form == nullptr)
        form = Adopted(CreateTransformedDwImageCopy(fImages->base, inTransform));
    return form;
}

float PxImageSet::GetWidth() const
{
    return HasImage() ? static_cast<float>(DwImageGetWidth(fImages->base)) : 0;
}

float PxImageSet::GetHeight() const
{
    return HasImage() ? static_cast<float>(DwImageGetHeight(fImages->base)) : 0;
}
