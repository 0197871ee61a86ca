#include "core/integer/step_range.h"

#include "core/integer/coefficient_range.h"
#include "core/integer/wide_difference.h"
#include "core/interruption.h"

#include <algorithm>
#include <vector>

// Notation: k = q.size(), m = b.size() - 1. Position j is reached by the
// steps t in [low, high] = [max(0, j - m), min(j, k - 1)], in that order
// from high down, and its value after step s is a[j] - W(s) with
// W(s) = sum of q[t]·b[j - t] over t in [s, high].

namespace {

// The steps reaching position j: the quotient's terms low to high.
struct Reach {
    std::size_t low;
    std::size_t high;
};

Reach reachOf(std::size_t j, std::size_t k, std::size_t m)
{
    return {j >= m ? j - m : 0, std::min(j, k - 1)};
}

// Where a position's values lie, as far as the bounds tell.
struct Interval {
    Int128 low;
    Int128 high;
};

bool within32Bits(const Interval& values)
{
    return values.low >= kMinCoefficient && values.high <= kMaxCoefficient;
}

void narrow(Interval& values, const Interval& bound)
{
    values.low = std::max(values.low, bound.low);
    values.high = std::min(values.high, bound.high);
}

std::vector<std::int32_t> negatedMagnitudes(std::span<const std::int32_t> values)
{
    std::vector<std::int32_t> negated(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        negated[i] = static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude(values[i])));
    }
    return negated;
}

// By movement: position j moves up by U and down by D in all, with
// U + D = (|q|·|b|)[j] and D - U = (q·b)[j] = a[j] - remainder[j]; its values
// lie within U above the start, D below it, and the same from the end.
// Returns the positions this leaves open, within what `known` already tells
// of each (nothing when empty).
std::vector<std::size_t> openAfterMovement(std::span<const std::int32_t> a,
                                           std::span<const std::int32_t> q,
                                           std::span<const std::int32_t> b,
                                           std::span<const Int128> remainder,
                                           const std::vector<Interval>& known)
{
    const UInt128 bound =
        UInt128{largestMagnitude(q)} * largestMagnitude(b) * std::min(q.size(), b.size());
    // 0 - (-|q|)·(-|b|): negated magnitudes fit 32 bits where magnitudes may not.
    const std::vector<Int128> negatedTotals =
        wideDifference({}, negatedMagnitudes(q), negatedMagnitudes(b), bound);
    std::vector<std::size_t> open;
    for (std::size_t j = 0; j < a.size(); ++j) {
        const Int128 total = -negatedTotals[j];
        const Int128 net = a[j] - remainder[j];
        const Int128 up = (total - net) / 2;
        const Int128 down = (total + net) / 2;
        Interval values{std::max(a[j] - down, remainder[j] - up),
                        std::min(a[j] + up, remainder[j] + down)};
        if (!known.empty()) {
            narrow(values, known[j]);
        }
        if (!within32Bits(values)) {
            open.push_back(j);
        }
    }
    return open;
}

// The least and greatest of values[first..last] over windows whose ends
// never move back: each index enters and leaves each queue once.
class SlidingExtremes {
  public:
    explicit SlidingExtremes(std::span<const std::int64_t> values)
        : values_(values), least_(values.size()), greatest_(values.size())
    {
    }

    void moveTo(std::size_t first, std::size_t last)
    {
        for (; next_ <= last; ++next_) {
            const std::int64_t value = values_[next_];
            while (leastEnd_ > leastBegin_ && values_[least_[leastEnd_ - 1]] >= value) {
                --leastEnd_;
            }
            while (greatestEnd_ > greatestBegin_ && values_[greatest_[greatestEnd_ - 1]] <= value) {
                --greatestEnd_;
            }
            least_[leastEnd_++] = next_;
            greatest_[greatestEnd_++] = next_;
        }
        while (least_[leastBegin_] < first) {
            ++leastBegin_;
        }
        while (greatest_[greatestBegin_] < first) {
            ++greatestBegin_;
        }
    }

    std::int64_t least() const { return values_[least_[leastBegin_]]; }
    std::int64_t greatest() const { return values_[greatest_[greatestBegin_]]; }

  private:
    std::span<const std::int64_t> values_;
    std::vector<std::size_t> least_;
    std::vector<std::size_t> greatest_;
    std::size_t next_ = 0;
    std::size_t leastBegin_ = 0;
    std::size_t leastEnd_ = 0;
    std::size_t greatestBegin_ = 0;
    std::size_t greatestEnd_ = 0;
};

// Values in the order given, or each multiplied by (-1)^index (X -> -X).
std::vector<std::int64_t> widened(std::span<const std::int32_t> values, bool alternate)
{
    std::vector<std::int64_t> wide(values.begin(), values.end());
    for (std::size_t i = 1; alternate && i < wide.size(); i += 2) {
        wide[i] = -wide[i];
    }
    return wide;
}

// The operands summation by parts needs: the sums of q from each term to
// the top (C[t] = q[t] + ... + q[k - 1], C[k] = 0) and the running
// variation of b (V[i] = |b[1] - b[0]| + ... + |b[i] - b[i - 1]|).
struct PartsOperands {
    std::vector<std::int64_t> upperSums;
    std::vector<std::int64_t> divisor;
    std::vector<std::int64_t> variation;
};

PartsOperands partsOperands(std::span<const std::int32_t> q, std::span<const std::int32_t> b,
                            bool alternate)
{
    const std::vector<std::int64_t> terms = widened(q, alternate);
    PartsOperands operands{std::vector<std::int64_t>(q.size() + 1), widened(b, alternate),
                           std::vector<std::int64_t>(b.size())};
    for (std::size_t t = q.size(); t-- > 0;) {
        operands.upperSums[t] = operands.upperSums[t + 1] + terms[t];
    }
    const std::vector<std::int64_t>& divisor = operands.divisor;
    for (std::size_t i = 1; i < divisor.size(); ++i) {
        operands.variation[i] = operands.variation[i - 1] +
                                static_cast<std::int64_t>(magnitude(divisor[i] - divisor[i - 1]));
    }
    return operands;
}

Interval productRange(Interval x, Int128 yLow, Int128 yHigh)
{
    const Int128 corners[] = {x.low * yLow, x.low * yHigh, x.high * yLow, x.high * yHigh};
    return {*std::min_element(std::begin(corners), std::end(corners)),
            *std::max_element(std::begin(corners), std::end(corners))};
}

// By summation by parts: with c(t) = C[t] - C[high + 1],
// W(s) = c(s)·b[j - s] + sum over t in (s, high] of c(t)·(b[j - t] - b[j - t + 1]),
// so W(s) lies in [range of c]·[range of b] widened by max|c| times the
// variation of b over the window. With `alternate`, the bound is taken on
// q(-X) and b(-X), whose walks are those of q and b times (-1)^j.
void narrowBySummationByParts(std::span<const std::int32_t> a, std::size_t k,
                              const PartsOperands& operands, bool alternate,
                              std::vector<Interval>& values)
{
    const std::size_t m = operands.divisor.size() - 1;
    SlidingExtremes sums(operands.upperSums);
    SlidingExtremes divisor(operands.divisor);
    for (std::size_t j = 0; j < a.size(); ++j) {
        throwIfInterrupted();
        const auto [low, high] = reachOf(j, k, m);
        sums.moveTo(low, high);
        divisor.moveTo(j - high, j - low);
        if (within32Bits(values[j])) {
            continue;
        }
        const std::int64_t base = operands.upperSums[high + 1];
        const Interval c{sums.least() - base, sums.greatest() - base};
        const Interval product = productRange(c, divisor.least(), divisor.greatest());
        const Int128 largestC = std::max(c.high, -c.low);
        const Int128 spread =
            largestC * (operands.variation[j - low] - operands.variation[j - high]);
        const Interval walk{product.low - spread, product.high + spread};
        const bool flipped = alternate && j % 2 == 1;
        narrow(values[j], flipped ? Interval{a[j] + walk.low, a[j] + walk.high}
                                  : Interval{a[j] - walk.high, a[j] - walk.low});
    }
}

// The whole variation of b, or of b(-X), and the range of the sums of q, or
// of q(-X), from each term to the top: what a sweep's widening grows with.
std::int64_t variationOf(std::span<const std::int32_t> b, bool alternate)
{
    std::int64_t variation = 0;
    for (std::size_t i = 1; i < b.size(); ++i) {
        const std::int64_t step =
            alternate ? std::int64_t{b[i]} + b[i - 1] : std::int64_t{b[i]} - b[i - 1];
        variation += static_cast<std::int64_t>(magnitude(step));
    }
    return variation;
}

std::int64_t rangeOfUpperSums(std::span<const std::int32_t> q, bool alternate)
{
    std::int64_t sum = 0;
    std::int64_t least = 0;
    std::int64_t greatest = 0;
    for (std::size_t t = q.size(); t-- > 0;) {
        sum += alternate && t % 2 == 1 ? -std::int64_t{q[t]} : q[t];
        least = std::min(least, sum);
        greatest = std::max(greatest, sum);
    }
    return greatest - least;
}

// Whether a sweep is worth its time: where the sums of q range over more
// than the 32-bit range divided by the whole variation of b, the windows
// are left open but at the edges (an ordinary division's random divisor).
bool sweepMayClear(std::span<const std::int32_t> q, std::int64_t variation, bool alternate)
{
    return UInt128{static_cast<std::uint64_t>(rangeOfUpperSums(q, alternate))} *
               static_cast<std::uint64_t>(variation) <=
           kMaxCoefficient - kMinCoefficient;
}

bool allWithin32Bits(const std::vector<Interval>& values)
{
    return std::all_of(values.begin(), values.end(), within32Bits);
}

// The exact walks of single positions, each over the fewer of the nonzero
// quotient terms and nonzero divisor terms that reach it.
class Replay {
  public:
    Replay(std::span<const std::int32_t> a, std::span<const std::int32_t> q,
           std::span<const std::int32_t> b)
        : a_(a), q_(q), b_(b), quotientTerms_(nonzeroIndices(q)), divisorTerms_(nonzeroIndices(b))
    {
    }

    std::size_t cost(std::size_t j) const
    {
        const auto [low, high] = reachOf(j, q_.size(), b_.size() - 1);
        return std::min(count(quotientTerms_, low, high), count(divisorTerms_, j - high, j - low));
    }

    bool staysInRange(std::size_t j) const
    {
        const auto [low, high] = reachOf(j, q_.size(), b_.size() - 1);
        std::int64_t value = a_[j];
        const auto move = [&](std::size_t t) {
            value -= std::int64_t{q_[t]} * b_[j - t];
            return fitsCoefficient(value);
        };
        if (count(quotientTerms_, low, high) <= count(divisorTerms_, j - high, j - low)) {
            // From the highest term down.
            const auto begin = std::lower_bound(quotientTerms_.begin(), quotientTerms_.end(), low);
            const auto end = std::upper_bound(begin, quotientTerms_.end(), high);
            return std::all_of(std::make_reverse_iterator(end), std::make_reverse_iterator(begin),
                               move);
        }
        // Divisor index i meets term j - i: the lowest index comes first.
        const auto begin = std::lower_bound(divisorTerms_.begin(), divisorTerms_.end(), j - high);
        const auto end = std::upper_bound(begin, divisorTerms_.end(), j - low);
        return std::all_of(begin, end, [&](std::size_t i) { return move(j - i); });
    }

  private:
    static std::vector<std::size_t> nonzeroIndices(std::span<const std::int32_t> values)
    {
        std::vector<std::size_t> indices;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (values[i] != 0) {
                indices.push_back(i);
            }
        }
        return indices;
    }

    static std::size_t count(const std::vector<std::size_t>& indices, std::size_t first,
                             std::size_t last)
    {
        const auto begin = std::lower_bound(indices.begin(), indices.end(), first);
        return static_cast<std::size_t>(std::upper_bound(begin, indices.end(), last) - begin);
    }

    std::span<const std::int32_t> a_;
    std::span<const std::int32_t> q_;
    std::span<const std::int32_t> b_;
    std::vector<std::size_t> quotientTerms_;
    std::vector<std::size_t> divisorTerms_;
};

std::optional<bool> replayed(std::span<const std::int32_t> a, std::span<const std::int32_t> q,
                             std::span<const std::int32_t> b,
                             const std::vector<std::size_t>& doubtful)
{
    const Replay replay(a, q, b);
    UInt128 cost = 0;
    for (const std::size_t j : doubtful) {
        cost += replay.cost(j);
    }
    if (cost > UInt128{q.size()} * b.size() / 4) {
        return std::nullopt;
    }
    for (const std::size_t j : doubtful) {
        throwIfInterrupted();
        if (!replay.staysInRange(j)) {
            return false;
        }
    }
    return true;
}

UInt128 sumOfMagnitudes(std::span<const std::int32_t> values)
{
    UInt128 sum = 0;
    for (const std::int32_t value : values) {
        sum += magnitude(value);
    }
    return sum;
}

} // namespace

std::optional<bool> stepsStayInRange(std::span<const std::int32_t> a,
                                     std::span<const std::int32_t> q,
                                     std::span<const std::int32_t> b,
                                     std::span<const Int128> remainder)
{
    if (largestMagnitude(a) + UInt128{largestMagnitude(q)} * sumOfMagnitudes(b) <=
        kMaxCoefficient) {
        return true;
    }
    // A final value beyond 32 bits was formed by the last step to reach it.
    if (!std::all_of(remainder.begin(), remainder.end(), fitsCoefficient)) {
        return false;
    }
    // The sweeps first, the way round in which b varies less before the
    // other; the product of magnitudes (up to three transform primes) only
    // for what they leave open.
    std::vector<Interval> known; // what the sweeps tell, once one has run
    const std::int64_t variations[] = {variationOf(b, false), variationOf(b, true)};
    const bool alternateFirst = variations[1] < variations[0];
    for (const bool alternate : {alternateFirst, !alternateFirst}) {
        if (!sweepMayClear(q, variations[alternate ? 1 : 0], alternate)) {
            continue;
        }
        if (known.empty()) { // nothing known yet: each position may pass either limit
            known.assign(a.size(), Interval{kMinCoefficient - 1, kMaxCoefficient + 1});
        } else if (allWithin32Bits(known)) {
            return true;
        }
        narrowBySummationByParts(a, q.size(), partsOperands(q, b, alternate), alternate, known);
    }
    if (!known.empty() && allWithin32Bits(known)) {
        return true;
    }
    return replayed(a, q, b, openAfterMovement(a, q, b, remainder, known));
}
