// The plain minerals of the shipped database through whole runs at 1 bar,
// against G, H, S and Cp integrated numerically here from each record's
// heat-capacity columns (not with the program's closed forms).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "database/catalog.h"
#include "run_helper.h"

namespace {

using kw::db::Species;

constexpr double kTr = 298.15;

struct Props {
  double Cp = 0, H = 0, S = 0, G = 0;
};

// Cp in cal/(mol K) from the file's columns, scaled by plain powers of ten.
double cp(const kw::db::CpColumns& f, double T) {
  return f.a + f.b * 1e-3 * T + f.c * 1e5 / (T * T) + f.d * 1e3 / std::sqrt(T) + f.e * 1e-5 * T * T;
}

// G, H, S, Cp at T (K) and 1 bar from G0, H0, S0 at 298.15 K and the heat
// capacity, by Simpson's rule: H = H0 + int Cp dT, S = S0 + int Cp/T dT,
// G = G0 - S0 (T - Tr) + int Cp dT - T int Cp/T dT.
Props integrated(double G0, double H0, double S0, const kw::db::CpColumns& f, double T) {
  const int n = 2000;  // even
  const double h = (T - kTr) / n;
  double iCp = 0, iCpT = 0;
  for (int k = 0; k <= n; ++k) {
    const double t = kTr + k * h;
    const double w = (k == 0 || k == n) ? 1.0 : (k % 2 ? 4.0 : 2.0);
    iCp += w * cp(f, t);
    iCpT += w * cp(f, t) / t;
  }
  iCp *= h / 3;
  iCpT *= h / 3;
  return {cp(f, T), H0 + iCp, S0 + iCpT, G0 - S0 * (T - kTr) + iCp - T * iCpT};
}

const kw::db::Catalog& shipped() {
  static const kw::db::Catalog cat = kw::db::Catalog::load(kwtest::sourcePath("data/magic.dat"));
  return cat;
}

std::vector<std::string> shippedLines() {
  std::istringstream in(kwtest::shippedDatabase());
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The four lines of a plain mineral's record as the file writes them.
std::string recordText(const Species& s) {
  static const std::vector<std::string> lines = shippedLines();
  std::string out;
  for (int i = 0; i < 4; ++i) out += lines.at(static_cast<std::size_t>(s.line - 1 + i)) + "\n";
  return out;
}

// A record of index 999 with the G0, H0, S0 (its second line as written) and
// the heat-capacity a (columns 6-15 as written) of s, nothing more:
// subtracted from s, it leaves differences small enough for the six digits
// of the report to resolve a tenth of a calorie.
std::string referenceRecord(const Species& s) {
  static const std::vector<std::string> lines = shippedLines();
  const std::string& l2 = lines.at(static_cast<std::size_t>(s.line));
  std::string l3 = lines.at(static_cast<std::size_t>(s.line + 1)).substr(0, 15);
  l3.resize(15, ' ');
  return " 999     REFERENCE\n" + l2 + "\n" + l3 + "       0.0       0.0       0.0       0.0\n\n";
}

// What the reference record gives at T: Cp = a.
Props reference(const Species& s, double T) {
  const double a = s.phases[0].a;
  return {a, s.H + a * (T - kTr), s.S + a * std::log(T / kTr),
          s.G - s.S * (T - kTr) + a * ((T - kTr) - T * std::log(T / kTr))};
}

struct Row {
  double T = 0, dCp = 0, dH = 0, dS = 0, dG = 0;
};

// The table rows of a report: eight numbers, P first.
std::vector<Row> rows(const std::string& report) {
  std::istringstream in(report);
  std::vector<Row> out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream ls(line);
    std::vector<double> v;
    for (std::string tok; ls >> tok;) {
      try {
        std::size_t used = 0;
        v.push_back(std::stod(tok, &used));
        if (used != tok.size()) break;
      } catch (const std::exception&) {
        break;
      }
    }
    if (v.size() == 8 && !ls) out.push_back({v[1], v[2], v[3], v[4], v[5]});
  }
  return out;
}

// Three temperatures (C) from 25 C to the upper limit of the record, at a
// step of whole halves, so that the report's one decimal holds them exactly.
struct Span {
  double tmin, tmax, tinc;
};
Span threeTemperatures(const Species& s) {
  const double top = s.upperLimitK.value_or(1273.15) - 273.15;
  const double inc = std::floor(top - 25.0) / 2.0;
  return {25.0, 25.0 + 2 * inc, inc};
}

std::string isobarRecord(const Span& t) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "1\n1.0 1.0 1.0 %.2f %.2f %.2f\n", t.tmin, t.tmax, t.tinc);
  return buf;
}

std::vector<Row> runAgainstReference(const Species& s, const std::string& path) {
  const std::string db = "MINERAL AND REFERENCE\n\n\n\n    2    0    0    0\n" + recordText(s) + referenceRecord(s);
  const std::string rxn = "MINERAL " + std::to_string(s.index) + " LESS ITS REFERENCE\n2 0 0 0 0 1 1 0\n1.0 " +
                          std::to_string(s.index) + " -1.0 999\n" + path;
  const auto r = kwtest::runFile(rxn, db);
  EXPECT_EQ(r.status, 0) << s.index << ": " << r.errors;
  return rows(r.report);
}

// |printed - exact| within the six significant digits of an E field.
void expectPrinted(double printed, double exact, double floor, const std::string& what) {
  EXPECT_NEAR(printed, exact, 5.5e-6 * std::abs(exact) + floor) << what;
}

void expectAgainstReference(const Species& s, const Row& row, double maxG) {
  const double T = row.T + 273.15;
  const Props m = integrated(s.G, s.H, s.S, s.phases[0], T), ref = reference(s, T);
  const std::string what = std::to_string(s.index) + " " + s.name + " at " + std::to_string(row.T) + " C";
  expectPrinted(row.dCp, m.Cp - ref.Cp, 1e-5, what + ": Cp");
  expectPrinted(row.dH, m.H - ref.H, 1e-3, what + ": H");
  expectPrinted(row.dS, m.S - ref.S, 1e-5, what + ": S");
  EXPECT_NEAR(row.dG, m.G - ref.G, maxG) << what << ": G";
}

TEST(ShippedMinerals, HeatCapacityWithDAndETermsAgreesWithNumericalIntegration) {
  const Species* s = shipped().byIndex(137);  // pyrolusite, MnO2: d and e not zero, data to 850 K
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->name, "PYROLUSITE");
  ASSERT_NE(s->phases[0].d, 0.0);
  ASSERT_NE(s->phases[0].e, 0.0);
  const auto got = runAgainstReference(*s, "1\n1.0 1.0 1.0 25.0 575.0 50.0\n");
  ASSERT_EQ(got.size(), 12u);
  for (const Row& row : got) expectAgainstReference(*s, row, 0.05);
  // the d and e terms matter here: without them Cp at 575 C would differ
  const double T = got.back().T + 273.15;
  kw::db::CpColumns abc = s->phases[0];
  abc.d = abc.e = 0;
  EXPECT_GT(std::abs(cp(s->phases[0], T) - cp(abc, T)), 1.0);
}

TEST(ShippedMinerals, EveryNewPlainMineralGivesTheCompilationsGWithin1Cal) {
  int checked = 0;
  for (const Species& s : shipped().species()) {
    if (s.kind != kw::db::Kind::Mineral || s.index <= 48) continue;
    const auto got = runAgainstReference(s, isobarRecord(threeTemperatures(s)));
    ASSERT_EQ(got.size(), 3u) << s.index;
    for (const Row& row : got) expectAgainstReference(s, row, 1.0);
    ++checked;
  }
  EXPECT_EQ(checked, 202);
}

TEST(ShippedMinerals, EveryPlainMineralAloneHasAFiniteRowAtThreeTemperatures) {
  int checked = 0;
  for (const Species& s : shipped().species()) {
    if (s.kind != kw::db::Kind::Mineral) continue;
    const Span t = threeTemperatures(s);
    const std::string rxn = s.name + "\n1 0 0 0 0 1 1 0\n1.0 " + std::to_string(s.index) + "\n" + isobarRecord(t);
    const auto r = kwtest::runFile(rxn, kwtest::shippedDatabase());
    ASSERT_EQ(r.status, 0) << s.index << ": " << r.errors;
    EXPECT_EQ(r.report.find("NO FINITE RESULT"), std::string::npos) << s.index;
    const auto got = rows(r.report);
    ASSERT_EQ(got.size(), 3u) << s.index;
    for (std::size_t k = 0; k < 3; ++k) {
      const Row& row = got[k];
      EXPECT_EQ(row.T, t.tmin + static_cast<double>(k) * t.tinc) << s.index;
      const Props m = integrated(s.G, s.H, s.S, s.phases[0], row.T + 273.15);
      const std::string what = std::to_string(s.index) + " at " + std::to_string(row.T) + " C";
      for (double v : {row.dCp, row.dH, row.dS, row.dG}) EXPECT_TRUE(std::isfinite(v)) << what;
      expectPrinted(row.dCp, m.Cp, 1e-5, what + ": Cp");
      expectPrinted(row.dH, m.H, 0.05, what + ": H");
      expectPrinted(row.dS, m.S, 1e-5, what + ": S");
      expectPrinted(row.dG, m.G, 0.05, what + ": G");
    }
    ++checked;
  }
  EXPECT_EQ(checked, 250);
}

}  // namespace
