#include "store/workbook/task_content.h"

#include "base/text.h"
#include "store/rules/location.h"

namespace vantelo {
namespace {

QString in_turn(const QStringList& choices, int turn) {
    return choices.isEmpty() ? QString() : choices[turn % choices.size()];
}

}  // namespace

RowValues::RowValues(const TaskContent& content)
    : content_(content),
      covers_(cover_assignments_from_defaults(content.defaults[TaskColumn::HorizontalCover],
                                              content.defaults[TaskColumn::VerticalCover])) {
    for (const QString& name : content.music_names) music_names_ << trim(name);
    music_names_.removeAll({});
}

TaskValues RowValues::for_row(int row_id, const std::optional<CopywritingItem>& item) const {
    TaskValues values = content_.defaults;
    values[TaskColumn::HorizontalCover] = in_turn(covers_.horizontal, row_id);
    values[TaskColumn::VerticalCover] = in_turn(covers_.vertical, row_id);
    if (item) {
        values[TaskColumn::Caption] = item->caption;
        values[TaskColumn::Topic] = item->topic;
    }
    for (const TaskColumn column : content_.preserve_headers) values.remove(column);
    return values;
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
