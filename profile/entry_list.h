// The one rule for the numbers of an entry list: a key is entry n when its name is the list's
// prefix (in any letter case) followed by n in decimal, without leading zeros, in as many digits
// as a key can have. Document::ForEachListedValue and Document::ForEachNumberedValue read a
// section's entries by it; nothing else parses an entry number.
#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string_view>

namespace profile {

// An entry number as its key spells it: the decimal digits, however many, without leading zeros.
class EntryNumber {
public:
    // `digits` must be such a spelling (as EntryNumberOf gives it); the view must outlive the number.
    explicit EntryNumber(std::string_view digits) : m_digits(digits) {}

    std::string_view digits() const { return m_digits; }
    // The number as a size_t, or nullopt when it has more than a size_t holds: no list of a text
    // held in memory reaches such a number.
    std::optional<size_t> Value() const;

    // By value: a longer spelling is a larger number, and spellings of one length compare as text.
    friend std::strong_ordering operator<=>(const EntryNumber& a, const EntryNumber& b);
    friend bool operator==(const EntryNumber& a, const EntryNumber& b) { return a.m_digits == b.m_digits; }

private:
    std::string_view m_digits;
};

// The entry number `name` is a key of, when it is `prefix` (ASCII letter case aside) followed by
// decimal digits without a leading zero (a lone "0" is entry 0); nullopt for any other name. The
// number refers to `name`'s text.
std::optional<EntryNumber> EntryNumberOf(std::string_view name, std::string_view prefix);

}  // namespace profile
