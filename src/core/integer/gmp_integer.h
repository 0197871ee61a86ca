#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

// A signed integer of any size held by GMP, with the few operations the
// heuristic gcd needs. GMP is used nowhere else, and these calls keep its two
// hazards from the rest of the program:
// - running out of memory inside GMP throws std::bad_alloc from here, after
//   the GMP call was left and every block it had obtained released; nothing
//   is ever thrown through GMP's own frames;
// - a call that may run for more than a few milliseconds (a gcd or a
//   division of long operands) runs on a thread of its own while the calling
//   thread keeps looking at the interruption request: Interrupted is thrown
//   within a few milliseconds, and the abandoned call finishes unseen, its
//   result and memory released by its thread. At most one such call runs at
//   a time, so an abandoned one holds memory only until it ends.
// Values never change once made, so the thread of a long call shares them.
class GmpInteger {
  public:
    // positive - negative, both given as 64-bit words, least significant first.
    GmpInteger(std::span<const std::uint64_t> positive, std::span<const std::uint64_t> negative);

    // -1, 0 or 1.
    int sign() const;
    // The number of bits of |value|: 0 for zero.
    std::size_t bitLength() const;
    // Writes |value| as 64-bit words, least significant first, into `words`,
    // which holds at least (bitLength() + 63) / 64 of them; the rest are left as they are.
    void magnitudeTo(std::span<std::uint64_t> words) const;

    // The greatest common divisor, never negative.
    friend GmpInteger gcd(const GmpInteger& a, const GmpInteger& b);
    // a / b when b is not zero and divides a exactly, else nothing.
    friend std::optional<GmpInteger> exactQuotient(const GmpInteger& a, const GmpInteger& b);

    struct Value;

  private:
    explicit GmpInteger(std::shared_ptr<const Value> value) : value_(std::move(value)) {}
    std::shared_ptr<const Value> value_;
};
