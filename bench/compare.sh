#!/usr/bin/env bash
# Side by side timings of polycalc against FLINT 3.6, FLINT 2.9 and PARI/GP
# on the same inputs, run alternately, medians of ROUNDS rounds; prints one
# table (progress on standard error). Every figure is processor time.
#
#   ROUNDS=3 bash bench/compare.sh     (ROUNDS=5 by default; ONLY=products or ONLY=division for those rows)
#
# Kernel rows: polycalc's core through bench/kernel_timer.cpp, FLINT through
# bench/peers/flint_timer.c, gp through bench/peers/gp_timer.gp; each reports
# the mean processor time per call over >= 0.3 s in one process (the tiny
# rows: per operation, a thousand per clock read). Session and start-up rows
# time whole processes (bench/cpu_time.py): the real polycalc binary on a
# piped session (bench/make_sessions.py) against a peer command.
# Needs: apt-get install -y libflint-dev pari-gp (FLINT 2.9, gp), and
# FLINT 3.6 in $FLINT3 (default /opt/flint3): bash bench/build-flint3.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${ROUNDS:-5}
build=build-compare
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S . -B $build -DCMAKE_BUILD_TYPE=Release -DPOLYCALC_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build $build --target polycalc kernel_timer -j2 >/dev/null
gcc -O2 -o "$work/flint_timer" bench/peers/flint_timer.c -lflint -lgmp
FLINT3=${FLINT3:-/opt/flint3}
if [ -f "$FLINT3/include/flint/flint.h" ]; then
  gcc -O2 -o "$work/flint3_timer" bench/peers/flint_timer.c -I"$FLINT3/include" -L"$FLINT3/lib" \
    -Wl,-rpath,"$FLINT3/lib" -lflint -lgmp -lmpfr
else
  echo "No FLINT 3.6 in $FLINT3 (bash bench/build-flint3.sh builds it): its column stays empty" >&2
fi
polycalc=$build/polycalc
kernel=$build/bench/kernel_timer
# gp divides over the rationals when the divisor is not monic, which can take
# minutes: a call is cut at GP_LIMIT seconds and shown as ">limit".
GP_LIMIT=${GP_LIMIT:-60}
gp() { timeout "$GP_LIMIT" gp -q --default parisizemax=4000000000 "$@" 2>/dev/null || echo $((GP_LIMIT * 1000)); }
cpu() { python3 bench/cpu_time.py "$@"; }

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
ratio() { echo "scale=${3:-2}; $1/$2" | bc; }

rows=()
# kernel_row OP FILE LABEL TARGET [skip_gp] [ANSWER]: polycalc, FLINT 3.6,
# FLINT 2.9 and gp alternately. With ANSWER (Overflow, say) polycalc
# answers it without the work the peers do: no ratio is shown, only the
# answer and its time.
kernel_row() {
  local op=$1 file=$2 label=$3 target=$4 skip_gp=${5:-no} answer=${6:-}
  local p=() f=() g=() f3=()
  for ((r = 0; r < ROUNDS; r++)); do
    p+=("$($kernel "$op" "$file")")
    if [ -x "$work/flint3_timer" ]; then f3+=("$("$work/flint3_timer" "$op" "$file")"); fi
    f+=("$("$work/flint_timer" "$op" "$file")")
    if [ "$skip_gp" = no ]; then g+=("$(COMPARE_OP=$op COMPARE_FILE=$file gp bench/peers/gp_timer.gp)"); fi
  done
  local pm fm gm f3m
  pm=$(printf '%s\n' "${p[@]}" | median); fm=$(printf '%s\n' "${f[@]}" | median)
  gm=$([ "$skip_gp" = no ] && printf '%s\n' "${g[@]}" | median || echo "-")
  f3m=$([ ${#f3[@]} -gt 0 ] && printf '%s\n' "${f3[@]}" | median || echo "-")
  local r3 r2 rg
  if [ -n "$answer" ]; then
    pm="$answer in $pm"; r3="($answer)"; r2="($answer)"; rg="($answer)"
  else
    r3=$([ "$f3m" = - ] && echo - || ratio "$pm" "$f3m")
    r2=$(ratio "$pm" "$fm")
    rg=$([ "$gm" = - ] && echo - || ratio "$pm" "$gm" 3)
  fi
  rows+=("$(printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s |' "$label" "$pm" "$f3m" "$fm" "$gm" \
    "$r3" "$r2" "$rg" "$target")")
  echo "${rows[-1]}" >&2 # progress
}

for d in 1000 10000 100000 500000; do python3 bench/make_inputs.py "$work" mul $d; done
for d in 100 1000 10000; do python3 bench/make_inputs.py "$work" mulby $d; done
python3 bench/make_inputs.py "$work" mulwide 100000
python3 bench/make_inputs.py "$work" mulhuge 10000
python3 bench/make_inputs.py "$work" wideby1x 500000
python3 bench/make_inputs.py "$work" widebysmall 100000
python3 bench/make_inputs.py "$work" medium 10000 11 12
python3 bench/make_inputs.py "$work" medium 100000 10 11
python3 bench/make_inputs.py "$work" medium 500000 9 10
python3 bench/make_inputs.py "$work" medium 500000 7 8
for d in 1 5 20; do
  python3 bench/make_inputs.py "$work" tinymul $d
  python3 bench/make_inputs.py "$work" tinygcd $d
done
python3 bench/make_inputs.py "$work" chain 50
python3 bench/make_inputs.py "$work" chain 499
for d in 1000 10000; do python3 bench/make_inputs.py "$work" gcd $d; done
python3 bench/make_inputs.py "$work" divremainder 10000
python3 bench/make_inputs.py "$work" divexact 10000
python3 bench/make_inputs.py "$work" divexact 500000
python3 bench/make_inputs.py "$work" divstop 10000

division_rows() {
  kernel_row div "$work/divremainder_10000" "divide with remainder d=10^4 (monic divisor)" "<= 1.0x FLINT 3.6, < 1x gp"
  kernel_row div "$work/divexact_10000" "divide exact d=10^4 (no remainder)" "<= 1.0x FLINT 3.6, < 1x gp"
  kernel_row div "$work/divexact_500000" "divide exact 10^6 by 500000 (gp: > 120 s)" "<= 1.0x FLINT 3.6" skip_gp
  # The divisor's leading coefficient 7 stops polycalc's division over the
  # integers about halfway, where the quotient leaves them; the peers divide
  # through (FLINT's pseudo-remainders, gp over the rationals).
  kernel_row div "$work/divstop_10000" "divide d=10^4 that stops early (peers: the whole division)" \
    "stops early, < 1x gp" no "stops early"
}
# ONLY=division times the division rows alone.
if [ "${ONLY:-}" = division ]; then
  division_rows
  echo "| case | polycalc ms | FLINT 3.6 ms | FLINT 2.9 ms | gp ms | polycalc/FLINT 3.6 | polycalc/FLINT 2.9 | polycalc/gp | target |"
  echo "| --- | --- | --- | --- | --- | --- | --- | --- | --- |"
  printf '%s\n' "${rows[@]}"
  exit 0
fi

kernel_row mul "$work/mul_1000" "multiply d=10^3" "<= 0.8x FLINT 3.6"
kernel_row mul "$work/mul_10000" "multiply d=10^4" "<= 0.8x FLINT 3.6"
kernel_row mul "$work/mul_100000" "multiply d=10^5" "<= 0.8x FLINT 3.6"
kernel_row mul "$work/mul_500000" "multiply d=5·10^5 (largest allowed)" "<= 0.8x FLINT 3.6" skip_gp
kernel_row mul "$work/mulby_100" "multiply 100 x 5·10^5" "<= 0.8x FLINT 3.6" skip_gp
kernel_row mul "$work/mulby_1000" "multiply 1000 x 5·10^5" "<= 0.8x FLINT 3.6" skip_gp
kernel_row mul "$work/mulby_10000" "multiply 10^4 x 5·10^5" "<= 0.8x FLINT 3.6" skip_gp
kernel_row mul "$work/mulwide_100000" "multiply d=10^5, near 2^30 by -1..1 (two primes)" "<= 0.8x FLINT 3.6" skip_gp
kernel_row mul "$work/medium_10000_11_12" "multiply d=10^4, random ±2^11 by ±2^12" "<= 0.8x FLINT 3.6"
kernel_row mul "$work/medium_100000_10_11" "multiply d=10^5, random ±2^10 by ±2^11" "<= 0.8x FLINT 3.6" skip_gp
kernel_row mul "$work/medium_500000_9_10" "multiply d=5·10^5, random ±2^9 by ±2^10" "<= 0.8x FLINT 3.6" skip_gp
kernel_row mul "$work/medium_500000_7_8" "multiply d=5·10^5, random ±2^7 by ±2^8" "<= 0.8x FLINT 3.6" skip_gp
for d in 1 5 20; do
  kernel_row tinymul "$work/tinymul_$d" "multiply d=$d, -100..100 (per call, 1000 calls per clock read)" "<= 1.0x FLINT 3.6" skip_gp
done
# Products whose result leaves 32 bits: polycalc answers Overflow, the peers
# compute the whole product; the target is a tenth of that product's time.
kernel_row mul "$work/mulhuge_10000" "multiply d=10^4, both near ±2^31 (peers: the whole product)" \
  "Overflow in < 0.1x the product's time" no Overflow
kernel_row mul "$work/wideby1x_500000" "multiply d=5·10^5 of random 31-bit values by 1 + X (peers: the whole product)" \
  "Overflow in < 0.1x the product's time" skip_gp Overflow
kernel_row mul "$work/widebysmall_100000" "multiply d=10^5 of random 31-bit values by -1..1 (peers: the whole product)" \
  "Overflow in < 0.1x the product's time" skip_gp Overflow
kernel_row chain "$work/chain50" "chain of 50 factors 1 - X^d" "<= 0.8x FLINT 3.6"
kernel_row chain "$work/chain499" "chain of 499 factors (monomials after one dense)" "<= 0.8x FLINT 3.6" skip_gp
# A long polynomial times a few terms with full-range values, and operands of
# a few terms spread over a long range: polycalc works on the nonzero terms.
python3 bench/make_inputs.py "$work" negate 999999
python3 bench/make_inputs.py "$work" sums1mx 500000
python3 bench/make_inputs.py "$work" sums1mx 500000 250001
python3 bench/make_inputs.py "$work" alt1px 999999
python3 bench/make_inputs.py "$work" ones1mx 500000
python3 bench/make_inputs.py "$work" sparse 100 500000
python3 bench/make_inputs.py "$work" sparse 1000 500000
kernel_row mul "$work/negate_999999" "multiply d=999999 of random ±(2^31-1) by -1" "<= 0.5x FLINT 3.6" skip_gp
kernel_row mul "$work/sums1mx_500000" "multiply d=5·10^5 by 1 - X, result alternating 2^31-1, -2^31" "<= 0.5x FLINT 3.6" skip_gp
kernel_row mul "$work/alt1px_999999" "multiply d=999999 of ±(2^31-1) alternating by 1 + X" "<= 0.5x FLINT 3.6" skip_gp
kernel_row mul "$work/ones1mx_500000" "multiply (2^31-1)·(1 + X + ... + X^500000) by 1 - X" "<= 0.5x FLINT 3.6" skip_gp
kernel_row mul "$work/sums1mx_500000_250001" "the alternating result with -2^31-1 at 250001 (peers: the whole product)" \
  "Overflow in < 0.5x the product's time" skip_gp Overflow
kernel_row mul "$work/sparse_100_500000" "multiply 100 x 100 terms spread over degree 5·10^5" "<= 0.1x FLINT 3.6" skip_gp
kernel_row mul "$work/sparse_1000_500000" "multiply 1000 x 1000 terms spread over degree 5·10^5" "<= 0.3x FLINT 3.6" skip_gp
# The first product of a fresh process (one call each, the setup of tables
# and buffers included), against the steady state of the d=5·10^5 row above.
kernel_row first "$work/mul_500000" "first product of a process, d=5·10^5 (each program's first call)" \
  "<= 0.6x FLINT 3.6's first, <= 1.2x the steady state" skip_gp
# The second product, the first's result kept, and the steady state of a
# session, which keeps every result (so each takes fresh memory for it).
kernel_row second "$work/mul_500000" "second product of a process, d=5·10^5, the first result kept" \
  "<= 1.2x the steady state" skip_gp
kernel_row kept "$work/mul_500000" "d=5·10^5, every result kept (a session's steady state)" \
  "first <= 1.2x this" skip_gp
# ONLY=products stops after the product rows.
if [ "${ONLY:-}" = products ]; then
  echo "| case | polycalc ms | FLINT 3.6 ms | FLINT 2.9 ms | gp ms | polycalc/FLINT 3.6 | polycalc/FLINT 2.9 | polycalc/gp | target |"
  echo "| --- | --- | --- | --- | --- | --- | --- | --- | --- |"
  printf '%s\n' "${rows[@]}"
  exit 0
fi
for d in 1 5 20; do
  kernel_row tinygcd "$work/tinygcd_$d" "gcd(g·a, g·b) of degree $d, -9..9 (per call, 1000 calls per clock read)" "<= 1.0x FLINT 3.6" skip_gp
done
# The tiny gcd's one prime, 2^61 - 1, made unlucky (X^2 - 2 and 2^30·X - 1
# share a root there), beside pairs of the same shape and sizes that do not.
for d in 0 1; do
  python3 bench/make_inputs.py "$work" tinyunlucky $d
done
kernel_row tinycoprime "$work/tinyunlucky_0" "gcd(X^2 - 2, c·X - e), random 30-bit c, e (per call)" "<= 1.0x FLINT 3.6" skip_gp
kernel_row tinycoprime "$work/tinyunlucky_1" "gcd(X^2 - 2, 2^30·X - 1): unlucky modulo 2^61 - 1 (per call)" \
  "<= 1.0x FLINT 3.6, <= 5x the row above" skip_gp
kernel_row gcd "$work/gcd_1000" "gcd d=1000" "<= 1.0x FLINT"
kernel_row gcd "$work/gcd_10000" "gcd d=10^4" "<= 10x FLINT, < 1x gp"
# The gcd rows (coefficients in -9..9): g·a and g·b with deg g = a = b = d;
# coprime pairs of the same degrees 2d; the long rows; the fold of the gcd
# command over 1000 stored products g·ai of degree 2000.
for d in 100 1000 5000 10000 20000; do
  python3 bench/make_inputs.py "$work" gcd9 $d $d $d
  kernel_row gcd "$work/gcd9_${d}_${d}_${d}" "gcd(g·a, g·b) deg g = a = b = $d" "<= 1.0x FLINT 3.6, < 1x gp"
done
# A large common factor with short cofactors, the inputs times 2^20 (content
# 2^20), beside the same pair without it.
for shift in 0 20; do
  python3 bench/make_inputs.py "$work" gcdscaled 100000 10 $shift
done
kernel_row gcd "$work/gcdscaled_100000_10_0" "gcd(g·u, g·v) deg g = 10^5, u = v = 10" "<= 0.7x FLINT 3.6" skip_gp
kernel_row gcd "$work/gcdscaled_100000_10_20" "gcd(g·u, g·v) deg g = 10^5, u = v = 10, inputs times 2^20" \
  "<= 0.7x FLINT 3.6" skip_gp
for d in 100 1000 10000 20000; do
  python3 bench/make_inputs.py "$work" coprime $((2 * d)) $((2 * d))
  kernel_row gcd2 "$work/coprime_$((2 * d))_$((2 * d))" "gcd coprime, degrees $((2 * d)), $((2 * d))" "<= 1.0x FLINT 3.6, < 1x gp"
done
python3 bench/make_inputs.py "$work" coprime 500000 200000
python3 bench/make_inputs.py "$work" coprime 1000000 400000
python3 bench/make_inputs.py "$work" gcd9 100000 100000 100000
python3 bench/make_inputs.py "$work" gcd9 500000 500000 499999
python3 bench/make_inputs.py "$work" many 1000 1000 2000
kernel_row gcd2 "$work/coprime_500000_200000" "gcd coprime, degrees 500000, 200000" "<= 1.0x FLINT 3.6, < 1x gp"
kernel_row gcd2 "$work/coprime_1000000_400000" "gcd coprime, degrees 10^6, 400000" "<= 1.0x FLINT 3.6, < 1x gp"
kernel_row gcd "$work/gcd9_100000_100000_100000" "gcd(G·U, G·V) deg G = U = V = 10^5" "<= 1.0x FLINT 3.6, < 1x gp"
kernel_row gcd "$work/gcd9_500000_500000_499999" "gcd(G·U, G·V) degrees 10^6, 999999, deg G = 500000 (gp: > 590 s)" \
  "<= 1.0x FLINT 3.6" skip_gp
kernel_row gcdmany "$work/many_1000_1000_2000" "gcd of 1000 products g·ai of degree 2000 (deg g = 1000; gp: > 120 s)" \
  "<= 1.0x FLINT 3.6" skip_gp

division_rows

# Sessions, whole processes in processor time: two polynomials of degree
# 10^5 entered with add and multiplied with op against gp reading the same
# numbers; 10^6 small commands, and 10^6 of every kind, against wc -w
# reading the same text; the gcd of 1000 stored polynomials against the
# same session without the gcd.
python3 bench/make_inputs.py "$work" many 1000 1000 2000
python3 bench/make_sessions.py "$work"
# session_row LABEL SESSION PEER_INPUT PEER TARGET COMMAND...: polycalc
# reading SESSION against COMMAND reading PEER_INPUT, alternately.
session_row() {
  local label=$1 session=$2 peer_input=$3 peer=$4 target=$5
  shift 5
  local p=() q=()
  for ((r = 0; r < ROUNDS; r++)); do
    p+=("$(cpu "$work/$session" "$polycalc")")
    q+=("$(cpu "$peer_input" "$@")")
  done
  local pm qm
  pm=$(printf '%s\n' "${p[@]}" | median); qm=$(printf '%s\n' "${q[@]}" | median)
  rows+=("| $label | $pm | - | - | $peer $qm | - | - | $(ratio "$pm" "$qm") vs $peer | $target |")
  echo "${rows[-1]}" >&2 # progress
}
session_row "session: gcd of 1000 stored d=2000 sharing a factor of degree 1000 (peer column: the same session without gcd)" \
  session_many "$work/session_many_read" reading "little more than reading" "$polycalc"
session_row "session: add two d=10^5, op 1*2 (peer column: gp reading, multiplying, printing)" \
  session_mul /dev/null gp "< 1x gp" gp -q --default parisizemax=4000000000 "$work/session_mul.gp"
session_row "session: 10^6 small commands (peer column: wc -w)" session_million "$work/session_million" "wc -w" \
  "<= 3x wc -w" wc -w
session_row "session: 10^6 commands of every kind, wrong numbers and answers among them (peer column: wc -w)" \
  session_mixed "$work/session_mixed" "wc -w" "<= 3x wc -w" wc -w

# The big session against the previous release: two polynomials of degree
# 5·10^5 added, their product stored and all listed, by this tree's polycalc
# and by one built from the commit PREVIOUS (a76ee5f by default), alternately.
PREVIOUS=${PREVIOUS:-a76ee5f}
mkdir "$work/previous"
git archive "$PREVIOUS" | tar -x -C "$work/previous"
cmake -S "$work/previous" -B "$work/previous/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$work/previous/build" --target polycalc -j2 >/dev/null
session_row "session: add two d=5·10^5, op 1*2 stored, list (peer column: polycalc of $PREVIOUS)" \
  session_big "$work/session_big" "$PREVIOUS" "<= 0.5x $PREVIOUS" "$work/previous/build/polycalc"

# Start-up: polycalc with its input at an end at once (help text, prompt,
# end), against /bin/true; each round takes the median of 100 runs.
s=(); t=()
for ((r = 0; r < ROUNDS; r++)); do
  s+=("$(cpu --runs 100 /dev/null "$polycalc")")
  t+=("$(cpu --runs 100 /dev/null /bin/true)")
done
sm=$(printf '%s\n' "${s[@]}" | median); tm=$(printf '%s\n' "${t[@]}" | median)
rows+=("| start-up: polycalc at end of input (peer column: /bin/true) | $sm | - | - | true $tm | - | - | $(ratio "$sm" "$tm") vs true | <= 2x /bin/true |")

echo "| case | polycalc ms | FLINT 3.6 ms | FLINT 2.9 ms | gp ms | polycalc/FLINT 3.6 | polycalc/FLINT 2.9 | polycalc/gp | target |"
echo "| --- | --- | --- | --- | --- | --- | --- | --- | --- |"
printf '%s\n' "${rows[@]}"
