#include "cli/selection.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "cli/cli_error.h"
#include "cli/quoted.h"
#include "platform/display_text.h"

namespace cli {

namespace {

std::string_view TrimmedBlanks(std::string_view line)
{
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// Identifiers are short; a longer line is no list of them (or a device that never ends a line),
// and reading it whole would grow without bound.
constexpr std::size_t kLongestLine = 64 * 1024;

[[noreturn]] void ThrowBadLine(std::size_t lineNumber, const std::string& source, const std::string& why)
{
    throw CliError(ExitCode::ReadFailed,
                   "line " + std::to_string(lineNumber) + " of " + source + " " + why + "; nothing was done");
}

// Reads in blocks, so that no line (nor a NUL-filled device) is held beyond kLongestLine bytes.
void ReadLines(std::istream& in, const std::string& source, const LineTaker& take)
{
    std::string line;
    std::size_t lineNumber = 1;
    const auto endLine = [&] {
        // Editors on Windows like to start a UTF-8 file with a byte-order mark.
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        if (lineNumber == 1 && line.starts_with(kByteOrderMark))
            line.erase(0, kByteOrderMark.size());
        if (line.ends_with('\r'))
            line.pop_back();
        if (line.size() > kLongestLine)
            ThrowBadLine(lineNumber, source, "is longer than " + std::to_string(kLongestLine) + " bytes");
        if (const auto trimmed = TrimmedBlanks(line); !trimmed.empty())
            take(lineNumber, trimmed);
        line.clear();
    };
    std::string block(64 * 1024, '\0');
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        const std::streamsize got =
            buffer ? buffer->sgetn(block.data(), static_cast<std::streamsize>(block.size())) : 0;
        if (got <= 0)
            break;
        std::string_view rest(block.data(), static_cast<std::size_t>(got));
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view part = rest.substr(0, end);
            if (part.find('\0') != std::string_view::npos)
                ThrowBadLine(lineNumber, source, "holds a NUL byte");
            // Room for a mark before and a CR after the longest line.
            if (line.size() + part.size() > kLongestLine + 4)
                ThrowBadLine(lineNumber, source, "is longer than " + std::to_string(kLongestLine) + " bytes");
            line += part;
            if (end == std::string_view::npos)
                break;
            endLine();
            ++lineNumber;
            rest.remove_prefix(end + 1);
        }
    }
    if (!line.empty())
        endLine();
}

std::string UnknownNamesMessage(const std::vector<std::string>& unknown, const std::string& listedIn)
{
    constexpr std::size_t kShown = 5;
    std::string message = unknown.size() == 1 ? "the identifier " : "the identifiers ";
    for (std::size_t i = 0; i < unknown.size() && i < kShown; ++i)
        message += (i ? ", \"" : "\"") + unknown[i] + "\"";
    if (unknown.size() > kShown)
        message += " and " + std::to_string(unknown.size() - kShown) + " more";
    message += (unknown.size() == 1 ? " is" : " are") + std::string(" not listed in ") + Quoted(listedIn) +
               "; nothing was done; \"vellomar-cli list\" shows the identifiers";
    return message;
}

}  // namespace

GivenNames::GivenNames(const std::vector<std::string>& names)
{
    m_index.Reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        m_index.Insert(names[i], i);
}

bool GivenNames::Names(std::string_view listed) const
{
    return Find(listed) || (!platform::IsValidUtf8(listed) && Find(platform::DisplayUtf8(listed)));
}

std::vector<CString> SelectInListOrder(const std::vector<CString>& listed, const std::vector<std::string>& names,
                                       const std::string& listedIn)
{
    // The names are indexed, not the list: a thousand names picked from a million identifiers
    // cost a million probes of a small table, and nothing made for each identifier.
    const GivenNames given(names);
    std::vector<bool> used(names.size(), false);  // by a name's first position
    const auto take = [&](std::string_view form) {
        const size_t* at = given.Find(form);
        if (!at)
            return false;
        used[*at] = true;
        return true;
    };
    std::vector<CString> selected;
    for (const auto& item : listed) {
        // Both forms are tried so that each matching name is marked as used.
        const bool byBytes = take(item.view());
        const bool byDisplay = !platform::IsValidUtf8(item.view()) && take(platform::DisplayUtf8(item.view()));
        if (byBytes || byDisplay)
            selected.push_back(item);
    }

    std::vector<std::string> unknown;
    for (size_t i = 0; i < names.size(); ++i) {
        const size_t first = *given.Find(names[i]);
        if (!used[first]) {
            unknown.push_back(names[i]);
            used[first] = true;  // reported once, however often it was given
        }
    }
    if (!unknown.empty())
        throw CliError(ExitCode::UnknownIdentifier, UnknownNamesMessage(unknown, listedIn));
    return selected;
}

void ReadLineFile(const std::string& path, std::istream& standardInput, const std::string& what, const LineTaker& take)
{
    if (path == "-")
        return ReadLines(standardInput, "standard input", take);
    const std::string named = "the " + what + " " + Quoted(path);
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw CliError(ExitCode::ReadFailed, named + " is a folder");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw CliError(ExitCode::ReadFailed, "cannot read " + named + ": " + std::strerror(errno));
    ReadLines(file, named, take);
    if (file.bad())
        throw CliError(ExitCode::ReadFailed, "cannot read " + named);
}

std::vector<std::string> ReadIdentifierFile(const std::string& path, std::istream& standardInput)
{
    std::vector<std::string> names;
    ReadLineFile(path, standardInput, "identifier file",
                 [&](std::size_t, std::string_view name) { names.emplace_back(name); });
    return names;
}

}  // namespace cli
