#pragma once

#include "core/int128.h"

#include <cstdint>
#include <optional>
#include <span>

// Whether the steps of a division stay within 32 bits. The steps with
// quotient terms q run on the dividend a: from the highest t down, term t
// subtracts q[t]·X^t·b from the working remainder (a zero term makes no
// step), which ends as `remainder` = a - q·b, given exactly
// (q.size() + b.size() - 1 values, as many as a has). Requires q and b
// nonempty.
//
// Returns true when every value a step forms fits 32 bits, false when one
// does not, and nothing when deciding would cost more than a quarter of the
// steps themselves: the caller then makes the steps.
//
// Position j moves once per step that reaches it, so its values are the
// partial sums of a walk from a[j] to remainder[j]. Three bounds on every
// walk at once, each a few transforms or linear sweeps: the total upward and
// the total downward movement (|q|·|b| beside q·b), and summation by parts
// (partial sums of q against the range and the variation of b, on the
// values as given and with X replaced by -X), which is exact when b is
// constant or alternating in sign whatever q is. Positions no bound clears
// are replayed exactly, each at the cost of the fewer of its nonzero
// quotient and divisor terms. What stays quadratic: dense divisors with
// large values far from constant or alternating in sign, against dense
// quotients, when many positions come nearer to ±2^31 than the divisor
// varies over their walk; no bound then clears them, the replay declines and
// the steps are made (integer_division.h gives the measured worst case).
// Throws Interrupted when asked to (core/interruption.h).
std::optional<bool> stepsStayInRange(std::span<const std::int32_t> a,
                                     std::span<const std::int32_t> q,
                                     std::span<const std::int32_t> b,
                                     std::span<const Int128> remainder);
