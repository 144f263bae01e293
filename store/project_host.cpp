/*
 * Keeps one question, one notice sink and the set of notices given for the whole program, each in
 * a function-local static, so it is ready at its first use.
 */
#include "store/project_host.h"

#include <set>

namespace store {

namespace {

OutsideLinksQuestion& Question()
{
    static OutsideLinksQuestion question;
    return question;
}

NoticeSink& Sink()
{
    static NoticeSink sink;
    return sink;
}

std::set<std::string>& Given()
{
    static std::set<std::string> given;
    return given;
}

}  // namespace

void SetOutsideLinksQuestion(OutsideLinksQuestion question)
{
    Question() = std::move(question);
}

bool AllowOutsideLinks(const std::vector<OutsideLink>& links)
{
    // No links need no permission, even while no question is set.
    return links.empty() || (Question() && Question()(links));
}

void SetNoticeSink(NoticeSink sink)
{
    Sink() = std::move(sink);
}

void Notify(const std::string& notice)
{
    // Without a sink the notice is not remembered, so it can still be given later.
    if (Sink() && Given().insert(notice).second)
        Sink()(notice);
}

std::string DescribeOutsideLink(const OutsideLink& link, const std::string& file)
{
    return (link.link == file ? std::string("it") : "\"" + link.link + "\" on its way") + " is a symbolic link to \"" +
           link.pointsTo + "\", which " + (link.dangling ? "does not exist" : "lies outside the project folder");
}

}  // namespace store
