#include "cli/copy_report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ostream>
#include <string>
#include <utility>

#include "cli/copy_words.h"
#include "cli/json_output.h"
#include "cli/number_ranges.h"
#include "cli/report.h"

namespace cli {

namespace {

bool ShowsTexts(EntryAction action)
{
    return action == EntryAction::Ask;
}

std::size_t CountOf(const TransferResult& result, EntryAction action)
{
    std::size_t count = 0;
    for (const auto& entry : result.entries)
        count += entry.action == action;
    return count;
}

// Added entries take ascending numbers, so a long run reads as one range.
std::string EntryNumbers(const TransferResult& result)
{
    std::vector<int> numbers;
    for (const auto& entry : result.entries)
        if (entry.action == EntryAction::Added)
            numbers.push_back(entry.entryNumber);
    return NumberRanges(numbers);
}

// An entry's label: what was (or would be) done, and for an added one its number.
void AppendLabel(std::string& out, const CopyReport& report, const EntryOutcome& entry)
{
    if (entry.action != EntryAction::Added) {
        const ActionWords& words = WordsFor(entry.action);
        out += report.dryRun ? words.name : words.done;
        return;
    }
    out += report.dryRun ? "append" : "added";
    out += " as entry ";
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, entry.entryNumber);
    out.append(digits, written.ptr);
}

// The length AppendLabel gives, without making the label: a million entries are measured before
// any is written.
std::size_t LabelWidth(const CopyReport& report, const EntryOutcome& entry)
{
    if (entry.action != EntryAction::Added) {
        const ActionWords& words = WordsFor(entry.action);
        return std::char_traits<char>::length(report.dryRun ? words.name : words.done);
    }
    std::size_t digits = entry.entryNumber < 0 ? 2 : 1;
    for (long long n = entry.entryNumber < 0 ? -static_cast<long long>(entry.entryNumber) : entry.entryNumber; n >= 10;
         n /= 10)
        ++digits;
    return std::char_traits<char>::length(report.dryRun ? "append" : "added") +
           std::char_traits<char>::length(" as entry ") + digits;
}

}  // namespace

void PrintCopyText(std::ostream& out, const CopyReport& report)
{
    // One line an entry, labels in one column: the widest label is found first, then the lines
    // are written out in blocks as they are made, so that a million entries hold no copy of the
    // report in memory.
    std::string label;
    std::size_t width = 0;
    for (const auto& entry : report.result.entries)
        width = std::max(width, LabelWidth(report, entry));
    constexpr std::size_t kBlock = std::size_t{1} << 16;
    std::string block;
    block.reserve(kBlock + 256);
    for (std::size_t i = 0; i < report.result.entries.size(); ++i) {
        const EntryOutcome& entry = report.result.entries[i];
        label.clear();
        AppendLabel(label, report, entry);
        block += label;
        block.append(width - label.size() + 2, ' ');
        AppendDisplay(block, report.identifiers[i].view());
        block += '\n';
        if (ShowsTexts(entry.action)) {
            for (const auto& [name, text] : {std::pair<const char*, const CString&>{"source", entry.sourceText()},
                                             std::pair<const char*, const CString&>{"target", entry.targetText()}}) {
                block += "    ";
                block += name;
                block += ": ";
                AppendDisplay(block, text.view());
                block += '\n';
            }
        }
        if (block.size() >= kBlock) {
            out << block;
            block.clear();
        }
    }
    out << block;

    std::vector<std::pair<std::size_t, std::string>> counts;
    for (const auto& words : kActions) {
        const bool possible = report.dryRun ? words.action != EntryAction::Kept : words.action != EntryAction::Ask;
        if (!possible)
            continue;
        const std::size_t count = CountOf(report.result, words.action);
        std::string word = report.dryRun ? words.planned : words.done;
        if (words.action == EntryAction::Added && count > 0)
            word += (count == 1 ? " (entry " : " (entries ") + EntryNumbers(report.result) + ")";
        counts.emplace_back(count, std::move(word));
    }
    out << (report.dryRun ? "Dry run, nothing written: " : "") << CountSummary(counts) << '\n';
}

void PrintCopyJson(std::ostream& out, const CopyReport& report)
{
    Json document = {{"dryRun", report.dryRun}, {"mode", ModeName(report.mode)}};
    AddSideMembers(document["source"], report.source);
    AddSideMembers(document["target"], report.target);
    document["languagesDiffer"] = report.source.language.Compare(report.target.language) != 0;
    Json& entries = document["entries"] = Json::array();
    for (std::size_t i = 0; i < report.result.entries.size(); ++i) {
        const EntryOutcome& entry = report.result.entries[i];
        Json member = {{"identifier", JsonText(report.identifiers[i].view())}, {"action", WordsFor(entry.action).name}};
        if (entry.action == EntryAction::Added)
            member["entry"] = entry.entryNumber;
        if (ShowsTexts(entry.action) || entry.action == EntryAction::Overwritten || entry.action == EntryAction::Kept) {
            member["sourceText"] = JsonText(entry.sourceText().view());
            member["targetText"] = JsonText(entry.targetText().view());
        }
        entries.push_back(std::move(member));
    }
    Json& counts = document["counts"] = Json::object();
    for (const auto& words : kActions)
        counts[words.name] = CountOf(report.result, words.action);
    document["nextEntry"] = report.result.nextEntry;
    out << JsonDocument(document);
}

}  // namespace cli
