// The figures as a status bar asks for them: a line of the user's own (--format TEMPLATE, the
// figures named in braces as --json names them: "{debt} ({per_taxpayer} each)"), and waybar's
// JSON object (--waybar: the text, a tooltip of every figure, a class to style it by).
#pragma once

#include <string>
#include <vector>

namespace klok {

struct FiguresLine {
    // The names a template may use, in --print's order.
    static const std::vector<std::string>& names();
    // What is wrong with `templateText` ("" when nothing is): a name that is no figure's, a
    // brace left open or alone. "{{" and "}}" write a brace.
    static std::string problem(const std::string& templateText);

    // One figure's name and its text as the main screen shows it.
    struct Figure {
        std::string name, text;
    };
    // The template filled in (a template that passed problem()).
    static std::string filled(const std::string& templateText, const std::vector<Figure>& figures);
    // {"text": ..., "tooltip": ..., "class": "debt"}: the text is the template filled in, the
    // tooltip each figure's "label: text" on a line of its own.
    static std::string waybar(const std::string& text, const std::string& tooltip);
};

}  // namespace klok
