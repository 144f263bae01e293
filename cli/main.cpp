// vellomar-cli: compares and copies string entries between projects from the command line.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "res/string_table.h"

int main(int argc, char** argv)
{
    res::RegisterStrings();
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> words(argv + 1, argv + argc);
    cli::Console console{std::cout, std::cerr, std::cin, ::isatty(STDIN_FILENO) == 1};
    const int status = cli::RunCommandLine(words, console);
    std::cout.flush();
    return std::cout.fail() && status == 0 ? 1 : status;
}
