// Where the first section of a name ends, found in the growing beginning of a file's text as it
// is read, so that a read of that section alone can stop there: what follows cannot change how
// any of its lines reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace profile {

class SectionEndFinder {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    explicit SectionEndFinder(std::string_view section) : m_section(section) {}

    // For `text`, the beginning of a file's text (after any byte-order mark), the offset at which
    // the first section named `section` is known to end: the start of the next header line. npos
    // while that is not yet known from `text`. Called with ever longer beginnings of one text, it
    // goes on from where the last call stopped, so that each byte is looked at about once however
    // long its line; a text no longer than the last starts over.
    size_t Find(std::string_view text);

private:
    // What the scan was doing where it stopped, at the end of the text it was given.
    enum class Pending {
        Search,      // looking for the next '[' that may open a header line
        RestOfLine,  // going to the end of a line that holds no header
        HeaderLine,  // going to the end of a line that begins with '[' (from m_lineStart)
    };

    std::string m_section;
    Pending m_pending = Pending::Search;
    size_t m_pos = 0;        // the scan has read the text before this offset
    size_t m_lineStart = 0;  // HeaderLine: where that line starts
    size_t m_seen = 0;       // the length of the text last asked about
    bool m_inside = false;   // the section's header has been found
};

}  // namespace profile
