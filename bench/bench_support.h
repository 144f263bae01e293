// Shared pieces of the benchmarks: scratch folders and generated projects of a given size.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace bench {

// A fresh folder under the system's temporary folder, removed when the object goes.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Writes a project under `dir`: "String Tables/Default.shl" with `entries` entries
// (identifiers "<prefix>00000".., a section with a comment each) and
// "String Tables/<language>/value.shl" with a text for each. CR LF line breaks.
void WriteProject(const std::filesystem::path& dir, const std::string& language, int entries,
                  const std::string& prefix = "IDS_STRING_");

std::string ReadAll(const std::filesystem::path& file);
void WriteAll(const std::filesystem::path& file, const std::string& bytes);

// Baseline pieces: the quickest plain read (one buffer, read() to the end), and the rewrite our
// engine does without any parsing (temporary file, flushed, renamed, folder flushed).
std::string FastRead(const std::filesystem::path& file);
bool AtomicRewrite(const std::filesystem::path& file, const std::string& bytes);
// WriteAll, then flushed, so that a reset between timed runs leaves no dirty data behind.
void WriteAllFlushed(const std::filesystem::path& file, const std::string& bytes);

// Keeps each benchmark's mean time per iteration so that ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // Prints "name / baseline (what): R.RRx" and, with bound > 0, whether R is within it.
    void PrintRatio(const std::string& name, const std::string& baseline, const std::string& what,
                    double bound = 0) const;
    // The same line for a ratio a benchmark measured itself and left in counter `counter`.
    void PrintCounter(const std::string& name, const std::string& counter, const std::string& what,
                      double bound = 0) const;

private:
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_counters;   // "name/counter"
};

}  // namespace bench
