// What the program around the store is asked and told while the store opens and writes projects:
// whether a write may go through symbolic links that lead out of the project or to nothing, and
// the notices a person is to see. Each program sets both once; until then every such write is
// refused and notices go nowhere.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace store {

// A symbolic link a write would go through, though it leads out of its project folder or to
// nothing.
struct OutsideLink {
    std::string link;       // the link's path
    std::string pointsTo;   // where it finally leads (an absolute path, or the link's own text)
    bool dangling = false;  // it leads to nothing
};

// Asked with every such link of one write (or of one interrupted write to be completed) at once;
// true allows writing through all of them. The question is asked with the project locked.
using OutsideLinksQuestion = std::function<bool(const std::vector<OutsideLink>& links)>;
void SetOutsideLinksQuestion(OutsideLinksQuestion question);
// The answer, or false when no question is set.
bool AllowOutsideLinks(const std::vector<OutsideLink>& links);

// Told each notice once per run of the program (a notice given before is not given again).
using NoticeSink = std::function<void(const std::string& notice)>;
void SetNoticeSink(NoticeSink sink);
void Notify(const std::string& notice);

// "<link>" is a symbolic link to "<where>", which lies outside the project folder (or: does not
// exist): the words the store's messages name such a link with; "it is ..." when the link is
// `file` itself.
std::string DescribeOutsideLink(const OutsideLink& link, const std::string& file = {});

// What a refusal of such a write adds: how a person allows it.
inline constexpr const char* kOutsideLinkLeave =
    "a copy writes through such a link only when allowed to (vellomar-cli --follow-links, or Yes when the dialog "
    "asks)";

}  // namespace store
