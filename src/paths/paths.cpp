// The paths of the tables: isobars, isotherms (and every P and T), the
// liquid-vapour curve of water, pairs given one by one.
#include "paths/paths.h"

#include "core/single.h"
#include "core/species.h"
#include "water/water.h"

namespace kw {

namespace {

// The point of the water model's coordinates, in the path's.
bool emit(StatePoint& st) {
  st.P = st.PW;
  st.T = st.TW;
  st.TK = st.T + sp(273.15f);
  return true;
}

bool nextOnIsobars(PathParams& pp, bool first, bool& highPressure) {
  StatePoint& st = pp.at;
  if (first) {
    st.P = pp.PMIN - pp.PINC;
  } else if (st.TW < pp.TMAX) {
    st.TW = st.TW + pp.TINC;
    return emit(st);
  }
  // a new isobar
  st.P = st.P + pp.PINC;
  if (st.P > pp.PMAX && pp.IFLG == 0) return false;
  if (st.P > pp.PMAX0 && highPressure) return false;
  // never a pressure above the one entered (the first isobar past 10 kbar
  // with liquid water would otherwise overshoot it)
  if (st.P > pp.PMAX0) return false;
  if (st.P >= pp.PMAX && pp.IFLG == 1) {
    pp.PMAX = pp.PMAX0;
    highPressure = true;
  }
  st.PW = st.P;
  st.TW = pp.TMIN;
  return emit(st);
}

bool nextOnIsotherms(PathParams& pp, bool first, bool& highPressure) {
  StatePoint& st = pp.at;
  bool newIsotherm = first;
  if (first) {
    st.TW = pp.TMIN - pp.TINC;
  } else if (pp.IFLG == 0) {
    if (st.PW < pp.PMAX) {
      st.P = st.P + pp.PINC;
      st.PW = st.P;
      return emit(st);
    }
    newIsotherm = true;
  } else {
    if (highPressure && st.PW >= pp.PMAX0) {
      newIsotherm = true;
    } else {
      if (st.PW >= pp.PMAX) {
        pp.PMAX = pp.PMAX0;
        highPressure = true;
      }
      // an isotherm that has reached the pressure entered ends there
      // (with PMAX 10000 it would otherwise go on to 10000 + PINC)
      if (st.PW >= pp.PMAX0) {
        newIsotherm = true;
      } else {
        st.P = st.P + pp.PINC;
        st.PW = st.P;
        return emit(st);
      }
    }
  }
  if (!newIsotherm) return false;
  st.TW = st.TW + pp.TINC;
  if (st.TW > pp.TMAX) return false;
  // every isotherm crosses 10 kbar afresh: liquid water comes from the
  // equation of state below it
  highPressure = false;
  if (pp.IFLG == 1) pp.PMAX = kHighPressure;
  st.P = pp.PMIN;
  st.PW = st.P;
  return emit(st);
}

bool nextOnSaturation(PathParams& pp, bool first, const Notes& tr) {
  StatePoint& st = pp.at;
  if (first) st.TW = pp.TMIN - pp.TINC;
  st.TW = st.TW + pp.TINC;
  if (st.TW > 374.0) return false;
  st.PW = saturationPressure(st.TW, tr);
  return emit(st);
}

}  // namespace

void startPath(PathParams& pp, bool water) {
  pp.PMAX0 = pp.PMAX;
  pp.IFLG = 0;
  if (water && pp.PMAX >= kHighPressure) {
    pp.PMAX = kHighPressure;
    pp.IFLG = 1;
  }
}

bool nextPathPoint(PathParams& pp, bool first, bool& highPressure, const Notes& tr) {
  switch (pp.ICON) {
    case 1: return nextOnIsobars(pp, first, highPressure);
    case 2:
    case 5: return nextOnIsotherms(pp, first, highPressure);
    case 4: return nextOnSaturation(pp, first, tr);
    default: return false;
  }
}

void givenPoint(PathParams& pp, double P, double T, bool water, bool& highPressure) {
  StatePoint& st = pp.at;
  st.P = P;
  st.TW = T;
  // each pair takes liquid water from the model of its own pressure
  highPressure = water && highPressureWater(st.P, PointUse::Table);
  st.PW = st.P;
  emit(st);
}

namespace {

PathPoint pointOf(double P, double T, bool water) {
  return {StatePoint::at(P, T), water && highPressureWater(P, PointUse::Table)};
}

}  // namespace

std::vector<PathPoint> seriesPoints(SeriesOrder order, const std::vector<double>& P, const std::vector<double>& T,
                                    bool water) {
  std::vector<PathPoint> points;
  points.reserve(P.size() * T.size());
  if (order == SeriesOrder::Isobars) {
    for (double p : P)
      for (double t : T) points.push_back(pointOf(p, t, water));
  } else {
    for (double t : T)
      for (double p : P) points.push_back(pointOf(p, t, water));
  }
  return points;
}

std::vector<PathPoint> saturationPoints(const std::vector<double>& T, const Notes& tr) {
  std::vector<PathPoint> points;
  points.reserve(T.size());
  for (double t : T) points.push_back({StatePoint::at(saturationPressure(t, tr), t), false});
  return points;
}

std::vector<PathPoint> givenPoints(const std::vector<std::pair<double, double>>& pairs, bool water) {
  std::vector<PathPoint> points;
  points.reserve(pairs.size());
  for (const auto& [P, T] : pairs) points.push_back(pointOf(P, T, water));
  return points;
}

}  // namespace kw
