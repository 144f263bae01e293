// What a check command line chooses: the kinds looked for (--only, --ignore, --with) and the
// findings left out as intended (--ignore-from).
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/selection.h"
#include "store/check_finding.h"

namespace cli {

// The default kinds, or those of --only, with those of --with added and those of --ignore taken
// away. Throws CliError (Usage) for a kind it does not know, naming the known ones.
store::KindSet ChosenKinds(const Arguments& args);

// Findings that an --ignore-from file names: lines "IDENTIFIER KIND" or "IDENTIFIER *" (every
// kind), the identifier matched as command lines name identifiers (see NamesIdentifier); blank
// lines and lines beginning with "#" say nothing.
class IgnoredFindings {
public:
    IgnoredFindings();  // leaves nothing out
    ~IgnoredFindings();
    IgnoredFindings(IgnoredFindings&&) noexcept;
    IgnoredFindings& operator=(IgnoredFindings&&) noexcept;
    // Reads `path` ("-": `standardInput`). Throws CliError: ReadFailed when it cannot be read (or
    // holds a NUL byte or a line over 64 KiB), Usage naming a line that is not "IDENTIFIER KIND".
    static IgnoredFindings Read(const std::string& path, std::istream& standardInput);

    bool Leaves(const store::Finding& finding) const;

private:
    struct Lines;
    std::unique_ptr<const Lines> m_lines;  // null: nothing left out
};

}  // namespace cli
