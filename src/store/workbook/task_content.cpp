#include "store/workbook/task_content.h"

#include "base/text.h"
#include "store/rules/location.h"

namespace vantelo {
namespace {

QString in_turn(const QStringList& choices, int turn) {
    return choices.isEmpty() ? QString() : choices[turn % choices.size()];
}

}  // namespace

void TaskCells::insert(const TaskCells& other) {
    for (size_t at = 0; at < texts_.size(); ++at) {
        if (!other.held_[at]) continue;
        texts_[at] = other.texts_[at];
        held_.set(at);
    }
}

void TaskCells::insert(const TaskValues& values) {
    for (auto entry = values.begin(); entry != values.end(); ++entry) set(entry.key(), entry.value());
}

TaskValues TaskCells::to_values() const {
    TaskValues values;
    for (size_t at = 0; at < texts_.size(); ++at) {
        if (held_[at]) values.insert(static_cast<TaskColumn>(at), texts_[at]);
    }
    return values;
}

RowValues::RowValues(const TaskContent& content)
    : content_(content),
      covers_(cover_assignments_from_defaults(content.defaults[TaskColumn::HorizontalCover],
                                              content.defaults[TaskColumn::VerticalCover])) {
    for (const QString& name : content.music_names) music_names_ << trim(name);
    music_names_.removeAll({});
    defaults_.insert(content.defaults);
    for (const TaskColumn column : content_.preserve_headers) defaults_.remove(column);
}

TaskCells RowValues::cells_for_row(int row_id, const std::optional<CopywritingItem>& item) const {
    TaskCells cells = defaults_;
    const auto set = [&](TaskColumn column, const QString& text) {
        if (!content_.preserve_headers.contains(column)) cells.set(column, text);
    };
    set(TaskColumn::HorizontalCover, in_turn(covers_.horizontal, row_id));
    set(TaskColumn::VerticalCover, in_turn(covers_.vertical, row_id));
    if (item) {
        set(TaskColumn::Caption, item->caption);
        set(TaskColumn::Topic, item->topic);
    }
    return cells;
}

std::optional<QString> RowValues::location(const QString& mount_type, const QString& mount_value,
                                           const QString& caption, int position) const {
    if (mount_type != "位置") return std::nullopt;
    return select_poi_value_for_caption(caption, mount_value, content_.settings.selected_pois, position);
}

std::optional<QString> RowValues::music(int row_id) const {
    if (music_names_.isEmpty()) return std::nullopt;
    return in_turn(music_names_, row_id);
}

}  // namespace vantelo
