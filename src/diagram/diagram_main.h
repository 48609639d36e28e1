#pragma once
// kwolan diagram: the subcommand that draws the P-T phase diagram of a set
// of phases.
#include <ostream>
#include <string>
#include <vector>

namespace kw::diagram {

// `args` are the arguments after "diagram". Returns the exit status: 0 when
// the diagram was written, 1 when the database or an output file cannot be
// opened, 2 for a command line or phases that give no diagram (one line on
// `err`).
int main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The --help text.
const char* helpText();

}  // namespace kw::diagram
