// The kinds of failure. Each carries a complete Chinese sentence and the stack at the place where it was made.
#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

namespace vantelo {

// Return addresses, innermost first; platform::describe_stack names them.
using Stack = std::vector<void*>;
Stack current_stack();

// A layer adds a kind by deriving from one of these; its class name is its kind name.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
    const Stack& stack() const { return stack_; }

private:
    Stack stack_;
};

// An operation could not be done.
struct RuntimeError : Error {
    using Error::Error;
};
// A value was refused.
struct ValueError : Error {
    using Error::Error;
};
// A value has the wrong shape.
struct TypeError : Error {
    using Error::Error;
};
struct TimeoutError : Error {
    using Error::Error;
};
// The work ended because its StopToken asked for it.
struct StoppedError : Error {
    explicit StoppedError(const QString& message = "任务已停止") : Error(message) {}
};

// The operating system refused or failed.
struct IoError : Error {
    using Error::Error;
};
struct FileExistsError : IoError {
    using IoError::IoError;
};
struct FileNotFoundError : IoError {
    using IoError::IoError;
};
struct AccessDeniedError : IoError {
    using IoError::IoError;
};

// These work for any exception, a library's too.
QString error_message(const std::exception& error);
// The class name without its namespaces, such as "TimeoutError".
QString error_kind(const std::exception& error);
// "{kind}: {message}", for crash records and traces.
QString describe_error(const std::exception& error);
// For the operator, who reads no class names: our own sentence as it stands, without its closing mark. A library's
// error, whose text is not ours to show as a sentence, is an internal error with its kind and text in brackets.
QString error_sentence(const std::exception& error);

// A compiler's symbol or type name as it is written in source; unchanged when it is none.
QString demangle(const char* symbol);

}  // namespace vantelo
