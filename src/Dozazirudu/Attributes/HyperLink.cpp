// The hyperlink object and its stream form.

#include "Dozazirudu/Attributes/HyperLink.h"

#include "Dozazirudu/Storage/Stream.h"
#include "Support/Report.h"

#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/LaunchServices.h>

#include <new>
#include <vector>

namespace {

// Keeps a URL behind a reference count and opens, compares or writes it. Make returns a link at
// count 0, so the caller must call Reference before sharing it; the DeReference that brings the
// count to 0 or below deletes it. Write uses a stack buffer of this many UTF-16 units and the heap
// for longer URLs.
constexpr size_t kLocalURLUnits = 128;

}

SInt32 CReferenceObject::DeReference()
{
    PX_REQUIRE_AS(fRefCount >= 0, "fRefCount >= 0", "ILLEGAL_REFERENCE_COUNT", SInt32 { -1 });
    return --fRefCount;
}

CHyperLink* CHyperLink::Make(KyURLRef inUrl)
{
    return new (std::nothrow) CHyperLink(inUrl);
}

CHyperLink::CHyperLink(KyURLRef inUrl)
    : fUrl(inUrl != nullptr ? static_cast<KyURLRef>(KyRetain(inUrl)) : nullptr)
{
}

CHyperLink::~CHyperLink()
{
    if (fUrl != nullptr)
        KyRelease(fUrl);
}

// The count is kept in a local because the object may be gone by the return. On a fresh link of
// count 0 this returns -1 and deletes it too.
SInt32 CHyperLink::DeReference()
{
    const SInt32 count = CReferenceObject::DeReference();
    if (count <= 0)
        delete this;
    return count;
}

void CHyperLink::Launch() const
{
    if (fUrl != nullptr)
        PX_VERIFY_AS(LqOpenKyURLRef(fUrl, nullptr), "LqOpenKyURLRef( fUrl, NULL ) == 0 ");
}

KyComparisonResult CHyperLink::CompareWithURL(KyURLRef inUrl) const
{
    if (fUrl == nullptr)
        return inUrl == nullptr ? kKyCompareGreaterThan : kKyCompareEqualTo;
    if (inUrl == nullptr)
        return kKyCompareGreaterThan;
    // Only the text counts, so a trailing slash makes two URLs differ.
    return KyStringCompare(KyURLGetString(fUrl), KyURLGetString(inUrl), kKyCompareCaseInsensitive);
}

OSStatus CHyperLink::Write(CStream* ioStream, bool* outWroteURL) const
{
    if (outWroteURL != nullptr)
        *outWroteURL = false;
    KyStringRef text = fUrl != nullptr ? KyURLGetString(fUrl) : nullptr;
    if (fUrl != nullptr && text == nullptr)
        PX_REPORT("flattenedURLString", "EXIT_ERROR_RELEASE_ABSOLUTE_URL", noErr);
    const KyIndex units = text != nullptr ? KyStringGetLength(text) : 0;
    if (units == 0)
        return ioStream->WriteLong(0);

    UniChar local[kLocalURLUnits];
    std::vector<UniChar> allocated;
    UniChar* buffer = local;
    if (static_cast<size_t>(units) > kLocalURLUnits) {
        allocated.resize(static_cast<size_t>(units));
        buffer = allocated.data();
    }
    KyStringGetCharacters(text, KyRangeMake(0, units), buffer);
    // The length is in bytes: 11 units write 22, then 11 shorts.
    PX_PROPAGATE(ioStream->WriteLong(static_cast<SInt32>(units * 2)));
    for (KyIndex index = 0; index < units; ++index)
        PX_PROPAGATE(ioStream->WriteShort(static_cast<SInt16>(buffer[index])));
    // Reached only after the last unit; a failed write returns earlier and leaves false.
    if (outWroteURL != nullptr)
        *outWroteURL = true;
    return noErr;
}
