/*
 * Lays out what a copy over several languages did, or in a dry run would do, as aligned text or as
 * one JSON document. The two printers walk result.entries in order and pair an entry's language
 * outcomes with request.languages by index, so those lists must keep one order. Entry actions get
 * their words as ActionWords, language actions as the LanguageWords below, through WordsFor
 * overloads told apart by the enum. The report only refers to its parts, and nothing here changes
 * them.
 */
#include "cli/copy_languages_report.h"

#include <algorithm>
#include <array>
#include <ostream>

#include "cli/copy_words.h"
#include "cli/json_output.h"
#include "cli/number_ranges.h"
#include "cli/report.h"

namespace cli {

namespace {

struct LanguageWords {
    LanguageAction action;
    const char* name;  // in JSON and in a plan's listing
    const char* done;  // in the listing of a run
};

// WordsFor searches by action, so the order of the rows matters only in that the first is its
// fallback. A new LanguageAction needs a row here.
constexpr std::array kLanguageWords{
    LanguageWords{LanguageAction::Added, "add", "added"},
    LanguageWords{LanguageAction::NoText, "none", "none (no text in the source)"},
    LanguageWords{LanguageAction::Overwritten, "overwrite", "overwritten"},
    LanguageWords{LanguageAction::Same, "same", "same"},
    LanguageWords{LanguageAction::Ask, "ask", "asked"},
    LanguageWords{LanguageAction::Kept, "keep", "kept"},
    LanguageWords{LanguageAction::Skipped, "skip", "skipped"},
};

const LanguageWords& WordsFor(LanguageAction action)
{
    for (const auto& words : kLanguageWords)
        if (words.action == action)
            return words;
    // Gives the returned reference something to refer to when an action has no row; such an action
    // would read as "add".
    return kLanguageWords.front();
}

const char* PlannedWord(LanguageAction action)
{
    // A plan lists actions by their JSON name except for NoText: a bare "none" would not tell that
    // it is the source that lacks the text.
    return action == LanguageAction::NoText ? "none (no text in the source)" : WordsFor(action).name;
}

std::size_t CountOf(const AllLanguagesResult& result, EntryAction action)
{
    return static_cast<std::size_t>(std::count_if(result.entries.begin(), result.entries.end(),
                                                  [action](const auto& entry) { return entry.action == action; }));
}

// Added entries take ascending numbers, so a long run reads as one range.
std::string EntryNumbers(const AllLanguagesResult& result)
{
    std::vector<int> numbers;
    for (const auto& entry : result.entries)
        if (entry.action == EntryAction::Added)
            numbers.push_back(entry.entryNumber);
    return NumberRanges(numbers);
}

std::string Joined(const std::vector<CString>& names)
{
    std::string joined;
    // The separator goes in front of a name once something is there, so two names give "de, fr"
    // and an empty list an empty string.
    for (const auto& name : names)
        joined += (joined.empty() ? "" : ", ") + Display(name);
    return joined;
}

}  // namespace

void PrintOneSidedLanguages(std::ostream& out, const AllLanguagesRequest& request)
{
    if (!request.onlySource.empty())
        out << "Only in the source, not created in the target: " << Joined(request.onlySource) << '\n';
    if (!request.onlyTarget.empty())
        out << "Only in the target, left alone (new entries get no text there): " << Joined(request.onlyTarget) << '\n';
}

void AddLanguageMembers(Json& document, const AllLanguagesRequest& request)
{
    // Each array is set before it is filled, so a list without names appears as [] and not as a
    // missing member. Each reference is done with before the next key is added, so none has to
    // outlast an insertion into the document.
    Json& languages = document["languages"] = Json::array();
    for (const auto& language : request.languages)
        languages.push_back({{"source", JsonText(language.language.source.view())},
                             {"target", JsonText(language.language.target.view())}});
    Json& onlySource = document["onlySource"] = Json::array();
    for (const auto& name : request.onlySource)
        onlySource.push_back(JsonText(name.view()));
    Json& onlyTarget = document["onlyTarget"] = Json::array();
    for (const auto& name : request.onlyTarget)
        onlyTarget.push_back(JsonText(name.view()));
}

void PrintCopyLanguagesText(std::ostream& out, const CopyLanguagesReport& report)
{
    const auto& result = report.result;
    std::vector<std::string> labels;
    std::size_t width = 0;
    // Labels are all made and measured before a line is written, since the column is as wide as
    // the longest. labels[i] belongs to entries[i].
    for (const auto& entry : result.entries) {
        const ActionWords& words = WordsFor(entry.action);
        std::string label = report.dryRun ? words.name : words.done;
        // The number takes the place of the table's word: entry 12 reads "append as entry 12" in a
        // plan and "added as entry 12" after a run.
        if (entry.action == EntryAction::Added)
            label =
                (report.dryRun ? "append" : "added") + std::string(" as entry ") + std::to_string(entry.entryNumber);
        width = std::max(width, label.size());
        labels.push_back(std::move(label));
    }
    for (std::size_t i = 0; i < result.entries.size(); ++i) {
        const auto& entry = result.entries[i];
        // Two spaces follow the widest label. With a width of 18, a label of 4 characters gets 18
        // - 4 + 2 = 16; width is at least every label's size, so the unsigned subtraction cannot
        // wrap.
        out << labels[i] << std::string(width - labels[i].size() + 2, ' ') << Display(entry.identifier) << '\n';
        // Stops at the shorter of the two lists, so neither is read past its end if their lengths
        // differ.
        for (std::size_t l = 0; l < entry.languages.size() && l < report.request.languages.size(); ++l) {
            const LanguageOutcome& language = entry.languages[l];
            out << "    " << Display(report.request.languages[l].language.target) << ": "
                << (report.dryRun ? PlannedWord(language.action) : WordsFor(language.action).done) << '\n';
            if (language.action == LanguageAction::Ask)
                out << "        source: " << Display(language.sourceText) << '\n'
                    << "        target: " << Display(language.targetText) << '\n';
        }
    }

    std::vector<std::pair<std::size_t, std::string>> counts;
    for (const auto& words : kActions) {
        // A plan's summary leaves out Kept and a run's leaves out Ask; the other actions are
        // handed on even with a count of zero.
        const bool possible = report.dryRun ? words.action != EntryAction::Kept : words.action != EntryAction::Ask;
        if (!possible)
            continue;
        const std::size_t count = CountOf(result, words.action);
        std::string word = report.dryRun ? words.planned : words.done;
        if (words.action == EntryAction::Added && count > 0)
            word += (count == 1 ? " (entry " : " (entries ") + EntryNumbers(result) + ")";
        counts.emplace_back(count, std::move(word));
    }
    out << (report.dryRun ? "Dry run, nothing written: " : "") << CountSummary(counts) << '\n';
    std::vector<CString> shared;
    for (const auto& language : report.request.languages)
        shared.push_back(language.language.target);
    out << "Languages: " << Joined(shared) << '\n';
    PrintOneSidedLanguages(out, report.request);
}

void PrintCopyLanguagesJson(std::ostream& out, const CopyLanguagesReport& report)
{
    // Actions carry the same names in JSON for a plan and for a run; dryRun is what tells the two
    // apart.
    Json document = {{"dryRun", report.dryRun}, {"mode", ModeName(report.request.mode)}, {"allLanguages", true}};
    document["source"] = {{"folder", JsonText(report.source.directory.view())}};
    document["target"] = {{"folder", JsonText(report.target.directory.view())}};
    AddLanguageMembers(document, report.request);
    Json& entries = document["entries"] = Json::array();
    for (const auto& entry : report.result.entries) {
        Json member = {{"identifier", JsonText(entry.identifier.view())}, {"action", WordsFor(entry.action).name}};
        if (entry.action == EntryAction::Added)
            member["entry"] = entry.entryNumber;
        Json& languages = member["languages"] = Json::array();
        for (std::size_t l = 0; l < entry.languages.size() && l < report.request.languages.size(); ++l) {
            const LanguageOutcome& language = entry.languages[l];
            Json item = {{"language", JsonText(report.request.languages[l].language.target.view())},
                         {"action", WordsFor(language.action).name}};
            // A skipped language carries neither text. An added entry has no targetText in any
            // language, being new to the target.
            if (language.action != LanguageAction::Skipped)
                item["sourceText"] = JsonText(language.sourceText.view());
            if (entry.action != EntryAction::Added && language.action != LanguageAction::Skipped)
                item["targetText"] = JsonText(language.targetText.view());
            languages.push_back(std::move(item));
        }
        entries.push_back(std::move(member));
    }
    Json& counts = document["counts"] = Json::object();
    // Counts every row of kActions, including zeros and the action that the text summary leaves
    // out.
    for (const auto& words : kActions)
        counts[words.name] = CountOf(report.result, words.action);
    document["nextEntry"] = report.result.nextEntry;
    out << JsonDocument(document);
}

}  // namespace cli
