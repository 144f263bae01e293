// What a Document holds, for the files that implement its parts: the text as read, the lazy
// index over it and the pending edits. Nothing outside profile/ includes it.
#pragma once

#include <string>
#include <string_view>

#include "profile/document_edits.h"
#include "profile/profile.h"
#include "profile/text_encoding.h"
#include "profile/text_index.h"

namespace profile {

struct Document::Impl {
    explicit Impl(DecodedText decoded)
        : encoding(decoded.encoding), text(std::move(decoded.text)), oddByte(std::move(decoded.oddByte)),
          lineBreak(LineBreakOf(text)), index(text)
    {}
    Impl(const Impl& other)
        : encoding(other.encoding), text(other.text), oddByte(other.oddByte), lineBreak(LineBreakOf(text)), index(text),
          edits(other.edits)
    {}
    Impl& operator=(const Impl&) = delete;

    std::string CheckWritable(std::string_view section, std::string_view key, std::string_view value) const;

    const Encoding encoding;
    const std::string text;
    const std::string oddByte;
    const std::string_view lineBreak;
    // Reads through a const Document still build the index: it is a cache of the text.
    mutable TextIndex index;
    DocumentEdits edits;
};

}  // namespace profile
