// Fuzz target: the layout engine. The input is a layout text, a NUL byte,
// and bytes that make the values (see kwfuzz::fuzzValues).
#include <cstdio>
#include <cstdlib>

#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string bad = kwfuzz::checkLayoutInput(data, size);
  if (!bad.empty()) {
    std::fprintf(stderr, "kwolan fuzz (layout): %s\n", bad.c_str());
    std::abort();
  }
  return 0;
}
