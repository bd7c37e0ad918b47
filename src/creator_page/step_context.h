// What every step of publishing one post works with.
#pragma once

#include <functional>
#include <memory>

#include "base/endpoints.h"
#include "base/random.h"
#include "browser/page.h"
#include "creator_page/own_text.h"

namespace vantelo::creator_page {

using LogLine = std::function<void(const QString&)>;

inline const QString STOPPED_TEXT = "任务已停止";
inline const QString CONNECTION_LOST_TEXT = "与页面的连接已断开";

// A step's verdict on the row. Its text is the routine's result as it stands, while any other error is reported as a
// fault of the automation.
struct StepFailure : Error {
    using Error::Error;
};

// After the click: the site turned the post down on the card of this post in its works list.
struct PostRefused : StepFailure {
    PostRefused(const QString& message, QString work) : StepFailure(message), work(std::move(work)) {}
    // What the card shows of the work: "{date}|{title}".
    QString work;
};

// What one post must carry, and what the steps made of it on the page, for the read-back before the click.
struct PostRecord {
    struct Mention {
        QString name;
        // The nickname on the token, and the Douyin id of the candidate when it showed one.
        QString shown;
        QString id;
        // The attribute values of the candidate that was clicked, in lower case, and those that only the other rows of
        // the list carried; empty when the page made the token by itself.
        QStringList marks = {};
        QStringList others_marks = {};
    };

    bool image = false;
    QString caption;
    QStringList topics;
    // The caption and the topics as the editor is given them, and the file posted: what the works list may show.
    QString description = {};
    QString media_path = {};
    bool location_asked = false;
    bool cover_asked = false;
    // The post options that the row and the task's settings ask for; empty where they ask for none.
    QString publish_time = {};
    QString collection = {};
    QString declaration = {};

    std::vector<Mention> mentions = {};
    // The name of the place that the page confirmed; empty until then.
    QString location = {};
    // Whether the row asks for music and a Xingtu task, and the music piece and the task as their lists showed the
    // entry that was chosen; empty until then.
    bool music_asked = false;
    bool star_task_asked = false;
    QString music = {};
    QString star_task = {};
    // The cover tiles' fingerprint once the covers were set; empty until then.
    QString cover_fingerprint = {};
    // When the publish click was made, in epoch seconds; 0 before it.
    double clicked_at = 0;

    // How the routine makes the step of the caption (with its topics and mentions), of the place and of the cover once
    // more, for a page that changed what the step had set; empty where the routine gave none.
    std::function<void()> set_caption_again = {};
    std::function<void()> set_place_again = {};
    std::function<void()> set_cover_again = {};
    std::function<void()> set_music_again = {};
    std::function<void()> set_star_task_again = {};
};

// The stop and the routine's time limit live in the page's Pacer: every pause and every browser call throws
// browser::StopRequested or browser::DeadlineExceeded, which no `catch (const Error&)` holds up.
struct StepContext {
    browser::Page page;
    // Progress lines for the operator, without a time: the run log stamps each line.
    LogLine log = [](const QString&) {};
    // Error details, which go to the run log's file only.
    LogLine log_error = [](const QString&) {};
    // Names the stage that a time-out is reported for.
    LogLine set_stage = [](const QString&) {};
    Random& random = system_random();
    Endpoints endpoints = {};
    OwnText own_text = {};
    // Shared by the copies of one routine's context.
    std::shared_ptr<PostRecord> post = std::make_shared<PostRecord>();

    Clock& clock() const { return page.pacer().clock(); }
    Deadline deadline(Seconds limit) const { return {clock(), limit}; }
    void check_stop() const { page.pacer().check(); }
    void pause(Seconds duration) const { page.pacer().pause(duration); }
    // See Pacer::poll.
    template <typename Attempt>
    auto poll(Seconds limit, Seconds interval, Attempt attempt) const {
        return page.pacer().poll(limit, interval, attempt);
    }
};

}  // namespace vantelo::creator_page
