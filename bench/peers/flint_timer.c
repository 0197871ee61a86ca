/* The FLINT side of compare.sh: same inputs, same timing rule as
   kernel_timer.cpp (mean processor time over at least 0.3 s after one warm-up
   call). */
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* One line "[c0,c1,...]" into p; returns 0 at end of file. */
static int read_poly(FILE *f, fmpz_poly_t p)
{
    int c = fgetc(f);
    if (c != '[') return 0;
    fmpz_poly_zero(p);
    long value, i = 0;
    while (fscanf(f, "%ld", &value) == 1) {
        fmpz_poly_set_coeff_si(p, i++, value);
        c = fgetc(f);
        if (c == ']') break;
    }
    fgetc(f); /* newline */
    return 1;
}

int main(int argc, char **argv)
{
    if (argc != 3) return 2;
    FILE *f = fopen(argv[2], "r");
    enum { kMaxInputs = 64 };
    fmpz_poly_t in[kMaxInputs], x, y, r, q;
    for (int i = 0; i < kMaxInputs; i++) fmpz_poly_init(in[i]);
    fmpz_poly_init(x); fmpz_poly_init(y); fmpz_poly_init(r); fmpz_poly_init(q);
    int count = 0;
    while (count < kMaxInputs && read_poly(f, in[count])) count++;
    if (strcmp(argv[1], "gcdmany") == 0) {
        /* gcd of g·a1, g·a2, ... folded left to right, like the gcd command */
        int n = 0;
        fmpz_poly_struct *many = malloc(sizeof(fmpz_poly_struct) * 1001);
        for (int i = 1; i < count; i++, n++) {
            fmpz_poly_init(many + n);
            fmpz_poly_mul(many + n, in[0], in[i]);
        }
        while (n < 1000 && read_poly(f, x)) {
            fmpz_poly_init(many + n);
            fmpz_poly_mul(many + n, in[0], x);
            n++;
        }
        int calls = -1;
        double start = 0, elapsed = 0;
        do {
            if (calls == 0) start = now_ms();
            fmpz_poly_set(r, many);
            for (int i = 1; i < n; i++) fmpz_poly_gcd(r, r, many + i);
            calls++;
            if (calls > 0) elapsed = now_ms() - start;
        } while (calls <= 0 || elapsed < 300);
        printf("%.4f\n", elapsed / calls);
        return 0;
    }
    if (strncmp(argv[1], "tiny", 4) == 0) {
        /* Many tiny operations per clock read: every pair multiplied, or for
           tinygcd every triple g, a, b gives the gcd of g·a and g·b; the time
           printed is per operation. */
        int gcd = strcmp(argv[1], "tinymul") != 0, triples = strcmp(argv[1], "tinygcd") == 0;
        int n = 0, size = 4096;
        fmpz_poly_struct *all = malloc(sizeof(fmpz_poly_struct) * size);
        for (int i = 0; i < count; i++, n++) {
            fmpz_poly_init(all + n);
            fmpz_poly_set(all + n, in[i]);
        }
        fmpz_poly_init(all + n);
        while (n < size - 1 && read_poly(f, all + n)) fmpz_poly_init(all + ++n);
        int pairs = triples ? n / 3 : n / 2;
        fmpz_poly_struct *left = malloc(sizeof(fmpz_poly_struct) * pairs);
        fmpz_poly_struct *right = malloc(sizeof(fmpz_poly_struct) * pairs);
        for (int i = 0; i < pairs; i++) {
            fmpz_poly_init(left + i);
            fmpz_poly_init(right + i);
            if (triples) {
                fmpz_poly_mul(left + i, all + 3 * i, all + 3 * i + 1);
                fmpz_poly_mul(right + i, all + 3 * i, all + 3 * i + 2);
            } else {
                fmpz_poly_set(left + i, all + 2 * i);
                fmpz_poly_set(right + i, all + 2 * i + 1);
            }
        }
        int calls = -1;
        double start = 0, elapsed = 0;
        do {
            if (calls == 0) start = now_ms();
            for (int i = 0; i < pairs; i++) {
                if (gcd) fmpz_poly_gcd(r, left + i, right + i);
                else fmpz_poly_mul(r, left + i, right + i);
            }
            calls++;
            if (calls > 0) elapsed = now_ms() - start;
        } while (calls <= 0 || elapsed < 300);
        printf("%.7f\n", elapsed / calls / pairs);
        return 0;
    }
    if (strcmp(argv[1], "second") == 0 || strcmp(argv[1], "kept") == 0) {
        /* second: the second product of the process, into a new polynomial
           beside the first's; kept: the mean of products each into a new
           polynomial kept to the end, as a session stores its results. */
        int second = strcmp(argv[1], "second") == 0, size = 4096, calls = 0;
        fmpz_poly_struct *results = malloc(sizeof(fmpz_poly_struct) * size);
        fmpz_poly_init(results);
        fmpz_poly_mul(results, in[0], in[1]);
        double start = now_ms(), elapsed = 0;
        do {
            fmpz_poly_init(results + ++calls);
            fmpz_poly_mul(results + calls, in[0], in[1]);
            elapsed = now_ms() - start;
        } while (!second && elapsed < 300 && calls < size - 1);
        printf("%.4f\n", elapsed / calls);
        return 0;
    }
    if (strcmp(argv[1], "first") == 0) {
        /* The first product of the process alone, its setup included. */
        double start = now_ms();
        fmpz_poly_mul(r, in[0], in[1]);
        printf("%.4f\n", now_ms() - start);
        return 0;
    }
    int op = strcmp(argv[1], "mul") == 0 ? 0 : strcmp(argv[1], "gcd") == 0 ? 1
           : strcmp(argv[1], "chain") == 0 ? 3 : strcmp(argv[1], "gcd2") == 0 ? 4 : 2;
    /* chain: the last line lists the factors (1-based), multiplied from the left. */
    fmpz_poly_struct *order = in[count - 1];
    if (op == 1) {
        fmpz_poly_mul(x, in[0], in[1]);
        fmpz_poly_mul(y, in[0], in[2]);
    } else if (op == 4) {
        fmpz_poly_set(x, in[0]);
        fmpz_poly_set(y, in[1]);
    } else if (op == 2) {
        fmpz_poly_mul(x, in[0], in[1]);
        fmpz_poly_add(x, x, in[2]);
    }
    int calls = -1;
    double start = 0, elapsed = 0;
    do {
        if (calls == 0) start = now_ms();
        if (op == 0) fmpz_poly_mul(r, in[0], in[1]);
        else if (op == 1 || op == 4) fmpz_poly_gcd(r, x, y);
        else if (op == 3) {
            fmpz_poly_set(r, in[fmpz_get_si(order->coeffs) - 1]);
            for (slong i = 1; i < order->length; i++)
                fmpz_poly_mul(r, r, in[fmpz_get_si(order->coeffs + i) - 1]);
        }
        else fmpz_poly_divrem(q, r, x, in[1]);
        calls++;
        if (calls > 0) elapsed = now_ms() - start;
    } while (calls <= 0 || elapsed < 300);
    printf("%.4f\n", elapsed / calls);
    return 0;
}
