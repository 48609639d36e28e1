// Layouts: the check of a layout text at run time, and the parsing of a
// layout into its items (once per constant layout text).
#include "fortio/fortio.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>

#include "fortio/program.h"

namespace kw::fio {

namespace detail {

// Turns a layout text into a flat array of items addressed by index, and rejects malformed text
// with std::logic_error. The parser drives a builder that appends items in reading order; compile
// then closes the array with an End and scans it for the restart point, for items that cannot be
// read and for size estimates. Those scans stop at an End, so the array must be closed first.
// programOf decides who owns the result: a cache private to each thread for constant texts, the
// caller's pointer for others.
void malformedLayout(const char* reason, int offset) {
  throw std::logic_error(std::string("malformed layout at offset ") + std::to_string(offset) + ": " + reason);
}

}  // namespace detail

Layout Layout::runtime(const char* text) {
  const detail::LayoutError e = detail::checkLayout(text);
  if (e.message != nullptr) {
    // A null text is spelled out because appending a null char pointer to a std::string is
    // undefined.
    throw std::logic_error(std::string("malformed layout ") + (text ? text : "(null)") + " at offset " +
                           std::to_string(e.offset) + ": " + e.message);
  }
  return Layout(text, Unchecked{});
}

namespace program {

namespace {

class ProgramBuilder {
 public:
  explicit ProgramBuilder(Program& p) : p_(p) {}

  void edit(char kind, int repeat, int w, int d, bool hasWidth) {
    Op op;
    op.kind = Op::Kind::Edit;
    op.edit = kind;
    op.repeat = repeat;
    op.w = w;
    op.d = d;
    op.hasWidth = hasWidth;
    p_.ops.push_back(op);
  }
  void skip(int count) {
    Op op;
    op.kind = Op::Kind::Skip;
    op.w = count;
    p_.ops.push_back(op);
  }
  void literal(const char* first, const char* last) {
    Op op;
    op.kind = Op::Kind::Literal;
    op.first = static_cast<std::uint32_t>(p_.pool.size());
    // Needs quotes in pairs between first and last: the second of a pair is stepped over, so IT''S
    // puts four characters in the pool.
    for (const char* c = first; c != last; ++c) {
      p_.pool += *c;
      if (*c == '\'') ++c;  // '' stands for one quote
    }
    op.size = static_cast<std::uint32_t>(p_.pool.size() - op.first);
    p_.ops.push_back(op);
  }
  void slash() {
    Op op;
    op.kind = Op::Kind::Slash;
    p_.ops.push_back(op);
  }
  void open(int repeat) {
    Op op;
    op.kind = Op::Kind::Group;
    op.repeat = repeat;
    // An index, not a pointer, is kept because later push_backs may move the array; the stack
    // pairs each close with the innermost open group.
    groups_.push_back(p_.ops.size());
    p_.ops.push_back(op);
  }
  void close() {
    Op& group = p_.ops[groups_.back()];
    group.first = static_cast<std::uint32_t>(p_.ops.size());
    // Single means exactly one Edit between the Group and its End: 3(E12.4) at index 0 has the
    // Edit at 1 and the End at 2. Output then multiplies the two repeats instead of recursing.
    group.single = group.first == groups_.back() + 2 && p_.ops[groups_.back() + 1].kind == Op::Kind::Edit;
    groups_.pop_back();
    p_.ops.push_back(Op{});
  }

 private:
  Program& p_;
  std::vector<std::size_t> groups_;
};

// The sizes of the records a layout gives when every field has a value, for
// reserving; gives up after a bounded number of steps (nested repeats).
class RecordSizer {
 public:
  explicit RecordSizer(const Program& p) : p_(p) {}
  bool run(std::size_t i) {
    for (;; ++i) {
      // The budget is a member, so all recursion levels draw on it and nested repeats cannot
      // multiply the work.
      if (--budget_ < 0) return false;
      const Op& op = p_.ops[i];
      switch (op.kind) {
        case Op::Kind::End:
          return true;
        case Op::Kind::Edit:
          add(static_cast<std::size_t>(op.repeat) * static_cast<std::size_t>(op.w));
          break;
        case Op::Kind::Skip:
          add(static_cast<std::size_t>(op.w));
          break;
        case Op::Kind::Literal:
          add(op.size);
          break;
        case Op::Kind::Slash:
          ++count;
          current_ = 0;
          break;
        case Op::Kind::Group:
          for (int r = 0; r < op.repeat; ++r)
            if (!run(i + 1)) return false;
          // Lands on the group's End, and the loop's ++i then steps past it.
          i = op.first;
          break;
      }
    }
  }
  std::size_t longest = 0;
  std::size_t count = 1;

 private:
  void add(std::size_t n) {
    current_ += n;
    longest = std::max(longest, current_);
  }
  const Program& p_;
  long budget_ = 4096;
  std::size_t current_ = 0;
};

}  // namespace

std::unique_ptr<Program> compile(const char* text) {
  auto p = std::make_unique<Program>();
  ProgramBuilder b(*p);
  const detail::LayoutError e = detail::LayoutParser<ProgramBuilder>(text, b).run();
  if (e.message != nullptr) detail::malformedLayout(e.message, e.offset);
  p->ops.push_back(Op{});
  // Reversion restarts at the last top-level group, or at the beginning.
  for (std::size_t i = 0; p->ops[i].kind != Op::Kind::End; ++i) {
    // Jumping to the group's End skips nested groups, so only top-level ones count. In
    // I4,2(F8.2),A3 the Group is item 1 and revert becomes 1; restarting on the Group itself
    // applies its repeat again.
    if (p->ops[i].kind == Op::Kind::Group) {
      p->revert = i;
      i = p->ops[i].first;
    }
  }
  // Without an Edit from the restart point on, leftover values would never be consumed; output
  // checks this flag and throws instead of looping.
  for (std::size_t i = p->revert; i < p->ops.size(); ++i)
    if (p->ops[i].kind == Op::Kind::Edit) p->revertHasData = true;
  for (const Op& op : p->ops) {
    if (op.kind == Op::Kind::Literal) {
      p->inputProblem = "a literal cannot be read";
      break;
    }
    if (op.kind == Op::Kind::Edit && op.edit == 'A' && !op.hasWidth) {
      p->inputProblem = "A needs a width for reading";
      break;
    }
  }
  RecordSizer sizer(*p);
  // Both figures only size buffers, so they may be capped, or replaced by defaults when the budget
  // runs out, without changing the output.
  if (sizer.run(0)) {
    p->recordLength = std::min<std::size_t>(sizer.longest, 4096);
    p->recordCount = std::min<std::size_t>(sizer.count, 64);
  } else {
    p->recordLength = 160;
    p->recordCount = 8;
  }
  return p;
}

namespace {

// The parsed layouts of the constant layout texts, by the address of the
// text: each text is parsed on its first use. The number of entries is
// bounded by the number of layout constants in the program.
class ProgramCache {
 public:
  const Program& get(const char* text) {
    // The size stays a power of two, 256 and then doublings, so that size - 1 works as a mask.
    if (slots_.empty()) slots_.resize(256);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = slot(text, mask);; i = (i + 1) & mask) {
      // Addresses are compared, not characters: equal texts at two addresses get two entries.
      if (slots_[i].key == text) return *slots_[i].program;
      if (slots_[i].key == nullptr) break;
    }
    // Compiling comes first, so a throw leaves the cache unchanged. The unique_ptr keeps each
    // Program in place when owned_ grows, so slots and returned references stay valid.
    owned_.emplace_back(text, compile(text));
    // At most half the slots are filled, so probing always meets an empty one. The 129th entry
    // makes 258 > 256 and doubles the table to 512; the new entry is already in owned_ and is
    // inserted with the rest.
    if (2 * owned_.size() > slots_.size()) {
      slots_.assign(2 * slots_.size(), Slot{});
      for (const auto& [key, program] : owned_) insert(key, program.get());
    } else {
      insert(text, owned_.back().second.get());
    }
    return *owned_.back().second;
  }

 private:
  struct Slot {
    const char* key = nullptr;
    const Program* program = nullptr;
  };
  static std::size_t slot(const char* text, std::size_t mask) {
    const std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(text)) * 0x9E3779B97F4A7C15ull;
    // High bits of the product are used because its low bits depend only on the low bits of the
    // address.
    return static_cast<std::size_t>(h >> 40) & mask;
  }
  // Expects a key not yet in the table and at least one free slot.
  void insert(const char* key, const Program* program) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot(key, mask);
    while (slots_[i].key != nullptr) i = (i + 1) & mask;
    slots_[i] = {key, program};
  }
  std::vector<Slot> slots_;
  std::vector<std::pair<const char*, std::unique_ptr<Program>>> owned_;
};

}  // namespace

// For a text that is not constant, the reference points into `local`, which must outlive its use.
const Program& programOf(Layout layout, std::unique_ptr<Program>& local) {
  if (layout.constantText()) {
    thread_local ProgramCache cache;
    return cache.get(layout.text());
  }
  local = compile(layout.text());
  return *local;
}

std::string descriptor(const Op& op) {
  std::string s(1, op.edit);
  if (op.hasWidth) s += std::to_string(op.w);
  if (op.edit == 'F' || op.edit == 'E') s += "." + std::to_string(op.d);
  return s;
}

}  // namespace program
}  // namespace kw::fio
