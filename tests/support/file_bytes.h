// A file's bytes in and out, for tests: what a user would see on disk.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// Writes `bytes` to `file` exactly, creating its folders first.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

// The bytes of `file`; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& file);

}  // namespace testing_support
