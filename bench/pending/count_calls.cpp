// A driver for instruction counts under valgrind --tool=callgrind (which are
// repeatable, unlike times):
//   count_calls haar TC P N        N calls of HAAR at TC degrees C and P bars
//   count_calls point TC P N       N table points of brucite = periclase + H2O
// Run it with N and with 1 and divide the difference of the totals by N - 1:
// that leaves out the start-up, the load and the first call. See
// docs/performance.md for the commands.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

#include "database/database.h"
#include "driver/run_state.h"
#include "fortio/single.h"
#include "reaction/reaction.h"
#include "water/water.h"
#include "../brucite_load.h"

namespace {

std::string readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: count_calls haar|point TC P N\n");
    return 2;
  }
  const std::string what = argv[1];
  const double TC = std::atof(argv[2]);
  const double P = std::atof(argv[3]);
  const long N = std::atol(argv[4]);
  double sink = 0;
  if (what == "haar") {
    double PSEOS = 0;
    const double TK = TC + kw::sp(273.15f);
    for (long i = 0; i < N; ++i) sink += kw::HAAR(TK, P, PSEOS).G;
  } else if (what == "point") {
    kwbench::NullBuf nb;
    std::ostream out(&nb);
    std::istringstream db(readFile(KWOLAN_SOURCE_DIR "/data/magic.dat"));
    std::istringstream pairs("-1.0 8 1.0 7 1.0 0\n");
    auto rs = std::make_unique<kw::RunState>();
    kw::RunState& s = *rs;
    kwbench::loadBrucite(s, out, db, pairs);
    for (long i = 0; i < N; ++i) {
      s.state.TKOLD = s.state.TK;
      s.state.P = s.state.PW = P;
      s.state.T = s.state.TW = TC;
      s.state.TK = TC + kw::sp(273.15f);
      s.pass.INEAR = 0;
      kw::SUMREF(s);
      sink += s.RLNK;
    }
  } else {
    std::fprintf(stderr, "count_calls: unknown mode %s\n", what.c_str());
    return 2;
  }
  std::printf("%.17g\n", sink);
  return 0;
}
