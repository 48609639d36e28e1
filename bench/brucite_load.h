#pragma once
// Shared by the benchmarks and the instruction-count driver: a stream that
// forgets what it is given, and brucite = periclase + H2O loaded as a
// reaction file would load it, with its reference call made (the state of a
// run just before the first table point).
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>

#include "database/database.h"
#include "driver/run_state.h"
#include "reaction/reaction.h"

namespace kwbench {

class NullBuf : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// out takes the report, the plot file and the console; db is MAGIC.DAT and
// pairs the coefficients and index numbers of the reaction.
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
  s.pass.ICON = 1;
  s.pass.IREFD = 0;
  kw::SUMREF(s);
  s.pass.IREFD = 1;
}

}  // namespace kwbench
