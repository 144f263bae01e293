// What diff says of one identifier (or of one language of it): new in the target, the same text,
// or a different one; the words the text and JSON reports use.
#pragma once

namespace cli {

enum class DiffStatus { New, Same, Different };

constexpr const char* DiffStatusName(DiffStatus status)
{
    switch (status) {
    case DiffStatus::New:
        return "new";
    case DiffStatus::Same:
        return "same";
    case DiffStatus::Different:
        return "different";
    }
    return "";
}

}  // namespace cli
