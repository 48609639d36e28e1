// Fuzz target: the formula parser and the readings of a name in capitals.
#include <cstdio>
#include <cstdlib>

#include "fuzz_frontends.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string bad = kwfuzz::checkFormula(input);
  if (!bad.empty()) {
    std::fprintf(stderr, "kwolan fuzz (formula): %s\n", bad.c_str());
    std::abort();
  }
  return 0;
}
