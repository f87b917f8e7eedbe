// Formatted strings. The format is parsed first, since positions let it name its arguments in any order.

#include "Kybase/Strings/String.h"
#include "Support/CallGuard.h"

#include <clocale>
#include <cstdio>
#include <optional>
#include <variant>
#include <vector>

using namespace Kybase;

namespace {

// Arguments are counted from 0 inside, so -1 cannot be a real index.
constexpr int kNoArgument = -1;
// Bounds the numbers written in a format as well as widths and precisions that come from
// arguments. It also keeps the arithmetic in TakeNumber far from overflowing an int.
constexpr int kLargestField = 1 << 16;
constexpr std::u16string_view kFlags = u"-+ #0'";
constexpr std::u16string_view kSizeLetters = u"hlqjzt";
constexpr std::u16string_view kIntegerLetters = u"diouxX";
constexpr std::u16string_view kRealLetters = u"aAeEfFgG";
constexpr std::u16string_view kPointerLetters = u"@sSp";
constexpr std::u16string_view kCharacterLetters = u"cC";

using Argument = std::variant<int, long long, double, const void*>;

// A number from the format is stored in value at once; a star stores an argument index instead,
// and Resolve fills in the value once the arguments are read. An absent precision has neither,
// which differs from a precision of 0.
struct Field {
    std::optional<int> value;
    int argument = kNoArgument;
};

// A stretch of literal text and the conversion, if any, that follows it.
struct Directive {
    // A view into the format, whose text must therefore outlive the directive.
    std::u16string_view literal;
    std::string flags;
    Field width;
    Field precision;
    std::string size;
    // Stays 0 when the format ends, either after literal text or right after a percent sign;
    // Format then writes no conversion.
    char16_t letter = 0;
    int argument = kNoArgument;
};

bool IsOneOf(char16_t inLetter, std::u16string_view inLetters)
{
    return inLetters.find(inLetter) != inLetters.npos;
}

template<typename... Arguments>
std::u16string Print(const std::string& inFormat, Arguments... inArguments)
{
    // Made once and kept. In the C locale the decimal point is a dot, whatever the program has
    // set.
    static const locale_t sPlainLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // uselocale changes the calling thread alone, and the saved locale must be put back before
    // returning, or the thread's later output would change too.
    const locale_t saved = uselocale(sPlainLocale);
    // The first call only measures. A negative result, which reports an error, becomes 0 and thus
    // an empty text.
    std::string text(std::max(std::snprintf(nullptr, 0, inFormat.c_str(), inArguments...), 0), '\0');
    // The extra one is for the terminator, which lands on the string's own: 255 printed as 0xff
    // measures 4 and is written with a limit of 5.
    std::snprintf(text.data(), text.size() + 1, inFormat.c_str(), inArguments...);
    uselocale(saved);
    return FromUTF8(text);
}

std::u16string ObjectText(KyTypeRef inObject)
{
    // A class may describe its objects differently inside a format than elsewhere. A null object
    // has no class to ask, and goes to the general description.
    const auto format =
        inObject != nullptr ? static_cast<const KyRuntimeBase*>(inObject)->runtimeClass->copyFormattingDesc : nullptr;
    const auto text = Adopted(format != nullptr ? format(inObject, nullptr) : KyCopyDescription(inObject));
    // Copied out, because the description is released when this function returns.
    return std::u16string(View(text));
}

// With a precision, the text need not be terminated.
template<typename Unit>
std::basic_string_view<Unit> Terminated(const void* inText, std::optional<int> inLimit)
{
    const auto* text = static_cast<const Unit*>(inText);
    size_t length = 0;
    // The limit is tested before the unit is read, so with %.3s the fourth byte is not touched.
    // The limit counts bytes for s and UTF-16 units for S.
    while ((!inLimit || length < ToSize(*inLimit)) && text[length] != 0)
        ++length;
    return { text, length };
}

std::u16string PointerText(const Directive& inDirective, const void* inPointer)
{
    // Comes before the null test, so that a null pointer prints as 0x0 and not as an object's
    // description.
    if (inDirective.letter == u'p')
        return Print("0x%jx", static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(inPointer)));
    // A null string takes the object's way too, since the lines below would read through it.
    if (inDirective.letter == u'@' || inPointer == nullptr)
        return ObjectText(inPointer);
    if (inDirective.letter == u'S')
        return std::u16string(Terminated<char16_t>(inPointer, inDirective.precision.value));
    return FromUTF8(Terminated<char>(inPointer, inDirective.precision.value));
}

// Pads with spaces, counting UTF-16 units. A negative width means the same as the minus flag: abc
// becomes two spaces and abc at width 5, and abc and two spaces at width -5. A text that is
// already wide enough is not cut.
std::u16string Padded(const Directive& inDirective, std::u16string inText)
{
    const int width = inDirective.width.value.value_or(0);
    const bool padsRight = width < 0 || inDirective.flags.find('-') != std::string::npos;
    if (const size_t size = std::abs(width); size > inText.size())
        inText.insert(padsRight ? inText.size() : 0, size - inText.size(), u' ');
    return inText;
}

std::u16string Convert(const Directive& inDirective, const Argument& inArgument)
{
    return std::visit(
        [&]<typename T>(T inValue) -> std::u16string {
            if constexpr (std::is_pointer_v<T>) {
                return Padded(inDirective, PointerText(inDirective, inValue));
            } else {
                // Both letters take an int: c keeps its low byte as a character from U+0000 to
                // U+00FF, C a whole UTF-16 unit.
                if (IsOneOf(inDirective.letter, kCharacterLetters))
                    return Padded(inDirective,
                        { inDirective.letter == u'c' ? char16_t { static_cast<UInt8>(inValue) }
                                                     : static_cast<char16_t>(inValue) });
                // Numbers go back to printf with width and precision passed as arguments. For %05d
                // and 42 the format is %0*.*d with 5, -1 and 42, which gives 00042: printf takes a
                // negative precision as none, whereas a 0 here would switch off the zero flag for
                // integers.
                const std::string format =
                    '%' + inDirective.flags + "*.*" + inDirective.size + static_cast<char>(inDirective.letter);
                return Print(
                    format, inDirective.width.value.value_or(0), inDirective.precision.value.value_or(-1), inValue);
            }
        },
        inArgument);
}

// Works in two passes: the constructor parses the whole format and notes the type of each
// argument, then Format reads the arguments in their own order and writes the directives in
// theirs. It keeps views into the format, which must live until Format returns.
class Formatter {
public:
    explicit Formatter(std::u16string_view inFormat)
        : fRest(inFormat)
    {
        // Each turn takes at least one unit, either literal text or the percent sign itself, so
        // the loop ends for malformed formats too.
        while (!fRest.empty())
            fDirectives.push_back(ParseDirective());
    }

    std::u16string Format(va_list inArguments)
    {
        va_list arguments;
        // Reading goes through a copy, which leaves the caller's list where it was.
        va_copy(arguments, inArguments);
        for (auto& argument : fArguments) {
            // A list can be read only from front to back. A position that no directive names, such
            // as the first when a format has just %2$d, is read as an int to get to the next.
            if (!argument)
                argument = 0;
            // The variant holds a zero of the claimed type; its alternative picks the type for
            // va_arg, and the value read replaces the zero.
            std::visit([&]<typename T>(T& outValue) { outValue = va_arg(arguments, T); }, *argument);
        }
        va_end(arguments);

        std::u16string text;
        for (Directive& directive : fDirectives) {
            text += directive.literal;
            Resolve(directive.width);
            Resolve(directive.precision);
            // Without an argument, the letter stands for itself: 100%% is the literal 100 and the
            // letter %, which gives 100%. The same happens to a letter whose argument was claimed
            // as another type.
            if (directive.argument != kNoArgument)
                text += Convert(directive, *fArguments[directive.argument]);
            else if (directive.letter != 0)
                text += directive.letter;
        }
        return text;
    }

private:
    bool Take(char16_t inLetter)
    {
        const bool isNext = fRest.starts_with(inLetter);
        fRest.remove_prefix(isNext ? 1 : 0);
        return isNext;
    }

    std::u16string_view TakeWhile(std::u16string_view inLetters)
    {
        return TakeUpTo(fRest.find_first_not_of(inLetters));
    }

    std::u16string_view TakeUpTo(size_t inEnd)
    {
        const std::u16string_view taken = fRest.substr(0, inEnd);
        // Removes what was taken and not inEnd, which may be npos, for everything that is left.
        fRest.remove_prefix(taken.size());
        return taken;
    }

    int TakeNumber()
    {
        int number = 0;
        // Stops growing at the limit, so 70000 gives 65536 and further digits change nothing.
        // Without digits the result is 0 and nothing is taken.
        for (const char16_t digit : TakeWhile(u"0123456789"))
            number = std::min(number * 10 + (digit - u'0'), kLargestField);
        return number;
    }

    int TakePosition()
    {
        const std::u16string_view saved = fRest;
        // Positions count from 1 in the format, so 2$ gives index 1.
        if (const int position = TakeNumber(); position > 0 && Take(u'$'))
            return position - 1;
        // The digits are given back, since without a dollar sign they are flags and a width: in
        // %05d, the 0 must still be read as a flag and the 5 as the width.
        fRest = saved;
        return kNoArgument;
    }

    // Notes the type of an argument. A second use of it as another type gets no argument.
    int Claim(int inPosition, Argument inType)
    {
        // Explicit positions do not advance the count, so in "%2$d %d" the second directive takes
        // the first argument.
        const int index = inPosition != kNoArgument ? inPosition : fNextArgument++;
        // Grows and never shrinks, because positions come in any order. The bound in TakeNumber
        // bounds this size too.
        fArguments.resize(std::max<size_t>(fArguments.size(), index + 1));
        if (!fArguments[index])
            fArguments[index] = inType;
        return fArguments[index]->index() == inType.index() ? index : kNoArgument;
    }

    // A star claims its int as it is parsed, before the value does. So %*.*f takes width,
    // precision and value from three successive arguments, as printf does.
    Field TakeField() { return Take(u'*') ? Field { .argument = Claim(TakePosition(), 0) } : Field { TakeNumber() }; }

    // Also brings the directive's size letters to the ones that printf takes for the type.
    static std::optional<Argument> TypeOf(Directive& ioDirective)
    {
        std::string& size = ioDirective.size;
        if (IsOneOf(ioDirective.letter, kPointerLetters))
            return static_cast<const void*>(nullptr);
        if (IsOneOf(ioDirective.letter, kCharacterLetters))
            return 0;
        if (IsOneOf(ioDirective.letter, kRealLetters)) {
            // A real number arrives as a double whatever its size letters say.
            size.clear();
            return 0.0;
        }
        if (!IsOneOf(ioDirective.letter, kIntegerLetters))
            return std::nullopt;
        // Shorter integers are promoted to int when passed, so they are read as int. The size
        // stays, so that printf narrows the value.
        if (size.empty() || size == "h" || size == "hh")
            return 0;
        // The remaining sizes are read as long long and must be printed as such: %zu becomes %llu.
        size = "ll";
        return 0LL;
    }

    Directive ParseDirective()
    {
        Directive directive { .literal = TakeUpTo(fRest.find(u'%')) };
        // Without a percent sign, the literal has taken the rest of the format.
        if (!Take(u'%'))
            return directive;
        const int position = TakePosition();
        directive.flags = ToUTF8(TakeWhile(kFlags));
        directive.width = TakeField();
        // A dot without digits means a precision of 0, as in printf.
        if (Take(u'.'))
            directive.precision = TakeField();
        directive.size = ToUTF8(TakeWhile(kSizeLetters));
        if (const std::u16string_view letter = TakeUpTo(1); !letter.empty())
            directive.letter = letter.front();
        if (const auto type = TypeOf(directive))
            directive.argument = Claim(position, *type);
        return directive;
    }

    void Resolve(Field& ioField) const
    {
        // Claim guarantees the int that std::get asks for. The clamp also keeps the smallest int
        // away from std::abs in Padded, where its magnitude would not fit.
        if (ioField.argument != kNoArgument)
            ioField.value = std::clamp(std::get<int>(*fArguments[ioField.argument]), -kLargestField, kLargestField);
    }

    std::u16string_view fRest;
    std::vector<Directive> fDirectives;
    // Indexed by position. Claim leaves the type here as a zero value, and Format overwrites it
    // with the real one.
    std::vector<std::optional<Argument>> fArguments;
    int fNextArgument = 0;
};

}

KyStringRef KyStringCreateWithFormatAndArguments(
    KyAllocatorRef, KyDictionaryRef, KyStringRef inFormat, va_list inArguments)
try {
    // Leak hands the string's reference to the caller, who has to release it.
    return inFormat != nullptr ? MakeString(Formatter(View(inFormat)).Format(inArguments)).Leak() : nullptr;
}
PX_CATCH(nullptr)

KyStringRef KyStringCreateWithFormat(KyAllocatorRef inAllocator, KyDictionaryRef inOptions, KyStringRef inFormat, ...)
try {
    va_list arguments;
    va_start(arguments, inFormat);
    const KyStringRef string = KyStringCreateWithFormatAndArguments(inAllocator, inOptions, inFormat, arguments);
    va_end(arguments);
    return string;
}
PX_CATCH(nullptr)
