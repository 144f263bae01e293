/*
 * Puts a name's escaped display form in double quotes; the string and CString overloads forward to
 * the string_view one.
 */
#include "cli/quoted.h"

#include "platform/display_text.h"

namespace cli {

std::string Quoted(std::string_view name)
{
    return "\"" + platform::DisplayEscaped(name) + "\"";
}

std::string Quoted(const std::string& name)
{
    return Quoted(std::string_view(name));
}

std::string Quoted(const CString& name)
{
    return Quoted(name.view());
}

}  // namespace cli
