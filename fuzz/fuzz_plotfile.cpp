// Fuzz target: kwolan-plot's reader of the plot file and the figures it
// makes of each block.
#include <cstdio>
#include <cstdlib>

#include "fuzz_plotfile.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string bad = kwfuzz::checkPlotFile(input);
  if (!bad.empty()) {
    std::fprintf(stderr, "kwolan fuzz (plot file): %s\n", bad.c_str());
    std::abort();
  }
  return 0;
}
