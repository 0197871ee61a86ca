#include "core/integer/sparse_product.h"

#include "core/arithmetic_error.h"
#include "core/integer/coefficient_range.h"
#include "core/integer/product_terms.h"
#include "core/interruption.h"

#include <algorithm>

namespace {

// Blocks eight times those of the schoolbook product: scattered pairs find
// their sums in the second-level cache, and each term of A meets more of
// B's terms per block.
constexpr std::size_t kBlock = 8 * kProductBlock;

// The sums of one block of the result and what finds them. Each term of A
// keeps the first term of B whose pair with it is not yet added; blocks go
// up the result, so the cursors only move forward, and a term of A whose
// cursor has run out of B is passed over for good. The sums stay zero
// between blocks: a block with few pairs writes zeros, then its touched
// coefficients one by one, and clears only those sums; a block with many
// goes through the whole of them on lanes.
template <typename Sum> class Blocks {
  public:
    // For a result of `size` coefficients: a short one takes sums of its own length.
    Blocks(const Terms& a, const Terms& b, std::size_t size)
        : a_(a), b_(b), cursors_(a.powers.size(), 0), sums_(std::min(size, kBlock), Sum{0})
    {
    }

    // Adds the pairs that land in [start, end), then appends the block's
    // coefficients times scale; false when one leaves 32 bits.
    bool append(std::size_t start, std::size_t end, std::int64_t scale,
                std::vector<std::int32_t>& coefficients)
    {
        addPairs(start, end);
        const std::size_t length = end - start;
        if (touched_.size() > length / kFewPairs) {
            const bool fits =
                appendScaled(std::span<const Sum>(sums_.data(), length), scale, coefficients);
            std::fill_n(sums_.begin(), length, Sum{0});
            return fits;
        }
        const std::size_t base = coefficients.size();
        coefficients.resize(base + length);
        bool overflow = false;
        for (const std::uint32_t at : touched_) {
            coefficients[base + at] = scaledSum(sums_[at], scale, overflow);
        }
        for (const std::uint32_t at : touched_) {
            sums_[at] = 0;
        }
        return !overflow;
    }

  private:
    // A block with more than one pair in this many takes the lanes.
    static constexpr std::size_t kFewPairs = 16;

    // touched_ lists where the pairs landed, up to one past the few.
    void addPairs(std::size_t start, std::size_t end)
    {
        const std::size_t most = (end - start) / kFewPairs + 1;
        touched_.clear();
        while (last_ < a_.powers.size() && a_.powers[last_] < end) {
            ++last_;
        }
        while (first_ < last_ && cursors_[first_] == b_.powers.size()) {
            ++first_;
        }
        for (std::size_t i = first_; i < last_; ++i) {
            const std::size_t power = a_.powers[i];
            const std::int64_t value = a_.values[i];
            std::size_t j = cursors_[i];
            // Every pair below start was added in an earlier block.
            for (; j < b_.powers.size() && power + b_.powers[j] < end; ++j) {
                const auto at = static_cast<std::uint32_t>(power + b_.powers[j] - start);
                sums_[at] += static_cast<Sum>(value * b_.values[j]);
                if (touched_.size() < most) {
                    touched_.push_back(at);
                }
            }
            cursors_[i] = j;
        }
    }

    const Terms& a_;
    const Terms& b_;
    std::vector<std::size_t> cursors_;
    std::vector<std::uint32_t> touched_;
    std::vector<Sum> sums_;
    std::size_t first_ = 0; // the terms of A that may still meet B
    std::size_t last_ = 0;
};

template <typename Sum>
std::vector<std::int32_t> productByBlocks(const Terms& a, const Terms& b, std::int64_t scale)
{
    const std::size_t size = std::size_t{a.powers.back()} + b.powers.back() + 1;
    std::vector<std::int32_t> coefficients;
    coefficients.reserve(size);
    Blocks<Sum> blocks(a, b, size);
    for (std::size_t start = 0; start < size; start += kBlock) {
        throwIfInterrupted();
        if (!blocks.append(start, std::min(start + kBlock, size), scale, coefficients)) {
            throw CoefficientOverflow{};
        }
    }
    return coefficients;
}

} // namespace

std::vector<std::int32_t> sparseProduct(std::span<const std::int32_t> a,
                                        std::span<const std::int32_t> b, std::int64_t scale)
{
    // The leading coefficient, a nonzero product, times |scale| > 2^31 leaves 32 bits.
    if (exceedsLargestFactor(scale)) {
        throw CoefficientOverflow{};
    }
    const Terms termsA = nonzeroTerms(a);
    const Terms termsB = nonzeroTerms(b);
    const UInt128 bound = std::min(UInt128{termsA.largest} * termsB.magnitudeSum,
                                   termsA.magnitudeSum * termsB.largest);
    if (wrappedSumsDecide(bound)) {
        return productByBlocks<std::uint64_t>(termsA, termsB, scale);
    }
    return productByBlocks<Int128>(termsA, termsB, scale);
}
