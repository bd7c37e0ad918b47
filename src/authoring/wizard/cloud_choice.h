// The cloud tasks on offer, which of them are ticked, and whether the draft's frozen video list fits that choice.
#pragma once

#include "authoring/wizard/task_draft.h"
#include "publishing/cloud/cloud_video_client.h"

namespace vantelo::authoring {

using CloudSelections = std::vector<publishing::CloudSelection>;
int total_use_count(const CloudSelections& selection);

class CloudChoice {
public:
    struct Row {
        publishing::CloudTask task;
        bool ticked = false;
        int use_count = 0;
        bool enabled = false;
        QString status;
    };

    explicit CloudChoice(TaskDraft& draft) : draft_(draft) {}

    const std::vector<Row>& rows() const { return rows_; }
    // The ticks stay; an edit also keeps its counts, and its saved tasks that the service no longer lists.
    void load(std::vector<publishing::CloudTask> tasks);
    // Drops the frozen list.
    void set_row(size_t row, bool ticked, int use_count);

    CloudSelections selected_cloud_tasks() const;
    bool is_frozen() const;
    void freeze(const CloudSelections& selection, std::vector<CloudItem> videos);

private:
    CloudSelections saved_selection() const;
    QString status_of(const Row& row) const;

    TaskDraft& draft_;
    std::vector<Row> rows_;
    CloudSelections frozen_selection_;
};

}  // namespace vantelo::authoring
