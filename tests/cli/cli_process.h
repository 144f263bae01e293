// Runs the built vellomar-cli as a child process: arguments in; standard input from a pipe or
// from a pseudo-terminal; standard output, standard error and the exit status out.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace cli_test {

struct Finished {
    int status = -1;  // the exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

enum class Input { Pipe, Terminal };

class CliProcess {
public:
    // With `outputPath`, standard output is that file (such as /dev/full) instead of a pipe.
    CliProcess(const std::vector<std::string>& args, Input input, const std::string& outputPath = {});
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    void Write(std::string_view text);
    // Reads standard error until it holds `text`; false if the program ends first or after
    // a generous wait (a hung child fails the test rather than hanging it).
    bool WaitForError(std::string_view text);
    // Ends the input (a pipe is closed; a terminal sends end of file), reads the rest, waits.
    Finished Finish();

private:
    bool Pump(int timeoutMs);

    pid_t m_pid = -1;
    Input m_input;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    Finished m_result;
};

// Runs to the end with `input` on a pipe as its standard input.
Finished RunCli(const std::vector<std::string>& args, std::string_view input = {});
// Runs to the end with standard output written into `outputPath`; `out` stays empty.
Finished RunCliWithOutputTo(const std::vector<std::string>& args, const std::string& outputPath);

}  // namespace cli_test
