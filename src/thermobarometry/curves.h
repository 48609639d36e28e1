#pragma once
// What a figure of an estimate shows: each reaction's equilibrium curve at
// its activities, and the estimate with its 1-sigma and 2-sigma ellipses.
#include <string>
#include <vector>

#include "thermobarometry/fit.h"

namespace kw::thermobarometry {

struct PTPoint {
  double P = 0, T = 0;  // bars, kelvin
};

struct Curve {
  std::string label;
  std::vector<std::vector<PTPoint>> pieces;  // unbroken runs of points
};

struct FigureData {
  double Pmin = 0, Pmax = 0, Tmin = 0, Tmax = 0;  // the window (bars, kelvin)
  std::vector<Curve> curves;
  PTPoint estimate;
  // Closed outlines; when P or T is fixed, the segments of ±1 and ±2 sd.
  std::vector<PTPoint> ellipse1, ellipse2;
};

// The window around the estimate (at least ±4 kbar and ±150 K, and ±3 sd),
// every reaction traced across it.
FigureData figureData(const EndMemberSource& source, const Assemblage& assemblage, const Estimate& estimate,
                      const FitOptions& options);

// Points of the ellipse of Mahalanobis radius k of the estimate's P-T
// covariance (a segment when one of them is fixed).
std::vector<PTPoint> ellipse(const Estimate& estimate, double k, int points = 121);

}  // namespace kw::thermobarometry
