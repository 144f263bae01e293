// The entry numbers and the two readers of an entry list: the listed entries up to the first
// number that reads empty (the gap), and every numbered entry past it.
#include "profile/entry_list.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/byte_scan.h"
#include "platform/cstring.h"
#include "profile/document_impl.h"

namespace profile {

std::optional<size_t> EntryNumber::Value() const
{
    size_t n = 0;
    const auto [end, err] = std::from_chars(m_digits.data(), m_digits.data() + m_digits.size(), n);
    if (err != std::errc() || end != m_digits.data() + m_digits.size())
        return std::nullopt;
    return n;
}

std::strong_ordering operator<=>(const EntryNumber& a, const EntryNumber& b)
{
    if (a.m_digits.size() != b.m_digits.size())
        return a.m_digits.size() <=> b.m_digits.size();
    const int order = std::memcmp(a.m_digits.data(), b.m_digits.data(), a.m_digits.size());
    return order <=> 0;
}

std::optional<EntryNumber> EntryNumberOf(std::string_view name, std::string_view prefix)
{
    if (name.size() <= prefix.size() || !EqualsNoCase(name.substr(0, prefix.size()), prefix))
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.size() > 1 && digits.front() == '0')
        return std::nullopt;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    return EntryNumber(digits);
}

namespace {

// The number of a key line or an edit when a list can reach it (it fits a size_t); nullopt for
// a name that is no entry and for a number no list reaches.
std::optional<size_t> ListableNumber(std::string_view name, std::string_view prefix)
{
    const std::optional<EntryNumber> number = EntryNumberOf(name, prefix);
    return number ? number->Value() : std::nullopt;
}

// "<prefix><n>=" for the number a scan in file order expects next: a line of it is known by one
// comparison with its start, without parsing it.
class NextEntryLine {
public:
    explicit NextEntryLine(std::string_view prefix) : m_line(prefix), m_digitsAt(prefix.size())
    {
        m_usable = !prefix.empty() && !IsBlank(prefix.front()) && prefix.front() != '[' &&
                   prefix.find_first_of(std::string_view("=\0", 2)) == std::string_view::npos;
        Expect(0);
    }

    void Expect(size_t n)
    {
        if (n == m_number + 1 && m_line.size() > m_digitsAt && m_line[m_line.size() - 2] != '9') {
            ++m_line[m_line.size() - 2];  // the common step: only the last digit changes
        } else if (n != m_number || m_line.size() == m_digitsAt) {
            char digits[24];
            const auto [end, err] = std::to_chars(digits, digits + sizeof digits, n);
            m_line.resize(m_digitsAt);
            m_line.append(digits, end);
            m_line += '=';
        }
        m_number = n;
    }
    size_t number() const { return m_number; }
    // Whether `content`, a line, is a key line of the expected number; its value then starts
    // after size() - 1 bytes.
    bool Begins(std::string_view content) const { return m_usable && platform::BeginsWith(content, m_line); }
    size_t size() const { return m_line.size(); }

private:
    std::string m_line;
    size_t m_digitsAt;
    size_t m_number = 0;
    bool m_usable = false;  // a prefix that a line can begin with as it stands
};

// The listed entries of one section handed on in order, from key lines met in any order. The
// first key line of a number decides it: a line without '=' reads empty and, like an empty
// value, ends the list; later lines of that number change nothing. While lines come in number
// order, as a tool writes them, each value is handed on as it is read and nothing is kept. From
// the first line out of that order (or with edits to merge) the rest is gathered: slots[i] is
// number handed + i, a view without data where none was seen yet; lines beyond the slots wait in
// `later` until the number of key lines, which no listed number reaches, is known. Every view
// points into its own line, so that views compare in file order.
class ListedRun {
public:
    ListedRun(const std::function<void(std::string_view)>& fn, bool inOrder) : m_fn(fn), m_inOrder(inOrder) {}

    bool ended() const { return m_ended; }
    // The number the next line in order would have.
    size_t next() const { return m_handed + m_slots.size(); }

    // A key line of entry `n` (nullopt: of no listable entry) with its value.
    void KeyLine(std::optional<size_t> n, std::string_view value)
    {
        ++m_keyLines;
        if (n)
            Take(*n, value);
    }

    // After the scan: the lines that waited and the edits set into their slots, the rest handed
    // on up to the first that reads empty. `edits` are (number, value), `editedKeys` how many
    // keys of the section the edits set in all.
    void Finish(const std::vector<std::pair<size_t, std::string_view>>& edits, size_t editedKeys)
    {
        if (m_ended)
            return;
        const size_t limit = m_keyLines + editedKeys;
        for (const auto& [n, value] : m_later) {
            if (n >= limit)
                continue;
            std::string_view& at = Slot(n);
            if (!at.data() || value.data() < at.data())
                at = value;
        }
        for (const auto& [n, value] : edits)
            if (n >= m_handed && n < limit)
                Slot(n) = value;
        for (const std::string_view value : m_slots) {
            if (value.empty())
                break;
            m_fn(value);
        }
    }

private:
    void Take(size_t n, std::string_view value)
    {
        if (n < m_handed)
            return;
        if (m_inOrder) {
            if (n == m_handed) {
                if (value.empty())
                    m_ended = true;
                else
                    m_fn(value);
                ++m_handed;
                return;
            }
            m_inOrder = false;
        }
        const size_t i = n - m_handed;
        if (i == m_slots.size())
            m_slots.push_back(value);
        else if (i < m_slots.size() && !m_slots[i].data())
            m_slots[i] = value;
        else if (i > m_slots.size())
            m_later.emplace_back(n, value);
    }

    std::string_view& Slot(size_t n)
    {
        if (n - m_handed >= m_slots.size())
            m_slots.resize(n - m_handed + 1);
        return m_slots[n - m_handed];
    }

    const std::function<void(std::string_view)>& m_fn;
    bool m_inOrder;
    bool m_ended = false;
    size_t m_handed = 0;
    size_t m_keyLines = 0;
    std::vector<std::string_view> m_slots;
    std::vector<std::pair<size_t, std::string_view>> m_later;
};

// Walks the key lines of the first `section` of the text in file order, handing each to
// on(number, n, value) (number: nullopt for a key that is no entry; n: its value when that fits a
// size_t; value: a view of its line, one without data where the line has no '=') until `on`
// returns false. `next()` says which number the next line most likely has: a line of it is known
// by one comparison with its start instead of being parsed, as a tool writes the lines in order.
template <class Next, class On>
void ScanEntries(std::string_view text, TextIndex& index, std::string_view section, std::string_view prefix, Next next,
                 On on)
{
    const size_t s = index.FindSection(section);
    if (s == TextIndex::npos)
        return;
    NextEntryLine expected(prefix);
    LineCursor cursor(text, index.BodyStart(s));
    LineSpan line;
    while (cursor.Next(line)) {
        const std::string_view content = text.substr(line.start, line.end - line.start);
        if (expected.Begins(content)) {
            const EntryNumber number(content.substr(prefix.size(), expected.size() - 1 - prefix.size()));
            if (!on(std::optional<EntryNumber>(number), std::optional<size_t>(expected.number()),
                    ReadValue(text, line, line.start + expected.size() - 1)))
                return;
            expected.Expect(next());
            continue;
        }
        const ParsedLine parsed = ParseLine(text, line);
        if (parsed.kind == LineKind::Header)
            return;
        if (parsed.kind != LineKind::Key)
            continue;
        const std::optional<EntryNumber> number = EntryNumberOf(parsed.name, prefix);
        if (!on(number, number ? number->Value() : std::nullopt,
                parsed.equals == std::string_view::npos ? std::string_view(text.data() + line.start, 0)
                                                        : ReadValue(text, line, parsed.equals)))
            return;
        if (number)
            expected.Expect(next());
    }
}

// Entry numbers met, each marked at most once: one bit each while a number stays near the count
// of lines read (a list's own numbers, which run from 0), in a set beyond that, so that a stray
// huge number costs no bits up to it.
class NumberMarks {
public:
    // Marks `n`, met after `linesRead` lines; false when it was marked already.
    bool Mark(size_t n, size_t linesRead)
    {
        if (Marked(n))
            return false;
        if (n / 64 < linesRead + kSlack) {
            if (n / 64 >= m_bits.size())
                m_bits.resize(n / 64 + 1, 0);
            m_bits[n / 64] |= std::uint64_t{1} << (n % 64);
        } else {
            m_far.insert(n);
        }
        return true;
    }
    bool Marked(size_t n) const
    {
        if (n / 64 < m_bits.size() && (m_bits[n / 64] >> (n % 64) & 1) != 0)
            return true;
        return !m_far.empty() && m_far.count(n) != 0;
    }

private:
    static constexpr size_t kSlack = 1024;  // words of bits allowed past the lines read
    std::vector<std::uint64_t> m_bits;
    std::unordered_set<size_t> m_far;
};

// The key lines of the first `section` of the text read into `listed`, up to where the list has
// ended.
void ScanListed(std::string_view text, TextIndex& index, std::string_view section, std::string_view prefix,
                ListedRun& listed)
{
    ScanEntries(
        text, index, section, prefix, [&listed] { return listed.next(); },
        [&listed](std::optional<EntryNumber>, std::optional<size_t> n, std::string_view value) {
            listed.KeyLine(n, value);
            return !listed.ended();
        });
}

// The edits' keys of `section` that are entries, as (number, value), and how many keys of the
// section they set in all (each (section, key) has one patch).
std::vector<std::pair<size_t, std::string_view>> EditedEntries(std::string_view text, const DocumentEdits& edits,
                                                               std::string_view section, std::string_view prefix,
                                                               size_t* editedKeys)
{
    std::vector<std::pair<size_t, std::string_view>> entries;
    *editedKeys = 0;
    for (const Patch& patch : edits.patches) {
        if (!EqualsNoCase(edits.SectionOf(text, patch), section))
            continue;
        ++*editedKeys;
        if (const std::optional<size_t> n = ListableNumber(patch.key, prefix))
            entries.emplace_back(*n, patch.value);
    }
    return entries;
}

}  // namespace

std::vector<std::string> Document::ListedValues(std::string_view section, std::string_view prefix) const
{
    std::vector<std::string> values;
    ForEachListedValue(section, prefix, [&](std::string_view value) { values.emplace_back(value); });
    return values;
}

void Document::ForEachListedValue(std::string_view section, std::string_view prefix,
                                  const std::function<void(std::string_view)>& fn) const
{
    const Impl& d = *m_impl;
    size_t editedKeys = 0;
    const std::vector<std::pair<size_t, std::string_view>> edits =
        EditedEntries(d.text, d.edits, section, prefix, &editedKeys);
    ListedRun listed(fn, editedKeys == 0);
    ScanListed(d.text, d.index, section, prefix, listed);
    listed.Finish(edits, editedKeys);
}

void Document::ForEachNumberedValue(std::string_view section, std::string_view prefix,
                                    const std::function<void(EntryNumber, std::string_view)>& visit) const
{
    const Impl& d = *m_impl;
    // Every numbered key line in file order; a line without '=' is recorded as empty (ScanEntries
    // hands on no value for it), so that it hides later lines of its number as it does for Get. Sorted by number (stable: the first line
    // of each number first), one kept per number.
    struct Hit {
        EntryNumber number;
        std::string_view value;
    };
    std::vector<Hit> hits;
    size_t next = 0;  // after the number of the last numbered line (0 after one past a size_t)
    ScanEntries(
        d.text, d.index, section, prefix, [&next] { return next; },
        [&hits, &next](std::optional<EntryNumber> number, std::optional<size_t> n, std::string_view value) {
            if (number) {
                hits.push_back({*number, value});
                next = n ? *n + 1 : 0;
            }
            return true;
        });
    const auto byNumber = [](const Hit& a, const Hit& b) { return a.number < b.number; };
    if (!std::is_sorted(hits.begin(), hits.end(), byNumber))
        std::stable_sort(hits.begin(), hits.end(), byNumber);
    hits.erase(std::unique(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.number == b.number; }),
               hits.end());
    // An edit's value stands in for its number's line, or is a number of its own.
    for (const Patch& patch : d.edits.patches) {
        if (!EqualsNoCase(d.edits.SectionOf(d.text, patch), section))
            continue;
        const std::optional<EntryNumber> n = EntryNumberOf(patch.key, prefix);
        if (!n)
            continue;
        const auto at = std::lower_bound(hits.begin(), hits.end(), *n,
                                         [](const Hit& hit, const EntryNumber& number) { return hit.number < number; });
        if (at != hits.end() && at->number == *n)
            at->value = patch.value;
        else
            hits.insert(at, {*n, patch.value});
    }
    for (const Hit& hit : hits)
        if (!hit.value.empty())
            visit(hit.number, hit.value);
}

size_t Document::ForEachNumberedValueInFileOrder(std::string_view section, std::string_view prefix,
                                                 const std::function<void(EntryNumber, std::string_view)>& visit) const
{
    const Impl& d = *m_impl;
    for (const Patch& patch : d.edits.patches) {
        // An edit of the section stands where its number's line is, or anywhere: by number then,
        // and the list counted by its own reader.
        if (EqualsNoCase(d.edits.SectionOf(d.text, patch), section)) {
            ForEachNumberedValue(section, prefix, visit);
            size_t listed = 0;
            ForEachListedValue(section, prefix, [&listed](std::string_view) { ++listed; });
            return listed;
        }
    }
    // The first key line of a number decides it, as for ForEachNumberedValue: a number is handed
    // on (when it reads non-empty) where its first line stands, and later lines of it are passed.
    NumberMarks met;
    std::unordered_set<std::string_view> farMet;  // the digits of numbers past a size_t
    // The list runs from 0 to the first number that reads empty or has no line: `listed` is how
    // far it runs so far, `ahead` marks the non-empty numbers met past it, which lines out of
    // order leave (lines in order never do).
    size_t listed = 0;
    NumberMarks ahead;
    size_t lines = 0;
    size_t next = 0;
    ScanEntries(
        d.text, d.index, section, prefix, [&next] { return next; },
        [&](std::optional<EntryNumber> number, std::optional<size_t> n, std::string_view value) {
            ++lines;
            if (!number)
                return true;
            const bool first = n ? met.Mark(*n, lines) : farMet.insert(number->digits()).second;
            next = n ? *n + 1 : 0;
            if (first && !value.empty()) {
                if (n && *n == listed) {
                    ++listed;
                    while (ahead.Marked(listed))
                        ++listed;
                } else if (n && *n > listed) {
                    ahead.Mark(*n, lines);
                }
                visit(*number, value);
            }
            return true;
        });
    return listed;
}

}  // namespace profile
