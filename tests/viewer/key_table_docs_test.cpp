// The documentation's key tables against the viewer's key table: every row
// that a key gives, in order, its keys, its codes and what it does, and no
// other row. The documents come from the build (KEY_TABLE_DOCUMENTS, parted by ':'): a
// Markdown table under the heading row "| Terminal key | Key code | In the
// viewer |", or a manual page's tbl table in its KEYS section.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "viewer/key_table.hpp"

namespace {

constexpr std::string_view markdown_heading = "| Terminal key | Key code | In the viewer |";

std::vector<std::string> lines_of(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

std::string codes_text(const KeyRow& row)
{
    std::string text;
    for (const KeyCode code : row.codes) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%04X", code);
        text += (text.empty() ? "" : ", ") + std::string(hex);
    }
    return text;
}

// The rows each kind of table should hold.
std::vector<std::string> expected_rows(bool markdown)
{
    std::vector<std::string> rows;
    for (const KeyRow& row : key_table) {
        if (row.names.empty())
            continue;
        if (markdown)
            rows.push_back("| " + std::string(row.names) + " | " + codes_text(row) + " | " + std::string(row.help) + " |");
        else
            rows.push_back(std::string(row.names) + "\t" + std::string(row.help));
    }
    return rows;
}

// The rows of the document's key table; markdown says which kind it is.
std::vector<std::string> documented_rows(const std::vector<std::string>& lines, bool& markdown)
{
    std::vector<std::string> rows;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k] == markdown_heading) {
            markdown = true;
            // The heading, then its rule, then the rows.
            for (k += 2; k < lines.size() && lines[k].starts_with("|"); ++k)
                rows.push_back(lines[k]);
            return rows;
        }
        if (lines[k] == ".SH KEYS") {
            markdown = false;
            while (k < lines.size() && lines[k] != ".TS")
                ++k;
            // .TS, the format line, then the rows up to .TE.
            for (k += 2; k < lines.size() && lines[k] != ".TE"; ++k)
                rows.push_back(lines[k]);
            return rows;
        }
    }
    return rows;
}

std::vector<std::string> documents()
{
    std::vector<std::string> paths;
    std::stringstream list(KEY_TABLE_DOCUMENTS);
    for (std::string path; std::getline(list, path, ':');)
        paths.push_back(path);
    return paths;
}

TEST(KeyTableDocuments, EachDocumentListsEveryKeyOfTheTable)
{
    ASSERT_FALSE(documents().empty());
    for (const std::string& path : documents()) {
        bool markdown = false;
        const std::vector<std::string> rows = documented_rows(lines_of(path), markdown);
        ASSERT_FALSE(rows.empty()) << path << " holds no key table";
        EXPECT_EQ(rows, expected_rows(markdown)) << path;
    }
}

TEST(KeyTable, NoCodeIsInTwoRows)
{
    for (std::size_t a = 0; a < std::size(key_table); ++a)
        for (const KeyCode code : key_table[a].codes)
            for (std::size_t b = a + 1; b < std::size(key_table); ++b)
                EXPECT_FALSE(key_table[b].codes.holds(code)) << std::hex << code;
}

}  // namespace
