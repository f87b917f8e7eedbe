// ICU's common library (character properties, bidirectional levels, text boundaries, converters, case mapping,
// normalization, sets and locale names), loaded the first time that one of its calls is made: a program that shows
// a window before it handles text beyond ASCII does not map and relocate it at start.
#pragma once

#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/uloc.h>
#include <unicode/unorm2.h>
#include <unicode/uscript.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include "Kybase/LazyLibrary.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace Kybase::Unicode {

using Kybase::LazyLibrary;

/// The address of the call of a loaded ICU library by its name, to which the library's version is added unless ICU
/// was built without renaming; null when the library lacks it.
void* FindCall(void* inLibrary, const char* inName);

/// The address of the common library's call of that name, which loads the library the first time. Without the
/// library or the call this reports what is missing and ends the program: no text can be handled without it. When
/// memory is too short to load the library it throws std::bad_alloc, for the call of the interface to answer its
/// memory failure, and a later call loads it.
void* Resolve(const char* inName);

/// A call of the common library, resolved on its first use, from any thread.
template<typename Function>
using Call = LibraryCall<Function, Resolve>;

using Kybase::Disposer;

// Each stands for ICU's call of the same name.
#define PX_UNICODE_CALL(inCall)                                                                                        \
    inline constinit const Call<decltype(::inCall)> inCall                                                             \
    {                                                                                                                  \
#inCall                                                                                                        \
    }

PX_UNICODE_CALL(u_charDirection);
PX_UNICODE_CALL(u_charMirror);
PX_UNICODE_CALL(u_charType);
PX_UNICODE_CALL(u_getCombiningClass);
PX_UNICODE_CALL(u_hasBinaryProperty);
PX_UNICODE_CALL(u_isUWhiteSpace);
PX_UNICODE_CALL(u_isalnum);
PX_UNICODE_CALL(u_isalpha);
PX_UNICODE_CALL(u_isdigit);
PX_UNICODE_CALL(u_ispunct);
PX_UNICODE_CALL(u_isupper);
PX_UNICODE_CALL(u_tolower);
PX_UNICODE_CALL(u_toupper);
PX_UNICODE_CALL(u_strToLower);
PX_UNICODE_CALL(u_strToUpper);
PX_UNICODE_CALL(u_strFoldCase);
PX_UNICODE_CALL(u_unescapeAt);

PX_UNICODE_CALL(ubidi_open);
PX_UNICODE_CALL(ubidi_close);
PX_UNICODE_CALL(ubidi_setPara);
PX_UNICODE_CALL(ubidi_countParagraphs);
PX_UNICODE_CALL(ubidi_getParagraphByIndex);
PX_UNICODE_CALL(ubidi_getParaLevel);
PX_UNICODE_CALL(ubidi_getLevels);
PX_UNICODE_CALL(ubidi_countRuns);
PX_UNICODE_CALL(ubidi_getVisualRun);

PX_UNICODE_CALL(ubrk_open);
PX_UNICODE_CALL(ubrk_close);
PX_UNICODE_CALL(ubrk_setText);
PX_UNICODE_CALL(ubrk_first);
PX_UNICODE_CALL(ubrk_next);
PX_UNICODE_CALL(ubrk_preceding);
PX_UNICODE_CALL(ubrk_isBoundary);

PX_UNICODE_CALL(ucnv_open);
PX_UNICODE_CALL(ucnv_close);
PX_UNICODE_CALL(ucnv_getType);
PX_UNICODE_CALL(ucnv_getStarters);
PX_UNICODE_CALL(ucnv_setFromUCallBack);
PX_UNICODE_CALL(ucnv_setToUCallBack);
PX_UNICODE_CALL(ucnv_fromUChars);
PX_UNICODE_CALL(ucnv_toUChars);
PX_UNICODE_CALL(UCNV_FROM_U_CALLBACK_STOP);
PX_UNICODE_CALL(UCNV_TO_U_CALLBACK_STOP);

PX_UNICODE_CALL(uloc_getDefault);
PX_UNICODE_CALL(uloc_canonicalize);
PX_UNICODE_CALL(uloc_getDisplayName);

PX_UNICODE_CALL(unorm2_getNFCInstance);
PX_UNICODE_CALL(unorm2_getNFDInstance);
PX_UNICODE_CALL(unorm2_getNFKCInstance);
PX_UNICODE_CALL(unorm2_getNFKDInstance);
PX_UNICODE_CALL(unorm2_normalize);
PX_UNICODE_CALL(unorm2_composePair);
PX_UNICODE_CALL(unorm2_getDecomposition);

PX_UNICODE_CALL(uscript_getScript);
PX_UNICODE_CALL(uscript_getShortName);

PX_UNICODE_CALL(uset_openEmpty);
PX_UNICODE_CALL(uset_close);
PX_UNICODE_CALL(uset_applyPattern);
PX_UNICODE_CALL(uset_add);
PX_UNICODE_CALL(uset_addRange);
PX_UNICODE_CALL(uset_contains);
PX_UNICODE_CALL(uset_containsAll);
PX_UNICODE_CALL(uset_equals);
PX_UNICODE_CALL(uset_getItemCount);
PX_UNICODE_CALL(uset_getItem);

#undef PX_UNICODE_CALL

/// The text that a call writes, given a buffer and its capacity, as `inWrite(buffer, capacity, &status)`: a first try
/// that is short is made again with the length that it answered. Nothing when the call fails.
template<typename Write>
std::optional<std::u16string> Written(Write inWrite, size_t inLikelyLength)
{
    std::u16string text(inLikelyLength, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = inWrite(text.data(), static_cast<int32_t>(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && length > 0) {
        text.assign(static_cast<size_t>(length), u'\0');
        status = U_ZERO_ERROR;
        length = inWrite(text.data(), static_cast<int32_t>(text.size()), &status);
    }
    if (U_FAILURE(status) || length < 0)
        return std::nullopt;
    text.resize(std::min(text.size(), static_cast<size_t>(length)));
    return text;
}

/// The bit of a character's general category, as ICU's category masks (`U_GC_M_MASK`) hold it.
inline uint32_t CategoryMask(UChar32 inCharacter)
{
    return U_MASK(u_charType(inCharacter));
}

/// A text's length as ICU takes it.
inline int32_t LengthOf(std::u16string_view inText)
{
    return static_cast<int32_t>(inText.size());
}

}
