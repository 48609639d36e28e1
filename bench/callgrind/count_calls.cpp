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

#include "driver/entry.h"
#include "driver/run_state.h"
#include "evaluator/evaluate.h"
#include "core/single.h"
#include "report/report.h"
#include "water/water.h"

namespace {

// A stream that forgets what it is given.
class NullBuf : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Brucite = periclase + H2O loaded as a reaction file would load it, with its
// reference point evaluated and written: the state of a run just before the
// first table point. out takes the report, the plot file and the console; db
// is MAGIC.DAT and pairs the coefficients and index numbers of the reaction.
inline void loadBrucite(kw::RunState& s, std::ostream& out, std::istream& db, std::istream& pairs) {
  s.io.report = kw::fio::RecordWriter(&out);
  s.io.plot = kw::fio::RecordWriter(&out);
  s.io.console = kw::fio::ConsoleWriter(&out);
  s.io.magic = kw::fio::InputSource(&db, "magic.dat");
  s.io.rxnfile = kw::fio::InputSource(&pairs, "rxn.dat");
  s.files.ISRC = 1;
  s.files.INP = 10;
  s.SPEC.TITLE = std::string("BRUCITE = PERICLASE + H2O");
  s.SPEC.TITLE.resize(80, ' ');
  s.rxn.NMIN = 2;
  s.rxn.IWAT = 1;
  s.rxn.IP10 = 1;
  s.rxn.NTOT = 3;
  s.modes.ITEQ = 0;
  s.modes.MODEQ = 1;
  kw::LINEUP(s);
  s.path.ICON = static_cast<int>(kw::PathOption::Isobars);
  s.out.plotHeadingWritten = false;
  s.sink.newReaction(s.reaction());
  const kw::Notes notes = s.notes();
  const kw::Properties p = kw::evaluateReference(s.reaction(), s.memory, notes);
  kw::writeReference(s.out, s.reaction(), s.memory.reaction.species, s.memory.water.wprop, p, notes);
}

// One table point of the loaded reaction at P bars and T degrees C, as the
// driver makes it: the evaluation, then its row on the report and "outplt".
inline double tablePoint(kw::RunState& s, double P, double T) {
  s.path.TKOLD = s.path.at.TK;
  s.path.at = kw::StatePoint::at(P, T);
  const auto path = static_cast<kw::PathOption>(s.path.ICON);
  const kw::Notes notes = s.notes();
  const kw::Properties p = kw::evaluate(s.reaction(), s.path.at, kw::EvalOptions{path, true}, s.memory, notes);
  kw::writeTableRow(s.out, s.reaction(), s.path.at, path, s.path.TKOLD, p, notes);
  return p.lnK;
}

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
    NullBuf nb;
    std::ostream out(&nb);
    std::istringstream db(readFile(KWOLAN_SOURCE_DIR "/data/magic.dat"));
    std::istringstream pairs("-1.0 8 1.0 7 1.0 0\n");
    auto rs = std::make_unique<kw::RunState>();
    kw::RunState& s = *rs;
    loadBrucite(s, out, db, pairs);
    for (long i = 0; i < N; ++i) sink += tablePoint(s, P, TC);
  } else {
    std::fprintf(stderr, "count_calls: unknown mode %s\n", what.c_str());
    return 2;
  }
  std::printf("%.17g\n", sink);
  return 0;
}
