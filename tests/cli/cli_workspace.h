// A fresh temporary folder for one test, holding copies of the fixture projects (the fixtures in
// the repository are never touched), with helpers to make odd projects and to snapshot bytes.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/file_bytes.h"

namespace cli_test {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Every file under `dir` by its relative path, with its bytes.
using Snapshot = std::map<std::string, std::string>;
Snapshot SnapshotOf(const std::filesystem::path& dir);
// The same without the copies kept for undo ("String Tables/.vellomar-undo"), whose records name
// the program that made them and when: the project's own files.
Snapshot ProjectFilesOf(const std::filesystem::path& dir);

class Workspace {
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const std::filesystem::path& root() const { return m_root; }
    // A copy of tests/fixtures/cli/<name> in the workspace (as `copyName`, when given); its
    // path as a string.
    std::string Fixture(const std::string& name, const std::string& copyName = {}) const;
    // A path in the workspace, as a string.
    std::string Path(const std::string& relative) const { return (m_root / relative).string(); }

private:
    std::filesystem::path m_root;
};

// "String Tables/Default.shl" or "String Tables/<language>/value.shl" of a project folder.
std::filesystem::path DefaultFile(const std::string& project);
std::filesystem::path ValueFile(const std::string& project, const std::string& language);

}  // namespace cli_test
