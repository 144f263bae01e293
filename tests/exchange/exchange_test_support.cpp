/*
 * Drives the exchange writers in memory and runs outside programs for the tests. Written takes a
 * writer through Begin, its units and End, and UnitsOf brings parsed units back to the same plain
 * type, so a round trip can be compared with ==. FindProgram tells whether a tool is there to run,
 * and RunTool starts one and gathers its output and exit status.
 */
#include "tests/exchange/exchange_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <ostream>

#include "exchange/file_writer.h"

extern char** environ;

namespace exchange_test {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Unit's namespace for a
// failed comparison to show readable fields.
void PrintTo(const Unit& unit, std::ostream* out)
{
    *out << "{" << unit.identifier << " | " << unit.comment << " | " << unit.reference << " | " << unit.translation
         << "}";
}

exchange::ExportHeader GermanHeader()
{
    exchange::ExportHeader header;
    header.projectName = "demo";
    header.languages = {"0009-English", "en", "0007-German", "de"};
    header.generator = "vellomar-cli 1.0";
    return header;
}

std::string Written(exchange::Format format, const std::vector<Unit>& units, std::vector<std::string>* leftOut,
                    bool byteOrderMark)
{
    const auto writer = exchange::MakeFileWriter(format, byteOrderMark);
    std::string out;
    writer->Begin(GermanHeader(), out);
    for (const Unit& unit : units) {
        std::string why;
        // A unit the writer turns down does not stop the file: its identifier is noted if the
        // caller asked, and the reason is dropped.
        if (!writer->Unit({unit.identifier, unit.comment, unit.reference, unit.translation}, out, &why) && leftOut)
            leftOut->push_back(unit.identifier);
    }
    writer->End(out);
    return out;
}

std::vector<Unit> UnitsOf(const exchange::TranslationFile& file)
{
    std::vector<Unit> units;
    for (const auto& unit : file.units)
        units.push_back({unit.identifier, unit.comment, unit.reference, unit.translation});
    return units;
}

std::optional<std::string> FindProgram(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // With "/a:/b" the pieces start at 0 and 3, then start becomes 6, past the size of 5, and the
    // loop ends. Empty pieces, as in "/a::/b", are skipped.
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

ToolRun RunTool(const std::vector<std::string>& args)
{
    ToolRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    // The child writes through descriptors 1 and 2 and has no use for the reading end.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    // The pointers borrow from args, which outlives the spawn; the list must end in a null
    // pointer.
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its writing end before reading, or read would wait forever for an
    // end of file.
    close(pipeFds[1]);
    std::string piece(4096, '\0');
    // The output is drained before waitpid, because a child that fills the pipe blocks until
    // someone reads.
    for (ssize_t n; (n = read(pipeFds[0], piece.data(), piece.size())) > 0;)
        run.out.append(piece.data(), static_cast<std::size_t>(n));
    close(pipeFds[0]);
    // When nothing was spawned there is no child to wait for, and status keeps its -1.
    if (spawned != 0)
        return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace exchange_test
