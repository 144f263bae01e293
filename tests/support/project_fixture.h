// Small projects in a fresh temporary folder for the transfer tests, and their files' bytes.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/file_bytes.h"
#include "transfer/transfer.h"

namespace transfer_test {

// "Default.shl" bytes: entries 0.. in order, then one section with a Comment per identifier.
std::string DefaultShl(const std::vector<std::pair<std::string, std::string>>& entries);
// "value.shl" bytes: one Data key per identifier.
std::string ValueShl(const std::vector<std::pair<std::string, std::string>>& texts);

using testing_support::ReadBytes;
using testing_support::WriteBytes;

// One project folder: "String Tables/Default.shl" and "String Tables/<language>/value.shl".
class Project {
public:
    Project(const std::filesystem::path& dir, const std::string& language);
    void Write(const std::string& defaultBytes, const std::string& valueBytes) const;

    const std::filesystem::path& dir() const { return m_dir; }
    std::filesystem::path DefaultPath() const { return m_dir / "String Tables" / "Default.shl"; }
    std::filesystem::path ValuePath() const;
    std::string DefaultBytes() const { return ReadBytes(DefaultPath()); }
    std::string ValueBytes() const { return ReadBytes(ValuePath()); }
    const std::string& language() const { return m_language; }

private:
    std::filesystem::path m_dir;
    std::string m_language;
};

// A fresh temporary folder holding a source and a target project; removed afterwards.
class Workspace {
public:
    explicit Workspace(const std::string& sourceLanguage = "0009-English",
                       const std::string& targetLanguage = "0009-English");
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const std::filesystem::path& root() const { return m_root; }
    Project source;
    Project target;

    // A request over the two projects' paths; targetIdentifiers and nextEntry as a target load
    // of `targetListed` would leave them.
    transfer::TransferRequest Request(std::vector<CString> selected, transfer::OverwriteMode mode,
                                      std::vector<CString> targetListed) const;

private:
    std::filesystem::path m_root;
};

}  // namespace transfer_test
