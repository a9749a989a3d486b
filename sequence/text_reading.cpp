// Lines of a text held whole, whole files read into Problems, trimming and case-blind compare.
#include "sequence/text_reading.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/file_reading.h"

bool NextLine(LineCursor& cursor, std::string_view& line) {
    if (cursor.next >= cursor.text.size()) return false;
    std::size_t end = cursor.text.find_first_of("\r\n", cursor.next);
    if (end == std::string_view::npos) end = cursor.text.size();
    line = cursor.text.substr(cursor.next, end - cursor.next);
    cursor.next = end;
    if (end < cursor.text.size()) {
        cursor.next = end + 1;
        if (cursor.text[end] == '\r' && cursor.next < cursor.text.size() &&
            cursor.text[cursor.next] == '\n')
            ++cursor.next;
    }
    ++cursor.number;
    return true;
}

Problem LineProblem(int line, std::string what) {
    return Fail(ProblemCode::Invalid, "line " + std::to_string(line) + ": " + what);
}

Problem ReadTextFile(const std::string& path, std::size_t maxBytes, std::string& contents) {
    Problem problem = files::ReadWholeFile(path, contents, maxBytes);
    if (problem.code == ProblemCode::TooLarge)
        problem.reason += " (more than " + std::to_string(maxBytes >> 20) + " MB)";
    return Within(path, problem);
}

std::string_view Trimmed(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::vector<std::string_view> BlankSeparatedWords(std::string_view line) {
    return ListItems(line, " \t");
}

std::vector<std::string_view> ListItems(std::string_view text, std::string_view separators) {
    // The separators as a table of the 256 bytes: find_first_of would search them anew (a call
    // of memchr) for every character of the text, which was most of reading the enzyme table.
    std::array<bool, 256> separator{};
    for (char c : separators)
        separator[static_cast<unsigned char>(c)] = true;
    std::vector<std::string_view> items;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && !separator[static_cast<unsigned char>(text[end])])
            ++end;
        if (end > i) items.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    return items;
}
