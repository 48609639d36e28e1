#pragma once
// The shared run state: every record the routines pass between them, under
// the names the routines use, and the streams of the run. One object per run,
// passed explicitly to the routines that need it.
#include <memory>
#include <string>

#include "core/arrays.h"
#include "fortio/fortio.h"
#include "fortio/trace.h"
#include "water/water_memory.h"

namespace kw {

// Capacities.
constexpr int MXPART = 20;  // participants, water included
constexpr int MXMIN = 10;   // minerals, transition minerals included
constexpr int MXAQ = 10;    // aqueous species
constexpr int MXGAS = 5;    // gases
constexpr int MXTRM = 10;   // minerals with phase transitions
constexpr int MXTRAN = 5;   // transitions per transition mineral

// bars: liquid water above it comes from the high-pressure model
constexpr double kHighPressure = 10000.0;

// FILES: streams and data source.
struct Files {
  int IPLT = 9;   // plot file "outplt"
  int INP = 10;   // reaction input: 10 a reaction file, 5 the keyboard
  int ISRC = 0;   // 1 reaction file, 2 keyboard
};

// RXN: composition of the current reaction.
struct Rxn {
  int NMIN = 0, NAQ = 0, NGAS = 0, IWAT = 0;
  int NLAQ = 0, NLGAS = 0;
  int IHPW = 0;  // 1 while liquid water comes from the high-pressure model
  int IP10 = 0;
  int NTOT = 0;
};

// MODES: options of the current reaction.
struct Modes {
  int ITEQ = 0, MODEQ = 0, IECHO = 0;
  double PFRAC = 0, CGAS = 0, CSTM = 0, XCO2 = 0, PHI1 = 1.0, PHI2 = 1.0;
  int IXSET = 0;
  double XMIN = 0, XINC = 0, XMAX = 0;
};

// PASS: which kind of call the summation is.
struct Pass {
  int IREFD = 0, ISRCH = 0, ICON = 0, IGAS = 0, INEAR = 0;
};

// STATE: the current state point.
struct StatePoint {
  double P = 0;      // bars
  double T = 0;      // degrees C
  double TK = 0;     // K
  double PW = 0;     // bars, handed to the water model
  double TW = 0;     // degrees C, handed to the water model
  double TKOLD = 25.0;
};

// SPEC: the participant list. Names are 16 characters (four 4-character words).
struct SpecRecord {
  std::string TITLE = std::string(80, ' ');
  Arr1<std::string, MXPART> SNAME;
  Arr1<double, MXPART> COEF;
  Arr1<int, MXPART> IDX;
  Arr1<int, MXMIN> IMPOS;
  Arr1<int, MXAQ> IAPOS;
  Arr1<int, MXGAS> IGPOS;
};

struct MinEntry {
  double A = 0, B = 0, C = 0, D = 0, E = 0;
  double H0 = 0, S0 = 0, G0 = 0;
  double H = 0, S = 0, G = 0, V = 0, CP = 0;
};

// TRNDAT: minerals with phase transitions, by transition-mineral number N and
// transition number L; phase L+1 lies above transition L.
struct TrnDat {
  Arr2<double, MXTRM, MXTRAN> TRA, TRB, TRC, TRD, TRE;
  Arr2<double, MXTRM, MXTRAN> HTR, TTR, VTR, SLOPE;
  Arr1<double, MXTRM> VTM;
  Arr1<int, MXTRM> NTRAN, MTRN;
  int NTR = 0;
};

struct IonEntry {
  double A1 = 0, A2 = 0, A3 = 0, A4 = 0, THETA = 0, C1 = 0, C2 = 0, THETA2 = 0, OMGN = 0;
  double H0 = 0, S0 = 0, G0 = 0;
  double H = 0, S = 0, G = 0, V = 0, CP = 0;
  double OMEGA = 0;
};

struct GasEntry {
  double A = 0, B = 0, C = 0, D = 0, E = 0;
  double H0 = 0, S0 = 0, G0 = 0;
  double H = 0, S = 0, G = 0;
};

// WPROP: water at (PW, TW), calories per mole.
struct WProp {
  double GW = 0, SW = 0, HW = 0, VW = 0, CPW = 0, FUGW = 0;
};

// WDIEL: dielectric functions of water.
struct WDiel {
  double WQ = 0, WX = 0, WY = 0, WZ = 0;
};

// FIRMSG: the note on the dielectric constant.
struct FirMsg {
  int ILBLNK = 0;
  double TFIR = 0, PFIR = 0, EFIR = 0;
};

// Parameters of the pressure-temperature path, kept between calls of PTGET.
struct PathParams {
  double PMIN = 0, PMAX = 0, PINC = 0, TMIN = 0, TMAX = 0, TINC = 0, PMAX0 = 0;
  int IFLG = 0;
};

// The streams of the run. The RunState owns the streams it opens; tests may
// attach their own.
struct Io {
  fio::ConsoleWriter console;
  fio::RecordWriter report;  // stream 3
  fio::RecordWriter plot;    // stream IPLT, "outplt"
  fio::InputSource keyboard; // the console input
  fio::InputSource rxnfile;  // stream 10, the reaction file
  fio::InputSource magic;    // stream 12, MAGIC.DAT

  std::unique_ptr<std::ostream> reportOwned, plotOwned;
  std::unique_ptr<std::istream> rxnOwned, magicOwned;

  // The reaction input: the reaction file, or the keyboard when INP = 5.
  fio::InputSource& inp(const Files& f) { return f.INP == 5 ? keyboard : rxnfile; }
  void flushAll() {
    console.flush();
    report.flush();
    plot.flush();
  }
};

struct RunState {
  Files files;
  int IDEBUG = 0;
  Rxn rxn;
  Modes modes;
  Pass pass;
  StatePoint state;
  SpecRecord SPEC;
  Arr1<MinEntry, MXMIN> mindat;
  TrnDat trndat;
  Arr1<IonEntry, MXAQ> iondat;
  Arr1<GasEntry, MXGAS> gasdat;
  Arr1<double, MXGAS> FUGC;
  WProp wprop;
  WDiel wdiel;
  FirMsg firmsg;
  double PHIW = 0;
  double RLNK = 0;

  WaterMemory water;  // records the water model keeps between calls
  PathParams path;    // PTGET's parameters
  int IFIRST = 0;     // TITLE's first-call flag for the plot-file heading

  Io io;

  // The debug trace: on once a title "DEBUG" was read.
  Trace trace() { return IDEBUG ? Trace(&io.console) : Trace(); }
};

}  // namespace kw
