// Shared pieces of the benchmarks: scratch folders and generated projects of a given size.
#pragma once

#include <filesystem>
#include <string>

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

}  // namespace bench
