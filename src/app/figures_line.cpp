/*
 * Checks and fills one-line templates, and wraps finished text in a JSON object. Checking and
 * filling share one template walker that takes two callbacks: the check passes empty ones and
 * keeps the returned message, while filling passes ones that append to the line and drops the
 * message. A template must therefore pass the check before it is filled.
 */
#include "app/figures_line.h"

#include <algorithm>
#include <cstdio>

namespace klok {

namespace {

// `text` as a JSON string, quoted, every character JSON does not take as it is escaped.
std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    // Unsigned, so that bytes from 0x80 up (UTF-8 text) are not negative, which would pass the
    // test for below 0x20; they are copied as they are.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c < 0x20 || c == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

// Walks the template: `literal` for each piece of plain text, `figure` for each name in braces;
// the problem, or "".
template <typename Literal, typename Figure>
std::string walk(const std::string& text, Literal literal, Figure figure) {
    for (std::size_t i = 0; i < text.size();) {
        // Doubled braces are tested before single ones: "{{{debt}}}" gives the literal "{", the
        // figure debt, then the literal "}".
        if (text.compare(i, 2, "{{") == 0 || text.compare(i, 2, "}}") == 0) {
            literal(text.substr(i, 1));
            i += 2;
        } else if (text[i] == '}') {
            return "a } without its {: write }} for a brace";
        } else if (text[i] == '{') {
            std::size_t end = text.find('}', i);
            if (end == std::string::npos) return "a { without its }: write {{ for a brace";
            std::string name = text.substr(i + 1, end - i - 1);
            const auto& names = FiguresLine::names();
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                std::string known;
                for (const std::string& n : names) known += (known.empty() ? "{" : ", {") + n + "}";
                return "there is no figure {" + name + "}; there are " + known;
            }
            figure(name);
            i = end + 1;
        } else {
            // The character at i is no brace here, so next lies beyond i and the loop always moves
            // on.
            std::size_t next = text.find_first_of("{}", i);
            if (next == std::string::npos) next = text.size();
            literal(text.substr(i, next - i));
            i = next;
        }
    }
    return {};
}

}  // namespace

const std::vector<std::string>& FiguresLine::names() {
    static const std::vector<std::string> all = {"debt",          "per_taxpayer",      "per_head",
                                                 "cars_per_hour", "millions_per_hour", "date"};
    return all;
}

std::string FiguresLine::problem(const std::string& templateText) {
    // Refused here because walk would take a line feed as plain text.
    if (templateText.find('\n') != std::string::npos) return "a line cannot hold a line feed";
    return walk(
        templateText, [](const std::string&) {}, [](const std::string&) {});
}

std::string FiguresLine::filled(const std::string& templateText, const std::vector<Figure>& figures) {
    std::string line;
    walk(
        templateText, [&](const std::string& piece) { line += piece; },
        [&](const std::string& name) {
            // A name missing from `figures` adds nothing. The text put in is not walked again, so
            // braces in it stay as they are.
            for (const Figure& f : figures)
                if (f.name == name) line += f.text;
        });
    return line;
}

std::string FiguresLine::waybar(const std::string& text, const std::string& tooltip) {
    // Both texts are escaped here, so callers pass them raw; a tooltip's line feeds become \n and
    // the object stays on one line.
    return "{\"text\": " + jsonString(text) + ", \"tooltip\": " + jsonString(tooltip) +
           ", \"class\": \"debt\"}";
}

}  // namespace klok
