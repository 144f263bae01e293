// Type-ahead in a list box, as the platform's list boxes do it: letters typed in quick
// succession are one search for the next item that begins with them; a pause of about a second
// starts a new one. The pause is read from the keys' own timestamps: nothing is timed.
#pragma once

#include <QString>
#include <cstdint>

namespace afx {

class ListBoxModel;

class TypeAhead {
public:
    // Keys further apart than this start a new search.
    static constexpr std::uint64_t kPauseMs = 1000;

    struct Search {
        QString prefix;  // what the item is to begin with
        bool fromNext;   // true: from the item after the caret; false: from the caret itself
    };
    // The search the letters `text` typed at `timestamp` (milliseconds, the key event's) make.
    // The same letter typed again and again goes round the items that begin with it.
    Search Type(const QString& text, std::uint64_t timestamp);

private:
    QString m_typed;
    std::uint64_t m_last = 0;
};

// The first row from `start` on, going round past the end, whose item as shown begins with
// `prefix`, letter case aside; -1 when none does.
int FindPrefix(const ListBoxModel& items, int start, const QString& prefix);

}  // namespace afx
