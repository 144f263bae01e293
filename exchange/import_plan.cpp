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

std::vector<UnitPlan> PlanUnits(const TranslationFile& file, const std::vector<CString>& listed,
                                const TableFile& defaultFile, const TableFile& referenceFile)
{
    std::vector<UnitPlan> plans(file.units.size());
    profile::NoCaseIndex units;
    units.Reserve(file.units.size());
    for (std::size_t u = 0; u < file.units.size(); ++u)
        units.Insert(file.units[u].identifier, u);
    std::string scratch;
    std::vector<CString> named;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string_view name = listed[i].view();
        const std::size_t* unit = units.Find(name);
        if (!unit && !platform::IsValidUtf8(name)) {
            const auto shown = TextAsUtf8(defaultFile, name, scratch);
            unit = shown ? units.Find(*shown) : nullptr;
        }
        if (unit && plans[*unit].identifier == kNotListed) {
            plans[*unit].identifier = i;
            named.push_back(listed[i]);
        }
    }

    // One pass over the reference file for all of them.
    ExpectValues(referenceFile, named);
    for (std::size_t u = 0; u < file.units.size(); ++u) {
        UnitPlan& plan = plans[u];
        const ReadUnit& unit = file.units[u];
        if (plan.identifier == kNotListed)
            continue;
        const CString reference = ReadValue(referenceFile, listed[plan.identifier]);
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
