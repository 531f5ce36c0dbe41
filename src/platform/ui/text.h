/*
 * Holds a label's string, size, colour and alignment as plain public fields, which visit passes by
 * name to the Fields visitor after the rectangle; nothing here measures or draws the text.
 */
#pragma once
// A text label.

#include <string>

#include "platform/ui/widget.h"

namespace village {

enum class TextAlignment { Left, Center, Right };

class Text : public Widget {
    VILLAGE_BEHAVIOUR(Text)
  public:
    WidgetKind widgetKind() const override { return WidgetKind::Text; }
    std::string text;
    int fontSize = 36;  // reference pixels
    Color color;
    TextAlignment alignment = TextAlignment::Center;

    void visit(Fields& f) override {
        visitRect(f);
        f("text", text);
        f("fontSize", fontSize);
        f("color", color);
        f("alignment", alignment);
    }
};

}  // namespace village
