/*
 * Finds a project's journal and decides whether this run may act on it. The place is first opened
 * without following a "String Tables" that links out; if it does link out, a second place opened
 * through the link takes over only when a journal lies there. A journal of ours is then compared
 * with where the tables lead now, and becomes Foreign on a mismatch or without leave. Discarding
 * works through the place the survey kept, so the survey comes first.
 */
#include "store/journal_survey.h"

#include "store/project_host.h"

namespace store {

namespace {

// The links out of the project that the journal's records were written through.
std::vector<OutsideLink> OutsideLinksOf(const Journal& journal)
{
    std::vector<OutsideLink> links;
    for (const auto& entry : journal.entries)
        if (entry.target.starts_with('/'))
            links.push_back({entry.table(), entry.target, false});
    return links;
}

// "" when every record's string table leads, once its links are followed, to the target the
// record names, and stays inside the project (unless the journal was written with leave to leave
// it); else what is wrong with the first that does not.
std::string LinkProblem(ProjectPlace& place, const Journal& journal)
{
    for (size_t i = 0; i < journal.entries.size(); ++i) {
        const JournalEntry& entry = journal.entries[i];
        const std::string table = entry.table().substr(place.tablesPath().size());
        // Resolve gives inside targets relative to the root: with root "/p/", "/p/a/b" is compared
        // as "a/b", while a target outside stays absolute.
        const std::string target =
            entry.target.starts_with(place.rootPath()) ? entry.target.substr(place.rootPath().size()) : entry.target;
        TableTarget leads;
        std::string why;
        std::string problem;
        // Leaving the project is tested before the comparison, so that it is reported as such and
        // not as a mere mismatch.
        if (!place.Resolve(table, leads, &why))
            problem = "following its links: " + why;
        else if (!leads.inside && !journal.outside)
            problem = "\"" + entry.table() + "\" leads out of the project, to \"" + leads.path + "\"";
        else if (leads.path != target)
            problem = "\"" + entry.table() + "\" does not lead to \"" + entry.target + "\"";
        if (!problem.empty())
            return "record " + std::to_string(i + 1) + ": " + problem;
    }
    return {};
}

}  // namespace

JournalSurvey SurveyJournal(const std::string& tablesFolder)
{
    JournalSurvey survey;
    if (!survey.place.Open(tablesFolder, false, nullptr))
        return survey;
    if (survey.place.tables() == ProjectPlace::Tables::LinkedOut) {
        ProjectPlace followed;
        if (!followed.Open(tablesFolder, true, nullptr) || followed.tables() != ProjectPlace::Tables::Folder)
            return survey;
        // Looked for before leave is asked, so a link with no journal behind it raises no
        // question.
        const FoundJournal there = FindJournalIn(followed.tablesFd(), followed.tablesPath(), followed.rootPath());
        if (there.kind == FoundJournal::Kind::None)
            return survey;
        if (!AllowOutsideLinks({survey.place.linkedOut()})) {
            survey.journalPath = JournalPath(followed.tablesPath());
            survey.found = {FoundJournal::Kind::Foreign,
                            DescribeOutsideLink(survey.place.linkedOut()) +
                                ", and this run may not follow it to complete the copy recorded there",
                            there.journal};
            // Kept even though leave was refused, so that DiscardJournal can reach this journal.
            // Moved last, because the path and the description above still read both places.
            survey.place = std::move(followed);
            return survey;
        }
        survey.place = std::move(followed);
    }
    if (survey.place.tables() != ProjectPlace::Tables::Folder)
        return survey;
    survey.journalPath = JournalPath(survey.place.tablesPath());
    survey.found = FindJournalIn(survey.place.tablesFd(), survey.place.tablesPath(), survey.place.rootPath());
    if (survey.found.kind == FoundJournal::Kind::Ours) {
        // Checked before leave is asked: a journal that no longer fits the project is turned away
        // without asking. Only the kind and reason change; its records stay readable.
        if (std::string problem = LinkProblem(survey.place, survey.found.journal); !problem.empty()) {
            survey.found.kind = FoundJournal::Kind::Foreign;
            survey.found.why = std::move(problem);
            return survey;
        }
    }
    if (survey.found.kind == FoundJournal::Kind::Ours && survey.found.journal.outside &&
        !AllowOutsideLinks(OutsideLinksOf(survey.found.journal))) {
        survey.found.kind = FoundJournal::Kind::Foreign;
        survey.found.why = "it was written through links that lead out of the project, which this run may not follow";
    }
    return survey;
}

bool DiscardJournal(JournalSurvey& survey, std::string* error)
{
    if (survey.place.tables() != ProjectPlace::Tables::Folder) {
        if (error)
            *error = "there is no journal to remove";
        return false;
    }
    return RemoveJournalIn(survey.place.tablesFd(), error);
}

}  // namespace store
