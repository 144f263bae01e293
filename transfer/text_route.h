// How a comment or a text travels from a source file into a target file. Between a marked file
// (UTF-8 with its mark, or UTF-16) and an 8-bit one, characters travel, not bytes: an 8-bit
// text is read as UTF-8 where it is valid UTF-8, else as Windows-1252, and is written into an
// 8-bit file as Windows-1252, or as UTF-8 when that file's own text is UTF-8. Between two 8-bit
// files, or two marked ones, the bytes stay exactly as they are.
#pragma once

#include <string>

#include "platform/cstring.h"
#include "profile/code_page.h"
#include "store/table_file.h"

namespace transfer {

class TextRoute {
public:
    TextRoute() = default;  // bytes as they are
    // The route from `source` into `target`, as both were read.
    static TextRoute Between(const store::TableFile& source, const store::TableFile& target);

    // `text`, as read from the source, as it must stand in the target to read as the same
    // characters. false when the target cannot hold one of them: *refused says which, *out is
    // left as it was.
    bool Carry(CString text, CString* out, profile::RefusedCharacter* refused) const;

    // Whether texts travel as the bytes they are (never refused, never changed).
    bool KeepsBytes() const { return m_kind == Kind::Bytes; }

    // The target's code page, for messages: "Windows-1252", "UTF-8" or "" (a marked target).
    const char* TargetCodePage() const;

private:
    enum class Kind { Bytes, EightBitToMarked, MarkedTo1252, MarkedToUtf8 };
    explicit TextRoute(Kind kind) : m_kind(kind) {}
    Kind m_kind = Kind::Bytes;
};

// Why `what` ("text" or "comment") of `identifier` cannot be stored in the route's target, for a
// failure that names the file beside it.
std::string UnstorableReason(const TextRoute& route, const char* what, const CString& identifier,
                             const profile::RefusedCharacter& refused);

}  // namespace transfer
