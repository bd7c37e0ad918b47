#include "toolbox/ui/file_panel.h"

#include <QHeaderView>

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "shell/ui/column_fit.h"
#include "shell/ui/name_lines.h"
#include "shell/ui/natural_label.h"
#include "shell/ui/widgets.h"
#include "toolbox/time_text.h"

namespace vantelo::toolbox {
namespace {

enum Column { NAME, DURATION, SIZE, STATE, ACTION };
const QStringList VIDEO_EXTENSIONS = {".avi", ".flv", ".m4v", ".mkv", ".mov", ".mp4", ".webm"};
const QString WAITING = "等待处理";

}  // namespace

FilePanel::FilePanel(shell::Prompts& prompts)
    : table_(shell::make_table({"视频文件", "时长", "文件大小", "处理状态", "操作"})) {
    add_button_ = shell::make_button("＋ 添加视频", "primary", this, [this, &prompts] {
        add_toolbox_paths(prompts.open_files("选择待处理视频", {},
                                             "视频文件 (*.mp4 *.mov *.mkv *.avi *.flv *.webm *.m4v);;所有文件 (*.*)"));
    });
    clear_button_ = shell::make_button("清空列表", {}, this, &FilePanel::clear_toolbox_files);
    auto* hint = new shell::NaturalLabel("可批量选择或直接拖入视频；系统按列表顺序处理，任何模式都不会修改原视频。");

    // The name takes the room that the short values leave, and the table fits its width rather than scroll sideways:
    // short of room, a name breaks between its words, a failure's reason gives way first, and the captions stand in
    // two lines.
    using Kind = shell::ReadingColumns::Kind;
    columns_ = new shell::ReadingColumns(*table_, {Kind::Name, Kind::Short, Kind::Short, Kind::Free, Kind::Fixed});
    shell::wrap_names(*table_, NAME);
    shell::wrap_free_text(*table_, STATE);
    fit_columns();
    table_->setMinimumHeight(320);

    auto* heading = new QHBoxLayout;
    heading->addWidget(shell::make_label("待处理视频", "title"), 1);
    heading->addWidget(add_button_);
    heading->addWidget(clear_button_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(hint);
    layout->addWidget(table_, 1);
}

void FilePanel::fit_columns() {
    // A name too long for two lines keeps its start and, after an ellipsis, its end; the tool tip holds the path.
    columns_->set_text_widths(NAME, shell::widest_in_column(*table_, NAME),
                              std::min(shell::widest_in_lines(*table_, NAME, 2),
                                       table_->fontMetrics().horizontalAdvance(QString(6, QChar(u'国')))));
    for (const int column : {DURATION, SIZE}) {
        const int whole = shell::widest_in_column(*table_, column);
        columns_->set_text_widths(column, whole, whole);
    }
    columns_->set_text_widths(STATE, shell::widest_in_column(*table_, STATE),
                              table_->fontMetrics().horizontalAdvance("处理中 100%"));
    columns_->set_text_widths(ACTION, 92, 92);
}

void FilePanel::add_toolbox_paths(const QStringList& given) {
    if (running_) return emit log("处理中不能添加视频，请先等待完成或停止任务。");
    QSet<QString> listed;
    for (const QString& path : paths()) listed.insert(platform::path_key(path));
    const int rows_before = table_->rowCount();
    for (const QString& path : given) {
        const QString key = platform::path_key(path);
        if (!VIDEO_EXTENSIONS.contains(file_suffix(path).toLower()) || !QFileInfo(path).isFile() ||
            listed.contains(key))
            continue;
        listed.insert(key);
        add_toolbox_row(platform::resolve_path(path));
    }
    if (const int added = table_->rowCount() - rows_before; added > 0) {
        fit_columns();
        emit log(fmt("已添加 {} 个视频，等待开始处理。", added));
    } else if (!given.isEmpty()) {
        emit log("没有新增支持的视频文件，可能是格式不支持或文件已在列表中。");
    }
}

QStringList FilePanel::paths() const {
    QStringList paths;
    for (int row = 0; row < table_->rowCount(); ++row)
        paths.append(table_->item(row, NAME)->data(Qt::UserRole).toString());
    return paths;
}

void FilePanel::set_running(bool running) {
    running_ = running;
    add_button_->setDisabled(running);
    clear_button_->setDisabled(running);
    for (int row = 0; running && row < table_->rowCount(); ++row) show_state(row, WAITING);
}

void FilePanel::show_duration(int row, const QString& duration) {
    table_->item(row, DURATION)->setText(duration);
    fit_columns();
}

void FilePanel::show_state(int row, const QString& state, const QString& detail) {
    table_->item(row, STATE)->setText(state);
    table_->item(row, STATE)->setToolTip(shell::plain_tool_tip(first_non_empty({detail, state})));
    fit_columns();
}

void FilePanel::add_toolbox_row(const QString& path) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    const QStringList texts = {file_name(path), "待检测", format_file_size(QFileInfo(path).size()), WAITING};
    for (int column = 0; column < texts.size(); ++column)
        table_->setItem(row, column, new QTableWidgetItem(texts[column]));
    QTableWidgetItem* name = table_->item(row, NAME);
    name->setData(Qt::UserRole, path);
    name->setToolTip(shell::plain_tool_tip(path));

    QPushButton* remove = shell::make_button("移除", {}, this, [this, name] {
        if (running_) return;
        table_->removeRow(name->row());
        fit_columns();
    });
    remove->setMinimumWidth(68);
    table_->setCellWidget(row, ACTION, remove);
}

void FilePanel::clear_toolbox_files() {
    if (running_) return emit log("处理中不能清空列表，请先停止。");
    table_->setRowCount(0);
    fit_columns();
    emit cleared();
    emit log("已清空待处理列表。");
}

}  // namespace vantelo::toolbox
