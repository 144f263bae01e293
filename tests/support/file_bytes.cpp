/*
 * Moves whole files between disk and a string, in binary mode so that line endings stay as they
 * are.
 */
#include "tests/support/file_bytes.h"

#include <fstream>
#include <sstream>

namespace testing_support {

void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    // An empty file inserts nothing and sets failbit on `s`, but str() still returns an empty
    // string.
    s << in.rdbuf();
    return s.str();
}

}  // namespace testing_support
