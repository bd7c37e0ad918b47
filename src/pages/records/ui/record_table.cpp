#include "pages/records/ui/record_table.h"

#include <QHeaderView>
#include <QSet>
#include <QStyledItemDelegate>

#include "shell/ui/column_fit.h"
#include "shell/ui/name_lines.h"
#include "shell/ui/widgets.h"
#include "store/names.h"

namespace vantelo::pages {

using shell::ColumnFit;

namespace {

const QStringList HEADERS{"选择",     "发布时间", "发布账号", "任务名称", "视频信息",
                          "发布状态", "发布类型", "失败原因", "操作"};
constexpr int CELL_PADDING = 4;
// What the cell keeps beside its padding, so that a name as wide as the column is not elided.
constexpr int NAME_MARGIN = 8;
// True for a cell that is a button.
constexpr int BUTTON_ROLE = Qt::UserRole;

class ButtonDelegate : public QStyledItemDelegate {
public:
    explicit ButtonDelegate(QWidget* table) : QStyledItemDelegate(table), button_(new QPushButton(table)) {
        button_->hide();
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& cell, const QModelIndex& index) const override {
        if (!index.data(BUTTON_ROLE).toBool()) return QStyledItemDelegate::paint(painter, cell, index);
        QStyleOptionButton option;
        button_->ensurePolished();
        option.initFrom(button_);
        option.rect = cell.rect.marginsRemoved({8, 8, 8, 8});
        option.text = index.data().toString();
        button_->style()->drawControl(QStyle::CE_PushButton, &option, painter, button_);
    }

    QSize sizeHint(const QStyleOptionViewItem& cell, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(cell, index).expandedTo({100, 0});
    }

private:
    // Never shown: it lends the painted buttons its rules of the style sheet.
    QPushButton* button_;
};

}  // namespace

class PublishRecordTable::Model : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    const PublishRecord& record_at(const QModelIndex& index) const { return records_[index.row()]; }

    void set_records(std::vector<PublishRecord> records, std::set<qint64> retryable_ids) {
        if (records == records_ && retryable_ids == retryable_ids_) return;
        beginResetModel();
        records_ = std::move(records);
        retryable_ids_ = std::move(retryable_ids);
        const std::vector<qint64> still_listed = ticked_ids();
        ticked_ids_ = {still_listed.begin(), still_listed.end()};
        endResetModel();
    }

    std::vector<qint64> ticked_ids() const {
        std::vector<qint64> ids;
        for (const PublishRecord& record : records_) {
            if (ticked_ids_.contains(record.id)) ids.push_back(record.id);
        }
        return ids;
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(records_.size());
    }
    int columnCount(const QModelIndex&) const override { return HEADERS.size(); }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        const QString caption = HEADERS.value(section);
        // In a header of two lines, a caption too long for its section breaks between its two words, never inside one.
        const auto* header = qobject_cast<const QTableView*>(QObject::parent())->horizontalHeader();
        const QFontMetrics metrics = header->fontMetrics();
        if (caption.size() == 4 && header->minimumHeight() >= 2 * metrics.lineSpacing() &&
            header->sectionSize(section) < metrics.horizontalAdvance(caption) + 24) {
            return caption.left(2) + '\n' + caption.mid(2);
        }
        return caption;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.column() == TICK ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const PublishRecord& record = record_at(index);
        const int column = index.column();
        if (role == Qt::DisplayRole) return text(record, column);
        if (role == Qt::ToolTipRole) return shell::plain_tool_tip(tool_tip(record, column));
        if (role == Qt::CheckStateRole && column == TICK) {
            return ticked_ids_.contains(record.id) ? Qt::Checked : Qt::Unchecked;
        }
        if (role == Qt::ForegroundRole && column == STATUS) {
            return QColor(record.status == RECORD_STATUS_SUCCESS ? "#25a56a" : "#e6534d");
        }
        if (role == Qt::TextAlignmentRole && column == ACTION) return Qt::AlignCenter;
        if (role == BUTTON_ROLE) return column == ACTION && retryable_ids_.contains(record.id);
        return {};
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::CheckStateRole) return false;
        if (value.toInt() == Qt::Checked) {
            ticked_ids_.insert(record_at(index).id);
        } else {
            ticked_ids_.erase(record_at(index).id);
        }
        emit dataChanged(index, index, {role});
        return true;
    }

private:
    bool superseded(const PublishRecord& record) const {
        return record.status == RECORD_STATUS_FAILED && !retryable_ids_.contains(record.id);
    }

    QString text(const PublishRecord& record, int column) const {
        if (column == ACTION) return retryable_ids_.contains(record.id) ? "重发" : superseded(record) ? "已处理" : "—";
        const std::array texts{QString(),         record.created_at, record.account_name, record.task_name,
                               record.media_path, record.status,     record.publish_type, record.failure_reason};
        return texts[column];
    }

    QString tool_tip(const PublishRecord& record, int column) const {
        if (column == ACCOUNT) return record.account_name;
        if (column == TASK) return record.task_name;
        if (column == MEDIA) return record.media_path;
        if (column == REASON) {
            return trimmed_names({record.failure_stage, record.failure_reason, record.failure_advice}).join('\n');
        }
        if (column == ACTION && superseded(record)) return "该视频已有更新的发布结果，无需再次重发这条旧记录。";
        return {};
    }

    std::vector<PublishRecord> records_;
    std::set<qint64> retryable_ids_;
    std::set<qint64> ticked_ids_;
};

PublishRecordTable::PublishRecordTable() : model_(new Model(this)) {
    setModel(model_);
    setItemDelegateForColumn(ACTION, new ButtonDelegate(this));
    setStyleSheet(QString("QTableView::indicator { width: 24px; height: 24px; } QTableView::item { padding: 0 %1px; }")
                      .arg(CELL_PADDING));
    setHorizontalScrollMode(ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(68);
    // Names and paths break only at their natural breaks, and keep their end where they need more lines than a row
    // holds; the tool tip holds the whole.
    setWordWrap(false);
    shell::wrap_column(*this, TIME);
    shell::wrap_names(*this, ACCOUNT);
    shell::wrap_names(*this, TASK);
    shell::wrap_names(*this, MEDIA);
    shell::wrap_free_text(*this, REASON);
    horizontalHeader()->setMinimumSectionSize(40);
    horizontalHeader()->setResizeContentsPrecision(20);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.data(BUTTON_ROLE).toBool()) emit retry_requested(model_->record_at(index).id);
    });
}

void PublishRecordTable::show_records(std::vector<PublishRecord> records, std::set<qint64> retryable_ids) {
    model_->set_records(std::move(records), std::move(retryable_ids));
    fit_columns();
}

// The short columns are as wide as their content. The account, then the task name, the path and the time are whole
// while there is room; short of room the captions break between their two words, the task name and the path keep
// their start and, after an ellipsis, their end, the time stands under its date, and the failure reason gives way
// first.
void PublishRecordTable::fit_columns() {
    constexpr int MARGINS = 2 * CELL_PADDING + NAME_MARGIN;
    if (columns_ == nullptr) {
        columns_ = new ColumnFit(*this, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {TICK, STATUS, TYPE, ACTION}, REASON);
        columns_->wrap_captions();
    }
    const QHeaderView& header = *horizontalHeader();
    const auto caption = [&](int column) { return header.sectionSizeHint(column); };
    // Their captions are the fit's business, in one line or two.
    for (const Column column : {STATUS, TYPE, ACTION}) columns_->set_width(column, sizeHintForColumn(column));
    // A caption of one word stands whole.
    columns_->set_width(TICK, std::max(sizeHintForColumn(TICK), caption(TICK)));
    const QFontMetrics metrics = fontMetrics();
    // Every text, not only those of the first rows that the header measures; each once, as a page holds few accounts
    // and tasks over many rows, and a text measured at the last refresh is not measured again.
    if (measured_font_ != font()) {
        measured_.clear();
        measured_font_ = font();
    }
    QHash<QString, std::pair<int, int>> measured;
    QHash<int, QSet<QString>> distinct;
    for (int row = 0; row < model_->rowCount({}); ++row) {
        for (const Column column : {ACCOUNT, TASK, MEDIA, REASON}) {
            distinct[column].insert(model_->index(row, column).data().toString());
        }
    }
    // The width of the whole text, and of its end after an ellipsis.
    const auto widths_of = [&](const QString& text) {
        if (const auto known = measured_.constFind(text); known != measured_.constEnd()) {
            return measured[text] = *known;
        }
        const QStringList pieces = shell::natural_pieces(text);
        return measured[text] = {metrics.horizontalAdvance(text),
                                 metrics.horizontalAdvance("…" + (pieces.isEmpty() ? QString() : pieces.back()))};
    };
    QHash<int, int> widest;
    for (const Column column : {ACCOUNT, TASK, MEDIA, REASON}) {
        int width = 0;
        for (const QString& text : distinct[column]) width = std::max(width, widths_of(text).first);
        widest[column] = width + MARGINS;
        columns_->set_width(column, std::max(widest[column], caption(column)));
    }
    const int time = std::max(sizeHintForColumn(TIME), caption(TIME));
    columns_->set_width(TIME, time);
    columns_->set_floor(ACCOUNT, widest[ACCOUNT]);
    columns_->set_floor(TIME, time);
    columns_->set_floor(TASK, widest[TASK]);
    columns_->set_floor(MEDIA, widest[MEDIA]);
    // Short of room, an account name stands in the row's two lines, broken at its natural breaks.
    int in_two_lines = 0;
    for (const QString& name : distinct[ACCOUNT])
        in_two_lines = std::max(in_two_lines, shell::natural_width(metrics, name, 2));
    columns_->set_least(ACCOUNT, std::max(in_two_lines + MARGINS, shell::name_least(*this, MARGINS)));
    // Enough for the start of a task name or a path and, after an ellipsis, its distinguishing end.
    for (const Column column : {TASK, MEDIA}) {
        int ends = metrics.horizontalAdvance(QString(4, u'国'));
        for (const QString& text : distinct[column]) ends = std::max(ends, widths_of(text).second);
        columns_->set_least(column, ends + MARGINS);
    }
    measured_ = std::move(measured);
    // Short of room, the time stands under its date.
    columns_->set_least(TIME, metrics.horizontalAdvance("0000-00-00") + 2 * CELL_PADDING + 20);
}

std::vector<qint64> PublishRecordTable::selected_publish_record_ids() const {
    return model_->ticked_ids();
}

}  // namespace vantelo::pages
