#include "python/points.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <variant>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <exception>
#include <limits>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "core/notes.h"
#include "core/single.h"
#include "evaluator/evaluate.h"
#include "outcome/outcome.h"
#include "teqsearch/root.h"

namespace kw::python {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string dielectricText(const FirMsg& f) {
  return "out of the region of the dielectric constant: its last value stands (" + shortestText(f.TFIR) +
         " degrees C, " + shortestText(f.PFIR / 1000.0) + " kbar, E = " + shortestText(f.EFIR) + ")";
}

// Points done, for the progress line.
class Progress {
 public:
  Progress(bool wanted, std::size_t total) : on_(wanted && total > 0 && ::isatty(2) == 1), total_(total) {}
  bool on() const { return on_; }
  void done(std::size_t n) {
    if (on_) done_.fetch_add(n, std::memory_order_relaxed);
  }
  // Called every quarter second by the waiting thread: from 2 s on, one
  // line on the terminal, redrawn in place.
  void show(std::chrono::steady_clock::duration elapsed) {
    if (elapsed < std::chrono::seconds(2)) return;
    const std::size_t d = done_.load(std::memory_order_relaxed);
    char line[128];
    const int n = std::snprintf(line, sizeof line, "\rkwolan: %zu of %zu points (%.0f %%), %.0f s", d, total_,
                                100.0 * static_cast<double>(d) / static_cast<double>(total_),
                                std::chrono::duration<double>(elapsed).count());
    shown_ = write(line, n) || shown_;
  }
  void end() {
    if (shown_) write("\n", 1);
  }

 private:
  static bool write(const char* text, int n) { return n > 0 && ::write(2, text, static_cast<std::size_t>(n)) == n; }
  bool on_;
  std::size_t total_;
  std::atomic<std::size_t> done_{0};
  bool shown_ = false;
};

// Runs work(begin, end, part) on contiguous parts of [0, count), each on a
// thread of its own (on this one when there is one part and no progress
// line); the first failure is thrown once every part has ended. When a
// thread cannot be started, the ones already running are joined before the
// failure is thrown.
template <class Work>
void inParts(std::size_t count, std::size_t parts, Progress& progress, const Work& work) {
  if (parts <= 1 && !progress.on()) {
    work(std::size_t{0}, count, std::size_t{0});
    return;
  }
  parts = std::max<std::size_t>(parts, 1);
  std::vector<std::exception_ptr> errors(parts);
  std::vector<std::thread> pool;
  pool.reserve(parts);
  std::atomic<std::size_t> running{0};
  const auto joinAll = [&pool] {
    for (auto& t : pool)
      if (t.joinable()) t.join();
  };
  try {
    for (std::size_t k = 0; k < parts; ++k) {
      const std::size_t begin = count * k / parts, end = count * (k + 1) / parts;
      running.fetch_add(1);
      try {
        pool.emplace_back([&work, &errors, &running, begin, end, k] {
          try {
            work(begin, end, k);
          } catch (...) {
            errors[k] = std::current_exception();
          }
          running.fetch_sub(1);
        });
      } catch (...) {
        running.fetch_sub(1);
        throw;
      }
    }
  } catch (...) {
    joinAll();
    throw;
  }
  if (progress.on()) {
    const auto start = std::chrono::steady_clock::now();
    while (running.load() > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      progress.show(std::chrono::steady_clock::now() - start);
    }
    progress.end();
  }
  joinAll();
  for (auto& e : errors)
    if (e) std::rethrow_exception(e);
}

// Notes of each part, joined in the order of the points.
std::vector<PointNote> joined(std::vector<std::vector<PointNote>>& parts) {
  std::vector<PointNote> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The notes of one point, each text once (a search raises the same note at
// many trials).
void keepNotes(const Reaction& r, NoteList& list, std::size_t point, std::vector<PointNote>& out) {
  const std::size_t first = out.size();
  for (const Note& n : list.notes) {
    std::string text = noteText(r, n);
    bool seen = text.empty();
    for (std::size_t k = first; k < out.size() && !seen; ++k) seen = out[k].text == text;
    if (!seen) out.push_back({point, std::move(text)});
  }
  list.notes.clear();
}

void storeRow(const Reaction& r, double P, double T, const Properties& p, std::size_t i, PointTable& t,
              std::vector<PointNote>& notes) {
  if (r.rxn.NAQ > 0 && p.dielectric.outside) notes.push_back({i, dielectricText(p.dielectric)});
  const PointOutcome o = tableOutcome(r, StatePoint::at(P, T), p, std::nullopt);
  if (!o.written()) {
    std::string why = fateText(o.fate);
    notes.push_back({i, std::move(why)});
    return;  // the columns stay NaN
  }
  t.dCp[i] = p.dCp;
  t.dH[i] = p.dH;
  t.dS[i] = p.dS;
  t.dG[i] = p.dG;
  t.dV[i] = p.dV;
  t.lnK[i] = p.lnK;
  t.logK[i] = logK(p.lnK);
  t.waterFugacity[i] = r.hasWater() ? p.waterFugacity : kNaN;
  for (int K = 1; K <= t.ngas; ++K) t.fugacity[i * t.ngas + (K - 1)] = p.FUGC(K);
}

PointTable emptyTable(const Reaction& r, std::size_t count) {
  PointTable t;
  t.count = count;
  t.ngas = r.rxn.NGAS;
  for (auto* c : {&t.dCp, &t.dH, &t.dS, &t.dG, &t.dV, &t.lnK, &t.logK, &t.waterFugacity}) c->assign(count, kNaN);
  t.fugacity.assign(count * static_cast<std::size_t>(t.ngas), kNaN);
  return t;
}

// Whether the evaluation at (P, T) leaves the same memory whatever came
// before it: not so above 10 kbar, where water from the high-pressure model
// keeps the heat capacity and fugacity reference of an earlier point, nor
// outside the region of the dielectric constant, whose last value stands.
bool standsAlone(const Reaction& r, double P, double T) {
  if ((r.hasWater() || r.hasSteam()) && P > kHighPressure) return false;
  if (r.rxn.NAQ == 0) return true;
  EvalMemory scratch(r);
  evaluateReference(r, scratch);
  return !evaluateAt(r, P, T, scratch).dielectric.outside;
}

// The first of the points before `begin` to replay so that a part starting
// at `begin` has the memory the serial evaluation has there.
std::size_t replayFrom(const Reaction& r, const double* P, const double* T, std::size_t begin) {
  if (begin == 0) return 0;
  std::size_t from = begin - 1;
  while (from > 0 && !standsAlone(r, P[from], T[from])) --from;
  return from;
}

// The water density solver carries the saturation pressure of its last call
// at a temperature at or below its upper limit; at higher temperatures that
// carried value chooses its starting density. Whether a point renews it is
// asked of the model itself; the answers are monotonic in T on either side
// of 10 kbar (where the high-pressure model takes over), each kept as a
// bound.
class SaturationRenewal {
 public:
  explicit SaturationRenewal(const Reaction& r) : r_(r) { used_ = renews(1.0, 25.0); }

  // Whether the evaluation at (P, T) carries no saturation pressure on.
  bool renews(double P, double T) {
    Bounds& b = bounds_[P >= kHighPressure ? 1 : 0];
    if (T <= b.renewing) return true;
    if (T >= b.keeping) return false;
    EvalMemory scratch(r_);
    evaluateReference(r_, scratch);
    double* carried = scratch.water.carriedSaturationPressure();
    if (!carried) return true;  // a water model that carries none
    *carried = kNaN;
    evaluateAt(r_, P, T, scratch);
    const bool renewed = !std::isnan(*scratch.water.carriedSaturationPressure());
    (renewed ? b.renewing : b.keeping) = T;
    return renewed;
  }
  // Whether the reaction calls the density solver at all.
  bool used() const { return used_; }

 private:
  struct Bounds {
    double renewing = -std::numeric_limits<double>::infinity();
    double keeping = std::numeric_limits<double>::infinity();
  };
  const Reaction& r_;
  Bounds bounds_[2];
  bool used_ = false;
};

constexpr std::size_t kDensityReplay = 8;

// Brings `memory` (just past the reference point) to what the serial
// evaluation holds before point `begin`: the points from the last one that
// stands alone, after the last point before it that renews the carried
// saturation pressure.
void replayBefore(const Reaction& r, const double* P, const double* T, std::size_t begin, EvalMemory& memory) {
  std::size_t from = replayFrom(r, P, T, begin);
  // a density carried from point to point: a few points more, so that the
  // replayed one is most often the serial one to the last bit
  if (std::holds_alternative<Iapws95WaterState>(memory.water.state)) from = std::min(from, begin - std::min<std::size_t>(begin, kDensityReplay));
  if (from > 0) {
    SaturationRenewal saturation(r);
    if (saturation.used() && !saturation.renews(P[from], T[from])) {
      std::size_t k = from;
      while (k-- > 0)
        if (saturation.renews(P[k], T[k])) {
          evaluateAt(r, P[k], T[k], memory);
          break;
        }
    }
  }
  for (std::size_t j = from; j < begin; ++j) evaluateAt(r, P[j], T[j], memory);
}

}  // namespace

std::size_t maxThreads() { return std::max<std::size_t>(64, 4 * std::size_t{std::thread::hardware_concurrency()}); }

std::size_t partsFor(std::size_t count, std::size_t threads) {
  return std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(count, 1));
}

namespace {

// Parts computed in parallel, each from the memory a replay gives it: the
// results are those of one pass over all the points (no water model carries
// anything a replay does not rebuild; IAPWS-95 starts every density search
// afresh).
template <class Start, class Points>
void inCheckedParts(std::size_t count, std::size_t parts, Progress& progress, const Start& start,
                    const Points& points) {
  inParts(count, parts, progress, [&](std::size_t begin, std::size_t end, std::size_t part) {
    EvalMemory memory = start(begin);
    points(memory, begin, end, part, true);
  });
}

}  // namespace

PointTable evaluatePoints(const Reaction& r, const double* P, const double* T, std::size_t count, std::size_t threads,
                          bool progressLine) {
  PointTable table = emptyTable(r, count);
  const std::size_t parts = partsFor(count, threads);
  std::vector<std::vector<PointNote>> notes(parts);
  Progress progress(progressLine, count);
  const auto start = [&](std::size_t begin) {
    EvalMemory memory(r);
    NoteList list;
    evaluateReference(r, memory, Notes(&list));
    replayBefore(r, P, T, begin, memory);
    return memory;
  };
  const auto points = [&](EvalMemory& memory, std::size_t begin, std::size_t end, std::size_t part, bool first) {
    NoteList list;
    const Notes sink(&list);
    notes[part].clear();
    for (std::size_t i = begin; i < end; ++i) {
      const Properties p = evaluateAt(r, P[i], T[i], memory, sink);
      keepNotes(r, list, i, notes[part]);
      storeRow(r, P[i], T[i], p, i, table, notes[part]);
      if (first && (i - begin) % 1024 == 1023) progress.done(1024);
    }
  };
  inCheckedParts(count, parts, progress, start, points);
  table.notes = joined(notes);
  return table;
}

std::vector<double> searchPoints(const Reaction& r, const SearchSpec& wanted, const double* P, const double* xco2,
                                 const double* lnK, std::size_t count, std::size_t threads,
                                 std::vector<PointNote>& notes, bool progressLine) {
  std::vector<double> teq(count, kNaN);
  std::vector<std::vector<PointNote>> parts(partsFor(count, threads));
  Progress progress(progressLine, count);
  inParts(count, parts.size(), progress, [&](std::size_t begin, std::size_t end, std::size_t part) {
    EvalMemory memory(r);
    NoteList list;
    const Notes sink(&list);
    evaluateReference(r, memory, sink);
    list.notes.clear();
    const auto search = [&](std::size_t i, const Notes& to) {
      const EquilibriumQuery q{wanted.kind, lnK[i], wanted.PFRAC, xco2[i], wanted.TLO, wanted.THI};
      return equilibriumTemperature(r, P[i], q, memory, to);
    };
    // every search starts from the memory of the reference point, so that
    // its result does not depend on the searches before it (nor on the parts)
    const EvalMemory start = memory;
    for (std::size_t i = begin; i < end; ++i) {
      memory = start;
      const SearchResult s = search(i, sink);
      keepNotes(r, list, i, parts[part]);
      if (s.outcome == SearchOutcome::Found)
        teq[i] = s.T;
      else
        parts[part].push_back({i, searchFailureText(s, lnK[i])});
      progress.done(1);
    }
  });
  notes = joined(parts);
  return teq;
}

}  // namespace kw::python
