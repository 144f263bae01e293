/*
 * Picks one conversion for a pair of files and applies it to each text. Between chooses the kind
 * from whether each file is marked, Carry converts by that kind, and UnstorableReason puts the
 * character Carry refused into words.
 */
#include "transfer/text_route.h"

#include <utility>

using namespace store;

namespace transfer {

TextRoute TextRoute::Between(const TableFile& source, const TableFile& target)
{
    const bool sourceMarked = profile::IsMarked(source.encoding());
    const bool targetMarked = profile::IsMarked(target.encoding());
    // Two 8-bit files take this route even when their code pages differ.
    if (sourceMarked == targetMarked)
        return TextRoute(Kind::Bytes);
    if (targetMarked)
        return TextRoute(Kind::EightBitToMarked);
    // Read once per run, and only for this route: a pass over the whole target file.
    return TextRoute(profile::IsUtf8Text(target.textAsRead()) ? Kind::MarkedToUtf8 : Kind::MarkedTo1252);
}

bool TextRoute::Carry(CString text, CString* out, profile::RefusedCharacter* refused) const
{
    switch (m_kind) {
    case Kind::Bytes:
        *out = std::move(text);  // a text read for the copy is handed on, not copied
        return true;
    // Nothing is refused on this route, so *refused stays unset.
    case Kind::EightBitToMarked:
        *out = CString(profile::EightBitToUtf8(text.view()));
        return true;
    case Kind::MarkedTo1252:
    case Kind::MarkedToUtf8: {
        // Converted into a local first, so that a refusal leaves *out alone. For example, é (C3 A9
        // in UTF-8) becomes the single byte E9 for Windows-1252 and stays C3 A9 for UTF-8.
        std::string bytes;
        if (!profile::Utf8ToEightBit(text.view(), m_kind == Kind::MarkedToUtf8, &bytes, refused))
            return false;
        *out = CString(std::move(bytes));
        return true;
    }
    }
    return false;
}

const char* TextRoute::TargetCodePage() const
{
    switch (m_kind) {
    case Kind::MarkedTo1252:
        return "Windows-1252";
    case Kind::MarkedToUtf8:
        return "UTF-8";
    case Kind::Bytes:
    case Kind::EightBitToMarked:
        break;
    }
    return "";
}

std::string UnstorableReason(const TextRoute& route, const char* what, const CString& identifier,
                             const profile::RefusedCharacter& refused)
{
    const std::string lead = std::string("the ") + what + " of \"" + identifier.str() + "\" holds ";
    // Here the source byte could not be read as a character at all, so the target's code page is
    // not named.
    if (refused.isByte)
        return lead + profile::Describe(refused) + ", which is not UTF-8, so its characters are not known";
    return lead + profile::Describe(refused) + ", which this 8-bit file (" + route.TargetCodePage() + ") cannot hold";
}

}  // namespace transfer
