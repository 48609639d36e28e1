// Fuzz target: the readers of the dataset files (every layout) and the models
// of the rows they take.
#include <cstdio>
#include <cstdlib>

#include "fuzz_dataset.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string bad = kwfuzz::checkDatasetText(std::string(reinterpret_cast<const char*>(data), size));
  if (!bad.empty()) {
    std::fprintf(stderr, "kwolan fuzz (dataset): %s\n", bad.c_str());
    std::abort();
  }
  return 0;
}
