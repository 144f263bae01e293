// Where a command writes and where its questions are answered from: results on standard output,
// messages and questions on standard error, answers from the terminal or from piped input.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace cli {

class StatusLine;

struct Console {
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
    bool inIsTerminal = false;  // a person types the answers; piped input is a script's
    // When standard error is a terminal: `err` writes through it, and a long command may show
    // its progress there.
    StatusLine* status = nullptr;

    // One line of input without its line break (and a CR before it); nullopt at the end. A line
    // longer than 4 KiB comes back cut after 4 KiB and one byte, the rest left to read, so that
    // endless input is never held whole.
    std::optional<std::string> ReadLine();
};

}  // namespace cli
