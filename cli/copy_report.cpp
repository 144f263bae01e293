/*
 * Prints the outcome of a transfer as text or JSON, for one language, for all shared languages or
 * for an import. Everything is joined by index: entries[i] belongs to
 * request.selectedIdentifiers[i], and LanguageOf(i, l) to request.languages[l], so these lists
 * must keep one order. allLanguages chooses the layout, dryRun the wording of a plan or of a run.
 * The text printer measures labels with LabelWidth before it builds them with AppendLabel, and the
 * two have to agree to the character.
 */
#include "cli/copy_report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ostream>
#include <string>
#include <utility>

#include "cli/copy_words.h"
#include "cli/number_ranges.h"
#include "cli/report.h"

using namespace transfer;

namespace cli {

namespace {

struct LanguageWords {
    LanguageAction action;
    const char* name;  // in JSON and in a plan's listing
    const char* done;  // in the listing of a run
};

// Searched by action, not indexed by it, so rows may move as long as the first remains the
// fallback. Every LanguageAction needs its row.
constexpr std::array kLanguageWords{
    LanguageWords{LanguageAction::Added, "add", "added"},
    LanguageWords{LanguageAction::NoText, "none", "none (no text in the source)"},
    LanguageWords{LanguageAction::Overwritten, "overwrite", "overwritten"},
    LanguageWords{LanguageAction::Same, "same", "same"},
    LanguageWords{LanguageAction::Ask, "ask", "asked"},
    LanguageWords{LanguageAction::Kept, "keep", "kept"},
    LanguageWords{LanguageAction::Skipped, "skip", "skipped"},
};

const LanguageWords& LanguageWordsFor(LanguageAction action)
{
    for (const auto& words : kLanguageWords)
        if (words.action == action)
            return words;
    // Reached only by an action without a row, which would then be shown as "add" or "added".
    return kLanguageWords.front();
}

// A language's word in the listing.
const char* ListedWord(LanguageAction action, bool dryRun)
{
    if (!dryRun)
        return LanguageWordsFor(action).done;
    // The short name "none" is meant for JSON; in a listing, a plan words NoText as a run does, so
    // that the reader learns the reason.
    return action == LanguageAction::NoText ? "none (no text in the source)" : LanguageWordsFor(action).name;
}

// Decides for one-language reports only; with several languages, each language's own action
// decides. JSON adds two more actions to this one, see EntryMember.
bool ShowsTexts(EntryAction action)
{
    return action == EntryAction::Ask;
}

std::size_t CountOf(const TransferResult& result, EntryAction action)
{
    std::size_t count = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& entry : result.entries)
        count += entry.action == action;
    return count;
}

// Added entries take ascending numbers, so a long run reads as one range.
std::string EntryNumbers(const TransferResult& result)
{
    std::vector<int> numbers;
    // A negative number marks an added text that has no entry of its own. Skipping it here means
    // the result can be empty even though entries were added.
    for (const auto& entry : result.entries)
        if (entry.action == EntryAction::Added && entry.entryNumber >= 0)
            numbers.push_back(entry.entryNumber);
    return NumberRanges(numbers);
}

std::string Joined(const std::vector<CString>& names)
{
    std::string joined;
    for (const auto& name : names)
        joined += (joined.empty() ? "" : ", ") + Display(name);
    return joined;
}

// An entry's label: what was (or would be) done, and for an added one its number.
void AppendLabel(std::string& out, bool dryRun, const EntryOutcome& entry)
{
    // An import's added text takes no entry of its own.
    if (entry.action != EntryAction::Added || entry.entryNumber < 0) {
        // The branches here must stay in step with LabelWidth, which repeats the same test and the
        // same words.
        const ActionWords& words = WordsFor(entry.action);
        out += dryRun ? words.name : words.done;
        return;
    }
    out += dryRun ? "append" : "added";
    out += " as entry ";
    // Sixteen characters hold any 32-bit number, which takes at most 11 with its sign, so to_chars
    // has no failure to handle. It writes no terminating null, hence the append up to written.ptr.
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, entry.entryNumber);
    out.append(digits, written.ptr);
}

// The length AppendLabel gives, without making the label: a million entries are measured before
// any is written.
std::size_t LabelWidth(bool dryRun, const EntryOutcome& entry)
{
    // If this gave less than AppendLabel's length, the padding in PrintCopyText, an unsigned
    // subtraction, would wrap to a huge count.
    if (entry.action != EntryAction::Added || entry.entryNumber < 0) {
        const ActionWords& words = WordsFor(entry.action);
        return std::char_traits<char>::length(dryRun ? words.name : words.done);
    }
    // Starts at one digit and adds one for each division by ten that is still possible: 1234 goes
    // to 123, 12 and 1, giving 4. In a plan the label is then 6 + 10 + 4 = 20 characters, as in
    // "append as entry 1234".
    std::size_t digits = entry.entryNumber < 0 ? 2 : 1;
    for (long long n = entry.entryNumber < 0 ? -static_cast<long long>(entry.entryNumber) : entry.entryNumber; n >= 10;
         n /= 10)
        ++digits;
    return std::char_traits<char>::length(dryRun ? "append" : "added") + std::char_traits<char>::length(" as entry ") +
           digits;
}

void AppendTexts(std::string& out, const char* indent, const CString& source, const CString& target)
{
    // The pairs hold references, so neither text is copied on its way into the output.
    for (const auto& [name, text] : {std::pair<const char*, const CString&>{"source", source},
                                     std::pair<const char*, const CString&>{"target", target}}) {
        out += indent;
        out += name;
        out += ": ";
        AppendDisplay(out, text.view());
        out += '\n';
    }
}

// The lines under an entry's label: the texts of a question in one language, or a line for each
// language (with the texts where it would be asked).
void AppendEntryDetail(std::string& out, const CopyReport& report, std::size_t i)
{
    const EntryOutcome& entry = report.result.entries[i];
    // With one language the entry's action says it all, so only a question gets lines of its own.
    if (!report.allLanguages) {
        if (ShowsTexts(entry.action))
            AppendTexts(out, "    ", entry.sourceText(), entry.targetText());
        return;
    }
    // Bounded by both counts, so a result and a request of different lengths are read only as far
    // as both go.
    for (std::size_t l = 0; l < report.result.languageCount && l < report.request.languages.size(); ++l) {
        const LanguageAction action = report.result.LanguageOf(i, l);
        out += "    ";
        AppendDisplay(out, report.request.languages[l].language.target.view());
        out += ": ";
        out += ListedWord(action, report.dryRun);
        out += '\n';
        // Indented four deeper than the language's line, so the texts read as belonging to it.
        if (action == LanguageAction::Ask)
            AppendTexts(out, "        ", entry.sourceText(l), entry.targetText(l));
    }
}

Json EntryMember(const CopyReport& report, std::size_t i)
{
    const EntryOutcome& entry = report.result.entries[i];
    Json member = {{"identifier", JsonText(report.request.selectedIdentifiers[i].view())},
                   {"action", WordsFor(entry.action).name}};
    // An import's added text has no number, and then the member is left out instead of showing a
    // negative one.
    if (entry.action == EntryAction::Added && entry.entryNumber >= 0)
        member["entry"] = entry.entryNumber;
    if (!report.allLanguages) {
        // Wider than the text listing: an overwritten or kept entry also gives both texts, so a
        // consumer can see what was replaced or left.
        if (ShowsTexts(entry.action) || entry.action == EntryAction::Overwritten || entry.action == EntryAction::Kept) {
            member["sourceText"] = JsonText(entry.sourceText().view());
            member["targetText"] = JsonText(entry.targetText().view());
        }
        return member;
    }
    Json& languages = member["languages"] = Json::array();
    for (std::size_t l = 0; l < report.result.languageCount && l < report.request.languages.size(); ++l) {
        const LanguageAction action = report.result.LanguageOf(i, l);
        Json item = {{"language", JsonText(report.request.languages[l].language.target.view())},
                     {"action", LanguageWordsFor(action).name}};
        // Skipped languages carry no texts at all, so a consumer must not expect sourceText in
        // every item.
        if (action != LanguageAction::Skipped)
            item["sourceText"] = JsonText(entry.sourceText(l).view());
        // The entry's action is tested here, not the language's: an added entry is new to the
        // target, so none of its languages has an earlier text to show.
        if (entry.action != EntryAction::Added && action != LanguageAction::Skipped)
            item["targetText"] = JsonText(entry.targetText(l).view());
        languages.push_back(std::move(item));
    }
    return member;
}

}  // namespace

void PrintOneSidedLanguages(std::ostream& out, const TransferRequest& request)
{
    // The two lists are tested separately, so either line can appear without the other.
    if (!request.onlySource.empty())
        out << "Only in the source, not created in the target: " << Joined(request.onlySource) << '\n';
    if (!request.onlyTarget.empty())
        out << "Only in the target, left alone (new entries get no text there): " << Joined(request.onlyTarget) << '\n';
}

void AddLanguageMembers(Json& document, const TransferRequest& request)
{
    // All three members are always set, empty lists as [], so a consumer need not test for them.
    // Each array is filled before the next key is added.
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

void PrintCopyText(std::ostream& out, const CopyReport& report)
{
    // One line an entry, labels in one column: the widest label is found first, then the lines
    // are written out in blocks as they are made, so that a million entries hold no copy of the
    // report in memory.
    std::string label;
    std::size_t width = 0;
    for (const auto& entry : report.result.entries)
        width = std::max(width, LabelWidth(report.dryRun, entry));
    // 64 KiB. A block is written once it has reached this size after a whole entry, so it can run
    // over by that entry's length; the extra 256 bytes reserved spare a reallocation for short
    // ones.
    constexpr std::size_t kBlock = std::size_t{1} << 16;
    std::string block;
    block.reserve(kBlock + 256);
    for (std::size_t i = 0; i < report.result.entries.size(); ++i) {
        // Clearing and refilling one string, instead of making a new one per entry, lets its
        // storage be used again.
        label.clear();
        AppendLabel(label, report.dryRun, report.result.entries[i]);
        block += label;
        // The widest label is followed by two spaces, a shorter one by as many more as it lacks:
        // at width 20, a label of 4 gets 18.
        block.append(width - label.size() + 2, ' ');
        AppendDisplay(block, report.request.selectedIdentifiers[i].view());
        block += '\n';
        AppendEntryDetail(block, report, i);
        if (block.size() >= kBlock) {
            out << block;
            block.clear();
        }
    }
    // Writes what is left below a full block; with no entries this is an empty string.
    out << block;

    std::vector<std::pair<std::size_t, std::string>> counts;
    for (const auto& words : kActions) {
        // Kept has no place in a plan's summary, nor Ask in a run's; they are dropped here
        // whatever their count.
        const bool possible = report.dryRun ? words.action != EntryAction::Kept : words.action != EntryAction::Ask;
        if (!possible)
            continue;
        const std::size_t count = CountOf(report.result, words.action);
        std::string word = report.dryRun ? words.planned : words.done;
        // Empty for an import whose added texts have no numbers, in which case the count stands
        // without a bracket.
        const std::string numbers = words.action == EntryAction::Added && count > 0 ? EntryNumbers(report.result) : "";
        if (!numbers.empty())
            word += (count == 1 ? " (entry " : " (entries ") + numbers + ")";
        counts.emplace_back(count, std::move(word));
    }
    out << (report.dryRun ? "Dry run, nothing written: " : "") << CountSummary(counts) << '\n';
    // A one-language report ends with the counts; the lines on languages would have nothing to
    // add.
    if (!report.allLanguages)
        return;
    std::vector<CString> shared;
    for (const auto& language : report.request.languages)
        shared.push_back(language.language.target);
    out << "Languages: " << Joined(shared) << '\n';
    PrintOneSidedLanguages(out, report.request);
}

void PrintCopyJson(std::ostream& out, const CopyReport& report)
{
    Json document = {{"dryRun", report.dryRun}, {"mode", ModeName(report.request.mode)}};
    if (report.allLanguages) {
        // With a source project the document names its folder; without one it lists the imported
        // files, if given. allLanguages is written only in the first case, so an import's document
        // lacks that member.
        if (report.source) {
            document["allLanguages"] = true;
            document["source"] = {{"folder", JsonText(report.source->directory.view())}};
        } else if (report.importedFiles) {
            document["files"] = *report.importedFiles;
        }
        document["target"] = {{"folder", JsonText(report.target.directory.view())}};
        AddLanguageMembers(document, report.request);
    } else {
        // A one-language report must have a source: the pointer is followed here without a test.
        AddSideMembers(document["source"], *report.source);
        AddSideMembers(document["target"], report.target);
        document["languagesDiffer"] = report.source->language.Compare(report.target.language) != 0;
    }
    Json& entries = document["entries"] = Json::array();
    for (std::size_t i = 0; i < report.result.entries.size(); ++i)
        entries.push_back(EntryMember(report, i));
    Json& counts = document["counts"] = Json::object();
    // Unlike the text summary, this gives a count for every action in kActions, zeros included, so
    // the set of keys is the same for a plan and a run.
    for (const auto& words : kActions)
        counts[words.name] = CountOf(report.result, words.action);
    document["nextEntry"] = report.result.nextEntry;
    out << JsonDocument(document);
}

}  // namespace cli
