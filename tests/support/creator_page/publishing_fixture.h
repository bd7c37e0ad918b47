// A Chromium that is logged in to a stand-in creator centre, and an adapter that publishes rows there.
#pragma once

#include "creator_page/routines.h"
#include "standin/creator_centre/creator_centre.h"
#include "support/browser/chromium.h"
#include "support/clocks.h"

namespace vantelo::test {

// Can leap ahead, so that a test gets through a long limit in a few polls.
class LeapingClock final : public Clock {
public:
    explicit LeapingClock(double factor) : fast_(factor) {}

    double epoch() const override { return fast_.epoch() + leapt_; }
    Seconds monotonic() const override { return fast_.monotonic() + Seconds(leapt_); }
    bool wait(const Event& event, Seconds limit) override {
        waited_ += limit.count();
        leapt_ += leap_.load();
        return fast_.wait(event, limit);
    }

    // From now on each wait also skips this much.
    void leap_on_each_wait(Seconds leap) { leap_ = leap.count(); }
    // The sum of the waits asked for.
    Seconds waited() const { return Seconds(waited_); }

private:
    FastClock fast_;
    std::atomic<double> leap_ = 0;
    std::atomic<double> leapt_ = 0;
    std::atomic<double> waited_ = 0;
};

class PublishingFixture {
public:
    static inline const QString ACCOUNT = "小店/一号";

    // Waits are `speed` times shorter.
    explicit PublishingFixture(double speed = 5);

    // Rows whose media exist. No two have the same content.
    TaskRow video_row(const QString& name = "探店.mp4") const;
    TaskRow image_row(const QStringList& names = {"1.png"}) const;
    // Writes a picture that a browser can show, and returns its path.
    QString picture(const QString& name) const;
    // Mounts the stand-in's place "老街面馆" (9004) of 杭州市 on the row.
    static void mount_place(TaskRow& row);
    // A video row that sets every field that the look before the click reads, its task's collection and declaration
    // included: a caption with an emoji and a mention, two topics, a vertical cover, a place, a publish time, music
    // and a Xingtu task.
    TaskRow every_field_row(const QString& name = "探店.mp4", const QString& cover = "竖.png");

    // Replaces the switches of the pages' scripts. The dialect stays.
    void set_page_switches(const Json& switches);
    // The markup that the pages speak from now on: "a", or another site's ("b").
    void set_dialect(const QString& dialect);
    // Prepares the adapter and runs the routine for the row's media, as an account run does.
    creator_page::RoutineResult publish(const TaskRow& row);

    int clicks() const { return static_cast<int>(centre.events("publish_click").size()); }
    // The values sent by the last publish click; null without one.
    Json published_form() const;
    QString logged() const { return log.join('\n'); }

    TempDir files;
    LeapingClock clock;
    StopToken stop;
    TaskSettings settings;
    QStringList log;
    // Sees each line of the log: the place to make something happen at a certain step.
    creator_page::LogLine on_log = [](const QString&) {};
    CreatorCentre centre;
    Chromium chromium;
    browser::Page page;
    creator_page::LegacyAdapter adapter;

private:
    QString dialect_ = "a";
};

}  // namespace vantelo::test
