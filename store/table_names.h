// The names string tables are made of: the section listing the entries (and, in a value.shl,
// holding the texts), the entries' key prefix, and the key of an identifier's comment.
#pragma once

namespace store {

namespace table_names {

inline constexpr const char* kDataSection = "Data";
inline constexpr const char* kEntryPrefix = "Entry";
inline constexpr const char* kCommentKey = "Comment";

}  // namespace table_names

}  // namespace store
