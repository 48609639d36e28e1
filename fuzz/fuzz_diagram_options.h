#pragma once
// What kwolan diagram's option reader must do with any argument vector:
// Options within their bounds, or an OptionError with a one-line message.
#include <cmath>
#include <string>
#include <vector>

#include "diagram/options.h"
#include "diagram/output.h"

namespace kwfuzz {

inline std::string checkDiagramOptions(const std::vector<std::string>& args) {
  using namespace kw::diagram;
  Options o;
  try {
    o = parseOptions(args);
  } catch (const OptionError& e) {
    const std::string m = e.what();
    if (m.empty() || m.find('\n') != std::string::npos) return "a message that is not one line: [" + m + "]";
    return "";
  }
  if (o.help || o.version) return "";
  const Window& w = o.window;
  for (double v : {w.Pmin, w.Pmax, w.Tmin, w.Tmax})
    if (!std::isfinite(v)) return "a window bound that is not finite";
  // one pressure (a T-XCO2 section) or a window of pressures
  const bool isobar = o.isobar.has_value();
  if (!(w.Pmin > 0 && (isobar ? w.Pmin == w.Pmax && *o.isobar == w.Pmin : w.Pmin < w.Pmax) && w.Pmax <= kMaxPressure))
    return "pressures outside the window's bounds";
  if (isobar != o.xco2Range.has_value()) return "a T-XCO2 section without its pressure or its fractions";
  if (o.xco2Range && !(o.xco2Range->first >= 0 && o.xco2Range->first < o.xco2Range->second && o.xco2Range->second <= 1))
    return "XCO2 fractions outside 0..1";
  if (!(w.Tmin > -273.15 && w.Tmin < w.Tmax && w.Tmax <= kMaxTemperature)) return "temperatures outside the bounds";
  if (o.grid < 3 || o.grid > 1001) return "grid " + std::to_string(o.grid);
  if (o.phases.empty()) return "no phase";
  for (const std::string& p : o.phases)
    if (p.empty()) return "an empty phase name";
  if (!o.figure.empty() && !figureFormat(o.figure)) return "a figure of no known format: " + o.figure;
  if (o.xco2 && !std::isfinite(*o.xco2)) return "an XCO2 that is not finite";
  return "";
}

}  // namespace kwfuzz
