#include "fortio/whole_lines.h"

#include <atomic>
#include <mutex>

namespace kw::fio {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> deferring{0};        // writes under way
std::atomic<int> deferredSignal{0};   // a stop that came meanwhile
static_assert(std::atomic<int>::is_always_lock_free);

// Ends the program by the signal as its default action does.
void stopNow(int sig) {
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

extern "C" void onStopSignal(int sig) {
  if (deferring.load() > 0)
    deferredSignal.store(sig);
  else
    stopNow(sig);
}

// The stopping signals left at their default action are taken over, once:
// outside a write they still end the program at once. A signal that is
// ignored or handled elsewhere (an interpreter's SIGINT) is left alone.
void takeOverStopSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int sig : kStopSignals) {
      struct sigaction old {};
      if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO)) continue;
      struct sigaction sa {};
      sa.sa_handler = onStopSignal;
      sa.sa_flags = SA_RESTART;
      sigemptyset(&sa.sa_mask);
      ::sigaction(sig, &sa, nullptr);
    }
  });
}

}  // namespace

StopSignalsDeferred::StopSignalsDeferred() {
  takeOverStopSignals();
  deferring.fetch_add(1);
}

StopSignalsDeferred::~StopSignalsDeferred() {
  if (deferring.fetch_sub(1) == 1)
    if (const int sig = deferredSignal.exchange(0)) stopNow(sig);
}

bool StopSignalsDeferred::active() { return deferring.load() > 0; }

WholeLines::WholeLines(std::ostream& target) : std::ostream(nullptr), buf_(target) { rdbuf(&buf_); }

WholeLines::~WholeLines() { buf_.deliver(buf_.pending.size()); }

WholeLines::Buf::int_type WholeLines::Buf::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  const char c = traits_type::to_char_type(ch);
  pending += c;
  if (c == '\n') deliver(pending.size());
  return ch;
}

std::streamsize WholeLines::Buf::xsputn(const char* s, std::streamsize n) {
  pending.append(s, static_cast<std::size_t>(n));
  const std::size_t end = pending.rfind('\n');
  if (end != std::string::npos) deliver(end + 1);
  return n;
}

int WholeLines::Buf::sync() {
  deliver(pending.size());
  return target ? 0 : -1;
}

void WholeLines::Buf::deliver(std::size_t upto) {
  if (upto == 0) return;
  const StopSignalsDeferred whole;
  target.write(pending.data(), static_cast<std::streamsize>(upto));
  target.flush();
  pending.erase(0, upto);
}

}  // namespace kw::fio
