#include "bench/bench_support.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace bench {

ScratchDir::ScratchDir(const std::string& tag)
{
    std::random_device rd;
    m_path = std::filesystem::temp_directory_path() /
             ("vellomar-bench-" + tag + "-" + std::to_string(rd()));
    std::filesystem::create_directories(m_path);
}

ScratchDir::~ScratchDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

static std::string Identifier(const std::string& prefix, int i)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", i);
    return prefix + digits;
}

void WriteProject(const std::filesystem::path& dir, const std::string& language, int entries,
                  const std::string& prefix)
{
    const auto tables = dir / "String Tables";
    std::filesystem::create_directories(tables / language);
    std::string def = "[Data]\r\n";
    for (int i = 0; i < entries; ++i)
        def += "Entry" + std::to_string(i) + "=" + Identifier(prefix, i) + "\r\n";
    def += "\r\n";
    for (int i = 0; i < entries; ++i)
        def += "[" + Identifier(prefix, i) + "]\r\nComment=Comment for entry " + std::to_string(i) + "\r\n\r\n";
    WriteAll(tables / "Default.shl", def);

    std::string val = "[Data]\r\n";
    for (int i = 0; i < entries; ++i)
        val += Identifier(prefix, i) + "=The text of string number " + std::to_string(i) + " in " + language + "\r\n";
    WriteAll(tables / language / "value.shl", val);
}

std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace bench
