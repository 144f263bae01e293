/*
 * Kind names from the command line and from the ignore file both go through KindNamed, so an
 * unknown one ends either path with a Usage error that says where it stood. ChosenKinds folds the
 * option lists into one KindSet. Read parses the file into two parallel vectors and hands them to
 * Lines, which indexes them by identifier; Leaves then asks that index about one finding at a time
 * and changes nothing.
 */
#include "cli/check_choice.h"

#include "cli/cli_error.h"
#include "cli/quoted.h"
#include "platform/display_text.h"

using namespace store;

namespace cli {

namespace {

[[noreturn]] void UnknownKind(std::string_view kind, const std::string& where)
{
    throw CliError(ExitCode::Usage, where + "unknown kind " + Quoted(kind) + "; the kinds are " + FindingKindNames());
}

FindingKind KindNamed(std::string_view name, const std::string& where)
{
    const auto kind = FindingKindNamed(name);
    if (!kind)
        UnknownKind(name, where);
    return *kind;
}

// The kinds of a comma-separated list given to `option`.
KindSet KindList(const std::string& list, const char* option)
{
    KindSet kinds = KindSet::None();
    std::string_view rest = list;
    // For "a,b" the first pass takes "a" and drops two characters; the second finds no comma,
    // takes the whole rest and returns. An empty piece, as after a trailing comma, is looked up
    // like any other name.
    for (;;) {
        const std::size_t comma = rest.find(',');
        kinds.Add(KindNamed(rest.substr(0, comma), std::string(option) + ": "));
        if (comma == std::string_view::npos)
            return kinds;
        rest.remove_prefix(comma + 1);
    }
}

}  // namespace

KindSet ChosenKinds(const Arguments& args)
{
    KindSet kinds = args.only ? KindList(*args.only, "--only") : KindSet::Defaults();
    if (args.with)
        kinds.Add(KindList(*args.with, "--with"));
    // Taken away last, so a kind given to both --with and --ignore is not looked for.
    if (args.ignore)
        kinds.Remove(KindList(*args.ignore, "--ignore"));
    return kinds;
}

struct IgnoredFindings::Lines {
    // Members are initialised in the order they are declared, so `names` must stay below
    // `identifiers`: it is built from the filled member, the parameter having been moved from.
    // With IDS_A at indexes 0 and 2, kinds[0] ends up holding the kinds of both.
    explicit Lines(std::vector<std::string> identifiersRead, std::vector<KindSet> kindsRead)
        : identifiers(std::move(identifiersRead)), kinds(std::move(kindsRead)), names(identifiers)
    {
        // Each identifier's kinds gathered at its first line, which is where a lookup lands.
        for (std::size_t i = 0; i < identifiers.size(); ++i)
            kinds[*names.Find(identifiers[i])].Add(kinds[i]);
    }
    std::vector<std::string> identifiers;  // one a line, in file order
    std::vector<KindSet> kinds;            // by line; only the first line of each identifier is asked
    GivenNames names;
};

// Defaulted here, where Lines is complete, because destroying the unique_ptr needs the whole type.
IgnoredFindings::IgnoredFindings() = default;
IgnoredFindings::~IgnoredFindings() = default;
IgnoredFindings::IgnoredFindings(IgnoredFindings&&) noexcept = default;
IgnoredFindings& IgnoredFindings::operator=(IgnoredFindings&&) noexcept = default;

IgnoredFindings IgnoredFindings::Read(const std::string& path, std::istream& standardInput)
{
    std::vector<std::string> identifiers;
    std::vector<KindSet> kinds;
    const std::string source = path == "-" ? "standard input" : "the ignore file " + Quoted(path);
    ReadLineFile(path, standardInput, "ignore file", [&](std::size_t number, std::string_view line) {
        if (line.starts_with('#'))
            return;
        const std::string where = "line " + std::to_string(number) + " of " + source + ": ";
        // An identifier may hold blanks inside it; a kind never does.
        const std::size_t blank = line.find_last_of(" \t");
        if (blank == std::string_view::npos)
            throw CliError(ExitCode::Usage, where + "give an identifier and a kind (or \"*\" for every kind), as "
                                                    "\"IDS_BRAND untranslated\"");
        const std::string_view kind = line.substr(blank + 1);
        std::string_view identifier = line.substr(0, blank);
        // Strips further blanks before the kind: in "IDS_A " the last other character is at 4, so
        // 6 - 5 = 1 goes. With nothing but blanks, npos + 1 wraps to 0 and the whole view goes.
        identifier.remove_suffix(identifier.size() - (identifier.find_last_not_of(" \t") + 1));
        KindSet chosen = KindSet::All();
        if (kind != "*") {
            chosen = KindSet::None();
            chosen.Add(KindNamed(kind, where));
        }
        identifiers.emplace_back(identifier);
        kinds.push_back(chosen);
    });
    IgnoredFindings ignored;
    ignored.m_lines = std::make_unique<const Lines>(std::move(identifiers), std::move(kinds));
    return ignored;
}

bool IgnoredFindings::Leaves(const Finding& finding) const
{
    if (!m_lines || finding.identifier.IsEmpty())
        return false;
    const auto names = [&](std::string_view form) {
        const std::size_t* first = m_lines->names.Find(form);
        return first && m_lines->kinds[*first].Has(finding.kind);
    };
    const std::string_view identifier = finding.identifier.view();
    // The displayed form is tried only for bytes that are not valid UTF-8, so that such an
    // identifier can be named as it is shown.
    return names(identifier) || (!platform::IsValidUtf8(identifier) && names(platform::DisplayUtf8(identifier)));
}

}  // namespace cli
