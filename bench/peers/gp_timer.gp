\\ The gp side of compare.sh: reads op and path from the environment, same
\\ timing rule as kernel_timer.cpp; prints milliseconds per call.
op = getenv("COMPARE_OP"); v = readvec(getenv("COMPARE_FILE"));
P(c) = Polrev(c, 'x);
if (op == "mul", a = P(v[1]); b = P(v[2]); f = () -> a * b);
if (op == "chain", o = v[#v]; f = () -> my(r = P(v[o[1]])); for (i = 2, #o, r = r * P(v[o[i]])); r);
if (op == "gcd", g = P(v[1]); a = g * P(v[2]); b = g * P(v[3]); f = () -> gcd(a, b));
if (op == "gcd2", a = P(v[1]); b = P(v[2]); f = () -> gcd(a, b));
if (op == "gcdmany", g = P(v[1]); m = vector(#v - 1, i, g * P(v[i + 1])); \
  f = () -> my(r = m[1]); for (i = 2, #m, r = gcd(r, m[i])); r);
if (op == "div", d = P(v[2]); n = P(v[1]) * d + if (#v > 2, P(v[3]), 0); f = () -> divrem(n, d));
f(); calls = 0; start = getabstime();
until (getabstime() - start >= 300, f(); calls++);
printf("%.4f\n", (getabstime() - start) / calls);
quit;
