#include "shell/ui/widgets.h"

#include <QHeaderView>
#include <QTextDocument>
#include <QToolTip>

#include "base/text.h"
#include "shell/ui/column_fit.h"

namespace vantelo::shell {
namespace {

// The sections' padding in the style sheet, with room to spare.
constexpr int CAPTION_PADDING = 28;
// The least that a caption needs in a section that has to share a narrow table.
constexpr int CAPTION_ROOM = 18;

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

ColumnFit* fit_header_captions(QTableView& table) {
    QHeaderView& header = *table.horizontalHeader();
    // Before the table has its place, this is the application's font, which is the largest.
    header.ensurePolished();
    const QFontMetrics metrics = header.fontMetrics();
    bool all_stretched = true;
    int widest = 0;
    for (int column = 0; column < header.count(); ++column) {
        const QString caption = table.model()->headerData(column, Qt::Horizontal).toString();
        widest = std::max(widest, metrics.horizontalAdvance(caption) + CAPTION_PADDING);
        all_stretched = all_stretched && header.sectionResizeMode(column) == QHeaderView::Stretch;
    }
    // Stretched columns share the width equally, so each needs the widest of their captions.
    if (all_stretched) {
        header.setMinimumSectionSize(widest);
        return nullptr;
    }
    // Fixed columns keep their width. The others keep theirs while there is room and the stretched ones share the
    // rest; a narrow table takes the width from all of them down to their captions rather than scroll sideways.
    constexpr int SHARED = 10'000;
    QList<int> widths;
    QSet<int> kept;
    QList<std::pair<int, int>> wished;
    int spare = -1;
    for (int column = 0; column < header.count(); ++column) {
        const QHeaderView::ResizeMode mode = header.sectionResizeMode(column);
        if (mode == QHeaderView::Fixed) {
            kept.insert(column);
            widths << header.sectionSize(column);
            continue;
        }
        widths << (mode == QHeaderView::Stretch ? SHARED : header.sectionSize(column));
        if (mode == QHeaderView::Stretch) spare = column;
        if (mode != QHeaderView::Stretch) wished.append({column, header.sectionSize(column)});
        header.setSectionResizeMode(column, QHeaderView::Interactive);
    }
    header.setMinimumSectionSize(std::min(header.minimumSectionSize(), 40));
    auto* fit = new ColumnFit(table, widths, kept, spare, 40);
    for (const auto& [column, width] : wished) fit->set_floor(column, width);
    for (int column = 0; column < header.count(); ++column) {
        const QString caption = table.model()->headerData(column, Qt::Horizontal).toString();
        if (!kept.contains(column)) fit->set_least(column, metrics.horizontalAdvance(caption) + CAPTION_ROOM);
    }
    return fit;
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

QString heading_text(const QString& title, const QString& note, bool one_line) {
    return fmt("<b style='font-size:24px'>{}</b>{}<span style='color:#8c95a6'>{}</span>", title.toHtmlEscaped(),
               one_line ? "&nbsp;&nbsp;&nbsp;" : "<br>", note.toHtmlEscaped());
}

QLabel* make_heading(const QString& title, const QString& note) {
    auto* label = new QLabel(heading_text(title, note));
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
    // Qt shows a plain tip with a line per line feed and breaks a line only where it is wider than the screen, and
    // then at some 80 wide characters, which a laptop's screen cannot hold: a long reason or path ran past its edge.
    // As rich text a tip breaks its lines within a width that every screen holds. Tips that fit stay plain.
    constexpr int WIDEST_PLAIN_LINE = 800;
    const QFontMetrics metrics(QToolTip::font());
    const QStringList lines = text.split('\n');
    const bool wide = std::ranges::any_of(
        lines, [&](const QString& line) { return metrics.horizontalAdvance(line) > WIDEST_PLAIN_LINE; });
    return Qt::mightBeRichText(text) || wide ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

bool should_use_compact_layout(int width, int height) {
    return width < 1450 || height < 820;
}

}  // namespace vantelo::shell
