// Fuzz target: the MAGIC.DAT loader on arbitrary bytes. The first byte picks
// one of a few reactions of the species of the small test database; the rest
// is the database itself.
#include <cstdio>
#include <cstdlib>

#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const kwfuzz::RunOutcome r = kwfuzz::runLoader(input);
  const std::string bad = kwfuzz::checkRun(r);
  if (!bad.empty()) {
    std::fprintf(stderr, "kwolan fuzz (loader): %s\n", bad.c_str());
    std::abort();
  }
  return 0;
}
