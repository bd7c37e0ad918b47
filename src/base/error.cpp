#include "base/error.h"

#include <cxxabi.h>
#include <unwind.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace vantelo {
namespace {

constexpr size_t MAX_STACK_DEPTH = 48;

_Unwind_Reason_Code add_frame(_Unwind_Context* context, void* target) {
    auto& stack = *static_cast<Stack*>(target);
    if (const auto address = _Unwind_GetIP(context)) stack.push_back(reinterpret_cast<void*>(address));
    return stack.size() < MAX_STACK_DEPTH ? _URC_NO_REASON : _URC_END_OF_STACK;
}

}  // namespace

Stack current_stack() {
    Stack stack;
    _Unwind_Backtrace(add_frame, &stack);
    return stack;
}

Error::Error(const QString& message) : std::runtime_error(message.toStdString()), stack_(current_stack()) {}

QString error_message(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

QString error_kind(const std::exception& error) {
    return demangle(typeid(error).name()).section("::", -1);
}

QString describe_error(const std::exception& error) {
    return error_kind(error) + ": " + error_message(error);
}

QString error_sentence(const std::exception& error) {
    if (!dynamic_cast<const Error*>(&error)) return "程序内部错误（" + describe_error(error) + "）";
    QString sentence = error_message(error).trimmed();
    while (sentence.endsWith(u'。') || sentence.endsWith(u'；') || sentence.endsWith(u'：')) sentence.chop(1);
    return sentence.isEmpty() ? QString("操作没有完成") : sentence;
}

QString demangle(const char* symbol) {
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(symbol, nullptr, nullptr, nullptr),
                                                           &std::free);
    return QString::fromUtf8(name ? name.get() : symbol);
}

}  // namespace vantelo
