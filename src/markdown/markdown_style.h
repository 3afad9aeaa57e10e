#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <array>

// How the markdown view draws text. The defaults are the dark theme's values for a message
// bubble: body-large at weight 500, headings from headline-large down to title-small, tables
// with primary-colour borders and header, all in Lato.
struct MarkdownStyle {
    struct TextStyle {
        int pixelSize;
        QFont::Weight weight;
    };

    QString fontFamily = QStringLiteral("Lato");
    QString monospaceFamily = QStringLiteral("monospace");
    TextStyle body{16, QFont::Medium};
    // Levels 1 to 6: headline large, medium, small, then title large, medium, small.
    std::array<TextStyle, 6> headings{{{32, QFont::Normal},
                                       {28, QFont::Normal},
                                       {24, QFont::Normal},
                                       {22, QFont::Normal},
                                       {16, QFont::Medium},
                                       {14, QFont::Medium}}};
    TextStyle tableCell{12, QFont::Normal}; // body small
    QColor text{0xFA, 0xFA, 0xFA};          // on inverse surface
    QColor headingText{0xFA, 0xFA, 0xFA};
    QColor tableBorder{0x6A, 0x00, 0xFF}; // primary
    QColor tableHeaderBackground{0x6A, 0x00, 0xFF};
    // The bubble's own colour (surface dim), so that body cells look unfilled.
    QColor tableCellBackground{0x1A, 0x1B, 0x1C};
    QColor tableText{0xFA, 0xFA, 0xFA}; // on primary
    qreal tableCellPadding = 8;
    QColor link{0x21, 0x96, 0xF3};
    QColor codeText{0xFA, 0xFA, 0xFA};
    QColor codeBackground{0x12, 0x12, 0x12}; // secondary, darker than the bubble
    QColor quoteText{0xAD, 0xB2, 0xB3};      // tertiary
    QColor mathSource{0xAD, 0xB2, 0xB3};     // a formula's source while it is typeset
    qreal paragraphSpacing = 8;
    qreal listIndent = 24;

    QFont font(const TextStyle& style) const {
        QFont f(fontFamily);
        f.setPixelSize(style.pixelSize);
        f.setWeight(style.weight);
        return f;
    }
};
