#include "pages/library/ui/poi_library_page.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <algorithm>

#include "authoring/location/ui/poi_search_dialog.h"
#include "base/text.h"
#include "shell/ui/column_fit.h"
#include "shell/ui/name_lines.h"
#include "shell/ui/split_toolbar.h"
#include "shell/ui/widgets.h"
#include "store/rules/location.h"

namespace vantelo::pages {
namespace {

using namespace shell;

constexpr int TICK_COLUMN = 0;
constexpr int ID_COLUMN = 1;
constexpr int NAME_COLUMN = 2;
constexpr int CITY_COLUMN = 3;
constexpr int ADDRESS_COLUMN = 4;
constexpr int TASK_VALUE_COLUMN = 5;
constexpr int ACTION_COLUMN = 6;
constexpr int CELL_PADDING = 4;
constexpr int ACTION_WIDTH = 100;
// The lines of a row where its name needs more than two.
constexpr int MOST_LINES = 3;

std::vector<PoiItem> matching_pois(std::vector<PoiItem> items, const QString& keyword) {
    std::erase_if(items, [&](const PoiItem& item) {
        return !QStringList{item.poi_id, item.poi_name, item.city, item.address}.join(' ').toLower().contains(keyword);
    });
    return items;
}

std::set<QString> ids_still_saved(const std::set<QString>& ids, const std::vector<PoiItem>& library) {
    std::set<QString> saved;
    for (const PoiItem& item : library) {
        if (ids.contains(item.poi_id)) saved.insert(item.poi_id);
    }
    return saved;
}

}  // namespace

PoiLibraryPage::PoiLibraryPage(PoiStore& store, SearchClientSource search_client, Prompts& prompts, QWidget* parent)
    : QWidget(parent),
      store_(store),
      search_client_(std::move(search_client)),
      prompts_(prompts),
      poi_library_status_(make_label({}, "muted")),
      poi_pagination_(new PaginationBar(10, {10, 30, 50, 100, 0})) {
    QLabel* note = make_label(
        "保存后的地址会长期保留，继续查询新地址不会覆盖已有记录；只有勾选后手动删除才会移除。"
        "点击“复制”可获得 POI({ID}{名称}) 完整格式。",
        "muted");
    note->setWordWrap(true);
    build_table();

    QVBoxLayout* layout = page_container(this);
    layout->addWidget(build_controls());
    layout->addWidget(note);
    layout->addWidget(poi_library_status_);
    layout->addWidget(poi_table_, 1);
    layout->addWidget(poi_pagination_);
    connect(poi_pagination_, &PaginationBar::changed, this, &PoiLibraryPage::refresh_poi_library);
    refresh_poi_library();
}

QWidget* PoiLibraryPage::build_controls() {
    poi_search_ = new QLineEdit;
    poi_search_->setAccessibleName("筛选地址");
    poi_search_->setPlaceholderText("筛选已保存的 POI 名称、城市、地址或 POI ID");
    // Room for the whole placeholder: the buttons go below the field where the row cannot hold both.
    poi_search_->setMinimumWidth(placeholder_width(*poi_search_));
    connect(poi_search_, &QLineEdit::textChanged, this, &PoiLibraryPage::poi_filter_changed);

    auto* search = new QHBoxLayout;
    search->addWidget(poi_search_, 1);
    search->addWidget(make_button("清除筛选", {}, poi_search_, &QLineEdit::clear));
    auto* actions = new QHBoxLayout;
    actions->addWidget(make_button("＋ 查询并添加地址", "primary", this, [this] { prompt_add_poi(window()); }));
    actions->addWidget(make_button("全选 / 取消全选", {}, this, &PoiLibraryPage::toggle_all_pois));
    actions->addWidget(make_button("删除选中地址", "danger", this, &PoiLibraryPage::delete_selected_poi));
    return new SplitToolbar(search, actions);
}

void PoiLibraryPage::build_table() {
    poi_table_ = make_table({"选择", "POI ID", "POI 名称", "城市", "完整地址", "任务表格式", "操作"});
    poi_table_->setStyleSheet(QString("QTableView::item { padding: 6px %1px; }").arg(CELL_PADDING));
    poi_table_->verticalHeader()->hide();
    poi_table_->setWordWrap(false);
    poi_table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Ids and cities are short and shown whole; names break only at their natural breaks and keep their end; the
    // address, broken between its parts, and the task-row text, which the copy button holds, give way first.
    wrap_names(*poi_table_, NAME_COLUMN);
    wrap_free_text(*poi_table_, TASK_VALUE_COLUMN);
    wrap_address(*poi_table_, ADDRESS_COLUMN);
    two_line_height_ = poi_table_->verticalHeader()->defaultSectionSize();
    using Kind = ReadingColumns::Kind;
    columns_ = new ReadingColumns(
        *poi_table_, {Kind::Fixed, Kind::Short, Kind::Name, Kind::Short, Kind::Free, Kind::Free, Kind::Fixed});
    // A name that its column no longer holds in two lines takes a third, and so does the row.
    connect(poi_table_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column == NAME_COLUMN) fit_row_height();
    });
    fit_columns();
}

void PoiLibraryPage::fit_columns() {
    // Measured in the type that the page's style gives it.
    poi_table_->ensurePolished();
    const QFontMetrics metrics = poi_table_->fontMetrics();
    const QHeaderView& header = *poi_table_->horizontalHeader();
    columns_->set_text_widths(
        TICK_COLUMN,
        std::max(static_cast<const QAbstractItemView&>(*poi_table_).sizeHintForColumn(TICK_COLUMN),
                 header.sectionSizeHint(TICK_COLUMN)),
        0);
    columns_->set_text_widths(ACTION_COLUMN, ACTION_WIDTH, ACTION_WIDTH);
    for (const int column : {ID_COLUMN, CITY_COLUMN}) {
        const int whole = widest_in_column(*poi_table_, column);
        columns_->set_text_widths(column, whole, whole);
    }
    // A name, the address and the task-row text stand whole in the row's two lines while there is room, the name
    // broken at its natural breaks and the address between its parts. The address tells two places of one name apart,
    // so the task-row text, which the copy button holds whole, gives way first, down to its start with the id, on one
    // line where there is room, else broken before the id; short of room a name takes three lines, and only then does
    // the address fall to its first parts.
    int names = 0;
    int names_least = 0;
    int addresses = 0;
    int task_values = 0;
    int starts_least = 0;
    for (int row = 0; row < poi_table_->rowCount(); ++row) {
        const QString name = poi_table_->item(row, NAME_COLUMN)->text();
        names = std::max(names, width_with_whole_pieces(metrics, name, 2));
        names_least = std::max(names_least, width_with_whole_pieces(metrics, name, MOST_LINES));
        const QString address = poi_table_->item(row, ADDRESS_COLUMN)->text();
        addresses = std::max(addresses, address_width(metrics, address, 2));
        const QString task_value = poi_table_->item(row, TASK_VALUE_COLUMN)->text();
        const QString start = task_value.left(task_value.indexOf('}') + 1);
        task_values =
            std::max({task_values, metrics.horizontalAdvance(start), width_with_whole_pieces(metrics, task_value, 2)});
        starts_least = std::max(starts_least, natural_width(metrics, start, 2));
    }
    columns_->set_text_widths(NAME_COLUMN, names, names_least);
    columns_->set_text_widths(ADDRESS_COLUMN, addresses, addresses, metrics.horizontalAdvance(QString(5, u'国')));
    columns_->set_text_widths(TASK_VALUE_COLUMN, task_values, starts_least);
    fit_row_height();
}

void PoiLibraryPage::fit_row_height() {
    const QFontMetrics metrics = poi_table_->fontMetrics();
    int lines = 2;
    for (int row = 0; row < poi_table_->rowCount(); ++row) {
        // The room that the cell's delegate lays the name out in, less the pixel of slack that it keeps.
        QStyleOptionViewItem option;
        option.initFrom(poi_table_->viewport());
        option.widget = poi_table_;
        option.font = poi_table_->font();
        option.fontMetrics = metrics;
        option.rect = poi_table_->visualRect(poi_table_->model()->index(row, NAME_COLUMN));
        option.text = poi_table_->item(row, NAME_COLUMN)->text();
        option.features = QStyleOptionViewItem::HasDisplay;
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        const int room = cell_text_room(option).width() - 1;
        lines = std::max(lines, int(natural_lines(metrics, option.text, room).size()));
    }
    const int height = two_line_height_ + (std::min(lines, MOST_LINES) - 2) * metrics.lineSpacing();
    QHeaderView& rows = *poi_table_->verticalHeader();
    if (rows.defaultSectionSize() == height) return;
    rows.setMinimumSectionSize(height);
    rows.setDefaultSectionSize(height);
}

void PoiLibraryPage::refresh_poi_library() {
    const QString keyword = trim(poi_search_->text()).toLower();
    const std::vector<PoiItem> library = store_.poi_library();
    const std::vector<PoiItem> matches = matching_pois(library, keyword);
    poi_selected_ids_ = ids_still_saved(poi_selected_ids_, library);

    const std::vector<PoiItem> shown = poi_pagination_->page_slice(matches);
    poi_checks_.clear();
    poi_table_->setRowCount(0);
    poi_table_->setRowCount(static_cast<int>(shown.size()));
    for (int row = 0; row < poi_table_->rowCount(); ++row) fill_row(row, shown[row]);
    fit_columns();

    poi_library_status_->setText(keyword.isEmpty()
                                     ? fmt("地址库已长期保存 {} 条；新增搜索不会删除或覆盖其他地址。", library.size())
                                     : fmt("地址库长期保存 {} 条；当前筛选显示 {} 条。清除筛选可查看全部地址。",
                                           library.size(), matches.size()));
}

void PoiLibraryPage::fill_row(int row, const PoiItem& item) {
    auto* tick = new QCheckBox;
    tick->setStyleSheet("margin-left: 8px;");
    tick->setChecked(poi_selected_ids_.contains(item.poi_id));
    connect(tick, &QCheckBox::toggled, this,
            [this, id = item.poi_id](bool checked) { poi_check_changed(id, checked); });
    poi_checks_.push_back(tick);
    poi_table_->setCellWidget(row, TICK_COLUMN, tick);

    const QString task_value = PoiValue{item.poi_id, item.poi_name}.task_value();
    int column = TICK_COLUMN;
    for (const QString& text : {item.poi_id, item.poi_name, item.city, item.address, task_value}) {
        auto* cell = new QTableWidgetItem(text);
        cell->setToolTip(plain_tool_tip(text));
        poi_table_->setItem(row, ++column, cell);
    }

    QPushButton* copy = make_button("复制", {}, this, [this, task_value] { copy_poi_value(task_value); });
    copy->setMinimumWidth(84);
    poi_table_->setCellWidget(row, ACTION_COLUMN, copy);
}

std::optional<PoiItem> PoiLibraryPage::prompt_add_poi(QWidget* parent) {
    std::optional<authoring::PoiSearchDialog> dialog;
    try {
        dialog.emplace(store_, search_client_(), prompts_, parent);
    } catch (const ValueError& error) {
        prompts_.warning("POI 查询失败", error.message());
        return {};
    }
    if (dialog->exec() != QDialog::Accepted) return {};

    poi_search_->clear();
    refresh_poi_library();
    emit status_message("地址已长期保存：" + dialog->selected_item()->poi_name);
    return dialog->selected_item();
}

void PoiLibraryPage::poi_filter_changed() {
    poi_pagination_->reset();
    refresh_poi_library();
}

void PoiLibraryPage::poi_check_changed(const QString& poi_id, bool checked) {
    if (checked && !poi_id.isEmpty()) {
        poi_selected_ids_.insert(poi_id);
    } else {
        poi_selected_ids_.erase(poi_id);
    }
}

void PoiLibraryPage::toggle_all_pois() {
    const bool all_checked = std::ranges::all_of(poi_checks_, &QCheckBox::isChecked);
    for (QCheckBox* tick : poi_checks_) tick->setChecked(!all_checked);
}

void PoiLibraryPage::copy_poi_value(const QString& text) {
    QApplication::clipboard()->setText(text);
    emit status_message("已复制：" + text);
}

void PoiLibraryPage::delete_selected_poi() {
    const QStringList ids(poi_selected_ids_.begin(), poi_selected_ids_.end());
    if (ids.isEmpty()) return prompts_.information("请选择地址", "请先勾选需要删除的地址，可一次勾选多条。");
    const QString question = fmt("确定删除已勾选的 {} 条地址吗？\n\n未勾选的已保存地址会继续长期保留。", ids.size());
    if (!prompts_.question("批量删除地址", question)) return;
    store_.delete_pois(ids);
    refresh_poi_library();
}

}  // namespace vantelo::pages
