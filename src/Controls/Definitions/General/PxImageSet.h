// One picture of a button-like view, with its pressed and disabled forms. Sets of the same image share those forms.
#pragma once

#include "Support/Ref.h"

#include <Platform/DwImage.h>
#include <Platform/Icons.h>

#include <memory>

class PxImageSet {
public:
    explicit PxImageSet(bool inCanUseSharedCache = true)
        : fCanUsedSharedCache(inCanUseSharedCache)
    {
    }

    /// The image may be null.
    void SetBaseImage(DwImageRef inImage);
    void ReleaseImages() { fImages.reset(); }

    /// Borrowed. Null for a transform other than none, selected and disabled.
    DwImageRef GetImage(IconTransformType inTransform) const;

    bool HasImage() const { return fImages != nullptr; }
    float GetWidth() const;
    float GetHeight() const;

private:
    struct Images;

    std::shared_ptr<Images> fImages;
    bool fCanUsedSharedCache;
};
