/*
 * Generates string table projects, runs commands and file operations to be timed, and prints the
 * measured ratios. Generated projects are cached between runs under the temporary folder, while
 * anything a benchmark writes to lives in a ScratchDir that goes with its object. WorkingTarget
 * joins the two: it copies the cached tables into a scratch folder and restores them on each
 * PutBack. For the results, RunAndPrintRatios hands a RatioReporter to the benchmark library,
 * which fills it through ReportRuns; the ratio lines are printed from what it kept once all runs
 * are over.
 */
#include "bench/bench_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace bench {

ScratchDir::ScratchDir(const std::string& tag)
{
    std::random_device rd;
    // The random number keeps apart runs that use the same tag at the same time.
    m_path = std::filesystem::temp_directory_path() / ("vellomar-bench-" + tag + "-" + std::to_string(rd()));
    std::filesystem::create_directories(m_path);
}

ScratchDir::~ScratchDir()
{
    // With an error code remove_all reports a failed removal there instead of throwing, which in a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

static std::string Identifier(const std::string& prefix, int i)
{
    char digits[16];
    // Pads to five digits but never cuts: 42 gives 00042 and 1234567 stays whole. The longest int
    // with its sign and terminator takes 12 of the 16 bytes.
    std::snprintf(digits, sizeof digits, "%05d", i);
    return prefix + digits;
}

void WriteProject(const std::filesystem::path& dir, const std::string& language, int entries, const std::string& prefix,
                  int changedEvery)
{
    const auto tables = dir / "String Tables";
    std::filesystem::create_directories(tables / language);
    std::string def = "[Data]\r\n";
    for (int i = 0; i < entries; ++i)
        def += "Entry" + std::to_string(i) + "=" + Identifier(prefix, i) + "\r\n";
    def += "\r\n";
    for (int i = 0; i < entries; ++i)
        def += "[" + Identifier(prefix, i) + "]\r\nComment=Comment for entry " + std::to_string(i) + "\r\n\r\n";
    WriteAll(tables / "Default.shl", def);

    std::string val = "[Data]\r\n";
    for (int i = 0; i < entries; ++i)
        val += Identifier(prefix, i) + "=The text of string number " + std::to_string(i) + " in " + language +
               (changedEvery > 0 && i % changedEvery == 0 ? ", changed" : "") + "\r\n";
    WriteAll(tables / language / "value.shl", val);
}

std::filesystem::path CachedProject(const std::string& name, const std::string& language, int entries,
                                    const std::string& prefix, int changedEvery)
{
    return CachedProject(name, std::vector<std::string>{language}, entries, prefix, changedEvery);
}

std::filesystem::path CachedProject(const std::string& name, const std::vector<std::string>& languages, int entries,
                                    const std::string& prefix, int changedEvery)
{
    // The format version in the folder name: a change to WriteProject must not meet old files. A
    // project of several languages is named by their count.
    const std::string languageTag = languages.size() == 1 ? "" : "-" + std::to_string(languages.size()) + "l";
    // Three languages and 1000 entries under the name "copy" give "copy-3l-1000". The languages
    // themselves, the prefix and changedEvery are not part of the folder name, so projects that
    // differ in these need different names, or the first one generated is returned for all.
    const auto dir = std::filesystem::temp_directory_path() / "vellomar-bench-cache" / "v1" /
                     (name + languageTag + "-" + std::to_string(entries));
    // The marker is written last. A folder left by an interrupted run lacks it, and is removed and
    // generated again rather than used half full.
    const auto done = dir / "complete";
    if (std::filesystem::exists(done))
        return dir;
    std::filesystem::remove_all(dir);
    for (const std::string& language : languages)
        WriteProject(dir, language, entries, prefix, changedEvery);
    WriteAll(done, "");
    return dir;
}

ProcessRun RunProcess(const std::vector<std::string>& argv)
{
    // The pointers refer to the strings in argv, which outlive the call. The list is built before
    // the fork, so the child has only system calls to make. execv does not search PATH, so the
    // first element must be a path to the program.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ProcessRun run;
    // Taken before the fork, so the time includes creating the process and loading the program.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0)
        return run;
    // The child must not return into the benchmark. If execv fails, _exit leaves without flushing
    // output buffers copied from the parent or running its exit handlers, and the caller sees
    // status 127.
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Linux gives ru_maxrss in units of 1024 bytes: 2048 means 2 MiB.
    run.peakBytes = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
    return run;
}

std::uint64_t FileSize(const std::filesystem::path& file)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : size;
}

std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string FastRead(const std::filesystem::path& file)
{
    std::string bytes;
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0)
        return bytes;
    std::error_code ec;
    bytes.resize(static_cast<size_t>(std::filesystem::file_size(file, ec)));
    size_t used = 0;
    // One read() may deliver less than asked for, so reading goes on until the buffer is full. End
    // of file or an error stops it early, and the text is then cut to the bytes that arrived.
    while (used < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n <= 0)
            break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(used);
    return bytes;
}

bool AtomicRewrite(const std::filesystem::path& file, const std::string& bytes)
{
    // The temporary file sits beside its target because rename() cannot cross file systems.
    const std::string temp = file.string() + ".bench-tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as a failure; it is not continued.
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // The call stands before "&& ok" here and at close, so both run even after an earlier failure.
    // The rename has ok first, so that an incomplete file never replaces the target.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), file.c_str()) == 0;
    // Flushing the folder is what makes the rename itself durable; flushing the file covers only
    // its contents.
    const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ok = ::fsync(dir) == 0 && ok;
        ::close(dir);
    }
    return ok;
}

void WriteAllFlushed(const std::filesystem::path& file, const std::string& bytes)
{
    WriteAll(file, bytes);
    // fsync works on the file, not on what was written through one descriptor, so a read-only one
    // opened afterwards is enough.
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    // Only single measurements are kept. Failed runs and the aggregates of repetitions, such as
    // mean and median, are left out.
    for (const Run& run : runs)
        if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
            // Keyed by function name without arguments, so of several runs the last one stays. The
            // value is in the benchmark's own time unit, so two benchmarks compared by PrintRatio
            // must use the same unit.
            m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
            Measured& measured = m_runs.emplace_back();
            measured.function = run.run_name.function_name;
            measured.args = run.run_name.args;
            for (const auto& [counter, value] : run.counters)
                measured.counters[counter] = value.value;
        }
}

namespace {

void PrintRatioLine(const std::string& name, const std::string& what, double ratio, double bound,
                    const std::string& unit = "x")
{
    if (unit == "x")
        std::printf("%s / baseline (%s): %.2fx", name.c_str(), what.c_str(), ratio);
    else
        std::printf("%s (%s): %.2f %s", name.c_str(), what.c_str(), ratio, unit.c_str());
    // A bound of 0 prints no verdict. A ratio of 2.5 against a bound of 3 ends in "2.50x  (bound
    // 3x: within)".
    if (bound > 0)
        std::printf("  (bound %g%s: %s)", bound, unit == "x" ? "x" : (" " + unit).c_str(),
                    ratio <= bound ? "within" : "EXCEEDED");
    std::printf("\n");
}

}  // namespace

void RatioReporter::PrintRatio(const std::string& name, const std::string& baseline, const std::string& what,
                               double bound) const
{
    const auto found = m_times.find(name);
    const auto base = m_times.find(baseline);
    // A benchmark that the command line filtered out has no time here, so its line is skipped.
    if (found == m_times.end() || base == m_times.end() || base->second <= 0)
        return;
    PrintRatioLine(name, what, found->second / base->second, bound);
}

void RatioReporter::PrintCounter(const std::string& name, const std::string& counter, const std::string& what,
                                 double bound, const std::string& unit, const char* boundAt) const
{
    for (const Measured& run : m_runs) {
        if (run.function != name)
            continue;
        const auto found = run.counters.find(counter);
        // Compares the text of the arguments, since run.args is a std::string. Runs with other
        // arguments get bound 0 below and so no verdict.
        const bool bounded = !boundAt || run.args == boundAt;
        if (found != run.counters.end())
            PrintRatioLine(run.args.empty() ? name : name + "/" + run.args, what, found->second, bounded ? bound : 0,
                           unit);
    }
}

int RunAndPrintRatios(int argc, char** argv, std::initializer_list<Ratio> ratios)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the options it knows, so whatever remains is an error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const Ratio& r : ratios)
        reporter.PrintCounter(r.name, r.counter, r.what, r.bound, r.unit, r.boundAt);
    // An exceeded bound shows only in the printed line; the exit status stays 0.
    return 0;
}

std::vector<std::filesystem::path> TableFiles(const std::filesystem::path& project,
                                              const std::vector<std::string>& languages)
{
    std::vector<std::filesystem::path> files{project / "String Tables" / "Default.shl"};
    for (const std::string& language : languages)
        files.push_back(project / "String Tables" / language / "value.shl");
    return files;
}

// Members are initialized in the order the class declares them, and this relies on it: m_dir needs
// the path of m_scratch, and m_files needs m_dir.
WorkingTarget::WorkingTarget(const std::filesystem::path& pristine, const std::string& tag,
                             const std::vector<std::string>& languages)
    : m_scratch(tag), m_dir(m_scratch.path() / "target"), m_pristine(TableFiles(pristine, languages)),
      m_files(TableFiles(m_dir, languages))
{
    // The folders must exist before PutBack, because AtomicRewrite creates its temporary file in
    // them.
    for (const auto& file : m_files)
        std::filesystem::create_directories(file.parent_path());
    PutBack();
}

std::uint64_t WorkingTarget::PristineBytes() const
{
    std::uint64_t bytes = 0;
    for (const auto& file : m_pristine)
        bytes += FileSize(file);
    return bytes;
}

void WorkingTarget::PutBack() const
{
    // Both lists come from TableFiles with the same languages, so index i names the same table in
    // each.
    for (size_t i = 0; i < m_files.size(); ++i)
        AtomicRewrite(m_files[i], FastRead(m_pristine[i]));
    ::sync();
}

}  // namespace bench
