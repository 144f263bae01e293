// diff SOURCE TARGET [ID...]: each source identifier against the target: new, same or different.
#include <algorithm>
#include <array>
#include <ostream>
#include <string_view>

#include "cli/commands.h"
#include "cli/diff_status.h"
#include "cli/json_output.h"
#include "cli/project_side.h"
#include "cli/report.h"
#include "cli/selection.h"
#include "transfer/identifier_set.h"
#include "transfer/target_membership.h"
#include "transfer/source_reads.h"
#include "transfer/text_route.h"

namespace cli {

namespace {

using Status = DiffStatus;

struct Comparison {
    const CString* identifier;  // in `compared`, which outlives every comparison
    Status status;
    CString sourceText;
    CString targetText;
};

}  // namespace

ExitCode RunDiff(const Arguments& args, Console& console)
{
    const auto sides = OpenSourceAndTarget(args.operands.at(0), args.operands.at(1), args.language, args.sourceLanguage,
                                           args.targetLanguage);
    const std::vector<std::string> names(args.operands.begin() + 2, args.operands.end());
    // Every identifier is compared in place, without a copy of a million of them.
    std::vector<CString> named;
    if (!names.empty())
        named = SelectInListOrder(sides.source.identifiers, names, sides.source.defaultTable.path().str());
    const std::vector<CString>& compared = names.empty() ? sides.source.identifiers : named;

    // In the target means what it means to ">>": the same name in any letter case, listed
    // before or after a gap in the entry numbers.
    const std::vector<bool> inTarget = WhichInTarget(compared, sides.target.identifiers, sides.target.defaultTable);
    // Texts compare by their characters, as the copy compares them (see TextRoute).
    const TextRoute route = TextRoute::Between(sides.source.valueTable, sides.target.valueTable);
    // Both sides' texts are read in the list's order, one forward pass over each file.
    const std::vector<bool> repeated = RepeatedIdentifiers(compared);
    SourceReads sourceTexts(sides.source.valueTable, SourceReads::Part::Text, compared, repeated);
    SourceReads targetTexts(sides.target.valueTable, SourceReads::Part::Text, compared, repeated);
    std::vector<Comparison> comparisons;
    std::array<std::size_t, 3> counts{};
    for (size_t i = 0; i < compared.size(); ++i) {
        const CString& identifier = compared[i];
        Comparison c{&identifier, Status::New, CString(sourceTexts.At(i).value), {}};
        if (inTarget[i]) {
            c.targetText = CString(targetTexts.At(i).value);
            // A text the target cannot hold differs from whatever it has (its own text is shown).
            CString carried;
            profile::RefusedCharacter refused;
            const bool storable = route.Carry(c.sourceText, &carried, &refused);
            if (storable)
                c.sourceText = carried;
            c.status = storable && c.sourceText == c.targetText ? Status::Same : Status::Different;
        }
        ++counts[static_cast<std::size_t>(c.status)];
        comparisons.push_back(std::move(c));
    }

    if (args.json) {
        Json document = Json::object();
        AddSideMembers(document["source"], sides.source);
        AddSideMembers(document["target"], sides.target);
        Json& entries = document["entries"] = Json::array();
        for (const auto& c : comparisons) {
            Json entry = {{"identifier", JsonText(c.identifier->view())},
                          {"status", DiffStatusName(c.status)},
                          {"sourceText", JsonText(c.sourceText.view())}};
            if (c.status != Status::New)
                entry["targetText"] = JsonText(c.targetText.view());
            entries.push_back(std::move(entry));
        }
        Json& countsMember = document["counts"] = Json::object();
        for (const Status s : {Status::New, Status::Same, Status::Different})
            countsMember[DiffStatusName(s)] = counts[static_cast<std::size_t>(s)];
        console.out << JsonDocument(document);
        return ExitCode::Ok;
    }

    // The report as PrintReport lays it out, written as it goes: the labels' column is as wide as
    // the widest label present, which the counts tell.
    std::size_t width = 0;
    for (const Status s : {Status::New, Status::Same, Status::Different})
        if (counts[static_cast<std::size_t>(s)] > 0)
            width = std::max(width, std::string_view(DiffStatusName(s)).size());
    std::string piece;
    for (const auto& c : comparisons) {
        const std::string_view label = DiffStatusName(c.status);
        piece += label;
        piece.append(width - label.size() + 2, ' ');
        AppendDisplay(piece, c.identifier->view());
        piece += '\n';
        if (c.status == Status::Different) {
            piece += "    source: ";
            AppendDisplay(piece, c.sourceText.view());
            piece += "\n    target: ";
            AppendDisplay(piece, c.targetText.view());
            piece += '\n';
        }
        if (piece.size() >= 64 * 1024) {
            console.out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            piece.clear();
        }
    }
    console.out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    console.out << CountSummary({{counts[0], "new"}, {counts[1], "same"}, {counts[2], "different"}}) << '\n';
    return ExitCode::Ok;
}

}  // namespace cli
