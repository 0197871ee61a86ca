#include "core/transforms/small_prime_twiddles.h"

#include "core/interruption.h"
#include "core/transforms/large_blocks.h"

#include <algorithm>
#include <bit>
#include <memory>

namespace {

// A root of unity of order exactly 2^twoAdicity(p): a power of a quadratic
// non-residue.
std::uint32_t rootOfMaxOrder(std::uint32_t p)
{
    for (std::uint32_t g = 2;; ++g) {
        if (powMod32(g, (p - 1) / 2, p) == p - 1) {
            return powMod32(g, (p - 1) >> twoAdicity(p), p);
        }
    }
}

constexpr std::size_t kPage = 4096;

// The fewest entries of each table: a page's worth.
constexpr std::size_t kLeastCapacity = kPage / sizeof(std::uint32_t);

// Both tables of capacity entries, and half a page in front of them.
std::size_t tablesBytes(std::size_t capacity)
{
    return 2 * capacity * sizeof(std::uint32_t) + kPage / 2;
}

} // namespace

SmallPrimeTwiddles::SmallPrimeTwiddles(std::uint32_t p) : field(p), root(rootOfMaxOrder(p)) {}

SmallPrimeTwiddles::~SmallPrimeTwiddles()
{
    if (block_ != nullptr) {
        freeBlock(block_, tablesBytes(capacity_));
    }
}

std::uint32_t SmallPrimeTwiddles::rootOfLevel(std::size_t h) const
{
    return powMod32(root, (std::size_t{1} << (twoAdicity(field.p) - 1)) / h, field.p);
}

// to[j] = base^j for j < count, in Montgomery form: from base^0, each run of
// powers doubled by its product with base^length, a pass on the lanes. So
// the first long product pays a pass over memory rather than a division per
// entry.
void SmallPrimeTwiddles::fillPowers(std::uint32_t* to, std::uint32_t base, std::size_t count) const
{
    const std::uint32_t p = field.p;
    const SmallPrimePasses onLanes{field,  smallPrimeLanesAvailable(), nullptr, nullptr, 0, nullptr,
                                   nullptr};
    to[0] = field.toForm(1);
    for (std::size_t length = 1; length < count; length *= 2) {
        throwIfInterrupted();
        const std::size_t run = std::min(length, count - length);
        multiplyByConstant(onLanes, to + length, to, field.toForm(base), run);
        base = mulMod32(base, base, p);
    }
}

// Room for the levels below capacity, the whole ones copied over.
void SmallPrimeTwiddles::reserve(std::size_t capacity)
{
    if (capacity <= capacity_) {
        return;
    }
    void* block = allocateBlock(tablesBytes(capacity));
    auto* forward = reinterpret_cast<std::uint32_t*>(static_cast<char*>(block) + kPage / 2);
    auto* inverse = forward + capacity;
    if (block_ != nullptr) {
        std::copy(forward_ + 1, forward_ + whole_, forward + 1);
        std::copy(inverse_ + 1, inverse_ + whole_, inverse + 1);
        freeBlock(block_, tablesBytes(capacity_));
    }
    block_ = block;
    capacity_ = capacity;
    forward_ = forward;
    inverse_ = inverse;
}

// The levels from whole() up to below, each by fillPowers: a level stays
// out of the tables until it is filled.
void SmallPrimeTwiddles::makeWhole(std::size_t below)
{
    for (std::size_t h = whole_; h < below; h *= 2) {
        const std::uint32_t w = rootOfLevel(h);
        fillPowers(forward_ + h, w, h);
        fillPowers(inverse_ + h, static_cast<std::uint32_t>(inverseMod(w, field.p)), h);
        whole_ = 2 * h;
    }
}

// Rows and columns for the long levels below `below` that have none.
void SmallPrimeTwiddles::split(std::size_t below)
{
    const std::size_t p = field.p;
    for (std::size_t h = kSmallPrimeWholeLevels << forwardRows.size(); h < below; h *= 2) {
        const std::uint32_t w = rootOfLevel(h);
        const std::uint32_t inverseW = static_cast<std::uint32_t>(inverseMod(w, p));
        const std::size_t rows = h / kSmallPrimeColumns;
        std::vector<std::uint32_t> ofW(rows + kSmallPrimeColumns);
        std::vector<std::uint32_t> ofInverse(rows + kSmallPrimeColumns);
        fillPowers(ofW.data(), powMod32(w, kSmallPrimeColumns, field.p), rows);
        fillPowers(ofW.data() + rows, w, kSmallPrimeColumns);
        fillPowers(ofInverse.data(), powMod32(inverseW, kSmallPrimeColumns, field.p), rows);
        fillPowers(ofInverse.data() + rows, inverseW, kSmallPrimeColumns);
        const auto at = static_cast<std::size_t>(std::countr_zero(h));
        forwardSplit_[at] = {ofW.data(), ofW.data() + rows};
        inverseSplit_[at] = {ofInverse.data(), ofInverse.data() + rows};
        forwardRows.push_back(std::move(ofW));
        inverseRows.push_back(std::move(ofInverse));
    }
}

void SmallPrimeTwiddles::growTo(std::size_t length)
{
    const bool readBefore =
        whole_ >= length || (kSmallPrimeWholeLevels << forwardRows.size()) >= length;
    std::size_t below = std::max(whole_, std::min(length, kSmallPrimeWholeLevels));
    if (readBefore && below < length) {
        below *= 2;
    }
    if (below > capacity_) {
        // Room for every level of this length at once: its long levels come
        // one a product.
        reserve(std::max(length, kLeastCapacity));
    }
    makeWhole(below);
    if (whole_ < length) {
        split(length);
    }
}

SmallPrimePasses SmallPrimeTwiddles::passes(bool lanes) const
{
    return {field,
            lanes && smallPrimeLanesAvailable(),
            forward_,
            inverse_,
            whole_,
            forwardSplit_.data(),
            inverseSplit_.data()};
}

SmallPrimeTwiddles& smallPrimeTwiddles(std::uint32_t p)
{
    static std::vector<std::unique_ptr<SmallPrimeTwiddles>> known;
    for (const std::unique_ptr<SmallPrimeTwiddles>& twiddles : known) {
        if (twiddles->field.p == p) {
            return *twiddles;
        }
    }
    known.push_back(std::make_unique<SmallPrimeTwiddles>(p));
    return *known.back();
}
