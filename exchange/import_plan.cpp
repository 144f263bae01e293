#include "exchange/import_plan.h"

#include "exchange/project_export.h"
#include "platform/display_text.h"
#include "profile/nocase_index.h"

namespace exchange {

using namespace store;

std::string_view UnitFateText(UnitFate fate)
{
    switch (fate) {
    case UnitFate::Import:
        break;
    case UnitFate::NotInProject:
        return "not in the project";
    case UnitFate::Empty:
        return "empty";
    case UnitFate::Unfinished:
        return "fuzzy or not translated";
    case UnitFate::Stale:
        return "reference changed since export";
    }
    return "imported";
}

std::vector<UnitPlan> PlanUnits(const TranslationFile& file, const TableFile& defaultFile,
                                const TableFile& referenceFile)
{
    std::vector<UnitPlan> plans(file.units.size());
    profile::NoCaseIndex units;
    units.Reserve(file.units.size());
    for (std::size_t u = 0; u < file.units.size(); ++u)
        units.Insert(file.units[u].identifier, u);
    std::string scratch;
    std::vector<CString> named;
    std::size_t position = 0;
    const auto see = [&](std::string_view name) {
        const std::size_t* unit = units.Find(name);
        if (!unit && !platform::IsValidUtf8(name)) {
            const auto shown = TextAsUtf8(defaultFile, name, scratch);
            unit = shown ? units.Find(*shown) : nullptr;
        }
        if (unit && plans[*unit].position == kNotListed) {
            plans[*unit].identifier = CString(name);
            plans[*unit].position = position;
            named.push_back(plans[*unit].identifier);
        }
        ++position;
    };
    // The entry list up to its gap streams by; the numbered entries past it, which a copy counts
    // as listed too, are looked for only when a unit is still unmatched. They come after every
    // listed one in the numbers' order, so the positions stay in that order.
    ForEachListedEntry(defaultFile, see);
    if (named.size() < file.units.size()) {
        const std::size_t listedCount = position;
        std::size_t seen = 0;
        ForEachNumberedEntry(defaultFile, [&](std::string_view name) {
            if (seen++ >= listedCount)
                see(name);
        });
    }

    // One pass over the reference file for all of them.
    ExpectValues(referenceFile, named);
    for (std::size_t u = 0; u < file.units.size(); ++u) {
        UnitPlan& plan = plans[u];
        const ReadUnit& unit = file.units[u];
        if (plan.position == kNotListed)
            continue;
        const CString reference = ReadValue(referenceFile, plan.identifier);
        const auto referenceNow = TextAsUtf8(referenceFile, reference.view(), scratch);
        if (unit.unfinished)
            plan.fate = UnitFate::Unfinished;
        else if (unit.translation.empty())
            plan.fate = UnitFate::Empty;
        else if (!referenceNow || *referenceNow != unit.reference)
            plan.fate = UnitFate::Stale;
        else
            plan.fate = UnitFate::Import;
    }
    return plans;
}

}  // namespace exchange
