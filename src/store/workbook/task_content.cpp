#include "store/workbook/task_content.h"

#include "base/text.h"
#include "store/rules/location.h"

namespace vantelo {
namespace {

const QString& in_turn(const QStringList& choices, int turn) {
    static const QString none;
    return choices.isEmpty() ? none : choices[turn % choices.size()];
}

}  // namespace

void TaskCells::insert(const TaskValues& values) {
    for (auto entry = values.begin(); entry != values.end(); ++entry) set(entry.key(), entry.value());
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

TaskValues RowValues::for_row(int row_id, const std::optional<CopywritingItem>& item) const {
    TaskValues values;
    const TaskTexts texts = texts_for_row(row_id, item);
    for (size_t at = 0; at < texts.size(); ++at) {
        if (texts[at]) values.insert(static_cast<TaskColumn>(at), *texts[at]);
    }
    return values;
}

TaskTexts RowValues::texts_for_row(int row_id, const std::optional<CopywritingItem>& item) const {
    TaskTexts texts{};
    for (int index = 0; index < TASK_COLUMN_COUNT; ++index) {
        const auto column = static_cast<TaskColumn>(index);
        if (defaults_.has(column)) texts[index] = &defaults_[column];
    }
    const auto set = [&](TaskColumn column, const QString& text) {
        if (!content_.preserve_headers.contains(column)) texts[static_cast<size_t>(column)] = &text;
    };
    set(TaskColumn::HorizontalCover, in_turn(covers_.horizontal, row_id));
    set(TaskColumn::VerticalCover, in_turn(covers_.vertical, row_id));
    if (item) {
        set(TaskColumn::Caption, item->caption);
        set(TaskColumn::Topic, item->topic);
    }
    return texts;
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
