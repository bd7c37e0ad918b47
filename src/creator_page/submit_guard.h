// Allows each piece of media one click of "发布" in an account run, whatever becomes of that click.
#pragma once

#include <QSet>
#include <QString>
#include <functional>

namespace vantelo::creator_page {

class SubmitGuard {
public:
    // The media is known by its digest, or without one by its path.
    void set_current_media_identity(const QString& media_path, const QString& digest = {});
    bool current_media_publish_clicked() const { return submitted_media_keys_.contains(current_media_submission_key_); }
    // Runs when a click has been allowed, right before it is made. It throws (a StepFailure, whose text the routine
    // reports) when the click must not be made, and the click is then not used up.
    void set_click_recorder(std::function<void()> recorder) { click_recorder_ = std::move(recorder); }
    // Runs once the click is under way (the button pressed, not yet released), and also when sending it reported an
    // error: the page may have had it all the same.
    void set_click_sent_recorder(std::function<void()> recorder) { click_sent_recorder_ = std::move(recorder); }
    void note_click_sent() const {
        if (click_sent_recorder_) click_sent_recorder_();
    }
    // False when the click is used up. `media_path` serves when no identity was set.
    bool claim_publish_click(const QString& media_path);

private:
    std::function<void()> click_recorder_;
    std::function<void()> click_sent_recorder_;
    QString current_media_submission_key_;
    QSet<QString> submitted_media_keys_;
};

}  // namespace vantelo::creator_page
