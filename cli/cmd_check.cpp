// check DIR: what is wrong in a project's string tables, one finding a line, then a summary.
#include <array>
#include <charconv>
#include <cstdint>
#include <ostream>

#include "cli/check_choice.h"
#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/project_side.h"
#include "cli/quoted.h"
#include "cli/reference_language.h"
#include "cli/report.h"
#include "platform/display_text.h"
#include "res/resource.h"
#include "store/project_check.h"
#include "store/string_tables.h"
#include "store/translation_check.h"

using namespace store;

namespace cli {

namespace {

constexpr std::size_t kKindWidth = 14;  // "mixed-encoding"

std::string Counted(std::size_t count, const std::string& one, const std::string& many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::array<std::size_t, kFindingKinds.size()> CountByKind(const std::vector<Finding>& findings)
{
    std::array<std::size_t, kFindingKinds.size()> counts{};
    for (const Finding& finding : findings)
        for (std::size_t k = 0; k < kFindingKinds.size(); ++k)
            if (kFindingKinds[k] == finding.kind)
                ++counts[k];
    return counts;
}

// An entry number as a JSON number, or its digits as a string when no 64-bit number holds it.
Json EntryMember(const std::string& digits)
{
    if (digits.empty())
        return nullptr;
    std::uint64_t n = 0;
    const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (err == std::errc() && end == digits.data() + digits.size())
        return n;
    return digits;
}

Json OrNull(const CString& text)
{
    return text.IsEmpty() ? Json(nullptr) : JsonText(text.view());
}

// The counts name the kinds looked for, so that a reader can tell none found from none sought.
void PrintJson(std::ostream& out, const std::string& directory, const std::vector<CString>& languages,
               const CString& reference, KindSet kinds, const ProjectCheck& check)
{
    Json findings = Json::array();
    for (const Finding& f : check.findings)
        findings.push_back({{"kind", FindingKindName(f.kind)},
                            {"identifier", OrNull(f.identifier)},
                            {"language", OrNull(f.language)},
                            {"detail", JsonText(f.detail)},
                            {"entry", EntryMember(f.entry)},
                            {"file", JsonText(f.file.view())}});
    Json checked = Json::array();
    for (const CString& language : languages)
        checked.push_back(JsonText(language.view()));
    Json counts = Json::object();
    const auto byKind = CountByKind(check.findings);
    for (std::size_t k = 0; k < kFindingKinds.size(); ++k)
        if (kinds.Has(kFindingKinds[k]))
            counts[std::string(FindingKindName(kFindingKinds[k]))] = byKind[k];
    out << JsonDocument({{"findings", std::move(findings)},
                         {"folder", JsonText(directory)},
                         {"languages", std::move(checked)},
                         {"reference", OrNull(reference)},
                         {"identifiers", check.identifiers},
                         {"counts", std::move(counts)}});
}

// An identifier the files cannot hold may begin or end with blanks: quoted, so that they show.
std::string IdentifierText(const Finding& f)
{
    const std::string shown = Display(f.identifier);
    return f.kind == FindingKind::Unstorable ? "\"" + shown + "\"" : shown;
}

void PrintText(std::ostream& out, const std::vector<CString>& languages, const ProjectCheck& check)
{
    for (const Finding& f : check.findings) {
        const std::string_view kind = FindingKindName(f.kind);
        out << kind << std::string(kKindWidth - kind.size() + 2, ' ');
        if (!f.identifier.IsEmpty() || f.kind == FindingKind::Unstorable)
            out << IdentifierText(f) << "  ";
        if (!f.language.IsEmpty())
            out << Display(f.language) << "  ";
        out << platform::DisplayUtf8(f.detail) << '\n';
    }
    const std::string scope = " in " + Counted(check.identifiers, "identifier", "identifiers") + " and " +
                              Counted(languages.size(), "language", "languages");
    if (check.findings.empty()) {
        out << "No findings" << scope << '\n';
        return;
    }
    std::vector<std::pair<std::size_t, std::string>> kinds;
    const auto byKind = CountByKind(check.findings);
    for (std::size_t k = 0; k < kFindingKinds.size(); ++k)
        if (byKind[k] > 0)
            kinds.emplace_back(byKind[k], std::string(FindingKindName(kFindingKinds[k])));
    out << Counted(check.findings.size(), "finding", "findings") << " (" << CountSummary(kinds) << ")" << scope << '\n';
}

// Check's: the language the others are compared with.
constexpr ReferenceUse kComparingWith{"to compare the others with", "to compare the other languages with",
                                      "name the one to compare with", ", or leave the comparisons out with --only"};

// The reference language of `all`, the project's languages (see FindReference): empty when no
// text is compared, with one language or no kind that compares. Throws CliError: Project for a
// --reference the project does not have, Usage when it has no "0009-English" to stand in.
CString ReferenceOf(const std::vector<CString>& all, const Arguments& args, KindSet kinds, const std::string& where)
{
    if (const auto found = FindReference(all, args.reference, where, kComparingWith))
        return kinds.ComparesTexts() ? all[*found] : CString();
    if (all.size() < 2 || !kinds.ComparesTexts())
        return {};
    throw NoReference(all, where, kComparingWith);
}

}  // namespace

ExitCode RunCheck(const Arguments& args, Console& console)
{
    const KindSet kinds = ChosenKinds(args);
    const IgnoredFindings ignored =
        args.ignoreFrom ? IgnoredFindings::Read(*args.ignoreFrom, console.in) : IgnoredFindings();
    const std::string& directory = args.operands.at(0);
    const std::string where = Quoted(directory + "/String Tables");
    const std::vector<CString> all = ProjectLanguages(directory, LockWaitOf(args));
    std::vector<CString> languages = all;
    if (args.language)
        languages = {ChooseLanguage(languages, args.language, where)};
    CheckOptions options{kinds, ReferenceOf(all, args, kinds, where)};

    // Read under the project's shared lock, as every command reads: no copy is half done meanwhile.
    const ProjectLock lock = LockForReading(TablesFolderOf(DefaultFilePath(CString(directory))), LockWaitOf(args));
    ProjectCheck check = CheckProject(CString(directory), languages, options);
    if (!check.outOfMemory.IsEmpty())
        throw CliError(ExitCode::ReadFailed, OutOfMemoryMessage(check.outOfMemory));
    std::erase_if(check.findings, [&](const Finding& f) { return ignored.Leaves(f); });
    if (!check.anyFile) {
        CString text;
        text.LoadString(IDS_SELECT_PROJECT_DIR);
        throw CliError(ExitCode::Project, Quoted(directory) + ": " + text.str() + " (neither " +
                                              Quoted(DefaultFilePath(CString(directory))) + " nor a \"value.shl\"" +
                                              (args.language ? "" : " in any language folder") + " exists)");
    }
    if (args.json)
        PrintJson(console.out, directory, languages, options.reference, kinds, check);
    else
        PrintText(console.out, languages, check);
    return check.findings.empty() ? ExitCode::Ok : ExitCode::Findings;
}

}  // namespace cli
