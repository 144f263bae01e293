/*
 * Builds documents as values of the JSON library and leaves their layout to its dump.
 */
#include "cli/json_output.h"

#include "platform/display_text.h"

namespace cli {

Json JsonText(std::string_view bytes)
{
    return platform::DisplayUtf8(bytes);
}

Json NewDocument(Json members)
{
    Json document = {{"format", kJsonFormat}};
    // A member named "format" would replace the number, still in first place.
    for (auto& member : members.items())
        document[member.key()] = std::move(member.value());
    return document;
}

std::string JsonDocument(const Json& document)
{
    return document.dump(2) + "\n";
}

}  // namespace cli
