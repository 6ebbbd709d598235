// make_message_header: turns a UTF-8 message table into a C++ header that holds
// each message as its Shift-JIS bytes.
//   make_message_header TABLE HEADER NAMESPACE
// A table line is empty, a comment ('#' first), or a message: its name, blanks,
// and its text as one or more quoted pieces; a line that begins with blanks and
// a quote goes on with the message above. The pieces know the escapes \n, \r,
// \t, \\, \" and \xHH for the bytes below 0x80. The text is mapped with CP932,
// the code page whose ～ is 81 60, which plain SHIFT_JIS refuses.
// A message that holds placeholders (%s for bytes, %d for an int, %zu for a
// std::size_t; %% is a '%') becomes a MessageFormat typed by them, in order, so
// that a call passing other values does not build; any other '%' is refused. A
// message without one is a plain char array, each "%%" in it a '%'.
// A character without a Shift-JIS code, a faulty line, an unknown placeholder
// or a name given twice stops it with a message naming the table line and
// status 1; the header is then not written, so the build fails.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iconv.h>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Message {
    std::string name;
    std::string utf8;         // the text, escapes undone
    std::string written;      // the text as the table writes it, for the comment
    int line_number = 0;
    std::vector<std::string_view> placeholders;  // the Placeholder kinds, in order
};

struct Table {
    std::string path;
    std::vector<Message> messages;
};

[[noreturn]] void refuse(const Table& table, int line_number, std::string_view why)
{
    std::cerr << table.path << ':' << line_number << ": " << why << '\n';
    std::exit(1);
}

bool is_name_character(char c, bool first)
{
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    return letter || (!first && c >= '0' && c <= '9');
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Undoes one escape at text[at] (the byte after the backslash); returns the
// byte it stands for and moves at past it, or -1 for an unknown escape.
int take_escape(std::string_view text, std::size_t& at)
{
    const char c = text[at++];
    switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case '\\': return '\\';
    case '"': return '"';
    case 'x': {
        if (at + 2 > text.size() || hex_value(text[at]) < 0 || hex_value(text[at + 1]) < 0)
            return -1;
        const int value = hex_value(text[at]) * 16 + hex_value(text[at + 1]);
        at += 2;
        // Bytes above 0x7F are characters: they are written as themselves.
        return value < 0x80 ? value : -1;
    }
    default: return -1;
    }
}

// Reads the quoted pieces of one line into the message.
void take_pieces(const Table& table, int line_number, std::string_view text, Message& message)
{
    std::size_t at = 0;
    while (true) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        if (at == text.size())
            return;
        if (text[at] != '"')
            refuse(table, line_number, "a message text stands between double quotes");
        const std::size_t open = ++at;
        while (at < text.size() && text[at] != '"') {
            if (text[at++] != '\\') {
                message.utf8 += text[at - 1];
                continue;
            }
            if (at == text.size())
                refuse(table, line_number, "a backslash ends the line");
            const int byte = take_escape(text, at);
            if (byte < 0)
                refuse(table, line_number, "unknown escape (\\n \\r \\t \\\\ \\\" and \\x00 to \\x7f only)");
            message.utf8 += static_cast<char>(byte);
        }
        if (at == text.size())
            refuse(table, line_number, "a quote is left open");
        message.written.append(text.substr(open, at - open));
        ++at;
    }
}

// The kinds of the message's placeholders, in order.
void take_placeholders(const Table& table, Message& message)
{
    struct Known {
        std::string_view written;
        std::string_view kind;  // empty for "%%", which stands for '%'
    };
    constexpr std::array<Known, 4> known{{{"%s", "Placeholder::text"},
                                          {"%d", "Placeholder::number"},
                                          {"%zu", "Placeholder::size"},
                                          {"%%", ""}}};
    const std::string_view text = message.utf8;
    for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at)) {
        const Known* found = nullptr;
        for (const Known& k : known)
            if (text.substr(at).starts_with(k.written))
                found = &k;
        if (found == nullptr)
            refuse(table, message.line_number,
                   message.name + ": unknown placeholder (%s %d %zu and %% only)");
        if (!found->kind.empty())
            message.placeholders.push_back(found->kind);
        at += found->written.size();
    }
}

Table read_table(const std::string& path)
{
    Table table{path, {}};
    std::ifstream in(path);
    if (!in)
        refuse(table, 0, "cannot be read");
    std::set<std::string> names;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == ' ' || line[0] == '\t') {
            if (table.messages.empty())
                refuse(table, number, "a continuation line with no message above");
            take_pieces(table, number, line, table.messages.back());
            continue;
        }
        std::size_t end = 0;
        while (end < line.size() && is_name_character(line[end], end == 0))
            ++end;
        if (end == 0 || (end < line.size() && line[end] != ' ' && line[end] != '\t'))
            refuse(table, number, "a message begins with its name, a C++ identifier");
        Message message{line.substr(0, end), "", "", number, {}};
        if (!names.insert(message.name).second)
            refuse(table, number, "the name " + message.name + " is given twice");
        take_pieces(table, number, std::string_view(line).substr(end), message);
        table.messages.push_back(message);
    }
    for (Message& message : table.messages)
        take_placeholders(table, message);
    return table;
}

// The message in Shift-JIS (CP932).
std::string to_shift_jis(const Table& table, const Message& message)
{
    iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        refuse(table, message.line_number, "this system's iconv has no CP932");
    std::string in = message.utf8;
    std::string out(in.size() * 2 + 1, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t from_left = in.size();
    std::size_t to_left = out.size();
    const std::size_t result = iconv(converter, &from, &from_left, &to, &to_left);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) {
        std::size_t length = 1;
        while (length < from_left && (static_cast<unsigned char>(from[length]) & 0xC0) == 0x80)
            ++length;
        refuse(table, message.line_number,
               message.name + ": \"" + std::string(from, length) + "\" has no Shift-JIS (CP932) code");
    }
    out.resize(out.size() - to_left);
    return out;
}

// The bytes as a C++ string literal: printable ASCII as it stands, every other
// byte as a hex escape, the literal split where a hex digit follows one.
std::string literal_of(std::string_view bytes)
{
    std::string literal = "\"";
    bool after_hex = false;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool printable = byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\';
        if (printable && after_hex && hex_value(c) >= 0)
            literal += "\" \"";
        after_hex = false;
        if (printable) {
            literal += c;
        } else if (c == '\n') {
            literal += "\\n";
        } else if (c == '\r') {
            literal += "\\r";
        } else if (c == '"' || c == '\\') {
            literal += '\\';
            literal += c;
        } else {
            std::array<char, 5> escape{};
            std::snprintf(escape.data(), escape.size(), "\\x%02x", byte);
            literal += escape.data();
            after_hex = true;
        }
    }
    return literal + "\"";
}

// The message's declaration: a char array, or a MessageFormat of its placeholders.
std::string declaration_of(const Table& table, const Message& message)
{
    std::string bytes = to_shift_jis(table, message);
    if (message.placeholders.empty()) {
        // No placeholder to fill: each "%%" is its '%' now. No Shift-JIS trail byte is 0x25.
        for (std::size_t at = bytes.find("%%"); at != std::string::npos; at = bytes.find("%%", at + 1))
            bytes.erase(at, 1);
        return "inline constexpr char " + message.name + "[] = " + literal_of(bytes) + ";\n";
    }
    std::string kinds;
    for (const std::string_view kind : message.placeholders)
        kinds.append(kinds.empty() ? "" : ", ").append(kind);
    return "inline constexpr MessageFormat<" + kinds + "> " + message.name + "{std::string_view(" +
           literal_of(bytes) + ", " + std::to_string(bytes.size()) + ")};\n";
}

std::string header_of(const Table& table, const std::string& space)
{
    std::ostringstream out;
    out << "// Generated by make_message_header from " << table.path << "; edit the table, not this file.\n"
        << "#pragma once\n#include <string_view>\n\n#include \"text/message_format.hpp\"\n\nnamespace " << space
        << " {\n\n";
    for (const Message& message : table.messages)
        out << "// \"" << message.written << "\"\n" << declaration_of(table, message);
    out << "\n}  // namespace " << space << '\n';
    return out.str();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: make_message_header TABLE HEADER NAMESPACE\n";
        return 1;
    }
    const std::string header = header_of(read_table(argv[1]), argv[3]);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << header;
    out.close();
    if (!out) {
        std::cerr << argv[2] << ": cannot be written\n";
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
