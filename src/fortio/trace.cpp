/*
 * Writes trace lines to the attached console; without one, each method returns before building a
 * record.
 */
#include "fortio/trace.h"

#include <string>

namespace kw {

void Trace::enter(std::string_view name) const {
  if (!console_) return;
  // The leading blank is carriage control, which the console drops.
  std::string text = " ENTERING ";
  text += name;
  console_->record(text);
}

void Trace::line(std::string_view text) const {
  if (console_) console_->record(text);
}

void Trace::line(std::string_view text, std::initializer_list<fio::Value> values) const {
  if (!console_) return;
  std::string rec(text);
  rec += fio::freeText(values);
  console_->record(rec);
}

}  // namespace kw
