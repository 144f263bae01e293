// The version resource: file and product version as the build sets them.
#include "res/ui_resources.h"
#include "res/version.h"

namespace res {

const afx::VersionResource& Version()
{
    static const afx::VersionResource version{kVersion, kVersion, "Vellomar Utility",
                                              "Copies string entries between project string tables"};
    return version;
}

}  // namespace res
