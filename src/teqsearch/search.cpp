// The equilibrium-temperature searches at one pressure: bisection on ln K
// against its target, or against the target with the gas fugacities.
#include "teqsearch/search.h"

#include <cmath>

#include "core/single.h"
#include "evaluator/evaluate.h"

namespace kw {

// Runs a full evaluation, which also moves mem to this temperature. searchGas depends on that: it
// reads the gas coefficients from mem straight after the call, so no other evaluation may come
// between.
double searchTrialLnK(const Reaction& r, double P, double TC, EvalMemory& mem, const Notes& tr) {
  tr.enter("QUICK");
  tr.enter("SUMREF");
  const StatePoint at = StatePoint::at(P, TC);
  const Properties p = evaluate(r, at, EvalOptions{}, mem, tr);
  tr.line(" EXITING SUMREF");
  tr.line(" P,T,LN/LOG K= ", {at.P, at.T, p.lnK});
  tr.line("      EXITING QUICK");
  return p.lnK;
}

namespace {

struct Trials {
  const Reaction& r;
  double P;
  EvalMemory& mem;
  const Notes& tr;
  SearchListener* listener;
  double lastT = 0;

  double lnK(double T) {
    // Set before the evaluation, so a trial that turns out not finite is still reported as the
    // place where the memory stands.
    lastT = T;
    const double y = searchTrialLnK(r, P, T, mem, tr);
    if (listener) listener->trial(T, y);
    return y;
  }
};

}  // namespace

// Evaluates both ends first, then tests in a fixed order: not finite, end on target, not
// bracketed, and only then bisection. The finite test must lead, because comparisons with NaN are
// false and would let a bad end fall through to the loop.
SearchResult searchPlain(const Reaction& r, double P, double TLO, double THI, double ALNK, EvalMemory& mem,
                         const Notes& tr, SearchListener* listener) {
  SearchResult res;
  res.TLO = TLO;
  res.THI = THI;
  Trials t{r, P, mem, tr, listener};
  double Y1 = t.lnK(TLO);
  const double Y2 = t.lnK(THI);
  res.Y1 = Y1;
  res.Y2 = Y2;
  const double tiny = sp(1.0e-14f);
  if (!std::isfinite(Y1) || !std::isfinite(Y2)) {
    res.outcome = SearchOutcome::NotFinite;
    res.trialT = std::isfinite(Y1) ? THI : TLO;
  } else if (Y1 == ALNK || Y2 == ALNK) {
    res.outcome = SearchOutcome::EndOnTarget;
  } else if (std::fabs(Y1 + Y2 - 2.0 * ALNK) >= std::fabs(Y1 - ALNK) + std::fabs(Y2 - ALNK)) {
    // With d1 and d2 the distances of the ends from the target, the test reads |d1 + d2| >= |d1| +
    // |d2|, which holds when both lie on the same side. Distances 3 and 1 give 4 >= 4, no bracket;
    // 3 and -1 give 2 < 4, a bracket.
    res.outcome = SearchOutcome::NotBracketed;
  } else if (std::fabs(std::fabs(Y1 - Y2) - std::fabs(Y1 + Y2 - 2.0 * ALNK)) <= tiny) {
    res.outcome = SearchOutcome::Found;
    res.T = THI;
  } else {
    int count = 0;
    double TL = TLO, TH = THI, TM = 0, YM = 0;
    for (;;) {
      TM = (TH + TL) / 2.0;
      YM = t.lnK(TM);
      if (!std::isfinite(YM)) break;
      // TM - TL is half the bracket, so the crossing lies within 0.5 degrees of the result. From
      // 200 to 1000 the halves run 400, 200 and so on to 0.39, reached at the eleventh midpoint.
      // The count below caps the loop.
      if (std::fabs(TM - TL) < 0.5) break;
      if (++count > 50) break;
      // Again a sign test on distances from the target: 3 at TL and 1 at TM give 2 - 4 = -2, the
      // same side, so TL moves up. With -1 at TM it is 4 - 2 = 2 and TH moves down. Y1 must move
      // with TL, since it stands for that end.
      const double E = std::fabs(Y1 - YM) - std::fabs(Y1 + YM - 2.0 * ALNK);
      if (std::fabs(E) <= tiny) break;
      if (E < 0) {
        TL = TM;
        Y1 = YM;
      } else {
        TH = TM;
      }
    }
    if (std::isfinite(YM)) {
      res.outcome = SearchOutcome::Found;
      res.T = TM;
    } else {
      res.outcome = SearchOutcome::NotFinite;
      res.trialT = TM;
    }
  }
  res.lastT = t.lastT;
  return res;
}

namespace {

// The fugacity term of the gas kinds with the coefficients the last trial left.
double fugacityTerm(const Reaction& r, double P, double PFRAC, const GasMemory& g) {
  const auto& m = r.modes;
  if (m.MODEQ == 2) return std::pow(g.PHI1 * P * PFRAC, m.CGAS);
  return std::pow((1.0 - g.XCO2) * g.PHI2 * P, m.CSTM) * std::pow(g.PHI1 * P * g.XCO2, m.CGAS);
}

}  // namespace

SearchResult searchGas(const Reaction& r, double P, double PFRAC, double xco2, double TLO, double THI, double ALNK,
                       EvalMemory& mem, const Notes& tr, SearchListener* listener) {
  SearchResult res;
  res.TLO = TLO;
  res.THI = THI;
  // Must precede the first trial, because fugacityTerm takes the fraction from the gas memory and
  // not from an argument. The value stays there after the search.
  mem.reaction.gas.XCO2 = xco2;
  const double tol = sp(1.0e-6f);
  double T1 = TLO, T2 = THI;
  auto trial = [&](double T, double& Y, double& Z, double& D) {
    res.lastT = T;
    // The evaluation has to come before Z, which uses the fugacity coefficients it leaves behind.
    Y = searchTrialLnK(r, P, T, mem, tr);
    Z = ALNK + std::log(fugacityTerm(r, P, PFRAC, mem.reaction.gas));
    D = Z - Y;
    if (listener) listener->fluidTrial(T, Y, Z, D);
  };
  auto found = [&](double T) {
    res.outcome = SearchOutcome::Found;
    res.T = T;
  };
  auto notFinite = [&](double T) {
    res.outcome = SearchOutcome::NotFinite;
    res.trialT = T;
  };
  double Y1, Z1, D1, Y2 = 0, Z2 = 0, D2 = 0;
  trial(T1, Y1, Z1, D1);
  res.Y1 = Y1;
  res.Z1 = Z1;
  if (!std::isfinite(D1)) {
    notFinite(T1);
  } else if (std::fabs(D1) < tol) {
    found(T1);
  } else {
    trial(T2, Y2, Z2, D2);
    res.Y2 = Y2;
    res.Z2 = Z2;
    if (!std::isfinite(D2)) {
      notFinite(T2);
    } else if (std::fabs(D2) < tol) {
      found(T2);
    } else if (D1 * D2 >= 0) {
      res.outcome = SearchOutcome::NotBracketed;
    } else {
      for (;;) {
        const double TM = (T1 + T2) / 2.0;
        double YM, ZM, DM;
        trial(TM, YM, ZM, DM);
        // A negative product puts the crossing between T1 and TM. D1 is not updated when T1 moves,
        // because T1 only moves to points where the difference has the same sign, and the sign is
        // what steers the halving.
        const double Q = DM * D1;
        if (!std::isfinite(Q)) {
          notFinite(TM);
          break;
        }
        if (std::fabs(TM - T1) < 1.0 || std::fabs(Q) < tol) {
          found(TM);
          break;
        }
        if (Q < 0)
          T2 = TM;
        else
          T1 = TM;
      }
    }
  }
  return res;
}

}  // namespace kw
