// Texts are compared as characters where their files' encodings differ (an 8-bit text read as
// UTF-8 where it is valid UTF-8, else as Windows-1252), and as bytes where they agree; the parts
// compared are ASCII either way, so only punctuation and an unchanged text need the characters.
#include "store/translation_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "platform/byte_scan.h"
#include "platform/display_text.h"
#include "profile/code_page.h"
#include "profile/in_order_reader.h"
#include "profile/line_syntax.h"
#include "store/table_names.h"

namespace store {

namespace {

namespace fa = format_arguments;

constexpr std::string_view kDefaultReference = "0009-English";
// A detail quotes this many parts at most, then says how many more there are.
constexpr std::size_t kQuotedParts = 8;

std::string Shown(std::string_view part, bool marked)
{
    return marked ? std::string(part) : profile::EightBitToUtf8(part);
}

std::string Quoted(std::string_view part, bool marked)
{
    return "\"" + Shown(part, marked) + "\"";
}

// `parts` quoted and joined by ", ", no more than kQuotedParts of them.
std::string QuotedList(const std::vector<std::string_view>& parts, bool marked)
{
    std::string list;
    for (std::size_t i = 0; i < parts.size() && i < kQuotedParts; ++i)
        list += (i == 0 ? "" : ", ") + Quoted(parts[i], marked);
    if (parts.size() > kQuotedParts)
        list += " and " + std::to_string(parts.size() - kQuotedParts) + " more";
    return list;
}

void Append(std::string& detail, const std::string& part)
{
    if (!part.empty())
        detail += (detail.empty() ? "" : "; ") + part;
}

// The items of `from` that `other` does not hold as often, in the order of `from`.
std::vector<std::string_view> Lacking(const std::vector<std::string_view>& from,
                                      const std::vector<std::string_view>& other)
{
    std::vector<std::pair<std::string_view, std::size_t>> counts;
    std::vector<std::string_view> sorted(other);
    std::sort(sorted.begin(), sorted.end());
    for (const std::string_view item : sorted)
        if (counts.empty() || counts.back().first != item)
            counts.emplace_back(item, 1);
        else
            ++counts.back().second;
    std::vector<std::string_view> lacking;
    for (const std::string_view item : from) {
        const auto at = std::lower_bound(counts.begin(), counts.end(), item,
                                         [](const auto& count, std::string_view name) { return count.first < name; });
        if (at != counts.end() && at->first == item && at->second > 0)
            --at->second;
        else
            lacking.push_back(item);
    }
    return lacking;
}

// Whether `a` and `b` hold the same items as often, in any order; `scratch` is room to sort in.
bool SameItems(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b,
               std::array<std::vector<std::string_view>, 2>& scratch)
{
    if (a.size() != b.size())
        return false;
    if (a == b)
        return true;
    scratch[0].assign(a.begin(), a.end());
    scratch[1].assign(b.begin(), b.end());
    std::sort(scratch[0].begin(), scratch[0].end());
    std::sort(scratch[1].begin(), scratch[1].end());
    return scratch[0] == scratch[1];
}

// Both lists' lacking items, in the order of the text they are views into.
std::vector<std::string_view> InTextOrder(std::vector<std::string_view> a, const std::vector<std::string_view>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end(), [](std::string_view x, std::string_view y) { return x.data() < y.data(); });
    return a;
}

std::string_view LeadingBlanks(std::string_view text)
{
    std::size_t n = 0;
    while (n < text.size() && profile::IsBlank(text[n]))
        ++n;
    return text.substr(0, n);
}

std::string_view TrailingBlanks(std::string_view text)
{
    std::size_t n = text.size();
    while (n > 0 && profile::IsBlank(text[n - 1]))
        --n;
    return text.substr(n);
}

// Blanks as a person can see them between quotes: a space as itself, the others escaped.
std::string ShownBlanks(std::string_view blanks)
{
    if (blanks.empty())
        return "none";
    std::string shown = "\"";
    for (const char c : blanks) {
        switch (c) {
        case '\t':
            shown += "\\t";
            break;
        case '\v':
            shown += "\\v";
            break;
        case '\f':
            shown += "\\f";
            break;
        case '\r':
            shown += "\\r";
            break;
        case '\x1A':
            shown += "\\x1A";
            break;
        default:
            shown += c;
        }
    }
    return shown + "\"";
}

// The characters of a text as UTF-8, for what needs characters rather than bytes.
std::string Characters(const CheckedText& t)
{
    return Shown(t.text, t.marked);
}

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The last character of a UTF-8 text: its code point and where it starts.
std::pair<std::uint32_t, std::size_t> LastCharacter(std::string_view utf8)
{
    std::size_t start = utf8.size() - 1;
    while (start > 0 && utf8.size() - start < 4 && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80)
        --start;
    std::size_t pos = start;
    const profile::CodePoint cp = profile::NextCodePoint(utf8, pos);
    if (pos != utf8.size())  // a stray byte at the end: that byte alone
        return {0xFFFD, utf8.size() - 1};
    return {cp.value, start};
}

constexpr std::uint32_t kEllipsis = 0x2026;

// Whether the reference's end, a code point (and the text before it), is one that is judged.
bool IsJudgedEnd(std::string_view utf8, std::uint32_t last)
{
    return last == ':' || last == '?' || last == '!' || last == kEllipsis || (last == '.' && utf8.ends_with("..."));
}

// The same ends in other scripts: the full-width forms, the Arabic question mark, the Greek
// question mark and the midline ellipsis.
bool IsAcceptedEnd(std::string_view utf8, std::uint32_t last)
{
    constexpr std::array<std::uint32_t, 6> kOtherScripts{0xFF1A, 0xFF1F, 0xFF01, 0x061F, 0x037E, 0x22EF};
    return IsJudgedEnd(utf8, last) ||
           std::find(kOtherScripts.begin(), kOtherScripts.end(), last) != kOtherScripts.end();
}

// A letter of some script: ASCII letters, and characters past Latin-1's symbols that are no
// punctuation, symbols, surrogates or private use.
bool IsLetter(std::uint32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    if (cp < 0xC0 || cp == 0xD7 || cp == 0xF7)
        return false;
    const auto in = [cp](std::uint32_t first, std::uint32_t last) { return cp >= first && cp <= last; };
    return !(in(0x2000, 0x2BFF) || in(0x3000, 0x303F) || in(0xD800, 0xF8FF) || in(0xFE30, 0xFE4F) ||
             in(0xFF00, 0xFF20) || in(0xFF3B, 0xFF40) || in(0xFF5B, 0xFF65) || cp >= 0xFFF0);
}

bool HoldsLetter(std::string_view utf8)
{
    for (std::size_t pos = 0; pos < utf8.size();)
        if (IsLetter(profile::NextCodePoint(utf8, pos).value))
            return true;
    return false;
}

bool SameCharacters(const CheckedText& a, const CheckedText& b)
{
    if (a.marked == b.marked || (IsAscii(a.text) && IsAscii(b.text)))
        return a.text == b.text;
    return Characters(a) == Characters(b);
}

std::string BlanksDetail(const CheckedText& reference, const CheckedText& translation)
{
    // Most texts have no blank at either end (and a reference without one keeps none by quotes).
    const auto edgeBlank = [](std::string_view t) {
        return !t.empty() && (profile::IsBlank(t.front()) || profile::IsBlank(t.back()));
    };
    if (!edgeBlank(reference.text) && !edgeBlank(translation.text))
        return "";
    const std::string_view leadR = LeadingBlanks(reference.text);
    const std::string_view leadT = LeadingBlanks(translation.text);
    const std::string_view trailR = TrailingBlanks(reference.text);
    const std::string_view trailT = TrailingBlanks(translation.text);
    // Blanks typed into a translation whose reference keeps its blanks by quotes, lost because
    // the translation has none.
    const bool lost =
        reference.quoted && !(leadR.empty() && trailR.empty()) && !translation.quoted && !translation.dropped.empty();
    std::string detail;
    if (leadR != leadT)
        Append(detail, "leading blanks: " + ShownBlanks(leadR) + " in the reference, " + ShownBlanks(leadT) +
                           " in the translation");
    if (trailR != trailT || lost) {
        std::string part = "trailing blanks: " + ShownBlanks(trailR) + " in the reference, " + ShownBlanks(trailT) +
                           " in the translation";
        if (lost)
            part += ", whose line ends in " + ShownBlanks(translation.dropped) +
                    " that the read drops (only quotes keep them)";
        Append(detail, part);
    }
    return detail;
}

std::string EscapesDetail(const CheckedText& reference, const CheckedText& translation)
{
    const fa::EscapeCounts r = fa::CountEscapes(reference.text);
    const fa::EscapeCounts t = fa::CountEscapes(translation.text);
    std::string detail;
    const auto compare = [&](const char* sequence, std::size_t inReference, std::size_t inTranslation) {
        if (inReference != inTranslation)
            Append(detail, std::string("\"") + sequence + "\": " + std::to_string(inReference) + " in the reference, " +
                               std::to_string(inTranslation) + " in the translation");
    };
    compare("\\n", r.newline, t.newline);
    compare("\\t", r.tab, t.tab);
    compare("\\r", r.ret, t.ret);
    return detail;
}

std::string PunctuationDetail(const CheckedText& reference, const CheckedText& translation)
{
    // Most texts end in a letter or a digit, or both texts in the same mark: nothing to judge, and
    // nothing to make.
    const auto lastByte = [](std::string_view t) {
        const std::size_t n = t.size() - TrailingBlanks(t).size();
        return n == 0 ? -1 : static_cast<int>(static_cast<unsigned char>(t[n - 1]));
    };
    const int referenceByte = lastByte(reference.text);
    if (referenceByte < 0x80 && referenceByte != ':' && referenceByte != '.' && referenceByte != '?' &&
        referenceByte != '!')
        return "";
    const int translationByte = lastByte(translation.text);
    if (translationByte == ':' || translationByte == '?' || translationByte == '!')
        return "";
    // Blanks are the blanks kind's business: the end judged is the last character before them.
    const auto end = [](const CheckedText& t) {
        const std::string_view text = t.text.substr(0, t.text.size() - TrailingBlanks(t.text).size());
        // Only a non-ASCII last byte needs the characters of the whole text.
        if (!text.empty() && static_cast<unsigned char>(text.back()) < 0x80)
            return std::pair<std::string, std::uint32_t>(
                std::string(text.substr(text.size() < 3 ? 0 : text.size() - 3)),
                static_cast<unsigned char>(text.back()));
        std::string characters = Shown(text, t.marked);
        const std::uint32_t last = characters.empty() ? 0 : LastCharacter(characters).first;
        return std::pair<std::string, std::uint32_t>(std::move(characters), last);
    };
    const auto [referenceText, referenceLast] = end(reference);
    if (referenceText.empty() || !IsJudgedEnd(referenceText, referenceLast))
        return "";
    const auto [translationText, translationLast] = end(translation);
    if (!translationText.empty() && IsAcceptedEnd(translationText, translationLast))
        return "";
    const auto tail = [](const std::string& utf8, std::uint32_t last) {
        if (last == '.' && utf8.ends_with("..."))
            return std::string("...");
        return utf8.substr(LastCharacter(utf8).second);
    };
    return "the reference ends in \"" + tail(referenceText, referenceLast) + "\", the translation " +
           (translationText.empty() ? std::string("in blanks")
                                    : "in \"" + tail(translationText, translationLast) + "\"");
}

std::string TooLongDetail(const char* what, std::size_t length, bool marked, std::size_t limit)
{
    return std::string(what) + " of " + std::to_string(length) + (marked ? " UTF-16 units" : " bytes") +
           ": a read keeps " + std::to_string(limit);
}

// Whether a line of `text` is longer than `limit`, so that a value or name on it may be. Such a
// line spans a whole aligned block of half the limit with no line break in it, and most blocks
// hold one within their first line: a few bytes looked at per block, not the whole text.
bool HasLineLongerThan(std::string_view text, std::size_t limit)
{
    const std::size_t block = (limit + 1) / 2;
    bool unbroken = false;
    for (std::size_t at = 0; at + block <= text.size() && !unbroken; at += block)
        unbroken = platform::FindEither(text.data() + at, block, '\r', '\n') == block;
    if (!unbroken)
        return false;
    profile::LineCursor cursor(text);
    profile::LineSpan line;
    while (cursor.Next(line))
        if (line.end - line.start > limit)
            return true;
    return false;
}

std::string Entry(std::size_t n)
{
    return "entry " + std::to_string(n) + ": ";
}

std::size_t Rank(FindingKind kind)
{
    return static_cast<std::size_t>(std::find(kFindingKinds.begin(), kFindingKinds.end(), kind) -
                                    kFindingKinds.begin());
}

}  // namespace

ReferenceLanguage FindReferenceLanguage(const std::vector<CString>& languages,
                                        const std::optional<std::string_view>& given)
{
    const std::string_view wanted = given ? *given : kDefaultReference;
    std::optional<std::size_t> otherCase;
    std::size_t otherCaseCount = 0;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].view() == wanted)
            return {ReferenceLanguage::Outcome::Found, i};
        if (EqualsNoCase(languages[i].view(), wanted)) {
            otherCase = otherCase ? otherCase : i;
            ++otherCaseCount;
        }
    }
    // The default in any letter case: the first of its spellings. A name given must be one.
    if (otherCase && (!given || otherCaseCount == 1))
        return {ReferenceLanguage::Outcome::Found, *otherCase};
    return {given ? ReferenceLanguage::Outcome::NotAmong : ReferenceLanguage::Outcome::NoDefault, 0};
}

std::size_t PlatformLength(std::string_view text, bool marked)
{
    if (!marked)
        return text.size();
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < text.size();)
        units += profile::NextCodePoint(text, pos).value >= 0x10000 ? 2 : 1;
    return units;
}

CheckedText CheckedTextOf(std::string_view fileText, std::string_view value, bool marked)
{
    CheckedText checked;
    checked.text = value;
    checked.marked = marked;
    const auto start = static_cast<std::size_t>(value.data() - fileText.data());
    const std::size_t end = start + value.size();
    // A value read without its quotes stands right after one; an unquoted one after '=' or a blank.
    checked.quoted = start > 0 && (fileText[start - 1] == '"' || fileText[start - 1] == '\'');
    if (!checked.quoted) {
        std::size_t blanksEnd = end;
        while (blanksEnd < fileText.size() && fileText[blanksEnd] != '\r' && profile::IsBlank(fileText[blanksEnd]))
            ++blanksEnd;
        checked.dropped = fileText.substr(end, blanksEnd - end);
    }
    return checked;
}

void TextComparer::Compare(const CheckedText& reference, const CheckedText& translation,
                           const std::function<void(FindingKind, std::string)>& report)
{
    // One pass over each text finds its arguments and what else it holds that a kind judges.
    fa::Markers r;
    fa::Markers t;
    if (m_kinds.Has(FindingKind::Placeholders)) {
        r = fa::Scan(reference.text, m_referenceArguments);
        t = fa::Scan(translation.text, m_translationArguments);
    } else if (m_kinds.Has(FindingKind::Accelerator) || m_kinds.Has(FindingKind::Escapes)) {
        r = fa::FindMarkers(reference.text);
        t = fa::FindMarkers(translation.text);
    }
    // A kind chosen that applies to the pair is judged; its detail, when there is one, reported.
    const auto judge = [&](FindingKind kind, bool applies, const auto& detailOf) {
        if (m_kinds.Has(kind) && applies)
            if (std::string detail = detailOf(); !detail.empty())
                report(kind, std::move(detail));
    };
    judge(FindingKind::Placeholders, r.arguments() || t.arguments(),
          [&] { return PlaceholdersDetail(reference, translation); });
    judge(FindingKind::Accelerator, r.accelerator() || t.accelerator(),
          [&] { return AcceleratorDetail(reference, translation); });
    judge(FindingKind::Blanks, true, [&] { return BlanksDetail(reference, translation); });
    judge(FindingKind::Escapes, r.escape() || t.escape(), [&] { return EscapesDetail(reference, translation); });
    judge(FindingKind::Punctuation, true, [&] { return PunctuationDetail(reference, translation); });
    judge(FindingKind::Untranslated, true, [&] {
        const bool same = SameCharacters(reference, translation) && HoldsLetter(Characters(translation));
        return same ? std::string("the same text as the reference") : std::string();
    });
}

std::string TextComparer::PlaceholdersDetail(const CheckedText& reference, const CheckedText& translation)
{
    const fa::Arguments& r = m_referenceArguments;
    const fa::Arguments& t = m_translationArguments;
    if (r.inOrder == t.inOrder && SameItems(r.anyOrder, t.anyOrder, m_sorted))
        return "";
    const std::vector<std::string_view> missing =
        InTextOrder(Lacking(r.anyOrder, t.anyOrder), Lacking(r.inOrder, t.inOrder));
    const std::vector<std::string_view> extra =
        InTextOrder(Lacking(t.anyOrder, r.anyOrder), Lacking(t.inOrder, r.inOrder));
    std::string detail;
    if (!missing.empty())
        Append(detail, "missing " + QuotedList(missing, reference.marked));
    if (!extra.empty())
        Append(detail, "extra " + QuotedList(extra, translation.marked));
    // The same printf arguments in another order: each would be filled with another's value.
    if (missing.empty() && extra.empty() && r.inOrder != t.inOrder)
        Append(detail, "in another order: " + QuotedList(t.inOrder, translation.marked) + " where the reference has " +
                           QuotedList(r.inOrder, reference.marked));
    return detail;
}

std::string TextComparer::AcceleratorDetail(const CheckedText& reference, const CheckedText& translation)
{
    fa::FindAccelerators(reference.text, m_referenceAccelerators);
    fa::FindAccelerators(translation.text, m_translationAccelerators);
    if ((m_referenceAccelerators.size() == 1) == (m_translationAccelerators.size() == 1))
        return "";
    // Each accelerator with its character, which may take more than one byte.
    const auto described = [](const CheckedText& t, const std::vector<std::size_t>& at) {
        if (at.empty())
            return std::string("no accelerator");
        std::vector<std::string_view> parts;
        for (const std::size_t i : at) {
            std::size_t end = i + 2;
            if (t.marked) {
                std::size_t pos = i + 1;
                profile::NextCodePoint(t.text, pos);
                end = pos;
            } else if (const std::size_t length = platform::Utf8SequenceAt(t.text, i + 1); length > 0) {
                end = i + 1 + length;
            }
            parts.push_back(t.text.substr(i, end - i));
        }
        return (at.size() == 1 ? std::string("the accelerator ") : std::to_string(at.size()) + " accelerators ") +
               QuotedList(parts, t.marked);
    };
    return described(reference, m_referenceAccelerators) + " in the reference, " +
           described(translation, m_translationAccelerators) + " in the translation";
}

TranslationCheck::TranslationCheck(KindSet kinds, const std::vector<std::string_view>& listed,
                                   const std::vector<std::uint8_t>& checked)
    : m_kinds(kinds), m_listed(listed), m_checked(checked), m_comparer(kinds)
{}

void TranslationCheck::CheckDefault(const profile::Document& defaultShl, const CString& file,
                                    std::vector<Finding>& out) const
{
    if (!m_kinds.Has(FindingKind::TooLong))
        return;
    const bool marked = profile::IsMarked(defaultShl.encoding());
    const auto add = [&](std::size_t i, std::string detail) {
        out.push_back({FindingKind::TooLong, CString(m_listed[i]), {}, file, std::to_string(i), Entry(i) + detail});
    };
    // A comment can be too long only on a line that is: most files have none, and need no search.
    const bool longLines = HasLineLongerThan(defaultShl.text(), kLongestText);
    profile::SectionsInOrder comments(defaultShl.text(), table_names::kCommentKey);
    for (std::size_t i = 0; i < m_listed.size(); ++i) {
        if (!m_checked[i])
            continue;
        // UTF-16 units are never more than the UTF-8 bytes they are held in.
        if (m_listed[i].size() > kLongestName)
            if (const std::size_t length = PlatformLength(m_listed[i], marked); length > kLongestName)
                add(i, TooLongDetail("identifier", length, marked, kLongestName));
        if (!longLines)
            continue;
        const profile::InOrderAnswer answer = comments.Read(m_listed[i]);
        std::optional<std::string> asked;
        if (answer.kind == profile::InOrderAnswer::Kind::Unknown)
            asked = defaultShl.Get(m_listed[i], table_names::kCommentKey);
        const std::string_view comment = asked ? std::string_view(*asked) : answer.value;
        if (comment.size() > kLongestText)
            if (const std::size_t length = PlatformLength(comment, marked); length > kLongestText)
                add(i, TooLongDetail("comment", length, marked, kLongestText));
    }
}

void TranslationCheck::SetReference(const CString& language, const profile::Document& document,
                                    const std::vector<std::string_view>& texts)
{
    m_referenceLanguage = language;
    m_referenceDocument = &document;
    m_referenceTexts = &texts;
}

void TranslationCheck::CheckLanguage(const CString& language, const CString& file, const profile::Document& document,
                                     const std::vector<std::string_view>& texts, std::vector<Finding>& out)
{
    const bool marked = profile::IsMarked(document.encoding());
    const bool compare = m_referenceDocument && language != m_referenceLanguage && m_kinds.ComparesTexts();
    const bool referenceMarked = compare && profile::IsMarked(m_referenceDocument->encoding());
    const bool tooLong = m_kinds.Has(FindingKind::TooLong);
    std::vector<Finding> found;
    std::size_t i = 0;
    const std::function<void(FindingKind, std::string)> report = [&](FindingKind kind, std::string detail) {
        found.push_back({kind, CString(m_listed[i]), language, file, std::to_string(i), Entry(i) + std::move(detail)});
    };
    for (; i < texts.size() && i < m_listed.size(); ++i) {
        const std::string_view text = texts[i];
        if (text.empty())
            continue;
        if (tooLong && text.size() > kLongestText)
            if (const std::size_t length = PlatformLength(text, marked); length > kLongestText)
                report(FindingKind::TooLong, TooLongDetail("text", length, marked, kLongestText));
        if (compare && i < m_referenceTexts->size() && !(*m_referenceTexts)[i].empty())
            m_comparer.Compare(CheckedTextOf(m_referenceDocument->text(), (*m_referenceTexts)[i], referenceMarked),
                               CheckedTextOf(document.text(), text, marked), report);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Finding& a, const Finding& b) { return Rank(a.kind) < Rank(b.kind); });
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

}  // namespace store
