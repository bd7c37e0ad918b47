#include "pages/records/ui/record_table.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

#include "shell/ui/column_fit.h"
#include "shell/ui/name_lines.h"
#include "shell/ui/widgets.h"
#include "store/names.h"

namespace vantelo::pages {

using shell::ReadingColumns;
using shell::widest_text;
using Kind = ReadingColumns::Kind;

namespace {

const QStringList HEADERS{"选择",     "发布时间", "发布账号", "任务名称", "视频信息",
                          "发布状态", "发布类型", "失败原因", "操作"};
constexpr int CELL_PADDING = 3;
// True for a cell that is a button.
constexpr int BUTTON_ROLE = Qt::UserRole;
// Between a painted button and the sides of its cell.
constexpr int BUTTON_MARGIN = 2;
// The grid's line takes a pixel of a cell, and the lines of a name keep a pixel of slack, beyond the margins that the
// columns reckon with.
constexpr int LINE_SLACK = 2;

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
        option.rect = cell.rect.marginsRemoved({BUTTON_MARGIN, 8, BUTTON_MARGIN, 8});
        option.text = index.data().toString();
        button_->style()->drawControl(QStyle::CE_PushButton, &option, painter, button_);
    }

    QSize sizeHint(const QStyleOptionViewItem& cell, const QModelIndex& index) const override {
        const QSize text = QStyledItemDelegate::sizeHint(cell, index);
        if (!index.data(BUTTON_ROLE).toBool()) return text;
        button_->ensurePolished();
        return text.expandedTo({button_->sizeHint().width() + 2 * BUTTON_MARGIN, 0});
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
        return HEADERS.value(section);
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
    // A button of a row is no wider than its caption needs, as the reason beside it wants the width.
    setStyleSheet(QString("QTableView::indicator { width: 24px; height: 24px; } QTableView::item { padding: 0 %1px; } "
                          "QPushButton { padding: 0 4px; }")
                      .arg(CELL_PADDING));
    setHorizontalScrollMode(ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(68);
    // Names and paths break only at their natural breaks, and keep their end where they need more lines than a row
    // holds; the tool tip holds the whole.
    setWordWrap(false);
    shell::wrap_column(*this, TIME);
    shell::wrap_names_between_words(*this, ACCOUNT);
    shell::wrap_names_between_words(*this, TASK);
    shell::wrap_names(*this, MEDIA);
    shell::wrap_free_text(*this, REASON);
    horizontalHeader()->setResizeContentsPrecision(20);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.data(BUTTON_ROLE).toBool()) emit retry_requested(model_->record_at(index).id);
    });
}

void PublishRecordTable::show_records(std::vector<PublishRecord> records, std::set<qint64> retryable_ids) {
    model_->set_records(std::move(records), std::move(retryable_ids));
    fit_columns();
}

// The time, the states and the type are never cut, the time only standing under its date; the account and the task
// names stand whole, in the row's two lines where one has none, broken between their words, and keep their
// start and their end only where even two lines are short; a path stands whole in the row's two lines, broken after its
// folders, and keeps its file name where it needs more; the failure reason gives way first, yet keeps its opening whole
// and its caption in one line before a name goes back from two lines to one, and the start of its first line where
// even the names in two lines leave it no more. Spare room goes to the names, the path and the reason.
void PublishRecordTable::fit_columns() {
    if (columns_ == nullptr) {
        columns_ = new ReadingColumns(*this, {Kind::Fixed, Kind::Short, Kind::Name, Kind::Name, Kind::Name, Kind::Short,
                                              Kind::Short, Kind::Free, Kind::Fixed});
    }
    const QHeaderView& header = *horizontalHeader();
    for (const Column column : {TICK, ACTION}) {
        const int width = std::max(sizeHintForColumn(column), header.sectionSizeHint(column));
        columns_->set_text_widths(column, width, width);
    }
    const QFontMetrics metrics = fontMetrics();
    // Every text, not only those of the first rows that the header measures; each once, as a page holds few accounts
    // and tasks over many rows, and a text measured at the last refresh is not measured again.
    if (measured_font_ != font()) {
        for (auto& texts : measured_) texts.clear();
        measured_font_ = font();
    }
    const auto end_of = [&](const QString& text) {
        const QStringList pieces = shell::natural_pieces(text);
        return metrics.horizontalAdvance("…" + (pieces.isEmpty() ? QString() : pieces.back()));
    };
    // Enough for a few characters of a text's start: the folder of a path.
    const int start = metrics.horizontalAdvance(QString(4, u'国'));
    // The reason's opening, as "上传超时：", which tells what failed; and the few characters of it that it falls to
    // only where the names have given way and the room is still short.
    const int opening = metrics.horizontalAdvance(QString(6, u'国'));
    const int first_words = metrics.horizontalAdvance(QString(3, u'国'));
    // Whole in the row's two lines, broken only between its pieces.
    const auto in_two_lines = [&](const QString& text) { return shell::width_with_whole_pieces(metrics, text, 2); };
    const auto between_words = [&](const QString& text) { return shell::width_with_whole_words(metrics, text, 2); };
    // Its width on one line, and the least at which it still reads in the row's lines.
    const auto widths_of = [&](int column, const QString& text) -> std::pair<int, int> {
        const int whole = metrics.horizontalAdvance(text);
        const int lines = whole + LINE_SLACK;
        switch (column) {
            case TIME:
                return {whole, widest_text(metrics, text.split(' '))};
            // A nickname breaks between its words, as "杭州美食探店" over "官方旗舰01号", and so does a task's name.
            case ACCOUNT:
                return {lines, std::max(between_words(text), shell::name_least(*this, 0)) + LINE_SLACK};
            case TASK:
                return {lines, between_words(text) + LINE_SLACK};
            case MEDIA:
                return {in_two_lines(text) + LINE_SLACK, std::max(start, end_of(text)) + LINE_SLACK};
            // Its opening whole on its first line, as "上传超时：" over "视频在…", comes before a name that could
            // stand in one line instead of two.
            case REASON: {
                const QStringList pieces = shell::natural_pieces(text);
                const int first = pieces.isEmpty() ? 0 : metrics.horizontalAdvance(pieces.front());
                return {lines, std::min({whole, first, opening}) + LINE_SLACK};
            }
            default:
                return {whole, whole};
        }
    };
    constexpr std::array MEASURED{TIME, ACCOUNT, TASK, MEDIA, STATUS, TYPE, REASON};
    std::array<int, ACTION + 1> wholes{};
    std::array<int, ACTION + 1> leasts{};
    for (const Column column : MEASURED) {
        QHash<QString, std::pair<int, int>>& known = measured_[column];
        QHash<QString, std::pair<int, int>> measured;
        for (int row = 0; row < model_->rowCount({}); ++row) {
            const QString text = model_->index(row, column).data().toString();
            if (measured.contains(text)) continue;
            const auto found = known.constFind(text);
            const auto [whole, least] = measured[text] = found != known.constEnd() ? *found : widths_of(column, text);
            wholes[column] = std::max(wholes[column], whole);
            leasts[column] = std::max(leasts[column], least);
        }
        known = std::move(measured);
    }
    for (const Column column : MEASURED) {
        const int last = column == REASON ? std::min(leasts[column], first_words + LINE_SLACK) : -1;
        columns_->set_text_widths(column, wholes[column], leasts[column], last);
    }
}

std::vector<qint64> PublishRecordTable::selected_publish_record_ids() const {
    return model_->ticked_ids();
}

}  // namespace vantelo::pages
