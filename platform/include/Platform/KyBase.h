// Kybase's root: the reference types, counting, equality, allocators and client-defined runtime types. Create and
// Copy calls give the caller a reference to release, and NULL on failure; Get calls lend one.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

typedef intptr_t KyIndex;
typedef uintptr_t KyTypeID;
typedef uintptr_t KyHashCode;
typedef UInt32 KyOptionFlags;
/// Seconds, and seconds since the start of 2001 in universal time.
typedef double KyTimeInterval;
typedef double KyAbsoluteTime;

typedef const void* KyTypeRef;
typedef KyTypeRef KyPropertyListRef;
typedef const struct OpaqueKyAllocator* KyAllocatorRef;
typedef const struct OpaqueKyString* KyStringRef;
typedef struct OpaqueKyString* KyMutableStringRef;
typedef const struct OpaqueKyAttributedString* KyAttributedStringRef;
typedef struct OpaqueKyAttributedString* KyMutableAttributedStringRef;
typedef const struct OpaqueKyCharacterSet* KyCharacterSetRef;
typedef struct OpaqueKyCharacterSet* KyMutableCharacterSetRef;
typedef const struct OpaqueKyNumber* KyNumberRef;
typedef const struct OpaqueKyBoolean* KyBooleanRef;
typedef const struct OpaqueKyNull* KyNullRef;
typedef const struct OpaqueKyData* KyDataRef;
typedef struct OpaqueKyData* KyMutableDataRef;
typedef const struct OpaqueKyDate* KyDateRef;
typedef const struct OpaqueKyLocale* KyLocaleRef;
typedef const struct OpaqueKyURL* KyURLRef;
typedef const struct OpaqueKyUUID* KyUUIDRef;
typedef const struct OpaqueKyArray* KyArrayRef;
typedef struct OpaqueKyArray* KyMutableArrayRef;
typedef const struct OpaqueKyDictionary* KyDictionaryRef;
typedef struct OpaqueKyDictionary* KyMutableDictionaryRef;
typedef const struct OpaqueKySet* KySetRef;
typedef struct OpaqueKySet* KyMutableSetRef;
typedef struct OpaqueKyBundle* KyBundleRef;
typedef struct OpaqueKyRunLoop* KyRunLoopRef;
typedef struct OpaqueKyRunLoopSource* KyRunLoopSourceRef;
typedef struct OpaqueKyRunLoopTimer* KyRunLoopTimerRef;
typedef struct OpaqueKyRunLoopObserver* KyRunLoopObserverRef;

enum PX_TYPED(KyIndex) {
    kKyNotFound = -1
};

enum PX_TYPED(OSStatus) {
    kybaseUnknownErr = -4960 ///< What a client answers when Kybase could not make an object for it.
};

typedef KyIndex KyComparisonResult;
enum PX_TYPED(KyComparisonResult) {
    kKyCompareLessThan = -1,
    kKyCompareEqualTo = 0,
    kKyCompareGreaterThan = 1,
};
typedef KyComparisonResult (*KyComparatorFunction)(const void* inLeft, const void* inRight, void* inContext);

typedef struct KyRange {
    KyIndex location;
    KyIndex length;
} KyRange;

static inline KyRange KyRangeMake(KyIndex inLocation, KyIndex inLength)
{
    KyRange range = { inLocation, inLength };
    return range;
}

/// Adds a reference and returns the object. Counting is thread-safe, and NULL is ignored.
PLEXA_EXPORT KyTypeRef KyRetain(KyTypeRef inObject);
/// Drops a reference; the last one finalizes and frees the object. NULL is ignored.
PLEXA_EXPORT void KyRelease(KyTypeRef inObject);
/// The number of references; very large for a constant.
PLEXA_EXPORT KyIndex KyGetRetainCount(KyTypeRef inObject);
/// The object's type; 0 for NULL.
PLEXA_EXPORT KyTypeID KyGetTypeID(KyTypeRef inObject);
/// Whether the two are the same object, or of one type and equal in value.
PLEXA_EXPORT Boolean KyEqual(KyTypeRef inLeft, KyTypeRef inRight);
/// A number that equal objects share.
PLEXA_EXPORT KyHashCode KyHash(KyTypeRef inObject);
/// A description for debugging.
PLEXA_EXPORT KyStringRef KyCopyDescription(KyTypeRef inObject);
/// Prints the description and a line feed to standard error.
PLEXA_EXPORT void KyShow(KyTypeRef inObject);

/// The object that stands for "no value" in a collection.
PLEXA_EXPORT extern const KyNullRef kKyNull;

/// Every allocator uses the C heap, but for the null allocator, which allocates and frees nothing.
PLEXA_EXPORT extern const KyAllocatorRef kKyAllocatorDefault;
PLEXA_EXPORT extern const KyAllocatorRef kKyAllocatorSystemDefault;
PLEXA_EXPORT extern const KyAllocatorRef kKyAllocatorMalloc;
PLEXA_EXPORT extern const KyAllocatorRef kKyAllocatorNull;
/// The allocator that NULL stands for.
PLEXA_EXPORT KyAllocatorRef KyAllocatorGetDefault(void);
/// A block of memory, or NULL.
PLEXA_EXPORT void* KyAllocatorAllocate(KyAllocatorRef inAllocator, KyIndex inSize, KyOptionFlags inHint);
/// Frees a block.
PLEXA_EXPORT void KyAllocatorDeallocate(KyAllocatorRef inAllocator, void* inBlock);

/// A runtime type. Any callback may be NULL: equality and hash are then by address.
typedef struct KyRuntimeClass {
    KyIndex version;
    const char* className;
    void (*init)(KyTypeRef inObject);
    KyTypeRef (*copy)(KyAllocatorRef inAllocator, KyTypeRef inObject);
    /// Runs once. The object stays readable meanwhile, and may be retained and released.
    void (*finalize)(KyTypeRef inObject);
    Boolean (*equal)(KyTypeRef inLeft, KyTypeRef inRight);
    KyHashCode (*hash)(KyTypeRef inObject);
    KyStringRef (*copyFormattingDesc)(KyTypeRef inObject, KyDictionaryRef inOptions);
    KyStringRef (*copyDebugDesc)(KyTypeRef inObject);
} KyRuntimeClass;

/// The header with which every instance begins; its fields are Kybase's own.
typedef struct KyRuntimeBase {
    const KyRuntimeClass* runtimeClass;
    UInt32 runtimeCount;
    UInt32 runtimeFlags;
} KyRuntimeBase;

/// Registers a type for the life of the process. The record is copied.
PLEXA_EXPORT KyTypeID _KyRuntimeRegisterClass(const KyRuntimeClass* inClass);
/// An instance with inExtraBytes of zeroes after its header. inCategory is not used.
PLEXA_EXPORT KyTypeRef _KyRuntimeCreateInstance(
    KyAllocatorRef inAllocator, KyTypeID inType, KyIndex inExtraBytes, const char* inCategory);

/// The one immortal string for a UTF-8 text. Use KYSTR.
PLEXA_EXPORT KyStringRef _KyStringMakeConstant(const char* inText);

/// A constant string for a literal. It needs no release, and in C++ it is looked up only once it is made: while
/// memory is exhausted it is null, and a later use asks again.
#ifdef __cplusplus
#define KYSTR(literal)                                                                                                 \
    ([]() -> KyStringRef {                                                                                             \
        static const KyStringRef sConstant = _KyStringMakeConstant("" literal);                                        \
        return sConstant != nullptr ? sConstant : _KyStringMakeConstant("" literal);                                   \
    }())
#else
#define KYSTR(literal) _KyStringMakeConstant("" literal)
#endif

PX_END_C

// Inside the libraries a constant string that memory is too short for throws, so that the call that needed it answers
// that memory ran out rather than taking it for an argument that is missing; the static is made at its next use.
#if defined(__cplusplus) && defined(PLEXA_THROWING_CONSTANTS)
#include <new>

inline KyStringRef _KyStringMadeConstant(const char* inText)
{
    const KyStringRef constant = _KyStringMakeConstant(inText);
    if (constant == nullptr)
        throw std::bad_alloc();
    return constant;
}

#undef KYSTR
#define KYSTR(literal)                                                                                                 \
    ([]() -> KyStringRef {                                                                                             \
        static const KyStringRef sConstant = _KyStringMadeConstant("" literal);                                        \
        return sConstant;                                                                                              \
    }())
#endif
