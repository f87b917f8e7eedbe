// Hyperlinks: a counted link to a URL that the runs of a linked range share.
#pragma once

#include <Platform/Base.h>
#include <Platform/KyBase.h>

class CStream;

/// The reference-counted base. A new object starts at 0 and its creator takes the first reference at once.
class CReferenceObject {
public:
    virtual ~CReferenceObject() = default;
    virtual SInt32 Reference() { return ++fRefCount; }
    virtual SInt32 DeReference();
    virtual OSType GetClassType() const = 0;
    SInt32 GetReferenceCount() const { return fRefCount; }

protected:
    SInt32 fRefCount = 0;
};

/// The states of a link while the user presses it.
enum : UInt32 {
    kHyperLinkStateNew = 0,
    kHyperLinkStateVisited = 1,
    kHyperLinkStatePressed = 3,
};

class CHyperLink : public CReferenceObject {
public:
    /// Makes a link of count 0 that retains the URL; the caller takes the first reference. None without memory.
    static CHyperLink* Make(KyURLRef inUrl);

    ~CHyperLink() override;
    /// The last dereference deletes the link.
    SInt32 DeReference() override;
    OSType GetClassType() const override { return 'hylk'; }

    /// Opens the URL with the system's handler; a failure is reported and otherwise ignored.
    void Launch() const;
    /// Compares the absolute forms without regard to case; without a URL, 1 when the other is null too, else 0.
    KyComparisonResult CompareWithURL(KyURLRef inUrl) const;
    bool Equal(const CHyperLink* inOther) const { return inOther == this; }
    UInt32 GetState() const { return fState; }
    void SetState(UInt32 inState) { fState = inState; }
    void Copy(const CHyperLink* /*inOther*/) { Reference(); }
    KyURLRef GetURL() const { return fUrl; }
    /// Writes the absolute URL as a 32-bit byte length and big-endian UTF-16 units, or a 32-bit 0 alone. The output
    /// tells whether a URL was written.
    OSStatus Write(CStream* ioStream, bool* outWroteURL = nullptr) const;

private:
    explicit CHyperLink(KyURLRef inUrl);

    KyURLRef fUrl = nullptr;
    UInt32 fState = kHyperLinkStateNew;
};
