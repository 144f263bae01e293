/*
 * Finds the candidates closest to a mistyped word and phrases them as a question. NearestWords
 * measures candidates with EditDistance, keeps those tied at the least distance and otherwise
 * falls back to prefixes; DidYouMean quotes its list. The list holds views, so the candidates'
 * text must outlive it.
 */
#include "cli/did_you_mean.h"

#include <algorithm>

#include "cli/quoted.h"

namespace cli {

std::size_t EditDistance(std::string_view a, std::string_view b)
{
    // Three rows of the table: the one before the last, the last and the one being made.
    std::vector<std::size_t> before(b.size() + 1);
    std::vector<std::size_t> last(b.size() + 1);
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        last[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t replace = last[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, replace});
            // Two neighbours swapped cost one edit: "ab" to "ba" gives 1, where two replacements
            // would give 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        // After both swaps `row` holds the oldest row, which the next pass overwrites in full.
        std::swap(before, last);
        std::swap(last, row);
    }
    return last[b.size()];
}

namespace {

std::string_view WithoutDashes(std::string_view word)
{
    while (!word.empty() && word.front() == '-')
        word.remove_prefix(1);
    return word;
}

}  // namespace

std::vector<std::string_view> NearestWords(std::string_view typed, const std::vector<std::string_view>& candidates)
{
    const std::size_t letters = WithoutDashes(typed).size();
    // Dashes earn no extra edits: "--langage" has 7 letters and allows 2, "cp" allows the minimum
    // of 1.
    const std::size_t allowed = std::max<std::size_t>(1, letters / 3);
    std::size_t best = allowed;
    std::vector<std::string_view> nearest;
    for (const std::string_view candidate : candidates) {
        const std::size_t distance = EditDistance(typed, candidate);
        // Distance 0 is the typed word itself, which is no suggestion.
        if (distance > best || distance == 0)
            continue;
        if (distance < best) {
            best = distance;
            nearest.clear();
        }
        if (std::find(nearest.begin(), nearest.end(), candidate) == nearest.end())
            nearest.push_back(candidate);
    }
    // A prefix of one or two letters would match too many words to help.
    if (!nearest.empty() || letters < 3)
        return nearest;
    for (const std::string_view candidate : candidates)
        if (candidate.starts_with(typed) && std::find(nearest.begin(), nearest.end(), candidate) == nearest.end())
            nearest.push_back(candidate);
    return nearest;
}

std::string DidYouMean(const std::vector<std::string_view>& nearest)
{
    if (nearest.empty())
        return {};
    std::string text = "; did you mean ";
    for (std::size_t i = 0; i < nearest.size(); ++i) {
        // Three words read as "a", "b" or "c".
        if (i > 0)
            text += i + 1 == nearest.size() ? " or " : ", ";
        text += Quoted(nearest[i]);
    }
    return text + "?";
}

}  // namespace cli
