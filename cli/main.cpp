// vellomar-cli: compares and copies string entries between projects from the command line.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/output_stream.h"
#include "res/string_table.h"

int main(int argc, char** argv)
{
    res::RegisterStrings();
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> words(argv + 1, argv + argc);
    // Results go through a buffer that keeps why a write failed, so that a lost report is said.
    cli::DescriptorBuffer outBuffer(STDOUT_FILENO);
    std::ostream out(&outBuffer);
    cli::Console console{out, std::cerr, std::cin, ::isatty(STDIN_FILENO) == 1};
    return cli::RunCommandLine(words, console);
}
