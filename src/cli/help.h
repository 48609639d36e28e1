#pragma once
// The --help text of each subcommand.
#include <string_view>

namespace kw::cli {
// The text for "kwolan SUBCOMMAND --help"; empty for an unknown name.
std::string_view helpText(std::string_view subcommand);
}  // namespace kw::cli
