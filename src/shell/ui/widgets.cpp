#include "shell/ui/widgets.h"

#include <QHeaderView>
#include <QTextDocument>

#include "base/text.h"

namespace vantelo::shell {
namespace {

// The sections' padding in the style sheet, with room to spare.
constexpr int CAPTION_PADDING = 28;
// Enough for three digits.
constexpr int ROW_NUMBER_WIDTH = 48;

}  // namespace

QTableWidget* readable_table(QTableWidget* table) {
    constexpr int ROW_HEIGHT = 68;
    table->verticalHeader()->setDefaultSectionSize(ROW_HEIGHT);
    table->verticalHeader()->setMinimumSectionSize(ROW_HEIGHT);
    return table;
}

QTableWidget* make_table(const QStringList& headers) {
    QTableWidget* table = readable_table(new QTableWidget(0, headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    return table;
}

void fit_header_captions(QTableView& table) {
    QHeaderView& header = *table.horizontalHeader();
    // Before the table has its place, this is the application's font, which is the largest.
    header.ensurePolished();
    const QFontMetrics metrics = header.fontMetrics();
    // Stretched columns share the width equally, so each needs the widest of their captions.
    int widest_stretched = 0;
    int stretched = 0;
    int fixed_width = 0;
    for (int column = 0; column < header.count(); ++column) {
        if (header.sectionResizeMode(column) != QHeaderView::Stretch) {
            fixed_width += header.sectionSize(column);
            continue;
        }
        const QString caption = table.model()->headerData(column, Qt::Horizontal).toString();
        widest_stretched = std::max(widest_stretched, metrics.horizontalAdvance(caption) + CAPTION_PADDING);
        ++stretched;
    }
    // Then no column is narrower than its caption, and the table scrolls inside itself.
    if (stretched == header.count()) return header.setMinimumSectionSize(widest_stretched);
    const int row_numbers = !table.verticalHeader()->isHidden() ? ROW_NUMBER_WIDTH : 0;
    table.setMinimumWidth(fixed_width + stretched * widest_stretched + row_numbers + 2 * table.frameWidth());
}

QVBoxLayout* page_container(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 14, 0, 0);
    return layout;
}

QPushButton* make_button(const QString& caption, const QString& style) {
    auto* button = new QPushButton(caption);
    button->setObjectName(style);
    button->setAutoDefault(false);
    return button;
}

QLabel* make_label(const QString& text, const QString& style) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setObjectName(style);
    return label;
}

QLabel* make_note(const QString& text, const QString& style) {
    QLabel* note = make_label(text, style);
    note->setWordWrap(true);
    return note;
}

QLabel* make_bold_label(const QString& text) {
    return make_label(text, "bold");
}

QLabel* make_heading(const QString& title, const QString& note) {
    auto* label = new QLabel(fmt("<b style='font-size:24px'>{}</b><br><span style='color:#8c95a6'>{}</span>",
                                 title.toHtmlEscaped(), note.toHtmlEscaped()));
    label->setWordWrap(true);
    return label;
}

QFrame* make_card() {
    auto* card = new QFrame;
    card->setObjectName("card");
    return card;
}

QFrame* make_summary_card(const QString& title, QLabel* value) {
    QFrame* card = make_card();
    auto* layout = new QVBoxLayout(card);
    layout->addWidget(make_label(title, "muted"));
    layout->addWidget(value);
    return card;
}

QString plain_tool_tip(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

bool should_use_compact_layout(int width, int height) {
    return width < 1450 || height < 820;
}

}  // namespace vantelo::shell
