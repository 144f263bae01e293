#include "cli/selection.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "cli/cli_error.h"
#include "platform/display_text.h"

namespace cli {

namespace {

std::string Folded(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    for (const char c : text)
        folded += AsciiLower(c);
    return folded;
}

std::string_view TrimmedBlanks(std::string_view line)
{
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> ReadNames(std::istream& in)
{
    std::vector<std::string> names;
    std::string line;
    for (bool first = true; std::getline(in, line); first = false) {
        // Editors on Windows like to start a UTF-8 file with a byte-order mark.
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        if (first && line.starts_with(kByteOrderMark))
            line.erase(0, kByteOrderMark.size());
        const auto name = TrimmedBlanks(line);
        if (!name.empty())
            names.emplace_back(name);
    }
    return names;
}

std::string UnknownNamesMessage(const std::vector<std::string>& unknown, const std::string& listedIn)
{
    constexpr std::size_t kShown = 5;
    std::string message = unknown.size() == 1 ? "the identifier " : "the identifiers ";
    for (std::size_t i = 0; i < unknown.size() && i < kShown; ++i)
        message += (i ? ", \"" : "\"") + unknown[i] + "\"";
    if (unknown.size() > kShown)
        message += " and " + std::to_string(unknown.size() - kShown) + " more";
    message += (unknown.size() == 1 ? " is" : " are") + std::string(" not listed in \"") + listedIn +
               "\"; nothing was done; \"vellomar-cli list\" shows the identifiers";
    return message;
}

}  // namespace

std::vector<CString> SelectInListOrder(const std::vector<CString>& listed, const std::vector<std::string>& names,
                                       const std::string& listedIn)
{
    std::unordered_map<std::string, bool> used;  // folded name -> named a listed item
    for (const auto& name : names)
        used.emplace(Folded(name), false);

    const auto take = [&used](std::string_view form) {
        const auto found = used.find(Folded(form));
        if (found == used.end())
            return false;
        found->second = true;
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
    for (const auto& name : names) {
        auto& found = used.at(Folded(name));
        if (!found) {
            unknown.push_back(name);
            found = true;  // reported once, however often it was given
        }
    }
    if (!unknown.empty())
        throw CliError(ExitCode::UnknownIdentifier, UnknownNamesMessage(unknown, listedIn));
    return selected;
}

std::vector<std::string> ReadIdentifierFile(const std::string& path, std::istream& standardInput)
{
    if (path == "-")
        return ReadNames(standardInput);
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw CliError(ExitCode::ReadFailed, "the identifier file \"" + path + "\" is a folder");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw CliError(ExitCode::ReadFailed,
                       "cannot read the identifier file \"" + path + "\": " + std::strerror(errno));
    auto names = ReadNames(file);
    if (file.bad())
        throw CliError(ExitCode::ReadFailed, "cannot read the identifier file \"" + path + "\"");
    return names;
}

}  // namespace cli
