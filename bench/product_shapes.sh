#!/usr/bin/env bash
# Every product shape side by side with FLINT 3.6, and optionally with an
# earlier polycalc (its bench/kernel_timer, built from another commit), run
# alternately, medians of ROUNDS rounds in CPU time (ms per call). Prints one
# table; the ratios are to FLINT 3.6.
#
#   bash bench/product_shapes.sh [EARLIER_KERNEL_TIMER]
#   (ROUNDS=5 by default; BUILD=dir to build in a Release build directory of your own)
#
# Shapes: coefficients in -100..100; random ±2^A by ±2^B (A = 7, 9, 10, 11,
# 12 and B = A or A + 1) where the product fits 32 bits; values near 2^30 by
# -1..1; 100, 1000 and 10^4 by 5·10^5; the chains of compare.sh. Needs FLINT
# 3.6 in FLINT3 (default /opt/flint3, see ../shared/peers/build-flint3.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${ROUNDS:-5}
FLINT3=${FLINT3:-/opt/flint3}
earlier=${1:-}
build=${BUILD:-build-shapes}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S . -B $build -DCMAKE_BUILD_TYPE=Release -DPOLYCALC_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build $build --target kernel_timer -j2 >/dev/null
gcc -O2 -o "$work/flint3_timer" bench/peers/flint_timer.c -I"$FLINT3/include" -L"$FLINT3/lib" \
  -Wl,-rpath,"$FLINT3/lib" -lflint -lgmp -lmpfr
kernel=$build/bench/kernel_timer

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

# Products whose result leaves 32 bits are left out: polycalc answers them
# with an overflow, which is not the work FLINT does.
shapes=()
for d in 1000 10000 100000 500000; do
  python3 bench/make_inputs.py "$work" mul $d
  python3 bench/make_inputs.py "$work" mulwide $d
  shapes+=("mul mul_$d" "mul mulwide_$d")
  for a in 7 9 10 11 12; do
    for b in $a $((a + 1)); do
      python3 bench/make_inputs.py "$work" mulbits $d $a $b
      shapes+=("mul mulbits_${d}_${a}_${b}")
    done
  done
done
for d in 100 1000 10000; do
  python3 bench/make_inputs.py "$work" mulby $d
  shapes+=("mul mulby_$d")
done
python3 bench/make_inputs.py "$work" chain 50
python3 bench/make_inputs.py "$work" chain 499
shapes+=("chain chain50" "chain chain499")

if [ -n "$earlier" ]; then
  echo "| shape | earlier ms | polycalc ms | FLINT 3.6 ms | earlier/FLINT 3.6 | polycalc/FLINT 3.6 |"
  echo "| --- | --- | --- | --- | --- | --- |"
else
  echo "| shape | polycalc ms | FLINT 3.6 ms | polycalc/FLINT 3.6 |"
  echo "| --- | --- | --- | --- |"
fi
for shape in "${shapes[@]}"; do
  read -r op file <<<"$shape"
  if [ "$op" = mul ] && ! $kernel fits "$work/$file"; then continue; fi
  p=() f=() e=()
  for ((r = 0; r < ROUNDS; r++)); do
    [ -n "$earlier" ] && e+=("$("$earlier" "$op" "$work/$file")")
    p+=("$($kernel "$op" "$work/$file")")
    f+=("$("$work/flint3_timer" "$op" "$work/$file")")
  done
  pm=$(printf '%s\n' "${p[@]}" | median)
  fm=$(printf '%s\n' "${f[@]}" | median)
  if [ -n "$earlier" ]; then
    em=$(printf '%s\n' "${e[@]}" | median)
    printf '| %s | %s | %s | %s | %.2f | %.2f |\n' "$file" "$em" "$pm" "$fm" \
      "$(echo "$em/$fm" | bc -l)" "$(echo "$pm/$fm" | bc -l)"
  else
    printf '| %s | %s | %s | %.2f |\n' "$file" "$pm" "$fm" "$(echo "$pm/$fm" | bc -l)"
  fi
done
