// Fuzz target: the subcommands' whole argument vector (the input cut at NUL
// bytes) run in memory on the small test database, with "rxn.dat" a
// reaction file of one table.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fuzz_frontends.h"

#ifndef KWOLAN_SOURCE_DIR
#define KWOLAN_SOURCE_DIR "."
#endif

namespace {

std::string smallDb;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::ifstream in(KWOLAN_SOURCE_DIR "/tests/data/small.dat", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  smallDb = ss.str();
  if (smallDb.empty()) {
    std::fprintf(stderr, "kwolan fuzz (args): cannot read the small database\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string bad = kwfuzz::checkArguments(kwfuzz::runArguments(input, smallDb));
  if (!bad.empty()) {
    std::fprintf(stderr, "kwolan fuzz (args): %s\n", bad.c_str());
    std::abort();
  }
  return 0;
}
