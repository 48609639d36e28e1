/*
 * Turns a finished diagram into CSV text, with rows for its reactions, curve points, invariant
 * points, fields and model boundaries under one header. Small helpers format numbers, quote texts
 * and join phase names, and csvTable puts their results together so that each kind of row fills
 * the same columns. comparisonCsv calls csvTable for each dataset and copies its lines behind the
 * dataset's name, so it relies on the header being the first line and on a newline ending each row
 * and occurring nowhere else.
 */
#include <charconv>

#include "diagram/output.h"

namespace kw::diagram {

namespace {

std::string num(double v) {
  char buf[64];
  // Gives the shortest digits that read back as the same double, whatever the locale. to_chars
  // writes no terminating null, so the string has to end at r.ptr.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string phaseList(const Diagram& d, const std::vector<std::size_t>& phases) {
  std::string out;
  for (std::size_t k : phases) out += (out.empty() ? "" : " + ") + d.system.phases[k].name;
  return out;
}

}  // namespace

std::string csvTable(const Diagram& d) {
  // a point: P_bar,T_C, and in a T-XCO2 section P_bar,T_C,XCO2
  auto at = [&](double P, double T) {
    // In a section P holds the CO2 fraction, so it goes third and the isobar fills P_bar: isobar
    // 2000, T 500 and P 0.25 give 2000,500,0.25.
    return d.isobar ? num(*d.isobar) + "," + num(T) + "," + num(P) : num(P) + "," + num(T);
  };
  // Empty coordinate cells: one comma fewer than the columns they span, because the row itself
  // adds the comma that follows.
  const std::string none = d.isobar ? ",," : ",";
  std::string out = d.isobar ? "record,number,reaction,P_bar,T_C,XCO2,stable,text\n" : "record,number,reaction,P_bar,T_C,stable,text\n";
  for (std::size_t r = 0; r < d.reactions.size(); ++r)
    out += "reaction," + std::to_string(r + 1) + "," + std::to_string(r + 1) + "," + none + ",," + quoted(d.reactionTexts[r]) + "\n";
  for (std::size_t c = 0; c < d.curves.size(); ++c)
    for (const CurvePoint& p : d.curves[c].points)
      out += "curve," + std::to_string(c + 1) + "," + std::to_string(d.curves[c].reaction + 1) + "," + at(p.P, p.T) + "," +
             (p.stable ? "1" : "0") + (p.invariant ? ",invariant\n" : ",\n");
  for (std::size_t i = 0; i < d.invariants.size(); ++i) {
    const InvariantPoint& ip = d.invariants[i];
    std::string reactions;
    for (std::size_t r : ip.reactions) reactions += (reactions.empty() ? "" : " ") + std::to_string(r + 1);
    out += "invariant," + std::to_string(i + 1) + "," + reactions + "," + at(ip.P, ip.T) + "," + (ip.stable ? "1" : "0") +
           "," + quoted(phaseList(d, ip.phases)) + "\n";
  }
  for (std::size_t f = 0; f < d.fields.size(); ++f) {
    std::string text;
    for (const auto& a : d.fields[f].assemblages) text += (text.empty() ? "" : " | ") + phaseList(d, a);
    out += "field," + std::to_string(f + 1) + ",," + at(d.fields[f].P, d.fields[f].T) + ",," + quoted(text) + "\n";
  }
  for (std::size_t b = 0; b < d.boundaries.size(); ++b) {
    const ModelBoundary& mb = d.boundaries[b];
    std::string reactions;
    for (std::size_t r : mb.reactions) reactions += (reactions.empty() ? "" : " ") + std::to_string(r + 1);
    const std::string text = quoted(boundaryText(d, mb));
    for (const auto& piece : mb.pieces)
      for (const PT& p : piece)
        out += "boundary," + std::to_string(b + 1) + "," + reactions + "," + at(p.P, p.T) + ",," + text + "\n";
  }
  return out;
}

std::string comparisonCsv(const std::vector<DatasetDiagram>& diagrams) {
  std::string out;
  for (const DatasetDiagram& d : diagrams) {
    const std::string table = csvTable(d.diagram);
    std::size_t at = table.find('\n') + 1;
    if (out.empty()) out = "dataset," + table.substr(0, at);
    while (at < table.size()) {
      const std::size_t end = table.find('\n', at) + 1;
      out += d.dataset + "," + table.substr(at, end - at);
      at = end;
    }
  }
  return out;
}

}  // namespace kw::diagram
