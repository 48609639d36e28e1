// Fuzz target: a whole run with an arbitrary reaction file and an arbitrary
// keyboard stream (split at the first NUL byte) on the small test database.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fuzz_common.h"

#ifndef KWOLAN_SOURCE_DIR
#define KWOLAN_SOURCE_DIR "."
#endif

namespace {

std::string smallDb;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* path = std::getenv("KWOLAN_FUZZ_DB");
  std::ifstream in(path ? path : KWOLAN_SOURCE_DIR "/tests/data/small.dat", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  smallDb = ss.str();
  if (smallDb.empty()) {
    std::fprintf(stderr, "kwolan fuzz (run): cannot read the small database\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const kwfuzz::RunOutcome r = kwfuzz::runSplit(input, smallDb);
  const std::string bad = kwfuzz::checkRun(r);
  if (!bad.empty()) {
    std::fprintf(stderr, "kwolan fuzz (run): %s\n", bad.c_str());
    std::abort();
  }
  return 0;
}
