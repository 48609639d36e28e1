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
  if (!(w.Pmin > 0 && w.Pmin < w.Pmax && w.Pmax <= kMaxPressure)) return "pressures outside the window's bounds";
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
