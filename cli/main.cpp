// vellomar-cli: compares and copies string entries between projects from the command line.
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/output_stream.h"
#include "cli/status_line.h"
#include "res/string_table.h"

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // Every block of a mebibyte or more gets its own mapping, given back when it is freed. The
    // allocator would otherwise raise that limit after each large free, and later tables of a
    // million entries would then stand beside the freed room of earlier ones instead of in it.
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    res::RegisterStrings();
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> words(argv + 1, argv + argc);
    // Results go through a buffer that keeps why a write failed, so that a lost report is said.
    cli::DescriptorBuffer outBuffer(STDOUT_FILENO);
    std::ostream out(&outBuffer);
    // On a terminal, standard error also carries a long command's progress.
    std::optional<cli::StatusLine> status;
    std::optional<std::ostream> terminalErr;
    if (::isatty(STDERR_FILENO) == 1) {
        status.emplace(STDERR_FILENO);
        terminalErr.emplace(&*status);
    }
    cli::Console console{out, terminalErr ? *terminalErr : std::cerr, std::cin, ::isatty(STDIN_FILENO) == 1,
                         status ? &*status : nullptr};
    return cli::RunCommandLine(words, console);
}
