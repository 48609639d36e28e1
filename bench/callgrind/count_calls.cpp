// A driver for instruction counts under valgrind --tool=callgrind (which are
// repeatable, unlike times):
//   count_calls haar TC P N        N calls of HAAR at TC degrees C and P bars
//   count_calls point TC P N       N table points of brucite = periclase + H2O
//                                  (evaluation, report row, "outplt" line)
//   count_calls brucite TC P N     N evaluations alone (no text) of
//   count_calls kyanite TC P N     brucite = periclase + H2O or kyanite = sillimanite
// Run it with N and with 1 and divide the difference of the totals by N - 1:
// that leaves out the start-up, the load and the first call. See
// docs/performance.md for the commands.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../brucite_load.h"
#include "core/single.h"
#include "water/water.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: count_calls haar|point|brucite|kyanite TC P N\n");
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
    for (long i = 0; i < N; ++i) sink += kw::haarGallagherKell(TK, P, PSEOS).G;
  } else if (what == "point") {
    kwbench::Table t(kwbench::brucite());
    for (long i = 0; i < N; ++i) sink += t.point(P, TC);
  } else if (what == "brucite" || what == "kyanite") {
    kwbench::Evaluation e(what == "brucite" ? kwbench::brucite() : kwbench::kyanite());
    for (long i = 0; i < N; ++i) sink += e.at(P, TC).lnK;
  } else {
    std::fprintf(stderr, "count_calls: unknown mode %s\n", what.c_str());
    return 2;
  }
  std::printf("%.17g\n", sink);
  return 0;
}
