// Classifies a page of the creator centre by its address and visible text. It never claims that a post succeeded.
#pragma once

#include <QString>
#include <QStringList>

namespace vantelo {

extern const QStringList LOGIN_PAGE_MARKERS;
extern const QStringList PLATFORM_DAILY_LIMIT_MARKERS;

enum class PageKind {
    LoginRequired,
    PlatformDailyLimit,
    SecurityVerification,
    NetworkError,
    UploadFailure,
    PublishValidation,
    UploadPending,
    ManagePage,
    UploadPage,
    Unknown,
};

// "login_required" and so on, as logs and evidence files name the kinds.
QString page_kind_name(PageKind kind);

struct PageAnalysis {
    PageKind kind = PageKind::Unknown;
    // The text that decided the kind.
    QString marker = "页面状态无法识别";
    QString url;
    QString body_excerpt;
};

// The page after the publish click, and the state of the local media.
struct SubmissionEvidence {
    PageAnalysis page;
    bool local_exists = false;
    qint64 local_size = 0;
    // Why the page could not be read; empty when it could.
    QString browser_error = {};
};

bool creator_login_required(const QString& url, const QString& body);
PageAnalysis analyze_creator_submission_page(const QString& url, const QString& body);

}  // namespace vantelo
