// __complete: the words the shell completions offer, filtered here by the typed prefix, so that
// a million entries cost one read of Default.shl and the shell is handed only the few that fit.
#include "cli/cmd_complete.h"

#include <chrono>
#include <ostream>

#include "cli/cli_error.h"
#include "cli/quoted.h"
#include "platform/cstring.h"
#include "platform/fs/folder_lock.h"
#include "platform/fs/path_case.h"
#include "store/string_tables.h"

using namespace store;

namespace cli {

namespace {

enum class Offered { Identifiers, Languages };

struct CompleteRequest {
    Offered what = Offered::Identifiers;
    std::string directory;
    std::string prefix;
};

CompleteRequest ParseRequest(const std::vector<std::string>& words)
{
    CompleteRequest request;
    if (words.size() < 2 || words.size() > 3 || (words[0] != "identifiers" && words[0] != "languages"))
        throw CliError(ExitCode::Usage, std::string(kCompleteCommand) + " takes identifiers or languages, a project "
                                                                        "folder and the typed prefix");
    request.what = words[0] == "languages" ? Offered::Languages : Offered::Identifiers;
    request.directory = words[1];
    if (words.size() == 3)
        request.prefix = words[2];
    return request;
}

// The words that start with the prefix as typed, or failing those, in other letter case (as the
// commands name identifiers and languages); each goes out as soon as it is known to be offered.
class Matches {
public:
    Matches(std::string_view prefix, std::ostream& out) : m_prefix(prefix), m_out(out) {}

    void Consider(std::string_view word)
    {
        if (word.size() < m_prefix.size() || !Offerable(word))
            return;
        const std::string_view head = word.substr(0, m_prefix.size());
        if (head == m_prefix) {
            m_exact = true;
            m_otherCase.clear();
            Print(word);
        } else if (!m_exact && EqualsNoCase(head, m_prefix)) {
            m_otherCase.emplace_back(word);
        }
    }
    // Prints the other-case matches when no word matched exactly.
    void Finish()
    {
        for (const auto& word : m_otherCase)
            Print(word);
        m_otherCase.clear();
    }

private:
    // Words go out one a line, so one holding a line break cannot be offered (no identifier can
    // hold one; the shells' readers of the list split there); nor can a NUL byte, which no
    // argument can hold; an empty word completes nothing.
    static bool Offerable(std::string_view word)
    {
        return !word.empty() && word.find('\n') == std::string_view::npos && word.find('\0') == std::string_view::npos;
    }

    void Print(std::string_view word)
    {
        m_out.write(word.data(), static_cast<std::streamsize>(word.size()));
        m_out.put('\n');
    }

    std::string_view m_prefix;
    std::ostream& m_out;
    bool m_exact = false;
    std::vector<std::string> m_otherCase;
};

}  // namespace

ExitCode RunComplete(const std::vector<std::string>& words, Console& console)
{
    const CompleteRequest request = ParseRequest(words);
    const CString directory(request.directory);
    // A reader's lock, if no copy holds the project just now, so that none starts while we read;
    // never waited for, and never the exclusive lock that recovering a project would take: the
    // files are replaced by renames, so a read without the lock still sees each file whole.
    platform::fs::FolderLock lock;
    lock.Acquire(platform::fs::ResolvePathCase(request.directory + "/String Tables"), platform::fs::LockMode::Shared,
                 std::chrono::milliseconds(0));

    Matches matches(request.prefix, console.out);
    if (request.what == Offered::Languages) {
        for (const auto& language : ListLanguages(directory))
            matches.Consider(language.view());
    } else {
        const CString defaultFile = DefaultFilePath(directory);
        std::string why;
        const auto consider = [&](std::string_view identifier) { matches.Consider(identifier); };
        if (!ForEachListedEntry(defaultFile, consider, &why))
            throw CliError(ExitCode::ReadFailed, "cannot read " + Quoted(defaultFile) + ": " + why);
    }
    matches.Finish();
    return ExitCode::Ok;
}

}  // namespace cli
