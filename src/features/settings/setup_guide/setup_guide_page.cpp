/*
 * Builds the written quick-start guide page: a centred heading and a wrapped introduction above a
 * scroll area holding the guide, all inside the settings frame with its back action. Anonymous
 * helpers make the labels, the decorative icons and the tip boxes. GuideWriter appends headings,
 * numbered steps, tip boxes, bullets and separators to one column, and writeGuide uses it to lay
 * out five sections in order. On each resize, fitGuide sizes the introduction for the card's inner
 * width and gives the list either the guide's whole height or the room that is left, setting its
 * scroll bar to match.
 */
#include "features/settings/setup_guide/setup_guide_page.h"

#include "components/accessible_role.h"
#include "components/scroll_bar_names.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/setup_guide/setup_guide_icons.h"
#include "features/users/user_icons.h"
#include "theme/dark_theme.h"
#include "theme/scroll_bar_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kStepIndent = 28;
constexpr int kNumberWidth = 24;
constexpr int kStepGap = 6;
constexpr int kListRightMargin = 12;
constexpr int kListBottomMargin = 16;
// The list's floor: even when the card has less room left than this, the list keeps this height.
constexpr int kMinimumListHeight = 120;
constexpr int kHeadingGap = 8;
constexpr int kIntroGap = 12;

// The body grey is a fixed colour, not one taken from the theme.
QColor bodyGrey() {
    return QColor(89, 93, 97);
}

// Body text uses the theme's bodyMedium face at a pixel size, 14 unless one is given; notes use
// 13.
QFont bodyFont(int size = 14) {
    QFont font = darkTheme().text.bodyMedium;
    font.setPixelSize(size);
    return font;
}

// The font is taken by value, so the theme's fonts stay untouched.
QFont weighted(QFont font, QFont::Weight weight) {
    font.setWeight(weight);
    return font;
}

QFont italic(QFont font) {
    font.setItalic(true);
    return font;
}

// A line of the guide: wrapped, in the guide's grey unless told. Body lines have the 1.6 line
// height; titles beside an icon keep the plain one, so they line up with it. The texts are the
// program's own; they are escaped all the same.
QLabel* guideLabel(const QString& text, const QFont& font, QWidget* parent,
                   const QColor& color = bodyGrey(), bool bodyLineHeight = true) {
    auto* label = new QLabel(parent);
    // The rich-text path wraps the escaped text in a paragraph with 160% line height, no margin
    // and pre-wrap, so line breaks and runs of spaces in the text stay as written.
    if (bodyLineHeight) {
        label->setTextFormat(Qt::RichText);
        label->setText(
            QStringLiteral("<p style=\"line-height:160%; margin:0; white-space:pre-wrap\">%1</p>")
                .arg(text.toHtmlEscaped()));
    } else {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    }
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // The accessible name is the plain text, not the HTML markup.
    label->setAccessibleName(text);
    return label;
}

QLabel* bodyLabel(const QString& text, const QFont& font, QWidget* parent) {
    return guideLabel(text, font, parent);
}

QLabel* titleLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    return guideLabel(text, font, parent, color, false);
}

// An icon beside a heading: drawn, not an image of its own, since the heading beside it says
// it all to a screen reader.
class DecorativeIcon : public QWidget {
public:
    // The fixed square size keeps the icon from taking more room in its row than asked.
    DecorativeIcon(const QIcon& icon, int size, QWidget* parent)
        : QWidget(parent)
        , m_icon(icon) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_icon.paint(&p, rect());
    }

private:
    QIcon m_icon;
};

QWidget* decorativeIcon(const QIcon& icon, int size, QWidget* parent) {
    return new DecorativeIcon(icon, size, parent);
}

struct Step {
    QString text;
    // An empty note means the step has no italic line under it.
    QString note = {};
};

// The tip box: a rounded box a step darker than the card.
class TipBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(darkTheme().colors.surfaceContainerHighest);
        // Fills the whole widget with 10 px corners and no outline; the box's children are drawn
        // on top of it.
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// Appends the guide's five kinds of element to a column.
class GuideWriter {
public:
    // Holds the column and the parent for new widgets without owning either; each element is
    // appended to the end of the column.
    GuideWriter(QVBoxLayout* column, QWidget* parent)
        : m_column(column)
        , m_parent(parent) {}

    void gap(int height) { m_column->addSpacing(height); }

    // Each heading is preceded by 8 px and sits in a row with a 20 px icon, while the title takes
    // the stretch.
    void heading(const QIcon& icon, const QString& text) {
        gap(8);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        // The icon is centred vertically against the title, so it stays in the middle when the
        // title wraps.
        row->addWidget(decorativeIcon(icon, 20, m_parent), 0, Qt::AlignVCenter);
        QFont font = weighted(darkTheme().text.titleMedium, QFont::DemiBold);
        row->addWidget(titleLabel(text, font, darkTheme().colors.onSurface, m_parent), 1);
        m_column->addLayout(row);
    }

    void italicLine(const QString& text) {
        m_column->addWidget(bodyLabel(text, italic(bodyFont()), m_parent));
    }

    // Numbering restarts at 1 with each call.
    void steps(std::initializer_list<Step> steps) { addSteps(m_column, m_parent, steps); }

    // The box is the parent of everything in it. The closing line appears only when it is
    // non-empty, 4 px under the steps.
    void tipBox(const QString& title, std::initializer_list<Step> steps,
                const QString& closing = {}) {
        auto* box = new TipBox(m_parent);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(14, 14, 14, 14);
        column->setSpacing(0);
        auto* titleRow = new QHBoxLayout;
        titleRow->setSpacing(6);
        titleRow->addWidget(
            decorativeIcon(setup_guide_icons::checkCircle(18, darkTheme().colors.primary), 18, box),
            0, Qt::AlignVCenter);
        // The tip title is grey, demi-bold 14 px body text, with an 18 px primary-coloured check
        // circle beside it.
        titleRow->addWidget(
            titleLabel(title, weighted(bodyFont(), QFont::DemiBold), bodyGrey(), box), 1);
        column->addLayout(titleRow);
        column->addSpacing(8);
        addSteps(column, box, steps);
        if (!closing.isEmpty()) {
            column->addSpacing(4);
            column->addWidget(bodyLabel(closing, italic(bodyFont()), box));
        }
        m_column->addWidget(box);
    }

    void bullet(const QString& text) {
        // The bullet is the text prefixed with a dot and two spaces, indented like the steps.
        auto* label = bodyLabel(QStringLiteral("•  ") + text, bodyFont(), m_parent);
        label->setContentsMargins(kStepIndent, 0, 0, 0);
        m_column->addWidget(label);
    }

    // The separator is a 1 px line in the outline colour with 16 px above and below it. Auto-fill
    // is needed for the palette's Window colour to show.
    void separator() {
        gap(16);
        auto* line = new QFrame(m_parent);
        line->setFrameShape(QFrame::NoFrame);
        line->setFixedHeight(1);
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, darkTheme().colors.outline);
        line->setPalette(palette);
        m_column->addWidget(line);
        gap(16);
    }

private:
    // Each step is a block indented by kStepIndent with kStepGap below it. Its number, "3." for
    // the third, sits top-aligned in a fixed-width column, and the text takes the rest.
    static void addSteps(QVBoxLayout* column, QWidget* parent, std::initializer_list<Step> steps) {
        int number = 0;
        for (const Step& step : steps) {
            auto* block = new QVBoxLayout;
            block->setContentsMargins(kStepIndent, 0, 0, kStepGap);
            block->setSpacing(0);
            auto* row = new QHBoxLayout;
            row->setSpacing(0);
            auto* digits = bodyLabel(QString::number(++number) + u'.',
                                     weighted(bodyFont(), QFont::DemiBold), parent);
            digits->setFixedWidth(kNumberWidth);
            row->addWidget(digits, 0, Qt::AlignTop);
            row->addWidget(bodyLabel(step.text, bodyFont(), parent), 1);
            block->addLayout(row);
            if (!step.note.isEmpty()) {
                auto* note = bodyLabel(step.note, italic(bodyFont(13)), parent);
                // A left margin of kNumberWidth lines the note up with the step's text rather than
                // its number.
                note->setContentsMargins(kNumberWidth, 2, 0, 0);
                block->addWidget(note);
            }
            column->addLayout(block);
        }
    }

    QVBoxLayout* m_column;
    QWidget* m_parent;
};

// Sections are written top to bottom, each one but the first after a separator.
void writeGuide(GuideWriter& w) {
    w.heading(setup_guide_icons::link(20, darkTheme().colors.primary),
              QStringLiteral("1. Connect Your Data Source"));
    w.gap(4);
    // The italic line sits 4 px under the heading and 10 px above the steps.
    w.italicLine(QStringLiteral("(Xero, QuickBooks, SharePoint, Google Drive, etc.)"));
    w.gap(10);
    w.steps({{QStringLiteral("Open Settings in the app.")},
             {QStringLiteral("Select Connected Sources.")},
             {QStringLiteral("Left click your data source icon.")},
             {QStringLiteral("Your browser will open — log in and allow access.")},
             {QStringLiteral("Once you see Authentication Successful, return to the app.")},
             {QStringLiteral("Right click the data source icon → Check Connection."),
              QStringLiteral("The icon will glow green when connected.")}});
    w.gap(12);
    w.tipBox(QStringLiteral("If you have multiple Xero or QuickBooks tenants"),
             {{QStringLiteral("Right click the data source icon → Settings.")},
              {QStringLiteral("Select Add Tenant.")},
              {QStringLiteral("Authenticate in your browser, then return to the app.")}});

    w.separator();
    w.heading(setup_guide_icons::security(20, darkTheme().colors.primary),
              QStringLiteral("2. Set User Permissions (not available on mobile)"));
    w.gap(10);
    w.steps({{QStringLiteral("Go back to Settings (top left back arrow).")},
             {QStringLiteral("Choose User Permissions.")},
             {QStringLiteral("In the dropdown (top-left), select your Datasource.")},
             {QStringLiteral("On the right, select the User.")},
             {QStringLiteral("Check the permissions you want to enable.")},
             {QStringLiteral("Click Save.")},
             {QStringLiteral("Close the page — you can now start querying your data.")}});
    w.gap(12);
    w.tipBox(QStringLiteral("Permissions for Multiple Tenants (Xero & QuickBooks)"),
             {{QStringLiteral("Open User Permissions.")},
              {QStringLiteral("Select the Datasource (Xero or QB).")},
              {QStringLiteral("Under the datasource, choose the specific company/organisation.")},
              {QStringLiteral("On the right, select the User.")},
              {QStringLiteral("Tick the permissions you want → Save.")}},
             QStringLiteral("(Repeat for each connected tenant)"));

    w.separator();
    w.heading(user_icons::personAdd(20, darkTheme().colors.primary),
              QStringLiteral("3. Add Users (not available on mobile)"));
    w.gap(10);
    w.steps({{QStringLiteral("Go to Settings → Manage Users → Add Users.")},
             {QStringLiteral("Enter the user’s details then click Save.")}});
    w.gap(8);
    // The bullet comes 8 px after the steps and is followed by 8 px before the separator's own 16.
    w.bullet(QStringLiteral(
        "The user’s login credentials will be automatically sent to the email provided."));
    w.gap(8);

    w.separator();
    w.heading(
        setup_guide_icons::cloudUpload(20, darkTheme().colors.primary),
        QStringLiteral("4. Add Files from Google Drive (Using Google Picker) (not available on "
                       "mobile)"));
    w.gap(10);
    w.steps({{QStringLiteral("Make sure your Google Drive datasource is connected (see Connect "
                             "Your Data Source section).")},
             {QStringLiteral("Right click the Google Drive icon → Settings.")},
             {QStringLiteral("Click Add Files (opens Google Picker in your browser).")},
             {QStringLiteral("Select Choose File from Google Drive.")},
             {QStringLiteral("To pick multiple files → hold Ctrl while clicking.")},
             {QStringLiteral("Click Select to save your chosen files."),
              QStringLiteral("You’ll see a full list of added files. Repeat as needed.")},
             {QStringLiteral("Return to the app.")}});

    w.separator();
    w.heading(setup_guide_icons::checklist(20, darkTheme().colors.primary),
              QStringLiteral("5. Check Files Added"));
    w.gap(10);
    w.steps({{QStringLiteral("Right click the Google Drive icon → Settings.")},
             {QStringLiteral("Click Check Files."),
              QStringLiteral("Note: The same button allows both Add Files and Check Files "
                             "depending on context.")}});
}

} // namespace

SetupGuidePage::SetupGuidePage(AppRouter& router, QWidget* parent)
    : QWidget(parent) {
    setAccessibleName(QStringLiteral("Setup guide"));
    const AppTheme& theme = darkTheme();
    // content is made without a parent and is handed to the frame further down.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The heading is kept so that fitGuide can read its height.
    auto* heading = m_heading = new QLabel(QStringLiteral("Quick Start Guide"), content);
    QFont headingFont = weighted(theme.text.headlineMedium, QFont::Bold);
    headingFont.setPixelSize(28);
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, theme.colors.onSurface);
    heading->setPalette(palette);
    column->addWidget(heading);
    column->addSpacing(kHeadingGap);
    // The introduction is kept because fitGuide fixes its height.
    auto* intro = m_intro =
        new QLabel(QStringLiteral("This guide helps you connect your data source, set "
                                  "permissions, and (if needed) add files from "
                                  "Sharepoint."),
                   content);
    intro->setWordWrap(true);
    intro->setFont(theme.text.bodyMedium);
    // It shares the heading's palette, so both are drawn in onSurface.
    intro->setPalette(palette);
    column->addWidget(intro);
    column->addSpacing(kIntroGap);

    auto* guide = new QWidget;
    auto* guideColumn = new QVBoxLayout(guide);
    // The guide is padded by 12 px on the right and 16 px at the bottom inside the list.
    guideColumn->setContentsMargins(0, 0, kListRightMargin, kListBottomMargin);
    guideColumn->setSpacing(0);
    GuideWriter writer(guideColumn, guide);
    writeGuide(writer);
    // The stretch keeps the guide at the top when the list is taller than the guide, as when the
    // list is held at its 120 px floor.
    guideColumn->addStretch(1);
    m_list = new QScrollArea(content);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The thin style goes on the vertical bar only; the horizontal one is always off.
    applyThinScrollBarStyle(m_list->verticalScrollBar());
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setWidget(guide);
    // Set after setWidget, which turns auto-fill on, so the card shows through behind the guide.
    guide->setAutoFillBackground(false);
    m_list->setAccessibleName(QStringLiteral("Quick Start Guide"));
    // A stop for Tab of its own, so the keys scroll the guide's text.
    giveAccessibleRole(m_list, {QAccessible::Pane});
    nameScrollBars(m_list, QStringLiteral("guide"));
    column->addWidget(m_list);

    // The frame receives the content and this layout's back action; fitGuide reads the frame's
    // card width and room.
    m_frame = new SettingsPageFrame(settings_frame::setupGuide, content,
                                    backActionOf(router, settings_frame::setupGuide), this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_frame);
}

void SetupGuidePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event); // the frame already has its new size
    fitGuide();
}

void SetupGuidePage::fitGuide() {
    // The list is as tall as the whole guide where the card has room for it; otherwise it
    // takes what is left and scrolls (its bar then narrows the guide, which grows taller).
    const int padding = settings_frame::setupGuide.cardPadding;
    // width is the card's inner width: its width less the padding on both sides.
    const int width = m_frame->card()->width() - 2 * padding;
    // The wrapped introduction gets its height for the card's width: the column around the
    // card would ask it for its height at the page's width.
    m_intro->setFixedHeight(m_intro->heightForWidth(width));
    // above is what the card holds over the list: the heading, its gap, the now fixed introduction
    // height and its gap.
    const int above = m_heading->sizeHint().height() + kHeadingGap + m_intro->height() + kIntroGap;
    // left is the card's room less its padding and above; on a short card it can be negative.
    const int left = m_frame->cardRoom() - 2 * padding - above;
    // whole is the guide's height at that width, from its layout's height-for-width.
    const int whole = m_list->widget()->heightForWidth(width);
    // The bar's policy comes from the same comparison as the height, so a guide that fits never
    // gets a bar.
    m_list->setVerticalScrollBarPolicy(whole <= left ? Qt::ScrollBarAlwaysOff
                                                     : Qt::ScrollBarAlwaysOn);
    // For example, a 900 px guide with 500 left gets 500 and a bar; a 300 px guide with 500 left
    // gets 300 and no bar; a 900 px guide with only 80 left gets the 120 floor.
    m_list->setFixedHeight(
        std::clamp(whole, kMinimumListHeight, std::max(kMinimumListHeight, left)));
}
