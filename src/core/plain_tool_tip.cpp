/*
 * Escapes the text and wraps it in a paragraph that keeps its whitespace.
 */
#include "core/plain_tool_tip.h"

QString plainToolTip(const QString& text) {
    if (text.isEmpty())
        return {};
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}
