#!/usr/bin/env bash
# Side-by-side timings of polycalc against FLINT and PARI/GP on the same
# inputs, run alternately, medians of ROUNDS rounds. Prints one table.
#
#   bash bench/compare.sh            (ROUNDS=5 by default; ONLY=products for the product rows)
#
# Kernel rows: polycalc's core through bench/kernel_timer.cpp, FLINT through
# bench/peers/flint_timer.c, gp through bench/peers/gp_timer.gp; each reports
# the mean time per call over >= 0.3 s in one process. Session rows time whole
# processes: the real polycalc binary on a piped session.
# Needs: apt-get install -y libflint-dev pari-gp hyperfine (benchmark peers and timer only).
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${ROUNDS:-5}
build=build-compare
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S . -B $build -DCMAKE_BUILD_TYPE=Release -DPOLYCALC_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build $build --target polycalc kernel_timer -j2 >/dev/null
gcc -O2 -o "$work/flint_timer" bench/peers/flint_timer.c -lflint -lgmp
# FLINT 3.6 beside Debian's 2.9, when built by ../shared/peers/build-flint3.sh.
FLINT3=${FLINT3:-/opt/flint3}
if [ -f "$FLINT3/include/flint/flint.h" ]; then
  gcc -O2 -o "$work/flint3_timer" bench/peers/flint_timer.c -I"$FLINT3/include" -L"$FLINT3/lib" \
    -Wl,-rpath,"$FLINT3/lib" -lflint -lgmp -lmpfr
fi
polycalc=$build/polycalc
kernel=$build/bench/kernel_timer
# gp divides over the rationals when the divisor is not monic, which can take
# minutes: a call is cut at GP_LIMIT seconds and shown as ">limit".
GP_LIMIT=${GP_LIMIT:-60}
gp() { timeout "$GP_LIMIT" gp -q --default parisizemax=4000000000 "$@" 2>/dev/null || echo $((GP_LIMIT * 1000)); }

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
# Wall time of a command in milliseconds.
wall() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s%N); echo "scale=3; ($e-$s)/1000000" | bc; }

rows=()
# kernel OP FILE LABEL TARGET: runs polycalc, FLINT and gp alternately.
kernel_row() {
  local op=$1 file=$2 label=$3 target=$4 skip_gp=${5:-no}
  local p=() f=() g=() f3=()
  for ((r = 0; r < ROUNDS; r++)); do
    p+=("$($kernel "$op" "$file")")
    if [ -x "$work/flint3_timer" ]; then f3+=("$("$work/flint3_timer" "$op" "$file")"); fi
    f+=("$("$work/flint_timer" "$op" "$file")")
    if [ "$skip_gp" = no ]; then g+=("$(COMPARE_OP=$op COMPARE_FILE=$file gp bench/peers/gp_timer.gp)"); fi
  done
  local pm fm gm f3m
  pm=$(printf '%s\n' "${p[@]}" | median); fm=$(printf '%s\n' "${f[@]}" | median)
  f3m=$(printf '%s\n' "${f3[@]}" | median)
  gm=$([ "$skip_gp" = no ] && printf '%s\n' "${g[@]}" | median || echo "-")
  f3m=$([ ${#f3[@]} -gt 0 ] && printf '%s\n' "${f3[@]}" | median || echo "-")
  rows+=("$(printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s |' "$label" "$pm" "$f3m" "$fm" "$gm" \
    "$([ "$f3m" = - ] && echo - || echo "scale=2; $pm/$f3m" | bc)" "$(echo "scale=2; $pm/$fm" | bc)" \
    "$([ "$gm" = - ] && echo - || echo "scale=3; $pm/$gm" | bc)" "$target")")
  echo "${rows[-1]}" >&2 # progress
}

for d in 1000 10000 100000 500000; do python3 bench/make_inputs.py "$work" mul $d; done
for d in 100 1000 10000; do python3 bench/make_inputs.py "$work" mulby $d; done
python3 bench/make_inputs.py "$work" mulwide 100000
python3 bench/make_inputs.py "$work" mulhuge 10000
python3 bench/make_inputs.py "$work" chain 50
python3 bench/make_inputs.py "$work" chain 499
for d in 1000 10000; do python3 bench/make_inputs.py "$work" gcd $d; done
python3 bench/make_inputs.py "$work" divremainder 10000
python3 bench/make_inputs.py "$work" divexact 10000
python3 bench/make_inputs.py "$work" divexact 500000
python3 bench/make_inputs.py "$work" divstop 10000

kernel_row mul "$work/mul_1000" "multiply d=10^3" "<= 0.8x FLINT 3.6"
kernel_row mul "$work/mul_10000" "multiply d=10^4" "<= 0.8x FLINT 3.6"
kernel_row mul "$work/mul_100000" "multiply d=10^5" "<= 0.8x FLINT 3.6"
kernel_row mul "$work/mul_500000" "multiply d=5·10^5 (largest allowed)" "<= 0.8x FLINT 3.6" skip_gp
kernel_row mul "$work/mulby_100" "multiply 100 x 5·10^5" "<= 0.8x FLINT 3.6" skip_gp
kernel_row mul "$work/mulby_1000" "multiply 1000 x 5·10^5" "<= 0.8x FLINT 3.6" skip_gp
kernel_row mul "$work/mulby_10000" "multiply 10^4 x 5·10^5" "<= 0.8x FLINT 3.6" skip_gp
kernel_row mul "$work/mulwide_100000" "multiply d=10^5, near 2^30 by -1..1 (two primes)" "<= 0.8x FLINT 3.6" skip_gp
kernel_row mul "$work/mulhuge_10000" "multiply d=10^4, both near ±2^31 (three primes; polycalc: overflow)" "<= 0.8x FLINT 3.6"
kernel_row chain "$work/chain50" "chain of 50 factors 1 - X^d" "<= 0.8x FLINT 3.6"
kernel_row chain "$work/chain499" "chain of 499 factors (monomials after one dense)" "<= 0.8x FLINT 3.6" skip_gp
# ONLY=products stops after the product rows.
if [ "${ONLY:-}" = products ]; then
  echo "| case | polycalc ms | FLINT 3.6 ms | FLINT 2.9 ms | gp ms | polycalc/FLINT 3.6 | polycalc/FLINT 2.9 | polycalc/gp | target |"
  echo "| --- | --- | --- | --- | --- | --- | --- | --- | --- |"
  printf '%s\n' "${rows[@]}"
  exit 0
fi
kernel_row gcd "$work/gcd_1000" "gcd d=1000" "<= 1.0x FLINT"
kernel_row gcd "$work/gcd_10000" "gcd d=10^4" "<= 10x FLINT, < 1x gp"
# The gcd rows (coefficients in -9..9): g·a and g·b with deg g = a = b = d;
# coprime pairs of the same degrees 2d; the long rows; the fold of the gcd
# command over 1000 stored products g·ai of degree 2000.
for d in 100 1000 5000 10000 20000; do
  python3 bench/make_inputs.py "$work" gcd9 $d $d $d
  kernel_row gcd "$work/gcd9_${d}_${d}_${d}" "gcd(g·a, g·b) deg g = a = b = $d" "<= 1.0x FLINT 3.6, < 1x gp"
done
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

kernel_row div "$work/divremainder_10000" "divide with remainder d=10^4 (monic divisor)" "<= 1.0x FLINT 3.6, < 1x gp"
kernel_row div "$work/divexact_10000" "divide exact d=10^4 (no remainder)" "<= 1.0x FLINT 3.6, < 1x gp"
kernel_row div "$work/divexact_500000" "divide exact 10^6 by 500000 (gp: > 120 s)" "<= 1.0x FLINT 3.6" skip_gp
kernel_row div "$work/divstop_10000" "divide early stop d=10^4" "< 1x gp"

# Piped session: two polynomials of degree 10^5 entered with add, multiplied
# with op (not stored), against gp reading the same text, multiplying, printing.
python3 bench/make_inputs.py "$work" mul 100000
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
a, b = [list(map(int, l.strip()[1:-1].split(","))) for l in open(f"{work}/mul_100000")]
def add(p):
    return "add %d " % (len(p) - 1) + " ".join(f"{k} {c}" for k, c in enumerate(p)) + " =\n"
open(f"{work}/session_mul", "w").write(add(a) + add(b) + "op 1*2 n\nexit\n")
open(f"{work}/session_mul.gp", "w").write(
    f'v = readvec("{work}/mul_100000"); print(Polrev(v[1], \'x) * Polrev(v[2], \'x)); quit;\n')
cycle = "add 2 2 3 1 -1 0 5 =\nadd 1 1 2 0 -1 =\nop 1*2 n\ndiv 1 2 y n\ngcd 1 2 = n\ndel 2 y\ndel 1 y\n"
open(f"{work}/session_million", "w").write(cycle * 142858 + "exit\n")
PY
# Session: 1000 stored products g·ai of degree 2000 (the many_ input), then
# gcd of all 1000; beside it the same session without the gcd command, so
# the gcd's cost shows over the reading.
python3 bench/make_inputs.py "$work" many 1000 1000 2000
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
polys = [list(map(int, l.strip()[1:-1].split(","))) for l in open(f"{work}/many_1000_1000_2000")]
def times(a, b):
    # Kronecker substitution on the nonnegative parts: exact, and fast
    # through Python's big integers (each product coefficient is below 2^20).
    k = 24
    pack = lambda p: sum(c << (k * i) for i, c in enumerate(p))
    part = lambda p, sign: [max(sign * c, 0) for c in p]
    value = (pack(part(a, 1)) * pack(part(b, 1)) + pack(part(a, -1)) * pack(part(b, -1))
             - pack(part(a, 1)) * pack(part(b, -1)) - pack(part(a, -1)) * pack(part(b, 1)))
    out, mask = [], (1 << k) - 1
    for _ in range(len(a) + len(b) - 1):
        digit = value & mask
        if digit >= 1 << (k - 1):
            digit -= 1 << k
        out.append(digit)
        value = (value - digit) >> k
    return out
g = polys[0]
adds = "".join("add %d " % (len(p) - 1) + " ".join(f"{e} {c}" for e, c in enumerate(p) if c) + " =\n"
               for p in (times(g, a) for a in polys[1:]))
open(f"{work}/session_many_read", "w").write(adds + "exit\n")
open(f"{work}/session_many", "w").write(adds + "gcd " + " ".join(map(str, range(1, 1001))) + " = n\nexit\n")
PY
s1=(); s0=()
for ((r = 0; r < ROUNDS; r++)); do
  s1+=("$(wall sh -c "$polycalc < $work/session_many")")
  s0+=("$(wall sh -c "$polycalc < $work/session_many_read")")
done
s1m=$(printf '%s\n' "${s1[@]}" | median); s0m=$(printf '%s\n' "${s0[@]}" | median)
rows+=("| session: gcd of 1000 stored d=2000 sharing a factor of degree 1000 (polycalc binary; peer column: the same session without gcd) | $s1m | - | - | reading $s0m | - | - | $(echo "scale=2; $s1m/$s0m" | bc) vs reading | little more than reading |")

p=(); g=(); w=(); m=()
for ((r = 0; r < ROUNDS; r++)); do
  p+=("$(wall sh -c "$polycalc < $work/session_mul")")
  g+=("$(wall gp "$work/session_mul.gp")")
  m+=("$(wall sh -c "$polycalc < $work/session_million")")
  w+=("$(wall sh -c "wc -w < $work/session_million")")
done
pm=$(printf '%s\n' "${p[@]}" | median); gm=$(printf '%s\n' "${g[@]}" | median)
mm=$(printf '%s\n' "${m[@]}" | median); wm=$(printf '%s\n' "${w[@]}" | median)
rows+=("| session: add two d=10^5, op 1*2 (polycalc binary) | $pm | - | - | $gm | - | - | $(echo "scale=3; $pm/$gm" | bc) | < 1x gp |")
rows+=("| session: 10^6 small commands (polycalc binary; peer column: wc -w) | $mm | - | - | wc -w $wm | - | - | $(echo "scale=2; $mm/$wm" | bc) vs wc | <= 3x wc -w |")

# Start-up: polycalc with its input at an end at once (help text, prompt,
# end), against /bin/true; each round takes hyperfine's median of 100 runs.
s=(); t=()
for ((r = 0; r < ROUNDS; r++)); do
  hyperfine -N -i -w 10 -r 100 --export-json "$work/startup.json" "$polycalc" /bin/true >/dev/null 2>&1
  read -r sm tm < <(python3 -c 'import json, statistics, sys
print(*(statistics.median(r["times"]) * 1000 for r in json.load(open(sys.argv[1]))["results"]))' "$work/startup.json")
  s+=("$sm"); t+=("$tm")
done
sm=$(printf '%s\n' "${s[@]}" | median); tm=$(printf '%s\n' "${t[@]}" | median)
rows+=("| start-up: polycalc at end of input (peer column: /bin/true) | $sm | - | - | true $tm | - | - | $(echo "scale=2; $sm/$tm" | bc) vs true | <= 2x /bin/true |")

echo "| case | polycalc ms | FLINT 3.6 ms | FLINT 2.9 ms | gp ms | polycalc/FLINT 3.6 | polycalc/FLINT 2.9 | polycalc/gp | target |"
echo "| --- | --- | --- | --- | --- | --- | --- | --- | --- |"
printf '%s\n' "${rows[@]}"
