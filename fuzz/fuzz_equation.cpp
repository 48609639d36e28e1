// Fuzz target: the equation parser ("2 ANDALUSITE = 2 KYANITE") on the
// shipped database, and the balance check of what it reads.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fuzz_frontends.h"

#ifndef KWOLAN_SOURCE_DIR
#define KWOLAN_SOURCE_DIR "."
#endif

namespace {

std::unique_ptr<kw::db::Catalog> catalog;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  catalog = std::make_unique<kw::db::Catalog>(kw::db::Catalog::load(KWOLAN_SOURCE_DIR "/data/magic.dat"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string bad = kwfuzz::checkEquation(input, *catalog);
  if (!bad.empty()) {
    std::fprintf(stderr, "kwolan fuzz (equation): %s\n", bad.c_str());
    std::abort();
  }
  return 0;
}
