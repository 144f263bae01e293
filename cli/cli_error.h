// The one way a command gives up: a message for standard error and the exit status to end with.
#pragma once

#include <stdexcept>
#include <string>

#include "cli/exit_codes.h"

namespace cli {

class CliError : public std::runtime_error {
public:
    CliError(ExitCode code, const std::string& message) : std::runtime_error(message), m_code(code) {}
    ExitCode code() const { return m_code; }

private:
    ExitCode m_code;
};

}  // namespace cli
