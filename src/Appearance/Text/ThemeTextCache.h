// The one text cache of the process: the texts that nobody holds, by string, and a free list of texts for any string.
#pragma once

#include "Appearance/Text/LexorEngine.h"

#include <memory>
#include <unordered_map>
#include <vector>

/// How many texts the cache and its free list each hold, unless "ActiveCacheCount" says otherwise.
constexpr KyIndex kThemeTextCacheCapacity = 32;

/// Hands a text that the cache gave out back to it.
struct ThemeTextReleaser {
    void operator()(TLexorEngine* inText) const noexcept;
};
/// A text that its caller holds alone, until it lets go and the text goes back to the cache.
using ThemeTextPtr = std::unique_ptr<TLexorEngine, ThemeTextReleaser>;

/// The text of a request, the one that the cache kept for its string if there is one. Null when no text can be had or
/// set for the request.
ThemeTextPtr ThemeTextCreate(KyStringRef inString, const _PxThemeTextInfo& inInfo);
/// Keeps the text under its string for the next request, unless the cache is off; otherwise destroys it.
void ThemeTextRelease(TLexorEngine* inText) noexcept;
/// A text of its own for one call, which the cache never holds: null when the text or its font cannot be made.
std::unique_ptr<TLexorEngine> ThemeTextCreateUncached(KyStringRef inString, const _PxThemeTextInfo& inInfo);

class TThemeTextCache {
public:
    struct StringHash {
        size_t operator()(KyStringRef inString) const { return KyHash(inString); }
    };
    struct StringEqual {
        bool operator()(KyStringRef inLeft, KyStringRef inRight) const { return KyEqual(inLeft, inRight); }
    };
    /// Each key is the string of the text that it leads to, which the text keeps while it is there.
    using CacheDictionary = std::unordered_map<KyStringRef, std::unique_ptr<TLexorEngine>, StringHash, StringEqual>;
    /// Oldest first.
    using FreeList = std::vector<std::unique_ptr<TLexorEngine>>;

    /// A text for the request that its caller alone holds: the one kept for the string, set again only when its font
    /// does not suit, else one of the free list or a new one. Null when none can be had or set.
    std::unique_ptr<TLexorEngine> Create(KyStringRef inString, const _PxThemeTextInfo& inInfo);
    /// Takes the text back. A full cache is emptied first, its texts going to the free list; a string that is
    /// already there keeps its text, and the one given back is destroyed.
    void Release(std::unique_ptr<TLexorEngine> inText);

    /// Destroys every text that the cache and its free list hold; those that callers hold stay theirs.
    void DeepFlush();
    void DeepFlushAndResize(KyIndex inCapacity);
    void DeepFlushCacheDictionary();
    void DeepFlushFreeList();

    /// Read from "ActiveCacheCount" while it is unknown or set below 1.
    static KyIndex GetCacheCapacity();
    static KyIndex GetFreeListCapacity() { return GetCacheCapacity(); }
    static void SetCacheCapacity(KyIndex inCapacity);

    /// Both are made on first use, with room for the capacity.
    CacheDictionary& GetCacheDictionary();
    FreeList& GetFreeList();

private:
    /// The text kept for the string, which leaves the cache; null when there is none.
    std::unique_ptr<TLexorEngine> TakeCheckedIn(KyStringRef inString);
    /// A text leaves the dictionary without a caller: it goes to the free list, unless the cache is being torn down.
    void TextDictRelease(std::unique_ptr<TLexorEngine> inText);
    /// The newest text of the free list, or null.
    std::unique_ptr<TLexorEngine> AcquireFreeItem();
    /// A full list lets its oldest text go first.
    void AddItemToFreeList(std::unique_ptr<TLexorEngine> inText);
    void EmptyCacheDictionary();

    // Declared first so that it goes last: a cache that is destroyed lets its dictionary go before its free list.
    FreeList fFreeList;
    CacheDictionary fCacheIndex;
    bool fFullFlush = false;
};

/// The process's text cache, made on first call and never destroyed.
TThemeTextCache& GetTextCache();
