/*
 * Builds the bytes of small projects and places them in a random temporary folder that is removed
 * with its Workspace. The constructor makes the root and points both projects into it, but no
 * project file exists until a test calls Write. Request then ties the two projects' paths into one
 * transfer request.
 */
#include "tests/support/project_fixture.h"

#include <random>

using namespace transfer;

namespace transfer_test {

namespace fs = std::filesystem;

// For {{"A", "x"}} this gives the lines [Data], Entry0=A, an empty one, [A] and Comment=x.
std::string DefaultShl(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string bytes = "[Data]\r\n";
    for (size_t i = 0; i < entries.size(); ++i)
        bytes += "Entry" + std::to_string(i) + "=" + entries[i].first + "\r\n";
    for (const auto& [identifier, comment] : entries)
        bytes += "\r\n[" + identifier + "]\r\nComment=" + comment + "\r\n";
    return bytes;
}

std::string ValueShl(const std::vector<std::pair<std::string, std::string>>& texts)
{
    std::string bytes = "[Data]\r\n";
    for (const auto& [identifier, text] : texts)
        bytes += identifier + "=" + text + "\r\n";
    return bytes;
}

Project::Project(const fs::path& dir, const std::string& language) : m_dir(dir), m_language(language)
{}

fs::path Project::ValuePath() const
{
    return m_dir / "String Tables" / m_language / "value.shl";
}

void Project::Write(const std::string& defaultBytes, const std::string& valueBytes) const
{
    WriteBytes(DefaultPath(), defaultBytes);
    WriteBytes(ValuePath(), valueBytes);
}

static fs::path FreshRoot()
{
    std::random_device rd;
    fs::path root = fs::temp_directory_path() / ("vellomar-transfer-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(root);
    return root;
}

// Members are initialised in declaration order, the projects before m_root, so they start with
// empty paths and get their real ones in the body.
Workspace::Workspace(const std::string& sourceLanguage, const std::string& targetLanguage)
    : source(fs::path(), sourceLanguage), target(fs::path(), targetLanguage), m_root(FreshRoot())
{
    source = Project(m_root / "source", sourceLanguage);
    target = Project(m_root / "target", targetLanguage);
}

Workspace::~Workspace()
{
    std::error_code ec;
    // The error_code overloads keep a failed clean-up from throwing out of the destructor.
    fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_root, ec);
}

TransferRequest Workspace::Request(std::vector<CString> selected, OverwriteMode mode,
                                   std::vector<CString> targetListed) const
{
    TransferRequest request =
        OneLanguageRequest(source.DefaultPath().string(), source.ValuePath().string(), target.DefaultPath().string(),
                           target.ValuePath().string(), {source.language(), target.language()});
    // Counted before the move below empties the list.
    request.nextEntry = static_cast<int>(targetListed.size());
    request.targetIdentifiers = std::move(targetListed);
    request.selectedIdentifiers = std::move(selected);
    request.mode = mode;
    return request;
}

}  // namespace transfer_test
