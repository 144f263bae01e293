// The SHA-256 of a file's bytes, read through its folder's descriptor (a link is refused).
#pragma once

#include <string>

namespace platform::fs {

// The digest of `name` in `folder` as 64 lowercase hexadecimal digits; "" when it is no regular
// file there or cannot be read (*error says why).
std::string Sha256In(int folder, const std::string& name, std::string* error = nullptr);

}  // namespace platform::fs
