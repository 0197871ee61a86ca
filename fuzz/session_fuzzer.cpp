// Runs a whole session in-process from the fuzzer's bytes, through the same
// Console and command loop the program uses, and checks after every command
// that the store holds only normalised, nonzero polynomials within the degree
// limit. The end of input is the normal end of a run; any other exception
// escaping a command is a finding (libFuzzer reports it as a crash).

#include "core/polynomial.h"
#include "core/polynomial_store.h"
#include "shell/command_loop.h"
#include "shell/console.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void fail(const char* what, int index)
{
    std::fprintf(stderr, "store entry %d: %s\n", index + 1, what);
    std::abort();
}

void checkStore(const PolynomialStore& store)
{
    for (int i = 0; i < store.count(); ++i) {
        const Polynomial& p = storeAt(store, i);
        if (p.isZero()) {
            fail("the zero polynomial is stored", i);
        }
        if (p.leading() == 0) {
            fail("not normalised: the highest coefficient is zero", i);
        }
        if (p.degree() > kMaxDegree) {
            fail("degree above the limit", i);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Console console(std::string_view(reinterpret_cast<const char*>(data), size));
    PolynomialStore store;
    try {
        while (runOneCommand(console, store)) {
            checkStore(store);
            // Only the store matters here: dropping the output keeps memory bounded.
            console.takeOutput();
        }
    } catch (const EndOfInput&) {
        // The input ended inside a command or at the prompt: the normal end.
    }
    checkStore(store);
    return 0;
}
