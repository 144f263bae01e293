/*
 * Translates finding kinds to and from their names and builds the default choice of kinds. One
 * table serves both directions and the joined list, so a name that is printed can also be read
 * back. The choice itself is a bit mask indexed by the enum's values.
 */
#include "store/check_finding.h"

namespace store {

namespace {

struct KindName {
    FindingKind kind;
    std::string_view name;
};

// Rows follow kFindingKinds, since FindingKindNames lists them in table order. A missing row would
// still compile, as an empty name under the first enumerator.
constexpr std::array<KindName, kFindingKinds.size()> kNames{{
    {FindingKind::AfterGap, "after-gap"},
    {FindingKind::ListedTwice, "listed-twice"},
    {FindingKind::NoText, "no-text"},
    {FindingKind::UnlistedText, "unlisted-text"},
    {FindingKind::Unstorable, "unstorable"},
    {FindingKind::MixedEncoding, "mixed-encoding"},
    {FindingKind::Unreadable, "unreadable"},
    {FindingKind::Placeholders, "placeholders"},
    {FindingKind::Accelerator, "accelerator"},
    {FindingKind::Blanks, "blanks"},
    {FindingKind::Escapes, "escapes"},
    {FindingKind::Punctuation, "punctuation"},
    {FindingKind::TooLong, "too-long"},
    {FindingKind::Untranslated, "untranslated"},
}};

}  // namespace

std::string_view FindingKindName(FindingKind kind)
{
    for (const KindName& k : kNames)
        if (k.kind == kind)
            return k.name;
    return "";
}

std::optional<FindingKind> FindingKindNamed(std::string_view name)
{
    for (const KindName& k : kNames)
        if (k.name == name)
            return k.kind;
    return std::nullopt;
}

std::string FindingKindNames()
{
    std::string names;
    for (const KindName& k : kNames)
        names += (names.empty() ? "" : ", ") + std::string(k.name);
    return names;
}

KindSet KindSet::Defaults()
{
    KindSet kinds = None();
    for (const FindingKind kind : kFindingKinds)
        kinds.Add(kind);
    // Leaves 13 bits set; adding this kind back still does not equal All(), which sets all 32.
    kinds.Remove(FindingKind::Untranslated);
    return kinds;
}

bool KindSet::ComparesTexts() const
{
    // TooLong is left out because length is judged without a reference text.
    for (const FindingKind kind : {FindingKind::Placeholders, FindingKind::Accelerator, FindingKind::Blanks,
                                   FindingKind::Escapes, FindingKind::Punctuation, FindingKind::Untranslated})
        if (Has(kind))
            return true;
    return false;
}

}  // namespace store
