// What a browser call can throw: failures, which a step may retry, and interruptions, which it may not.
#pragma once

#include <string>

#include "base/error.h"
#include "base/event.h"

namespace vantelo::browser {

// Failure reports are classified by these texts, so keep their key phrases.
struct BrowserError : Error {
    using Error::Error;
};
// The browser ended, or the tab crashed or was closed.
struct DisconnectedError : BrowserError {
    DisconnectedError() : BrowserError("与页面的连接已断开") {}
};
// The element left its document, or the document is gone.
struct StaleElementError : BrowserError {
    StaleElementError() : BrowserError("元素对象已失效，可能已被页面移除或替换。") {}
};
// The page or frame navigated during the call.
struct ContextLostError : BrowserError {
    ContextLostError() : BrowserError("页面被刷新，请等待页面加载完成后再操作。") {}
};
struct ElementNotFoundError : BrowserError {
    using BrowserError::BrowserError;
};
struct NotClickableError : BrowserError {
    using BrowserError::BrowserError;
};
// One call ran into its own limit, as it does when the page or the browser is frozen.
struct BrowserTimeoutError : BrowserError {
    using BrowserError::BrowserError;
};
// The browser refused a command.
struct ProtocolError : BrowserError {
    using BrowserError::BrowserError;
};

class ScriptError : public BrowserError {
public:
    ScriptError(const QString& name, const QString& detail)
        : BrowserError("页面脚本运行错误：" + name + ": " + detail), name_(name) {}
    // The JavaScript error's name, such as "TypeError".
    const QString& name() const { return name_; }

private:
    QString name_;
};

// The deadline or the stop of the Pacer ended the work. On purpose this is no Error: `catch (const Error&)` and
// `catch (const BrowserError&)` let it pass, so retry with those and never with `std::exception` or `...`. Should it
// be caught all the same, the next call or pause throws it again. Catch it by name where the scope was opened.
class Interruption : public std::exception {
public:
    const char* what() const noexcept override { return message_.c_str(); }

protected:
    explicit Interruption(const QString& message) : message_(message.toStdString()) {}

private:
    std::string message_;
};

struct DeadlineExceeded : Interruption {
    explicit DeadlineExceeded(Seconds limit)
        : Interruption("执行超时：超过 " + QString::number(limit.count()) + " 秒仍未完成。") {}
};
struct StopRequested : Interruption {
    StopRequested() : Interruption("任务已停止") {}
};

}  // namespace vantelo::browser
