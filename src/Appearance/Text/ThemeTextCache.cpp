// Keeps the texts that were given back, so that a label that comes back answers without a new layout, and recycles
// the texts that a full cache let go for other strings.

#include "Appearance/Text/ThemeTextCache.h"

#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/KyString.h>

#include <new>

namespace {

constexpr KyIndex kUnknownCapacity = -1;

KyIndex sCacheCapacity = kUnknownCapacity;

/// The text cache is on unless a switch turns it off, which is read once, at the first text given back.
bool IsTextCacheEnabled()
{
    static const bool sIsEnabled = ThemeCacheEnabled(kThemeTextCache);
    return sIsEnabled;
}

}

void ThemeTextReleaser::operator()(TLexorEngine* inText) const noexcept
{
    ThemeTextRelease(inText);
}

TThemeTextCache& GetTextCache()
{
    static auto* const gThemeTextCache = new TThemeTextCache;
    return *gThemeTextCache;
}

ThemeTextPtr ThemeTextCreate(KyStringRef inString, const _PxThemeTextInfo& inInfo)
{
    return ThemeTextPtr(GetTextCache().Create(inString, inInfo).release());
}

void ThemeTextRelease(TLexorEngine* inText) noexcept
{
    std::unique_ptr<TLexorEngine> text(inText);
    PX_REQUIRE(text != NULL, "inText != NULL");
    // A text that memory is too short to keep is destroyed.
    try {
        GetTextCache().Release(std::move(text));
    } catch (const std::bad_alloc&) {
    }
}

std::unique_ptr<TLexorEngine> ThemeTextCreateUncached(KyStringRef inString, const _PxThemeTextInfo& inInfo)
{
    auto text = std::make_unique<TLexorEngine>();
    return text->Init(inString, inInfo) == noErr ? std::move(text) : nullptr;
}

std::unique_ptr<TLexorEngine> TThemeTextCache::Create(KyStringRef inString, const _PxThemeTextInfo& inInfo)
{
    std::unique_ptr<TLexorEngine> text = TakeCheckedIn(inString);
    // A text in a font that suits keeps its lines for the request.
    if (text != nullptr && text->IsCompatible(inInfo))
        return text;
    if (text == nullptr)
        text = AcquireFreeItem();
    if (text == nullptr)
        text.reset(new (std::nothrow) TLexorEngine);
    PX_REQUIRE(text != NULL, "CantCreateText", std::unique_ptr<TLexorEngine> {});
    return text->Init(inString, inInfo) == noErr ? std::move(text) : nullptr;
}

void TThemeTextCache::Release(std::unique_ptr<TLexorEngine> inText)
{
    if (!IsTextCacheEnabled())
        return;
    const KyStringRef string = inText->GetThemeTextString();
    PX_REQUIRE(string != NULL, "GetThemeTextString() != NULL");
    CacheDictionary& dictionary = GetCacheDictionary();
    if (static_cast<KyIndex>(dictionary.size()) >= GetCacheCapacity())
        EmptyCacheDictionary();
    dictionary.try_emplace(string, std::move(inText));
}

std::unique_ptr<TLexorEngine> TThemeTextCache::TakeCheckedIn(KyStringRef inString)
{
    CacheDictionary& dictionary = GetCacheDictionary();
    const auto found = dictionary.find(inString);
    if (found == dictionary.end())
        return nullptr;
    std::unique_ptr<TLexorEngine> text = std::move(found->second);
    dictionary.erase(found);
    return text;
}

void TThemeTextCache::EmptyCacheDictionary()
{
    if (fCacheIndex.empty())
        return;
    // The room is made before the first text moves, so that none is lost half way. A deep flush keeps none of them,
    // and so asks for none.
    if (!fFullFlush)
        GetFreeList();
    for (auto& entry : fCacheIndex)
        TextDictRelease(std::move(entry.second));
    fCacheIndex.clear();
}

void TThemeTextCache::TextDictRelease(std::unique_ptr<TLexorEngine> inText)
{
    if (!fFullFlush)
        AddItemToFreeList(std::move(inText));
}

std::unique_ptr<TLexorEngine> TThemeTextCache::AcquireFreeItem()
{
    if (fFreeList.empty())
        return nullptr;
    std::unique_ptr<TLexorEngine> text = std::move(fFreeList.back());
    fFreeList.pop_back();
    return text;
}

void TThemeTextCache::AddItemToFreeList(std::unique_ptr<TLexorEngine> inText)
{
    FreeList& list = GetFreeList();
    if (static_cast<KyIndex>(list.size()) >= GetFreeListCapacity())
        list.erase(list.begin());
    // The list has room for its capacity, so this takes no memory.
    list.push_back(std::move(inText));
}

void TThemeTextCache::DeepFlush()
{
    DeepFlushCacheDictionary();
    DeepFlushFreeList();
}

void TThemeTextCache::DeepFlushAndResize(KyIndex inCapacity)
{
    DeepFlush();
    SetCacheCapacity(inCapacity);
}

void TThemeTextCache::DeepFlushCacheDictionary()
{
    const ScopedValue fullFlush(fFullFlush, true);
    EmptyCacheDictionary();
    fCacheIndex = CacheDictionary {};
}

void TThemeTextCache::DeepFlushFreeList()
{
    fFreeList = FreeList {};
}

KyIndex TThemeTextCache::GetCacheCapacity()
{
    // A capacity below 1 would keep nothing: it falls back on the usual one.
    while (sCacheCapacity < 1) {
        const SInt32 count = PlexkitGetEnvironmentVariable(KYSTR("ActiveCacheCount"));
        sCacheCapacity = count > 0 ? count : kThemeTextCacheCapacity;
    }
    return sCacheCapacity;
}

void TThemeTextCache::SetCacheCapacity(KyIndex inCapacity)
{
    sCacheCapacity = inCapacity;
}

TThemeTextCache::CacheDictionary& TThemeTextCache::GetCacheDictionary()
{
    if (fCacheIndex.bucket_count() < static_cast<size_t>(GetCacheCapacity()))
        fCacheIndex.reserve(GetCacheCapacity());
    return fCacheIndex;
}

TThemeTextCache::FreeList& TThemeTextCache::GetFreeList()
{
    if (fFreeList.capacity() < static_cast<size_t>(GetFreeListCapacity()))
        fFreeList.reserve(GetFreeListCapacity());
    return fFreeList;
}
