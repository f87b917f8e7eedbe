// The format of a keyed archive.
//
// After the signature comes a count of scopes, and the scopes: the archive's own, then one for each object. A scope
// is a count of entries, each a block with the key in UTF-8 and a block with the value. A value is its tag and then
// what the tag says.
#pragma once

#include <Platform/Base.h>

constexpr FourCharCode kArchiveSignature = 'bka1';

/// How deep containers and objects may lie inside each other.
constexpr int kDeepestArchiveNesting = 512;

enum class ValueTag : UInt8 {
    Null,
    False,
    True,
    Integer,    ///< The Kybase number type in 8 bits, then the value in 64.
    Real,       ///< Likewise.
    Date,       ///< A 64-bit real.
    String,     ///< A count, then UTF-16 units.
    Data,       ///< A block.
    Array,      ///< A count, then the values.
    Dictionary, ///< A count, then keys and values in turn.
    Object,     ///< The index of its scope.
};
