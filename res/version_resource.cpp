// The version resource: file and product version 1.1.0.0.
#include "platform/dialog_template.h"
#include "res/resource.h"

namespace platform {

const VersionResource& GetVersionResource()
{
    static const VersionResource version{VELLOMAR_FILE_VERSION, VELLOMAR_PRODUCT_VERSION, "Vellomar Utility",
                                         "Copies string entries between project string tables"};
    return version;
}

}  // namespace platform
