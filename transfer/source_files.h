// Whether the source side of a run can give its comments and texts. A missing file reads as
// empty, so a source language without its "value.shl" (or with a link there to nothing, as an
// unmounted share leaves it) would copy empty texts over real ones: such a run never starts.
#pragma once

#include <string>

#include "platform/cstring.h"
#include "transfer/transfer_types.h"

namespace transfer {

// Why `file`, found missing, is not there: "it does not exist", or for a symbolic link, that
// the file it points to does not.
std::string MissingFileReason(const CString& file);

// A result that has failed (TransferFailure::Read, the file and why) when a source file of
// `request` ("Default.shl", then each language's "value.shl") does not exist; else one that has not. Reads neither file, writes nothing, so a
// caller can check before it asks anything.
TransferResult CheckSourceFiles(const TransferRequest& request);

}  // namespace transfer
