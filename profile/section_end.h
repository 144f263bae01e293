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
    // reads each byte about once; a shorter one starts over.
    size_t Find(std::string_view text);

private:
    std::string m_section;
    size_t m_resume = 0;    // no whole header line starts in [0, m_resume) except those seen
    size_t m_seen = 0;      // the length of the text last asked about
    bool m_inside = false;  // the section's header has been found
};

}  // namespace profile
