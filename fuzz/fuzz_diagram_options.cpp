// Fuzz target: kwolan diagram's options (the argument vector after
// "diagram", the input cut at NUL bytes).
#include <cstdio>
#include <cstdlib>

#include "fuzz_diagram_options.h"
#include "fuzz_frontends.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string bad = kwfuzz::checkDiagramOptions(kwfuzz::words(input));
  if (!bad.empty()) {
    std::fprintf(stderr, "kwolan fuzz (diagram options): %s\n", bad.c_str());
    std::abort();
  }
  return 0;
}
