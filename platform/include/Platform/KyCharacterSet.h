// Sets of Unicode characters.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

typedef KyIndex KyCharacterSetPredefinedSet;
enum PX_TYPED(KyCharacterSetPredefinedSet) {
    kKyCharacterSetControl = 1,
    kKyCharacterSetWhitespace,
    kKyCharacterSetWhitespaceAndNewline,
    kKyCharacterSetDecimalDigit,
    kKyCharacterSetLetter,
    kKyCharacterSetLowercaseLetter,
    kKyCharacterSetUppercaseLetter,
    kKyCharacterSetNonBase,
    kKyCharacterSetAlphaNumeric,
    kKyCharacterSetPunctuation,
    kKyCharacterSetNewline,
};

/// A shared set; NULL for an unknown one.
PLEXA_EXPORT KyCharacterSetRef KyCharacterSetGetPredefined(KyCharacterSetPredefinedSet inWhich);
/// Sets of a range of code points, of the characters of a string, and of all that another set lacks.
PLEXA_EXPORT KyCharacterSetRef KyCharacterSetCreateWithCharactersInString(
    KyAllocatorRef inAllocator, KyStringRef inString);
/// An empty set, and the calls that fill it.
PLEXA_EXPORT KyMutableCharacterSetRef KyCharacterSetCreateMutable(KyAllocatorRef inAllocator);
PLEXA_EXPORT void KyCharacterSetAddCharactersInRange(KyMutableCharacterSetRef ioSet, KyRange inRange);
PLEXA_EXPORT void KyCharacterSetAddCharactersInString(KyMutableCharacterSetRef ioSet, KyStringRef inString);
/// Membership.
PLEXA_EXPORT Boolean KyCharacterSetIsCharacterMember(KyCharacterSetRef inSet, UniChar inCharacter);
PLEXA_EXPORT Boolean KyCharacterSetIsLongCharacterMember(KyCharacterSetRef inSet, UInt32 inCharacter);
PLEXA_EXPORT Boolean KyCharacterSetIsSupersetOfSet(KyCharacterSetRef inSet, KyCharacterSetRef inOther);

PX_END_C
