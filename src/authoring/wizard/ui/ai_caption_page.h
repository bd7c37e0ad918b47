// The form from which the configured AI services write one caption for each post into the caption pool.
#pragma once

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "authoring/wizard/task_draft.h"
#include "authoring/wizard/ui/caption_pool_panel.h"
#include "authoring/wizard/wizard_context.h"
#include "base/background_job.h"
#include "store/captions/ai_generation.h"

namespace vantelo::authoring {

class AiCaptionPage : public QWidget {
public:
    AiCaptionPage(const WizardContext& context, TaskDraft& draft, CaptionPoolPanel& pool);
    // Ends a running generation, whose result nobody would see.
    ~AiCaptionPage() override;
    bool event(QEvent* event) override;

    // The labels of the left-hand column.
    QList<QWidget*> first_labels() const { return first_labels_; }

private:
    void add_form_fields(QGridLayout* grid);
    QWidget* build_media_count();
    QLayout* build_model_boxes();
    void refresh_ai_model_choices();
    void store_model_choices();
    std::vector<AiConnection> selected_ai_model_configs() const;

    void generate_ai_copywriting_preview();
    void start_generation(const std::vector<AiConnection>& models, const AiCaptionRequest& request);
    void ai_copywriting_progressed(int done, int total);
    void ai_copywriting_succeeded(const CaptionPool& items);
    void ai_copywriting_failed(const QString& message);
    void show_progress(int percent, const QString& text);
    void set_generating(bool generating);

    const WizardContext& context_;
    TaskDraft& draft_;
    AiCopywritingForm& form_;
    CaptionPoolPanel& pool_;
    BackgroundJob generation_;
    // With their provider ids, in the providers' order.
    std::vector<std::pair<QString, QCheckBox*>> model_boxes_;
    QPushButton* generate_button_;
    QLabel* status_;
    QProgressBar* progress_ = new QProgressBar;
    QList<QWidget*> first_labels_;
    // Those whose example stands whole however narrow the window.
    std::vector<QLineEdit*> whole_hint_fields_;
};

}  // namespace vantelo::authoring
