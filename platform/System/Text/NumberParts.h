// Where a number parts table, the table of an 'itl4' resource that number formats are written with, holds its
// version and its symbols. Each symbol is one byte of the script's encoding.
#pragma once

#include <cstddef>

constexpr size_t kNumberPartsSize = 172;
constexpr size_t kNumberPartsVersionPlace = 0;
constexpr size_t kDecimalPointPlace = 29;
constexpr size_t kThousandsSeparatorPlace = 31;
constexpr size_t kMinusSignPlace = 33;
