#pragma once
// The balance check of a reaction: every element and the charge conserved,
// water included. It only warns: the run goes on either way.
#include <istream>
#include <string>
#include <vector>

#include "cli/equation.h"
#include "database/catalog.h"

namespace kw::cli {

// "reaction is not balanced: O +1, H +2" when the reaction does not
// conserve an element or the charge; "cannot check the balance: ..." naming
// the species whose formula cannot be read; nothing when it is balanced.
std::vector<std::string> balanceWarnings(const Equation& eq);

// A reaction of a reaction file, as far as the balance check needs it.
struct FileReaction {
  std::string title;
  Equation equation;
};

// The reactions of a reaction file, read record by record as the run reads
// them, up to the first one that cannot be read this way (a record the run
// will refuse, an index the database lacks, a path option the run asks for
// again at the keyboard): the run itself reports what is wrong there.
std::vector<FileReaction> reactionsOfFile(std::istream& in, const std::string& name, const db::Catalog& catalog);

}  // namespace kw::cli
