#pragma once
// What a model can tell the user while it works. A model never writes a
// stream: it hands a note to the sink it was given, in the order the events
// happen, and the report layer decides where and how each note is written.
// The debug trace goes through the same sink, so that every line keeps its
// place among the others.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kw {

enum class NoteKind {
  Trace,                // a line of the debug trace: text, then values
  DensityNotConverged,  // the density solver used up its iterations: TK, P, rho
  SlopesCrossed,        // two transition boundaries have crossed at this pressure
  ThreeBoundaries,      // the pressure integral would cross a third boundary back
  FluidBelowRange,      // the CO2-H2O fluid is not computed at or below 600 K
  FluidAboveRange,      // the CO2-H2O fluid is not computed above 1050 degrees C
  AboveDataLimit,       // a participant's data hold only up to a temperature: position, limit K
};

using NoteValue = std::variant<std::int64_t, double>;

struct Note {
  NoteKind kind = NoteKind::Trace;
  std::string text;                // the trace text
  std::vector<NoteValue> values;   // the trace values, or the kind's numbers in the order above
};

class NoteSink {
 public:
  virtual ~NoteSink() = default;
  virtual void note(const Note& n) = 0;
};

// Collects the notes, for callers without a report.
class NoteList : public NoteSink {
 public:
  void note(const Note& n) override { notes.push_back(n); }
  std::vector<Note> notes;
};

// Raising notes: a default Notes is silent, and the trace is on only when
// asked for.
class Notes {
 public:
  Notes() = default;
  explicit Notes(NoteSink* sink, bool trace = false) : sink_(sink), trace_(sink && trace) {}

  bool on() const { return trace_; }
  NoteSink* sink() const { return sink_; }
  // " ENTERING NAME"
  void enter(std::string_view name) const {
    if (trace_) sink_->note({NoteKind::Trace, " ENTERING " + std::string(name), {}});
  }
  // One trace line as given (its first character is carriage control).
  void line(std::string_view text) const {
    if (trace_) sink_->note({NoteKind::Trace, std::string(text), {}});
  }
  // A trace line made of the text followed by the values in free format.
  void line(std::string_view text, std::initializer_list<NoteValue> values) const {
    if (trace_) sink_->note({NoteKind::Trace, std::string(text), values});
  }
  void raise(NoteKind kind, std::initializer_list<NoteValue> values = {}) const {
    if (sink_) sink_->note({kind, {}, values});
  }

 private:
  NoteSink* sink_ = nullptr;
  bool trace_ = false;
};

// The models' name for the note raiser they trace through.
using Trace = Notes;

}  // namespace kw
