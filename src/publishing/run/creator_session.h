// All that an account run asks of its browser and of the page routines. ChromeSession is the real one.
#pragma once

#include <functional>

#include "base/text.h"
#include "creator_page/routines.h"
#include "publishing/chrome/publishing_browser.h"
#include "publishing/run/current_row.h"

namespace vantelo::publishing {

struct PageText {
    QString url;
    // Without the captions that we typed ourselves, so that all its words are the site's.
    QString body;

    // A blank page, or the browser's own error page, says nothing of the account.
    bool readable() const { return !trim(body).isEmpty() && !url.startsWith("chrome-error:"); }
};

// The works list, and its first work that is not pinned; the last three are empty when there is none.
struct WorksPage {
    PageText text;
    QString full_body;
    QString card = {};
    QString link = {};
    QString image = {};
};

// The site could not be reached at all: the network, the account's proxy or the site itself is down for now.
struct SiteUnreachable : RuntimeError {
    using RuntimeError::RuntimeError;
};

struct RoutineTimedOut : TimeoutError {
    using TimeoutError::TimeoutError;
};

// `before` runs right before a row's publish click, and throws when that click must not be made; `sent` runs right
// after the click has gone to the page, and never throws.
struct ClickRecorders {
    std::function<void()> before;
    std::function<void()> sent;
};

// Calls throw kinds of Error: BrowserConnectionLost once the page is gone, and StoppedError on a stop. Reading is
// never cut short by a stop.
class CreatorSession {
public:
    virtual ~CreatorSession() = default;

    // Starts the account's Chrome afresh. Later rebuilds keep the mode.
    virtual void open(bool headless) = 0;
    virtual bool headless() const = 0;
    // Replaces a lost session. `enter_logged_in` works on the new one, and is false when the login is gone.
    virtual void rebuild(const std::function<bool()>& enter_logged_in) = 0;
    // Ends Chrome, if it runs. Never throws.
    virtual void close() = 0;
    virtual BrowserProcessDiagnostic diagnostic() const = 0;

    virtual void navigate(const QString& url, const StopToken& stop) = 0;
    virtual PageText read_page() = 0;
    // With `settle`, the list is given up to that long to show its first work and then hold still: a list is drawn
    // after its page, and may be drawn again before it holds what the site has.
    virtual WorksPage read_works(Seconds settle) = 0;
    virtual QString title() = 0;
    // The site's clock in epoch seconds, from the time stamp of a fresh answer of the open page's site; nothing when
    // the site gives none.
    virtual std::optional<double> site_epoch() = 0;
    virtual Json cookies() = 0;
    virtual void set_cookies(const Json& cookies) = 0;

    // The calls after it concern that row.
    virtual void bind_row(const CurrentRow& row, ClickRecorders recorders) = 0;
    // Throws only RoutineTimedOut.
    virtual creator_page::RoutineResult run_routine(const CurrentRow& row) = 0;
    virtual SubmissionEvidence capture_submission_evidence(const CurrentRow& row) = 0;
    virtual bool current_media_publish_clicked() const = 0;
    virtual QString current_publish_stage() const = 0;
};

}  // namespace vantelo::publishing
