#include "shell/formula.h"

#include "core/integer/combination.h"

namespace {

// What a character of a formula is to the reader; any other character is
// skipped, even inside a number ("1)2" names polynomial 12).
enum class FormulaChar { other, digit, operation };

// Every value of up to 18 decimal digits, leading zeros counted, fits in 64 bits.
constexpr std::size_t kDigitsThatFit = 18;

// The digits of a number as the reader passed them: how many, and their
// value (modulo 2^64).
struct DigitsPassed {
    std::uint64_t magnitude;
    std::size_t count;
};

// The number read: from the value worked out on the way where it surely
// fits, as it does for every number that can name a stored polynomial, else
// from its digits.
void setNumberRead(TypedNumber& number, bool negative, DigitsPassed passed, std::string_view digits)
{
    if (passed.count <= kDigitsThatFit) {
        const auto value = static_cast<std::int64_t>(passed.magnitude);
        number.value = negative ? -value : value;
        number.longText.clear();
    } else {
        setTypedNumber(number, negative, digits);
    }
}

FormulaChar formulaCharClass(char c)
{
    if (c >= '0' && c <= '9') {
        return FormulaChar::digit;
    }
    if (c == '+' || c == '-' || c == '*') {
        return FormulaChar::operation;
    }
    return FormulaChar::other;
}

std::int32_t signOf(const TypedNumber& number)
{
    return *number.value < 0 ? -1 : 1;
}

// A run of numbers joined by '*', multiplied out with every sign applied but
// that of a lone number, which stays pending so that "-1" needs no product.
struct Term {
    Polynomial product;                 // used when the term has several numbers
    const Polynomial* single = nullptr; // the stored polynomial of a lone number
    std::int32_t pendingFactor = 1;

    const Polynomial& value() const { return single ? *single : product; }
};

// Evaluates the term that starts with `number`, whose operator is `joiner`;
// leaves in `joiner` the operator after the term's last number.
void evaluateTerm(FormulaReader& reader, const PolynomialStore& store, TypedNumber& number,
                  char& joiner, Term& term)
{
    term.single = &polynomialNamed(number, store);
    term.pendingFactor = signOf(number);
    char after = '\0';
    while (joiner == '*' && reader.next(number, after)) {
        term.product = combinePolynomials(term.value(), polynomialNamed(number, store),
                                          term.pendingFactor, signOf(number), Combination::Product);
        term.single = nullptr;
        term.pendingFactor = 1;
        joiner = after;
    }
}

} // namespace

bool FormulaReader::next(TypedNumber& number, char& joiner)
{
    bool inNumber = false;
    bool minusSeen = false;
    bool negative = false;
    // The digits are read where they are typed while they run unbroken, as
    // they usually do; once another character splits them they are gathered
    // in digits_.
    std::size_t start = 0;
    bool gathered = false;
    auto digits = [&] {
        return gathered ? std::string_view(digits_) : text_.substr(start, position_ - start);
    };
    // The value is worked out on the way, and used where it surely fits.
    std::uint64_t magnitude = 0;
    std::size_t digitCount = 0;
    joiner = '\0';
    for (; position_ < text_.size(); ++position_) {
        const char c = text_[position_];
        switch (formulaCharClass(c)) {
        case FormulaChar::digit:
            if (!inNumber) {
                inNumber = true;
                negative = minusSeen;
                start = position_;
            } else if (gathered) {
                digits_.push_back(c);
            }
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
            ++digitCount;
            break;
        case FormulaChar::operation:
            if (inNumber) {
                setNumberRead(number, negative, {magnitude, digitCount}, digits());
                ++position_;
                joiner = c;
                return true;
            }
            if (c != '*') {
                minusSeen = c == '-';
            }
            break;
        case FormulaChar::other:
            if (inNumber && !gathered) {
                digits_.assign(text_.substr(start, position_ - start));
                gathered = true;
            }
            break;
        }
    }
    if (inNumber) {
        setNumberRead(number, negative, {magnitude, digitCount}, digits());
    }
    return inNumber;
}

bool namesStoredPolynomial(const TypedNumber& number, const PolynomialStore& store)
{
    return number.isWithin(1, store.count()) || number.isWithin(-store.count(), -1);
}

const Polynomial& polynomialNamed(const TypedNumber& number, const PolynomialStore& store)
{
    const std::int64_t value = *number.value;
    return storeAt(store, static_cast<int>(value < 0 ? -value : value) - 1);
}

Polynomial evaluateFormula(std::string_view text, const PolynomialStore& store)
{
    FormulaReader reader(text);
    TypedNumber number;
    char joiner = '\0';
    reader.next(number, joiner);
    Term term;
    evaluateTerm(reader, store, number, joiner, term);
    // The first term with its sign applied; a copy even for a lone positive number.
    Polynomial result = term.single ? combinePolynomials(*term.single, Polynomial{},
                                                         term.pendingFactor, 1, Combination::Sum)
                                    : std::move(term.product);
    for (char between = joiner; reader.next(number, joiner); between = joiner) {
        evaluateTerm(reader, store, number, joiner, term);
        // Terms are joined by '+' or '-'; a '*' continues a term.
        const Combination join = between == '-' ? Combination::Difference : Combination::Sum;
        result = combinePolynomials(result, term.value(), 1, term.pendingFactor, join);
    }
    return result;
}
