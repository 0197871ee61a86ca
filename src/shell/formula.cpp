#include "shell/formula.h"

#include "core/combination.h"

#include <string>

namespace {

enum CharClass { kOther = 0, kDigit = 2, kOperator = 3 };

const Polynomial& polynomialNamed(const TypedNumber& number, const PolynomialStore& store)
{
    const std::int64_t value = *number.value;
    return storeAt(store, static_cast<int>(value < 0 ? -value : value) - 1);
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

// Evaluates the term that starts at numbers[first]; returns the index after it.
std::size_t evaluateTerm(const Formula& formula, const PolynomialStore& store, std::size_t first,
                         Term& term)
{
    term.single = &polynomialNamed(formula.numbers[first], store);
    term.pendingFactor = signOf(formula.numbers[first]);
    std::size_t next = first + 1;
    for (; next < formula.numbers.size() && formula.operators[next - 1] == '*'; ++next) {
        const TypedNumber& number = formula.numbers[next];
        term.product = combinePolynomials(term.value().coefficients,
                                          polynomialNamed(number, store).coefficients,
                                          term.pendingFactor, signOf(number), '*');
        term.single = nullptr;
        term.pendingFactor = 1;
    }
    return next;
}

} // namespace

int formulaCharClass(char c)
{
    if (c >= '0' && c <= '9') {
        return kDigit;
    }
    if (c == '+' || c == '-' || c == '*') {
        return kOperator;
    }
    return kOther;
}

Formula tokenizeFormula(std::string_view text)
{
    Formula formula;
    // A formula names a few polynomials as a rule: room for them at once
    // saves growing the lists number by number.
    constexpr std::size_t kUsualNumbers = 4;
    formula.numbers.reserve(kUsualNumbers);
    formula.operators.reserve(kUsualNumbers);
    bool inNumber = false;
    bool minusSeen = false;
    bool negative = false;
    std::string digits;
    const auto completeNumber = [&] {
        formula.numbers.push_back(makeTypedNumber(negative, digits));
        digits.clear();
        inNumber = false;
    };
    for (const char c : text) {
        switch (formulaCharClass(c)) {
        case kDigit:
            if (!inNumber) {
                inNumber = true;
                negative = minusSeen;
                minusSeen = false;
            }
            digits.push_back(c);
            break;
        case kOperator:
            if (inNumber) {
                completeNumber();
                formula.operators.push_back(c);
            } else if (c != '*') {
                minusSeen = c == '-';
            }
            break;
        default: break;
        }
    }
    if (inNumber) {
        completeNumber();
    }
    return formula;
}

std::optional<TypedNumber> firstUnknownNumber(const Formula& formula, const PolynomialStore& store)
{
    for (const TypedNumber& number : formula.numbers) {
        if (!number.isWithin(1, store.count()) && !number.isWithin(-store.count(), -1)) {
            return number;
        }
    }
    return std::nullopt;
}

Polynomial evaluateFormula(const Formula& formula, const PolynomialStore& store)
{
    Term term;
    std::size_t next = evaluateTerm(formula, store, 0, term);
    // The first term with its sign applied; a copy even for a lone positive number.
    Polynomial result =
        term.single ? combinePolynomials(term.single->coefficients, {}, term.pendingFactor, 1, '+')
                    : std::move(term.product);
    while (next < formula.numbers.size()) {
        const char joiner = formula.operators[next - 1];
        next = evaluateTerm(formula, store, next, term);
        result = combinePolynomials(result.coefficients, term.value().coefficients, 1,
                                    term.pendingFactor, joiner);
    }
    return result;
}
