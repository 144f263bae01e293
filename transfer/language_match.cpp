#include "transfer/language_match.h"

#include <optional>

namespace transfer {

namespace {

// The one index among `names` not yet `taken` that equals `name` without regard to case, or none
// when there is no such index or more than one.
std::optional<size_t> OnlyNoCaseMatch(const CString& name, const std::vector<CString>& names,
                                      const std::vector<bool>& taken)
{
    std::optional<size_t> found;
    for (size_t i = 0; i < names.size(); ++i) {
        if (taken[i] || names[i].CompareNoCase(name) != 0)
            continue;
        if (found)
            return std::nullopt;
        found = i;
    }
    return found;
}

}  // namespace

LanguageMatch MatchLanguages(const std::vector<CString>& sourceLanguages, const std::vector<CString>& targetLanguages)
{
    // Exact names first, so that a case-blind pairing never takes a folder another name owns.
    std::vector<std::optional<size_t>> pairedWith(sourceLanguages.size());
    std::vector<bool> targetTaken(targetLanguages.size(), false);
    std::vector<bool> sourceTaken(sourceLanguages.size(), false);
    for (size_t s = 0; s < sourceLanguages.size(); ++s) {
        for (size_t t = 0; t < targetLanguages.size(); ++t) {
            if (!targetTaken[t] && sourceLanguages[s].Compare(targetLanguages[t]) == 0) {
                pairedWith[s] = t;
                targetTaken[t] = sourceTaken[s] = true;
                break;
            }
        }
    }
    // A case-blind pair must be the only candidate seen from both sides.
    std::vector<std::optional<size_t>> candidate(sourceLanguages.size());
    for (size_t s = 0; s < sourceLanguages.size(); ++s)
        if (!pairedWith[s])
            candidate[s] = OnlyNoCaseMatch(sourceLanguages[s], targetLanguages, targetTaken);
    for (size_t s = 0; s < sourceLanguages.size(); ++s) {
        if (!candidate[s])
            continue;
        const auto back = OnlyNoCaseMatch(targetLanguages[*candidate[s]], sourceLanguages, sourceTaken);
        if (back == s)
            pairedWith[s] = candidate[s];
    }
    for (size_t s = 0; s < sourceLanguages.size(); ++s)
        if (pairedWith[s] && !targetTaken[*pairedWith[s]])
            targetTaken[*pairedWith[s]] = true;

    LanguageMatch match;
    for (size_t s = 0; s < sourceLanguages.size(); ++s) {
        if (pairedWith[s])
            match.shared.push_back({sourceLanguages[s], targetLanguages[*pairedWith[s]]});
        else
            match.onlySource.push_back(sourceLanguages[s]);
    }
    for (size_t t = 0; t < targetLanguages.size(); ++t)
        if (!targetTaken[t])
            match.onlyTarget.push_back(targetLanguages[t]);
    return match;
}

}  // namespace transfer
