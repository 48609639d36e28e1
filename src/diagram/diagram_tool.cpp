// kwolan-diagram: the phase diagrams, run by "kwolan diagram".
#include <iostream>
#include <string>
#include <vector>

#include "diagram/diagram_main.h"
#include "fortio/staged_file.h"

// Under the leak sanitizer: the memory that the font configuration library
// and the loader of the plotting library's drivers keep until the process
// ends is not this program's leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libltdl.so\n"; }

int main(int argc, char** argv) {
  if (!kw::fio::openClosedStandardDescriptors()) return 4;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = kw::diagram::main(args, std::cout, std::cerr);
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "kwolan diagram: cannot write the standard output\n";
    return 4;
  }
  return status;
}
