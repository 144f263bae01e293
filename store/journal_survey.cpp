#include "store/journal_survey.h"

#include "store/project_host.h"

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
        const FoundJournal there = FindJournalIn(followed.tablesFd(), followed.tablesPath(), followed.rootPath());
        if (there.kind == FoundJournal::Kind::None)
            return survey;
        if (!AllowOutsideLinks({survey.place.linkedOut()})) {
            survey.journalPath = JournalPath(followed.tablesPath());
            survey.found = {FoundJournal::Kind::Foreign,
                            DescribeOutsideLink(survey.place.linkedOut()) +
                                ", and this run may not follow it to complete the copy recorded there",
                            there.journal};
            survey.place = std::move(followed);
            return survey;
        }
        survey.place = std::move(followed);
    }
    if (survey.place.tables() != ProjectPlace::Tables::Folder)
        return survey;
    survey.journalPath = JournalPath(survey.place.tablesPath());
    survey.found = FindJournalIn(survey.place.tablesFd(), survey.place.tablesPath(), survey.place.rootPath());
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
